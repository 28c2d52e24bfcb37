/* Passes the 96 bytes of dn into up, 8 at a time. */
#include <stdio.h>

_Bool get_dn(void *ptr, unsigned int size);
_Bool put_up(void *ptr, int size);

int relay(void) {
  unsigned char buf[8];
  int passed;
  for (passed = 0; passed < 96; passed += 8) {
    if (!get_dn(buf, 8) || !put_up(buf, 8)) {
      printf("relay: a blocking access was refused\n");
      return 0;
    }
  }
  printf("relay: passed %d bytes\n", passed);
  fflush(stdout);
  return 0;
}
