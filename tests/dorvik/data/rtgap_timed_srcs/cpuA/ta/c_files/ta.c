/* ta computes 3 ms, longer than any other process, and ends the
   simulation. */
#include <stdio.h>

extern void waitfor_cpuA_ta(int pid, int fid, int delay);
extern void exit_simulation(void);

int ta(void) {
  waitfor_cpuA_ta(0, 0, 3000000);
  printf("ta done\n");
  fflush(stdout);
  exit_simulation();
  return 0;
}
