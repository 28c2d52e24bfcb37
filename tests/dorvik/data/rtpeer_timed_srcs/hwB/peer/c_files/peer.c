/* peer takes feed's d first, then ini's c, and ends the run once both
   tasks of cpuA have had the time to finish. */
#include <stdio.h>

extern void waitfor(int pid, int fid, int delay);
extern void recv_d(void *ptr, int size);
extern void recv_c(void *ptr, int size);
extern void exit_simulation(void);

int peer(void) {
  char d[5];
  char c[12];
  recv_d(d, sizeof d);
  printf("peer got %s\n", d);
  fflush(stdout);
  recv_c(c, sizeof c);
  printf("peer got %s\n", c);
  fflush(stdout);
  waitfor(2, 0, 100000);
  exit_simulation();
  return 0;
}
