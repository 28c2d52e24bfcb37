/* With ENDER=pr: computes 25 blocks of 500 ns and ends the run at 12500. */
#include <stdlib.h>
#include <string.h>

extern void waitfor_cpuEndPR_epr(int pid, int fid, int delay);
extern void exit_simulation(void);

int epr(void) {
  const char* ender = getenv("ENDER");
  if (ender == NULL || strcmp(ender, "pr") != 0) return 0;
  for (int block = 0; block < 25; ++block) waitfor_cpuEndPR_epr(1, 0, 500);
  exit_simulation();
  return 0;
}
