/* Reads the 300-byte test stream in chunks of 8, each tried without
   blocking first, then prints how many bytes arrived, how many differ from
   the stream and a checksum; a read of 9 bytes, more than the FIFO
   holds, must be refused. */
#include <stdio.h>

_Bool get_loc(void *ptr, unsigned int size);
_Bool tryget_loc(void *ptr, unsigned int size);

int lr(void) {
  unsigned char buf[9];
  unsigned int checksum = 0;
  int got, n, i, wrong = 0;
  if (get_loc(buf, 9))
    printf("lr: a read larger than the FIFO was accepted\n");
  for (got = 0; got < 300; got += n) {
    n = 300 - got < 8 ? 300 - got : 8;
    if (!tryget_loc(buf, n) && !get_loc(buf, n)) {
      printf("lr: a blocking read was refused\n");
      return 0;
    }
    for (i = 0; i < n; i++) {
      if (buf[i] != (unsigned char) ((got + i) * 7 + 3)) wrong++;
      checksum = checksum * 31 + buf[i];
    }
  }
  printf("lr: count=%d wrong=%d checksum=%u\n", got, wrong, checksum);
  fflush(stdout);
  return 0;
}
