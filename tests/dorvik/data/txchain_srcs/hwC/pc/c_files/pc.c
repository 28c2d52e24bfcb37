/* Takes pa's stream, reports it and ends the simulation. */
#include <stdio.h>

#define BYTES 300

void recv_ac(void *ptr, int size);
void exit_simulation(void);

int pc(void) {
  static unsigned char in[BYTES];
  int i, wrong = 0;
  unsigned long sum = 0;
  recv_ac(in, BYTES);
  for (i = 0; i < BYTES; i++) {
    if (in[i] != (unsigned char) (i * 7 + 3)) wrong++;
    sum += in[i];
  }
  printf("pc got %d bytes, %d wrong, checksum %lu\n", BYTES, wrong, sum);
  exit_simulation();
  return 0;
}
