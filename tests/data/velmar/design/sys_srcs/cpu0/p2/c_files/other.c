#include <stdio.h>

static unsigned checksum(const unsigned char* data, int n) {
  unsigned sum = 0;
  for (int i = 0; i < n; i++) sum = (sum << 1 | sum >> 31) ^ data[i];
  return sum;
}

int p2_main(void) {
  unsigned char data[16];
  for (int i = 0; i < 16; i++) data[i] = (unsigned char)(i * 7);
  printf("p2 %u\n", checksum(data, 16));
  return 0;
}
