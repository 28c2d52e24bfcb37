/* The kernels of process cipher. */
#ifndef KERNELS_H
#define KERNELS_H
#include <stdint.h>

#define MSG_WORDS 8

void xtea_encrypt(uint32_t v[2], const uint32_t key[4]);
uint32_t crc32(const unsigned char *data, int size);

#endif
