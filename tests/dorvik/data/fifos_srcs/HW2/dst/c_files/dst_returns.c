/* The reader of fifos_reader_returns.sed: reads nothing and returns. */
#include <stdio.h>

int dst(void) {
  printf("dst: returned\n");
  fflush(stdout);
  return 0;
}
