/* Averages the samples in groups of four and prints each average. */
#include <stdbool.h>
#include <stdio.h>

bool get_sample(void *ptr, unsigned int size);

int filter(void) {
  int sample, sum = 0, n;
  for (n = 1; n <= 64; n++) {
    get_sample(&sample, sizeof sample);
    sum += sample;
    if (n % 4 == 0) {
      printf("filter: average %d\n", sum / 4);
      sum = 0;
    }
  }
  return 0;
}
