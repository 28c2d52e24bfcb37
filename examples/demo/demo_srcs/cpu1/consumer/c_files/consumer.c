/* Receives the producer's frames and queues every sample for the filter. */
#include <stdbool.h>

void recv_frame(void *ptr, int size);
bool put_sample(void *ptr, int size);

int consumer(void) {
  int frame[16];
  int n, i;
  for (n = 0; n < 4; n++) {
    recv_frame(frame, sizeof frame);
    for (i = 0; i < 16; i++) put_sample(&frame[i], sizeof frame[i]);
  }
  return 0;
}
