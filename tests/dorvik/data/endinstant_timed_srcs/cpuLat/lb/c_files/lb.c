/* With OTHER=lat: computes 3 ns, three of cpuLat's 1 ns slices. */
#include <stdlib.h>
#include <string.h>

extern void waitfor_cpuLat_lb(int pid, int fid, int delay);

int lb(void) {
  const char* other = getenv("OTHER");
  if (other == NULL || strcmp(other, "lat") != 0) return 0;
  waitfor_cpuLat_lb(9, 0, 3);
  return 0;
}
