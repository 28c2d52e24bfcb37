/* Writes 40 bytes (byte i is i*3+1) into wq, its own PE's FIFO, in five
   blocking writes of 8, computing 2000 ns before each. */
#include <stdio.h>

extern void waitfor(int pid, int fid, int delay);
extern _Bool put_wq(void *ptr, int size);

int wsrc(void) {
  unsigned char buf[40];
  int i;
  for (i = 0; i < 40; i++) buf[i] = (unsigned char) (i * 3 + 1);
  for (i = 0; i < 40; i += 8) {
    waitfor(2, 0, 2000);
    if (!put_wq(buf + i, 8)) printf("wsrc: a write was refused\n");
  }
  printf("wsrc: 40 bytes written\n");
  fflush(stdout);
  return 0;
}
