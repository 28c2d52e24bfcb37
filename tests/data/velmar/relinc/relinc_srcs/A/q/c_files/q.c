/* Has cfg.h included by its -include option, then ends the simulation
   (p, run in the same step, still finishes it). */
#include <stdio.h>

void exit_simulation(void);

int q(void) {
  printf("q: cfg from %s\n", CFG_WHERE);
  fflush(stdout);
  exit_simulation();
  return 0;
}
