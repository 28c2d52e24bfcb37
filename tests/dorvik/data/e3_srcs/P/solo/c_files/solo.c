/* Fills the last bytes of the 16-byte memory, then writes 8 bytes at
   offset 12, past its end. */
#include <stdio.h>

void put_cell(void *ptr, int offset, unsigned int size);

int solo(void) {
  char bytes[8] = "1234567";
  put_cell(bytes, 8, 8);
  printf("solo: 8 bytes at 8 written\n");
  fflush(stdout);
  put_cell(bytes, 12, 8);
  printf("solo: not reached\n");
  return 0;
}
