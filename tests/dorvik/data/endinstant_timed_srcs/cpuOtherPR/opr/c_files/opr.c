/* With OTHER=pr: computes 1000 blocks of BLOCK ns (1500 unless given), far
   beyond the end of the run. */
#include <stdlib.h>
#include <string.h>

extern void waitfor_cpuOtherPR_opr(int pid, int fid, int delay);

int opr(void) {
  const char* other = getenv("OTHER");
  if (other == NULL || strcmp(other, "pr") != 0) return 0;
  const char* block_ns = getenv("BLOCK");
  const int delay = block_ns != NULL ? atoi(block_ns) : 1500;
  for (int block = 0; block < 1000; ++block) waitfor_cpuOtherPR_opr(4, 0, delay);
  return 0;
}
