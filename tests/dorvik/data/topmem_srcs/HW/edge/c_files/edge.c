/* Writes and reads back the last four bytes (offset 252, up to address
   0xffffffff), the last byte and the first byte of the memory top. */
#include <stdio.h>

void put_top(void *ptr, int offset, unsigned int size);
void get_top(void *ptr, int offset, unsigned int size);

static void round_trip(const char *text, int offset, unsigned int size) {
  char back[5] = "";
  put_top((void *) text, offset, size);
  get_top(back, offset, size);
  back[size] = '\0';
  printf("edge: %u at %d: %s\n", size, offset, back);
}

int edge(void) {
  round_trip("ABCD", 252, 4);
  round_trip("Z", 255, 1);
  round_trip("a", 0, 1);
  fflush(stdout);
  return 0;
}
