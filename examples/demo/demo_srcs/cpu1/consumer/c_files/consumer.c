/* Consumer: receives the producer's frames and passes each frame's sum on
   to the filter through the local FIFO. */
#include <stdbool.h>
#include <stdio.h>

void recv_frame(void *ptr, int size);
bool put_sample(void *ptr, int size);

int consumer(void) {
  int frame[4];
  for (int n = 0; n < 3; n++) {
    recv_frame(frame, sizeof frame);
    int sum = frame[0] + frame[1] + frame[2] + frame[3];
    printf("consumer: frame %d sum %d\n", n, sum);
    while (!put_sample(&sum, sizeof sum)) {
    }
  }
  return 0;
}
