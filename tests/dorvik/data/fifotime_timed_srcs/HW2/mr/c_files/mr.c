/* Computes 1000 ns, then reads the 24 bytes in two halves and prints how
   many arrived and how many differ from the stream. */
#include <stdio.h>

_Bool get_w(void *ptr, unsigned int size);
extern void waitfor(int pid, int fid, int delay);

int mr(void) {
  unsigned char buf[24];
  int i, wrong = 0;
  waitfor(4, 0, 1000);
  if (!get_w(buf, 12) || !get_w(buf + 12, 12)) printf("mr: a read was refused\n");
  for (i = 0; i < 24; i++)
    if (buf[i] != (unsigned char) (i * 5 + 1)) wrong++;
  printf("mr: count=24 wrong=%d\n", wrong);
  fflush(stdout);
  return 0;
}
