/* The sender of txsilent.sed: sends nothing and returns. */
#include <stdio.h>

int pa(void) {
  printf("pa sends nothing\n");
  fflush(stdout);
  return 0;
}
