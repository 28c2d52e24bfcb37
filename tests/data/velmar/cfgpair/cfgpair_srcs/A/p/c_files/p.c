/* Says whose cfg.h it was built with. */
#include <stdio.h>

#include "cfg.h"

int p(void) {
  printf("p: cfg says %s\n", CFG_OWNER);
  fflush(stdout);
  return 0;
}
