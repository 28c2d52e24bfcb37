/* CRC-32 (reflected, polynomial 0xedb88320), bit by bit. */
#include "kernels.h"

/* A local helper of the same name as one in cipher.c. */
static uint32_t mix(uint32_t crc, uint32_t bit) {
  return (crc >> 1) ^ (bit ? 0xedb88320u : 0u);
}

uint32_t crc32(const unsigned char *data, int size) {
  uint32_t crc = 0xffffffffu;
  int i, b;
  for (i = 0; i < size; i++) {
    crc ^= data[i];
    for (b = 0; b < 8; b++) crc = mix(crc, crc & 1u);
  }
  return ~crc;
}
