/* Writes the 300-byte test stream (byte i is (i*7+3) mod 256) in
   chunks of 10, each tried without blocking first; a write of 65
   bytes, more than the FIFO holds, must be refused either way. */
#include <stdio.h>

_Bool put_t(void *ptr, int size);
_Bool tryput_t(void *ptr, int size);

int w(void) {
  unsigned char buf[65] = {0};
  int sent, n, i;
  if (tryput_t(buf, 65) || put_t(buf, 65))
    printf("w: a write larger than the FIFO was accepted\n");
  for (sent = 0; sent < 300; sent += n) {
    n = 300 - sent < 10 ? 300 - sent : 10;
    for (i = 0; i < n; i++) buf[i] = (unsigned char) ((sent + i) * 7 + 3);
    if (!tryput_t(buf, n) && !put_t(buf, n)) {
      printf("w: a blocking write was refused\n");
      return 0;
    }
  }
  return 0;
}
