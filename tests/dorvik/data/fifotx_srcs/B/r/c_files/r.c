/* Reads the 300-byte test stream in chunks of 7, each tried without
   blocking first, then prints how many bytes arrived, how many differ from
   the stream and a checksum; a read of 65 bytes, more than the FIFO
   holds, must be refused. The transducer never rests: r ends the
   simulation. */
#include <stdio.h>

_Bool get_t(void *ptr, unsigned int size);
_Bool tryget_t(void *ptr, int size);
void exit_simulation(void);

int r(void) {
  unsigned char buf[65];
  unsigned int checksum = 0;
  int got, n, i, wrong = 0;
  if (get_t(buf, 65))
    printf("r: a read larger than the FIFO was accepted\n");
  for (got = 0; got < 300; got += n) {
    n = 300 - got < 7 ? 300 - got : 7;
    if (!tryget_t(buf, n) && !get_t(buf, n)) {
      printf("r: a blocking read was refused\n");
      return 0;
    }
    for (i = 0; i < n; i++) {
      if (buf[i] != (unsigned char) ((got + i) * 7 + 3)) wrong++;
      checksum = checksum * 31 + buf[i];
    }
  }
  printf("r: count=%d wrong=%d checksum=%u\n", got, wrong, checksum);
  fflush(stdout);
  exit_simulation();
  return 0;
}
