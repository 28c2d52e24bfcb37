/* Greets r over both handshakes, then writes four bytes into each FIFO. */
#include <stdio.h>

void send_h1(void *ptr, int size);
void send_h2(void *ptr, int size);
_Bool put_q(void *ptr, int size);
_Bool tryput_q2(void *ptr, int size);

int w(void) {
  send_h1("one", 4);
  send_h2("two", 4);
  put_q("abc", 4);
  while (!tryput_q2("xyz", 4)) {
  }
  printf("w: done\n");
  return 0;
}
