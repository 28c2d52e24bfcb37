/* rb computes less than a time slice and ends the simulation. */
#include <stdio.h>

extern void waitfor_cpuR_rb(int pid, int fid, int delay);
extern void exit_simulation(void);

int rb(void) {
  waitfor_cpuR_rb(1, 0, 700);
  printf("rb ends the run\n");
  fflush(stdout);
  exit_simulation();
  return 0;
}
