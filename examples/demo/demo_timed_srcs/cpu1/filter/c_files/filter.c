/* Filter, annotated by hand the way the estimator annotates it
   (waitfor_cpu1_filter, process 2, function 0): adds up the sums the
   consumer passes on; the last process to finish, it ends the
   simulation. */
#include <stdbool.h>
#include <stdio.h>

void waitfor_cpu1_filter(int pid, int fid, int delay);
bool get_sample(void *ptr, int size);
void exit_simulation(void);

int filter(void) {
  int total = 0;
  waitfor_cpu1_filter(2, 0, 8);
  for (int n = 0; n < 3; n++) {
    int sample;
    waitfor_cpu1_filter(2, 0, 4);
    while (!get_sample(&sample, sizeof sample)) {
      waitfor_cpu1_filter(2, 0, 2);
    }
    waitfor_cpu1_filter(2, 0, 36);
    total += sample;
    printf("filter: sample %d running total %d\n", sample, total);
  }
  waitfor_cpu1_filter(2, 0, 5);
  exit_simulation();
  return 0;
}
