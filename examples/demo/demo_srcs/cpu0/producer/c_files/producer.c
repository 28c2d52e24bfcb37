/* Sends four frames to the consumer and logs each in the main memory. */
void send_frame(void *ptr, int size);
void write_log(void *ptr, int offset, unsigned int size);

int producer(void) {
  int frame[16];
  int n, i;
  for (n = 0; n < 4; n++) {
    for (i = 0; i < 16; i++) frame[i] = n * 16 + i;
    send_frame(frame, sizeof frame);
    write_log(&n, n * (int) sizeof n, sizeof n);
  }
  return 0;
}
