/* a computes 100024 ns in one go. */
#include <stdio.h>

extern void waitfor_cpuA_a(int pid, int fid, int delay);

int a(void) {
  waitfor_cpuA_a(0, 0, 100024);
  printf("a computed\n");
  fflush(stdout);
  return 0;
}
