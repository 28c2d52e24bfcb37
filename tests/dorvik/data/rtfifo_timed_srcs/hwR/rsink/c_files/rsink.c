/* Reads the 40 bytes wtr writes into rq, its own PE's FIFO, in five
   blocking reads of 8, computing 2000 ns before each, and prints how many
   differ from the stream. */
#include <stdio.h>

extern void waitfor(int pid, int fid, int delay);
extern _Bool get_rq(void *ptr, unsigned int size);

int rsink(void) {
  unsigned char buf[40];
  int i, wrong = 0;
  for (i = 0; i < 40; i += 8) {
    waitfor(4, 0, 2000);
    if (!get_rq(buf + i, 8)) printf("rsink: a read was refused\n");
  }
  for (i = 0; i < 40; i++)
    if (buf[i] != (unsigned char) (i * 7 + 2)) wrong++;
  printf("rsink: count=40 wrong=%d\n", wrong);
  fflush(stdout);
  return 0;
}
