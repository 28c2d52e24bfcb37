/* XTEA block encryption, ROUNDS rounds. */
#include "kernels.h"

#ifndef ROUNDS
/* Used only when the build sets no count; text decrypts only with the count it was encrypted with. */
#define ROUNDS 64
#endif

void xtea_encrypt(uint32_t v[2], const uint32_t key[4]) {
  uint32_t v0 = v[0], v1 = v[1], sum = 0;
  const uint32_t delta = 0x9e3779b9u;
  int i;
  for (i = 0; i < ROUNDS; i++) {
    v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key[sum & 3]);
    sum += delta;
    v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key[(sum >> 11) & 3]);
  }
  v[0] = v0;
  v[1] = v1;
}
