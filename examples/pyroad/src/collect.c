/* Receives the sensor's smoothed wave and the prime counts, prints their
   sums and ends the simulation. */
#include <stdio.h>

void recv_samples(void *ptr, int size);
void recv_counts(void *ptr, int size);
void exit_simulation(void);

int collect(void) {
  int wave[16], counts[4];
  int i, energy = 0, total = 0;
  recv_samples(wave, sizeof wave);
  for (i = 0; i < 16; i++) energy += wave[i] * wave[i];
  printf("collect: wave energy %d\n", energy);
  recv_counts(counts, sizeof counts);
  for (i = 0; i < 4; i++) total += counts[i];
  printf("collect: %d primes\n", total);
  fflush(stdout);
  exit_simulation();
  return 0;
}
