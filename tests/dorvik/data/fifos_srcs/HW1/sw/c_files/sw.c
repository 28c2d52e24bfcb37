/* Writes the 500-byte test stream (byte i is (i*7+3) mod 256) in
   chunks of 10, each tried without blocking first; a write of 25
   bytes, more than the FIFO holds, must be refused either way. */
#include <stdio.h>

_Bool put_sm(void *ptr, int size);
_Bool tryput_sm(void *ptr, int size);

int sw(void) {
  unsigned char buf[25] = {0};
  int sent, n, i;
  if (tryput_sm(buf, 25) || put_sm(buf, 25))
    printf("sw: a write larger than the FIFO was accepted\n");
  for (sent = 0; sent < 500; sent += n) {
    n = 500 - sent < 10 ? 500 - sent : 10;
    for (i = 0; i < n; i++) buf[i] = (unsigned char) ((sent + i) * 7 + 3);
    if (!tryput_sm(buf, n) && !put_sm(buf, n)) {
      printf("sw: a blocking write was refused\n");
      return 0;
    }
  }
  return 0;
}
