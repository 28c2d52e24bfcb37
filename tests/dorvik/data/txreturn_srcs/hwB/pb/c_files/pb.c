/* Takes pa's stream through the transducer and reports it, then streams
   777 bytes back. */
#include <stdio.h>

#define AB_BYTES 1000
#define BA_BYTES 777

void recv_ab(void *ptr, int size);
void send_ba(void *ptr, int size);

int pb(void) {
  static unsigned char in[AB_BYTES], out[BA_BYTES];
  int i, wrong = 0;
  unsigned long sum = 0;
  recv_ab(in, AB_BYTES);
  for (i = 0; i < AB_BYTES; i++) {
    if (in[i] != (unsigned char) (i * 7 + 3)) wrong++;
    sum += in[i];
  }
  printf("pb got %d bytes, %d wrong, checksum %lu\n", AB_BYTES, wrong, sum);
  for (i = 0; i < BA_BYTES; i++) out[i] = (unsigned char) (i * 13 + 1);
  send_ba(out, BA_BYTES);
  return 0;
}
