/* Reads the 500-byte test stream in chunks of 7, each tried without
   blocking first, then prints how many bytes arrived, how many differ from
   the stream and a checksum; a read of 25 bytes, more than the FIFO
   holds, must be refused. */
#include <stdio.h>

_Bool get_sm(void *ptr, unsigned int size);
_Bool tryget_sm(void *ptr, int size);

int sr(void) {
  unsigned char buf[25];
  unsigned int checksum = 0;
  int got, n, i, wrong = 0;
  if (get_sm(buf, 25))
    printf("sr: a read larger than the FIFO was accepted\n");
  for (got = 0; got < 500; got += n) {
    n = 500 - got < 7 ? 500 - got : 7;
    if (!tryget_sm(buf, n) && !get_sm(buf, n)) {
      printf("sr: a blocking read was refused\n");
      return 0;
    }
    for (i = 0; i < n; i++) {
      if (buf[i] != (unsigned char) ((got + i) * 7 + 3)) wrong++;
      checksum = checksum * 31 + buf[i];
    }
  }
  printf("sr: count=%d wrong=%d checksum=%u\n", got, wrong, checksum);
  fflush(stdout);
  return 0;
}
