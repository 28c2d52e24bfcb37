/* With OTHER=rr: computes 1000 blocks of 1500 ns, far beyond the end of the
   run. */
#include <stdlib.h>
#include <string.h>

extern void waitfor_cpuOtherRR_orr(int pid, int fid, int delay);

int orr(void) {
  const char* other = getenv("OTHER");
  if (other == NULL || strcmp(other, "rr") != 0) return 0;
  for (int block = 0; block < 1000; ++block) waitfor_cpuOtherRR_orr(3, 0, 1500);
  return 0;
}
