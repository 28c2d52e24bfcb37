/* Reads src's 600-byte stream in chunks of 5, checks it like a reader, and
   passes every chunk on to dst, each tried without blocking first, letting
   a nanosecond pass after each: dst asks faster than mid delivers. */
#include <stdio.h>

_Bool get_rpe(void *ptr, unsigned int size);
_Bool put_wpe(void *ptr, int size);
_Bool tryput_wpe(void *ptr, int size);
void go_wait(void);

int mid(void) {
  unsigned char buf[17] = {0};
  unsigned int checksum = 0;
  int got, n, i, wrong = 0;
  if (get_rpe(buf, 17)) printf("mid: a read larger than the FIFO was accepted\n");
  if (tryput_wpe(buf, 17) || put_wpe(buf, 17))
    printf("mid: a write larger than the FIFO was accepted\n");
  for (got = 0; got < 600; got += n) {
    n = 600 - got < 5 ? 600 - got : 5;
    if (!get_rpe(buf, n)) {
      printf("mid: a blocking read was refused\n");
      return 0;
    }
    for (i = 0; i < n; i++) {
      if (buf[i] != (unsigned char) ((got + i) * 7 + 3)) wrong++;
      checksum = checksum * 31 + buf[i];
    }
    if (!tryput_wpe(buf, n) && !put_wpe(buf, n)) {
      printf("mid: a blocking write was refused\n");
      return 0;
    }
    go_wait();
  }
  printf("mid: count=%d wrong=%d checksum=%u\n", got, wrong, checksum);
  fflush(stdout);
  return 0;
}
