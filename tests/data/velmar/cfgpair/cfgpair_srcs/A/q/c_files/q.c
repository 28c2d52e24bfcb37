/* Says whose cfg.h it was built with, then ends the simulation
   (p, run in the same step, still finishes it). */
#include <stdio.h>

#include "cfg.h"

void exit_simulation(void);

int q(void) {
  printf("q: cfg says %s\n", CFG_OWNER);
  fflush(stdout);
  exit_simulation();
  return 0;
}
