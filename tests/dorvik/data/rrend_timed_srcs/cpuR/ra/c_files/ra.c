/* ra computes one and a half time slices; the slice end hands the CPU to
   rb, and ra never gets it back. */
#include <stdio.h>

extern void waitfor_cpuR_ra(int pid, int fid, int delay);

int ra(void) {
  waitfor_cpuR_ra(0, 0, 1500);
  printf("ra computed\n");
  fflush(stdout);
  return 0;
}
