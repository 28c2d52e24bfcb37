/* kh waits 2 ms at once, as a hardware process without channels does. */
#include <stdio.h>

extern void waitfor(int pid, int fid, int delay);

int kh(void) {
  waitfor(2, 0, 2000000);
  printf("kh done\n");
  fflush(stdout);
  return 0;
}
