/* Writes a block into the memory bank across the burst bus and reads it
   back, then tells alpha across the other bus, initiating the transfer. */
#include <stdio.h>
#include <string.h>

#include "omega.h"

void put_bank(void *ptr, int offset, unsigned int size);
void get_bank(void *ptr, int offset, unsigned int size);
void send_up(void *ptr, int size);

int omega(void) {
  unsigned char block[OMEGA_BLOCK];
  unsigned char back[OMEGA_BLOCK];
  char note[24] = "bank holds 40 bytes";
  int i;
  for (i = 0; i < OMEGA_BLOCK; i++) block[i] = (unsigned char) (i * 7);
  put_bank(block, 4, sizeof block);
  get_bank(back, 4, sizeof back);
  printf("omega bank:%s\n", memcmp(block, back, sizeof block) == 0 ? "same" : "differs");
  send_up(note, sizeof note);
  return 0;
}
