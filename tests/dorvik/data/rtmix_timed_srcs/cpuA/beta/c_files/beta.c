/* beta, more urgent than alpha, runs first and waits for alpha's message;
   it takes the FIFO's 8 bytes with the blocking read made from get_q's
   name. */
#include <stdio.h>

extern void waitfor_cpuA_beta(int pid, int fid, int delay);
extern void recv_dh(void *ptr, int size);
extern _Bool b_get_q(void *ptr, int size);

int beta(void) {
  char hi[3];
  char bytes[8];
  waitfor_cpuA_beta(1, 0, 100);
  printf("beta waits\n");
  fflush(stdout);
  recv_dh(hi, sizeof hi);
  printf("beta got %s\n", hi);
  fflush(stdout);
  b_get_q(bytes, sizeof bytes);
  waitfor_cpuA_beta(1, 0, 50);
  printf("beta got q %s\n", bytes);
  fflush(stdout);
  return 0;
}
