/* As annotated for timing: 50 cycles of computation before every
   transfer. Streams 1000 bytes to pb through the transducer, then takes pb's stream
   back and reports it; the last process to finish ends the simulation,
   unless built with PA_RETURNS: then it just returns. */
#include <stdio.h>

extern void waitfor(int pid, int fid, int delay);

#define AB_BYTES 1000
#define BA_BYTES 777

void send_ab(void *ptr, int size);
void recv_ba(void *ptr, int size);
void exit_simulation(void);

int pa(void) {
  static unsigned char out[AB_BYTES], in[BA_BYTES];
  int i, wrong = 0;
  unsigned long sum = 0;
  for (i = 0; i < AB_BYTES; i++) out[i] = (unsigned char) (i * 7 + 3);
  waitfor(0, 0, 50);
  send_ab(out, AB_BYTES);
  waitfor(0, 0, 50);
  recv_ba(in, BA_BYTES);
  for (i = 0; i < BA_BYTES; i++) {
    if (in[i] != (unsigned char) (i * 13 + 1)) wrong++;
    sum += in[i];
  }
  printf("pa got %d bytes, %d wrong, checksum %lu\n", BA_BYTES, wrong, sum);
#ifndef PA_RETURNS
  exit_simulation();
#endif
  return 0;
}
