/* engine runs on hardware: plain waitfor, whatever RTOS element its PE
   has. */
#include <stdio.h>

extern void waitfor(int pid, int fid, int delay);

int engine(void) {
  waitfor(5, 0, 500);
  printf("engine done\n");
  fflush(stdout);
  return 0;
}
