/* A main.c too, with a helper of the same name as p's. */
#include <stdio.h>

void exit_simulation(void);

static int helper(void) { return 5; }

int q(void) {
  printf("q: %d\n", helper());
  fflush(stdout);
  exit_simulation();
  return 0;
}
