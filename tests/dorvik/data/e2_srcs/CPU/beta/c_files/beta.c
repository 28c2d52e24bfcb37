/* Receives alpha's greeting inside the PE. */
#include <stdio.h>

void recv_loc(void *ptr, int size);

int beta(void) {
  char greeting[11];
  recv_loc(greeting, sizeof greeting);
  printf("beta loc:%s\n", greeting);
  return 0;
}
