/* With ENDER=rr: computes 25 blocks of 500 ns and ends the run at 12500. */
#include <stdlib.h>
#include <string.h>

extern void waitfor_cpuEndRR_erra(int pid, int fid, int delay);
extern void exit_simulation(void);

int erra(void) {
  const char* ender = getenv("ENDER");
  if (ender == NULL || strcmp(ender, "rr") != 0) return 0;
  for (int block = 0; block < 25; ++block) waitfor_cpuEndRR_erra(0, 0, 500);
  exit_simulation();
  return 0;
}
