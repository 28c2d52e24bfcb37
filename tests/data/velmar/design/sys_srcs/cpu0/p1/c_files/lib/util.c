/*
 * Sums helper's results for 0 to n-1: util_sum(4) is 1+2+3+4 = 10, and n <= 0 gives 0.
 */
#include "util.h"

static int helper(int x) { return x + 1; }

int util_sum(int n) {
  int sum = 0;
  for (int i = 0; i < n; i++) sum += helper(i);
  return sum;
}
