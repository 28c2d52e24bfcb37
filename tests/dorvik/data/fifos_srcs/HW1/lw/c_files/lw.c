/* Writes the 300-byte test stream (byte i is (i*7+3) mod 256) in
   chunks of 3, each tried without blocking first; a write of 9
   bytes, more than the FIFO holds, must be refused either way. */
#include <stdio.h>

_Bool put_loc(void *ptr, int size);
_Bool tryput_loc(void *ptr, int size);

int lw(void) {
  unsigned char buf[9] = {0};
  int sent, n, i;
  if (tryput_loc(buf, 9) || put_loc(buf, 9))
    printf("lw: a write larger than the FIFO was accepted\n");
  for (sent = 0; sent < 300; sent += n) {
    n = 300 - sent < 3 ? 300 - sent : 3;
    for (i = 0; i < n; i++) buf[i] = (unsigned char) ((sent + i) * 7 + 3);
    if (!tryput_loc(buf, n) && !put_loc(buf, n)) {
      printf("lw: a blocking write was refused\n");
      return 0;
    }
  }
  return 0;
}
