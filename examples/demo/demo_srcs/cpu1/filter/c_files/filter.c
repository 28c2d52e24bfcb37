/* Filter: adds up the sums the consumer passes on; the last process to
   finish, it ends the simulation. */
#include <stdbool.h>
#include <stdio.h>

bool get_sample(void *ptr, unsigned int size);
void exit_simulation(void);

int filter(void) {
  int total = 0;
  for (int n = 0; n < 3; n++) {
    int sample;
    while (!get_sample(&sample, sizeof sample)) {
    }
    total += sample;
    printf("filter: sample %d running total %d\n", sample, total);
  }
  exit_simulation();
  return 0;
}
