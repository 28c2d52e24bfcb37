/* As annotated for timing: 50 cycles of computation before the transfer.
   Streams 300 bytes to pc through both transducers. */
extern void waitfor(int pid, int fid, int delay);

#define BYTES 300

void send_ac(void *ptr, int size);

int pa(void) {
  static unsigned char out[BYTES];
  int i;
  for (i = 0; i < BYTES; i++) out[i] = (unsigned char) (i * 7 + 3);
  waitfor(0, 0, 50);
  send_ac(out, BYTES);
  return 0;
}
