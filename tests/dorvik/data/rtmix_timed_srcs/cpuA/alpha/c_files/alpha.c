/* alpha as the estimator annotates it (waitfor_cpuA_alpha before every
   block). Of lower urgency than beta, it runs once beta waits: it hands
   "hi" to beta through the double handshake, 8 bytes through the FIFO,
   sends "for gam" over the bus and writes "mem" into shm. */
#include <stdio.h>

extern void waitfor_cpuA_alpha(int pid, int fid, int delay);
extern void send_dh(void *ptr, int size);
extern _Bool put_q(void *ptr, int size);
extern void send_x(void *ptr, int size);
extern void write_shm(void *ptr, int offset, unsigned int size);

int alpha(void) {
  char hi[3] = "hi";
  char bytes[8] = "1234567";
  char far[8] = "for gam";
  char mem[4] = "mem";
  waitfor_cpuA_alpha(0, 0, 200);
  printf("alpha runs\n");
  fflush(stdout);
  send_dh(hi, sizeof hi);
  waitfor_cpuA_alpha(0, 0, 100);
  printf("alpha writes q\n");
  fflush(stdout);
  put_q(bytes, sizeof bytes);
  waitfor_cpuA_alpha(0, 0, 100);
  send_x(far, sizeof far);
  write_shm(mem, 0, sizeof mem);
  printf("alpha done\n");
  fflush(stdout);
  return 0;
}
