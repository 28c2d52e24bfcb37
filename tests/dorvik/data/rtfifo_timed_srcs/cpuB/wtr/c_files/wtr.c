/* The task wtr writes 40 bytes (byte i is i*7+2) into rq, held in hwR, in
   five writes of 8: blocking, blocking, non-blocking, non-blocking (each
   repeated after 50 ns of computation while it is refused: the reader
   computes 2000 ns before each read), blocking; it prints whether a
   non-blocking write was refused. */
#include <stdio.h>

extern void waitfor_cpuB_wtr(int pid, int fid, int delay);
extern _Bool put_rq(void *ptr, int size);
extern _Bool try_put_rq(void *ptr, int size);

int wtr(void) {
  unsigned char buf[40];
  int i, refused = 0;
  for (i = 0; i < 40; i++) buf[i] = (unsigned char) (i * 7 + 2);
  waitfor_cpuB_wtr(1, 0, 100);
  if (!put_rq(buf, 8) || !put_rq(buf + 8, 8)) printf("wtr: a blocking write was refused\n");
  for (i = 16; i < 32; i += 8)
    while (!try_put_rq(buf + i, 8)) {
      refused++;
      waitfor_cpuB_wtr(1, 0, 50);
    }
  if (!put_rq(buf + 32, 8)) printf("wtr: the last write was refused\n");
  printf("wtr: 40 bytes written\n");
  printf("wtr: a non-blocking write was refused: %s\n", refused ? "yes" : "no");
  fflush(stdout);
  return 0;
}
