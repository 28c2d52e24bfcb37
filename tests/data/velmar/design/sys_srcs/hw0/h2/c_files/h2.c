/*
 * Prints the tenth Fibonacci number, 55, computed by plain double recursion.
 */
#include <stdio.h>

static int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

int h2_main(void) {
  printf("h2 %d\n", fib(10));
  return 0;
}
