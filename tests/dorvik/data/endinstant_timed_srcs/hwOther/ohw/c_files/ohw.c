/* With OTHER=hw: computes 2 blocks of 50000 ns, far beyond the end of the
   run. */
#include <stdlib.h>
#include <string.h>

extern void waitfor(int pid, int fid, int delay);

int ohw(void) {
  const char* other = getenv("OTHER");
  if (other == NULL || strcmp(other, "hw") != 0) return 0;
  for (int block = 0; block < 2; ++block) waitfor(5, 0, 50000);
  return 0;
}
