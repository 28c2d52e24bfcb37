/* ini, the more urgent task of cpuA, sends 12 bytes over c, whose
   synchronisation it initiates; peer takes them only after feed's d. */
#include <stdio.h>

extern void waitfor_cpuA_ini(int pid, int fid, int delay);
extern void send_c(void *ptr, int size);

int ini(void) {
  char text[12] = "hello, peer";
  waitfor_cpuA_ini(0, 0, 100);
  printf("ini sends\n");
  fflush(stdout);
  send_c(text, sizeof text);
  printf("ini done\n");
  fflush(stdout);
  return 0;
}
