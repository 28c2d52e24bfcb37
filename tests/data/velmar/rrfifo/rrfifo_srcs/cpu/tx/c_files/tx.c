/* Writes 96 bytes (byte i is i*5+1) into dn in writes of 8, alternating a
   non-blocking write, tried again 50 ns later while it is refused, and a
   blocking write. */
#include <stdio.h>

_Bool put_dn(void *ptr, int size);
_Bool try_put_dn(void *ptr, int size);
void go_wait(void);

static void wait_50_ns(void) {
  int i;
  for (i = 0; i < 50; i++) go_wait();
}

int tx(void) {
  unsigned char buf[8];
  int sent, i;
  for (sent = 0; sent < 96; sent += 8) {
    for (i = 0; i < 8; i++) buf[i] = (unsigned char) ((sent + i) * 5 + 1);
    if (sent % 16 == 0) {
      while (!try_put_dn(buf, 8)) wait_50_ns();
    } else if (!put_dn(buf, 8)) {
      printf("tx: a blocking write was refused\n");
      return 0;
    }
  }
  printf("tx: wrote %d bytes\n", sent);
  fflush(stdout);
  return 0;
}
