/*
 * Prints a checksum of a generated 16-byte pattern and one block encrypted under a fixed key, so
 * its output is the same on every run.
 */
#include <stdint.h>
#include <stdio.h>

/* Bitwise CRC-32 (reflected, polynomial 0xEDB88320). */
static uint32_t checksum(const unsigned char* data, int n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (int i = 0; i < n; i++) {
    crc ^= data[i];
    /* Negating the low bit gives a mask of all ones or zero, which applies the polynomial without
       a branch. */
    for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

/* XTEA, 32 rounds, on one 64-bit block. */
static void xtea_encrypt(uint32_t v[2], const uint32_t key[4]) {
  uint32_t v0 = v[0], v1 = v[1], sum = 0, delta = 0x9E3779B9u;
  for (int i = 0; i < 32; i++) {
    v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key[sum & 3]);
    /* Advancing sum between the halves gives v0 and v1 different key words and constants;
       decryption must mirror this order. */
    sum += delta;
    v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key[(sum >> 11) & 3]);
  }
  v[0] = v0;
  v[1] = v1;
}

int p2_main(void) {
  unsigned char data[16];
  for (int i = 0; i < 16; i++) data[i] = (unsigned char)(i * 7);
  printf("p2 crc %08x\n", (unsigned)checksum(data, 16));
  uint32_t block[2] = {0x01234567u, 0x89ABCDEFu};
  const uint32_t key[4] = {1, 2, 3, 4};
  xtea_encrypt(block, key);
  printf("p2 xtea %08x %08x\n", (unsigned)block[0], (unsigned)block[1]);
  return 0;
}
