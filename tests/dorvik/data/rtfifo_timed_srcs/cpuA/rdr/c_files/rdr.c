/* The task rdr reads the 40 bytes of wq, held in hwW, in five reads of 8:
   blocking, blocking, non-blocking, non-blocking (each repeated after 50 ns
   of computation while it is refused: the writer computes 2000 ns before
   each write), blocking; it prints how many bytes differ from the stream
   and whether a non-blocking read was refused. */
#include <stdio.h>

extern void waitfor_cpuA_rdr(int pid, int fid, int delay);
extern _Bool get_wq(void *ptr, unsigned int size);
extern _Bool try_get_wq(void *ptr, int size);

int rdr(void) {
  unsigned char buf[40];
  int i, wrong = 0, refused = 0;
  waitfor_cpuA_rdr(0, 0, 100);
  if (!get_wq(buf, 8) || !get_wq(buf + 8, 8)) printf("rdr: a blocking read was refused\n");
  for (i = 16; i < 32; i += 8)
    while (!try_get_wq(buf + i, 8)) {
      refused++;
      waitfor_cpuA_rdr(0, 0, 50);
    }
  if (!get_wq(buf + 32, 8)) printf("rdr: the last read was refused\n");
  for (i = 0; i < 40; i++)
    if (buf[i] != (unsigned char) (i * 3 + 1)) wrong++;
  printf("rdr: count=40 wrong=%d\n", wrong);
  printf("rdr: a non-blocking read was refused: %s\n", refused ? "yes" : "no");
  fflush(stdout);
  return 0;
}
