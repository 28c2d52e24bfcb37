/* Writes the 600-byte test stream (byte i is (i*7+3) mod 256) in
   chunks of 11, each tried without blocking first; a write of 17
   bytes, more than the FIFO holds, must be refused either way. */
#include <stdio.h>

_Bool put_rpe(void *ptr, int size);
_Bool tryput_rpe(void *ptr, int size);

int src(void) {
  unsigned char buf[17] = {0};
  int sent, n, i;
  if (tryput_rpe(buf, 17) || put_rpe(buf, 17))
    printf("src: a write larger than the FIFO was accepted\n");
  for (sent = 0; sent < 600; sent += n) {
    n = 600 - sent < 11 ? 600 - sent : 11;
    for (i = 0; i < n; i++) buf[i] = (unsigned char) ((sent + i) * 7 + 3);
    if (!tryput_rpe(buf, n) && !put_rpe(buf, n)) {
      printf("src: a blocking write was refused\n");
      return 0;
    }
  }
  return 0;
}
