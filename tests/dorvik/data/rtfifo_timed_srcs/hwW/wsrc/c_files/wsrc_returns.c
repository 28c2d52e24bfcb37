/* The writer of rtfifo_source_returns.sed: writes nothing and returns. */
#include <stdio.h>

int wsrc(void) {
  printf("wsrc: returned\n");
  fflush(stdout);
  return 0;
}
