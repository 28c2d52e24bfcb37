/* b computes 18952 ns and ends the simulation. */
#include <stdio.h>

extern void waitfor_cpuB_b(int pid, int fid, int delay);
extern void exit_simulation(void);

int b(void) {
  waitfor_cpuB_b(1, 0, 18952);
  printf("b ends the run\n");
  fflush(stdout);
  exit_simulation();
  return 0;
}
