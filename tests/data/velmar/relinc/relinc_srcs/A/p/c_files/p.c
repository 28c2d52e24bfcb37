/* Finds cfg.h through its -I folder. */
#include <stdio.h>

#include "cfg.h"

int p(void) {
  printf("p: cfg from %s\n", CFG_WHERE);
  fflush(stdout);
  return 0;
}
