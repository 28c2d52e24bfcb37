/* Writes 24 bytes (byte i is i*5+1) in two halves of 12: the first fits
   at once, the second waits for the reader, which reads after computing
   1000 ns. Prints when each half was written. */
#include <stdio.h>

_Bool put_w(void *ptr, int size);
int get_sc_time(void);

int mw(void) {
  unsigned char buf[24];
  int i;
  for (i = 0; i < 24; i++) buf[i] = (unsigned char) (i * 5 + 1);
  if (!put_w(buf, 12)) printf("mw: the first half was refused\n");
  printf("mw: first half written before the reader's computation ended: %s\n",
         get_sc_time() < 1000 ? "yes" : "no");
  if (!put_w(buf + 12, 12)) printf("mw: the second half was refused\n");
  printf("mw: second half written after the reader's computation: %s\n",
         get_sc_time() >= 1000 ? "yes" : "no");
  fflush(stdout);
  return 0;
}
