/* Receives the cipher text of process cipher, decrypts it, checks its CRC-32 with a table
   of its own, and receives and prints matrix's product; then ends the
   simulation. */
#include <stdint.h>
#include <stdio.h>

void recv_msg(void *ptr, int size);
void recv_mat(void *ptr, int size);
void exit_simulation(void);

#ifndef ROUNDS
#define ROUNDS 32
#endif

static const uint32_t key[4] = {0x01234567u, 0x89abcdefu, 0xfedcba98u, 0x76543210u};
static uint32_t table[256];

static void xtea_decipher(uint32_t v[2]) {
  uint32_t v0 = v[0], v1 = v[1];
  const uint32_t delta = 0x9e3779b9u;
  /* Starts at the value encryption ends with, modulo 2^32: 32 rounds give 0xC6EF3720. */
  uint32_t sum = delta * ROUNDS;
  int i;
  for (i = 0; i < ROUNDS; i++) {
    /* Undoes v1 before v0, the reverse of encryption, because v1 was computed from the already
       updated v0. */
    v1 -= (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key[(sum >> 11) & 3]);
    sum -= delta;
    v0 -= (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key[sum & 3]);
  }
  v[0] = v0;
  v[1] = v1;
}

/* Stores the effect of eight bitwise CRC steps for each byte value; entry 1 is 0x77073096. It must
   run before crc32_table, which would otherwise read zeros. */
static void make_table(void) {
  uint32_t n, c;
  int k;
  for (n = 0; n < 256; n++) {
    c = n;
    for (k = 0; k < 8; k++) c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
}

static uint32_t crc32_table(const unsigned char *p, int size) {
  uint32_t crc = 0xffffffffu;
  while (size-- > 0) crc = table[(crc ^ *p++) & 0xffu] ^ (crc >> 8);
  return ~crc;
}

int verify(void) {
  /* Eight words of cipher text, then the CRC of the plain text in word 8, which is not decrypted. */
  uint32_t packet[9];
  int product[16];
  uint32_t crc;
  int i;
  make_table();
  recv_msg(packet, sizeof packet);
  for (i = 0; i < 8; i += 2) xtea_decipher(&packet[i]);
  crc = crc32_table((const unsigned char *)packet, 32);
  /* The precision stops printing after 32 bytes, so the text needs no terminator inside them. */
  printf("verify: \"%.32s\" crc %08x %s\n", (const char *)packet, (unsigned)crc,
         crc == packet[8] ? "ok" : "WRONG");
  recv_mat(product, sizeof product);
  for (i = 0; i < 16; i += 4)
    printf("verify: %6d %6d %6d %6d\n", product[i], product[i + 1], product[i + 2],
           product[i + 3]);
  fflush(stdout);
  exit_simulation();
  return 0;
}
