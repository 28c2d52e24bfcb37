/* Takes w's greetings and both FIFOs' bytes and prints them. */
#include <stdio.h>

void recv_h1(void *ptr, int size);
void recv_h2(void *ptr, int size);
_Bool get_q(void *ptr, unsigned int size);
_Bool get_q2(void *ptr, unsigned int size);

int r(void) {
  char text[4];
  recv_h1(text, 4);
  printf("r: h1 %s\n", text);
  recv_h2(text, 4);
  printf("r: h2 %s\n", text);
  get_q(text, 4);
  printf("r: q %s\n", text);
  get_q2(text, 4);
  printf("r: q2 %s\n", text);
  return 0;
}
