/* Producer: sends three frames to the consumer and logs each frame's
   number into the shared memory. */
#include <stdio.h>

void send_frame(void *ptr, int size);
void write_log(void *ptr, int offset, unsigned int size);

int producer(void) {
  int frame[4];
  for (int n = 0; n < 3; n++) {
    for (int i = 0; i < 4; i++) frame[i] = n * 10 + i;
    printf("producer: frame %d sum %d\n", n, frame[0] + frame[1] + frame[2] + frame[3]);
    send_frame(frame, sizeof frame);
    write_log(&n, n * (int)sizeof n, sizeof n);
  }
  return 0;
}
