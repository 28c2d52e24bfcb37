/* solo runs alone on its processor's empty RTOS; it computes longer than
   every other task and then ends the simulation. */
#include <stdio.h>

extern void waitfor_cpuC_solo(int pid, int fid, int delay);
extern void exit_simulation(void);

int solo(void) {
  waitfor_cpuC_solo(4, 0, 1000000);
  printf("solo done\n");
  fflush(stdout);
  exit_simulation();
  return 0;
}
