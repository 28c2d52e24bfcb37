/* Encrypts a 32-byte message block by block with XTEA and sends the cipher
   text followed by the CRC-32 of the plain text. */
#include <stdio.h>
#include <string.h>
#include "kernels.h"

void send_msg(void *ptr, int size);

static const uint32_t key[4] = {0x01234567u, 0x89abcdefu, 0xfedcba98u, 0x76543210u};

/* A local helper of the same name as one in crc32.c. */
static uint32_t mix(uint32_t a, uint32_t b) { return (a << 8) | (b & 0xffu); }

int cipher(void) {
  const char text[4 * MSG_WORDS] = "kiv road: XTEA+CRC32 pe0 to pe1";
  uint32_t packet[MSG_WORDS + 1];
  int i;
  memcpy(packet, text, sizeof text);
  packet[MSG_WORDS] = crc32((const unsigned char *)text, sizeof text);
  for (i = 0; i < MSG_WORDS; i += 2) xtea_encrypt(&packet[i], key);
  printf("cipher: crc %08x, first block %08x\n", (unsigned)packet[MSG_WORDS],
         (unsigned)mix(packet[0], packet[1]));
  send_msg(packet, sizeof packet);
  return 0;
}
