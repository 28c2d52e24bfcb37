#include <stdio.h>
#include "util.h"

/* A file-local helper; util.c has another of the same name. */
static int helper(int x) { return x * SCALE; }

int p1_main(void) {
  int sum = 0;
  for (int i = 0; i < 5; i++) sum += helper(i);
  sum += util_sum(4);
  printf("p1 %d\n", sum);
  return sum;
}
