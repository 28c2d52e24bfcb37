/* delta waits until shm is modified, reads it, then computes three rounds
   of 3000 ns, sharing cpuB with gam slice by slice. */
#include <stdio.h>

extern void waitfor_cpuB_delta(int pid, int fid, int delay);
extern void mr_modified(void);
extern void read_shm(void *ptr, int offset, unsigned int size);

int delta(void) {
  char mem[4];
  int round;
  mr_modified();
  read_shm(mem, 0, sizeof mem);
  printf("delta got %s\n", mem);
  fflush(stdout);
  for (round = 0; round < 3; ++round) {
    waitfor_cpuB_delta(3, 0, 3000);
    printf("delta round %d\n", round);
    fflush(stdout);
  }
  return 0;
}
