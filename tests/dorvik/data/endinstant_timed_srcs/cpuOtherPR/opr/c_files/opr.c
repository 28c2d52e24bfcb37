/* With OTHER=pr: computes 1000 blocks of 1500 ns, far beyond the end of the
   run. */
#include <stdlib.h>
#include <string.h>

extern void waitfor_cpuOtherPR_opr(int pid, int fid, int delay);

int opr(void) {
  const char* other = getenv("OTHER");
  if (other == NULL || strcmp(other, "pr") != 0) return 0;
  for (int block = 0; block < 1000; ++block) waitfor_cpuOtherPR_opr(4, 0, 1500);
  return 0;
}
