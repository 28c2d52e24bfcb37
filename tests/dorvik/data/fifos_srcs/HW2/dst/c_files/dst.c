/* Reads the 600-byte test stream in chunks of 9, each tried without
   blocking first, then prints how many bytes arrived, how many differ from
   the stream and a checksum; a read of 17 bytes, more than the FIFO
   holds, must be refused. */
#include <stdio.h>

_Bool get_wpe(void *ptr, unsigned int size);
_Bool tryget_wpe(void *ptr, int size);

int dst(void) {
  unsigned char buf[17];
  unsigned int checksum = 0;
  int got, n, i, wrong = 0;
  if (get_wpe(buf, 17))
    printf("dst: a read larger than the FIFO was accepted\n");
  for (got = 0; got < 600; got += n) {
    n = 600 - got < 9 ? 600 - got : 9;
    if (!tryget_wpe(buf, n) && !get_wpe(buf, n)) {
      printf("dst: a blocking read was refused\n");
      return 0;
    }
    for (i = 0; i < n; i++) {
      if (buf[i] != (unsigned char) ((got + i) * 7 + 3)) wrong++;
      checksum = checksum * 31 + buf[i];
    }
  }
  printf("dst: count=%d wrong=%d checksum=%u\n", got, wrong, checksum);
  fflush(stdout);
  return 0;
}
