/* With ENDER=hw: computes 25 blocks of 500 ns and ends the run at 12500. */
#include <stdlib.h>
#include <string.h>

extern void waitfor(int pid, int fid, int delay);
extern void exit_simulation(void);

int ehw(void) {
  const char* ender = getenv("ENDER");
  if (ender == NULL || strcmp(ender, "hw") != 0) return 0;
  for (int block = 0; block < 25; ++block) waitfor(2, 0, 500);
  exit_simulation();
  return 0;
}
