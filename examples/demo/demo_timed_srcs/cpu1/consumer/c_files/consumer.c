/* Consumer, annotated by hand the way the estimator annotates it
   (waitfor_cpu1_consumer, process 1, function 0): receives the producer's
   frames and passes each frame's sum on to the filter through the local
   FIFO. */
#include <stdbool.h>
#include <stdio.h>

void waitfor_cpu1_consumer(int pid, int fid, int delay);
void recv_frame(void *ptr, int size);
bool put_sample(void *ptr, int size);

int consumer(void) {
  int frame[4];
  waitfor_cpu1_consumer(1, 0, 10);
  for (int n = 0; n < 3; n++) {
    waitfor_cpu1_consumer(1, 0, 4);
    recv_frame(frame, sizeof frame);
    waitfor_cpu1_consumer(1, 0, 30);
    int sum = frame[0] + frame[1] + frame[2] + frame[3];
    printf("consumer: frame %d sum %d\n", n, sum);
    while (!put_sample(&sum, sizeof sum)) {
      waitfor_cpu1_consumer(1, 0, 2);
    }
  }
  waitfor_cpu1_consumer(1, 0, 3);
  return 0;
}
