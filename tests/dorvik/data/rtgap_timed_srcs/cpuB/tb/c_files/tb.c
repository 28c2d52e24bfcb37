/* tb computes 1.5 ms and returns. */
#include <stdio.h>

extern void waitfor_cpuB_tb(int pid, int fid, int delay);

int tb(void) {
  waitfor_cpuB_tb(1, 0, 1500000);
  printf("tb done\n");
  fflush(stdout);
  return 0;
}
