/* Producer, annotated by hand the way the estimator annotates it: every
   block first reports its cycles through waitfor_cpu0_producer (process 0,
   function 0). Sends three frames to the consumer and logs each frame's
   number into the shared memory. */
#include <stdio.h>

void waitfor_cpu0_producer(int pid, int fid, int delay);
void send_frame(void *ptr, int size);
void write_log(void *ptr, int offset, unsigned int size);

int producer(void) {
  int frame[4];
  waitfor_cpu0_producer(0, 0, 12);
  for (int n = 0; n < 3; n++) {
    waitfor_cpu0_producer(0, 0, 4);
    for (int i = 0; i < 4; i++) {
      waitfor_cpu0_producer(0, 0, 6);
      frame[i] = n * 10 + i;
    }
    waitfor_cpu0_producer(0, 0, 40);
    printf("producer: frame %d sum %d\n", n, frame[0] + frame[1] + frame[2] + frame[3]);
    send_frame(frame, sizeof frame);
    waitfor_cpu0_producer(0, 0, 8);
    write_log(&n, n * (int)sizeof n, sizeof n);
  }
  waitfor_cpu0_producer(0, 0, 3);
  return 0;
}
