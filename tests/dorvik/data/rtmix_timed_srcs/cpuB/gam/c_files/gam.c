/* gam receives alpha's message over the bus, then computes three rounds
   of 3000 ns, sharing cpuB with delta slice by slice. */
#include <stdio.h>

extern void waitfor_cpuB_gam(int pid, int fid, int delay);
extern void recv_x(void *ptr, int size);

int gam(void) {
  char far[8];
  int round;
  recv_x(far, sizeof far);
  printf("gam got %s\n", far);
  fflush(stdout);
  for (round = 0; round < 3; ++round) {
    waitfor_cpuB_gam(2, 0, 3000);
    printf("gam round %d\n", round);
    fflush(stdout);
  }
  return 0;
}
