/* Sends to beta inside the PE, uses the PE's own memory, receives from
   omega across the bus, and sums a large array on its own stack. */
#include <stdio.h>
#include <string.h>

void send_loc(void *ptr, int size);
void put_scratch(void *ptr, int offset, unsigned int size);
void get_scratch(void *ptr, int offset, unsigned int size);
void recv_up(void *ptr, int size);

int alpha(void) {
  char greeting[11] = "hello beta";
  char own[4] = {0};
  char up[24];
  static const int count = 1 << 20;
  char big[1 << 20];
  long sum = 0;
  int i;
  send_loc(greeting, sizeof greeting);
  put_scratch("own", 10, 4);
  get_scratch(own, 10, 4);
  printf("alpha own:%s\n", own);
  recv_up(up, sizeof up);
  printf("alpha up:%s\n", up);
  memset(big, 1, sizeof big);
  for (i = 0; i < count; i++) sum += big[i];
  printf("alpha big:%ld\n", sum);
  return 0;
}
