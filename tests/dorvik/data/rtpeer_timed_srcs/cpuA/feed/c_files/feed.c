/* feed runs only while ini waits for peer: it sends d, which peer needs
   before it takes c, then computes 20000 ns. */
#include <stdio.h>

extern void waitfor_cpuA_feed(int pid, int fid, int delay);
extern void send_d(void *ptr, int size);

int feed(void) {
  char text[5] = "data";
  waitfor_cpuA_feed(1, 0, 200);
  printf("feed sends\n");
  fflush(stdout);
  send_d(text, sizeof text);
  waitfor_cpuA_feed(1, 0, 20000);
  printf("feed done\n");
  fflush(stdout);
  return 0;
}
