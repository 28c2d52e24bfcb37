// Latency models and the copy-overhead table of the tinykernel RTOS.
#include "rtos_lat.h"

#include <limits>

namespace kiv_rtos {

namespace {

// Copy overhead in ns of a message of n bytes. Up to 15 bytes the copy goes
// byte by byte; from 16 bytes on it moves 16-byte blocks, then 4-byte words,
// then single bytes, which is why a multiple of 16 costs less than the size
// just below it. Computed in 64 bits so that sizes beyond the table follow
// the same rule without overflow.
constexpr unsigned long long copy_cost(unsigned long long n) {
  if (n == 0) return 0;
  if (n < 16) return 253 + 106 * n;
  constexpr unsigned long long word_cost[4] = {0, 95, 212, 329};
  return 363 + 237 * (n / 16) + word_cost[(n % 16) / 4] + 106 * (n % 4);
}

constexpr unsigned int saturate_u32(unsigned long long value) {
  return value > std::numeric_limits<unsigned int>::max()
             ? std::numeric_limits<unsigned int>::max()
             : static_cast<unsigned int>(value);
}

}  // namespace

// The table is constant data, filled at compile time from copy_cost.
#define KIV_COST1(n) static_cast<unsigned int>(copy_cost(n)),
#define KIV_COST4(n) KIV_COST1(n) KIV_COST1(n + 1) KIV_COST1(n + 2) KIV_COST1(n + 3)
#define KIV_COST16(n) KIV_COST4(n) KIV_COST4(n + 4) KIV_COST4(n + 8) KIV_COST4(n + 12)
#define KIV_COST64(n) KIV_COST16(n) KIV_COST16(n + 16) KIV_COST16(n + 32) KIV_COST16(n + 48)
#define KIV_COST256(n) KIV_COST64(n) KIV_COST64(n + 64) KIV_COST64(n + 128) KIV_COST64(n + 192)
#define KIV_COST1024(n) KIV_COST256(n) KIV_COST256(n + 256) KIV_COST256(n + 512) KIV_COST256(n + 768)

const unsigned int memcpy_overhead[1024] = {KIV_COST1024(1)};

#undef KIV_COST1
#undef KIV_COST4
#undef KIV_COST16
#undef KIV_COST64
#undef KIV_COST256
#undef KIV_COST1024

RTOS_Lat::RTOS_Lat(const RTOS_Conf&)
    : semPLat(0),
      semVLat(0),
      contextSwitchLat(0),
      sendLat(9079),
      recvLat(5810),
      schedLat(5150) {}

RTOS_Lat::~RTOS_Lat() {}

TinykernelLat::TinykernelLat(const RTOS_Conf& conf) : RTOS_Lat(conf) {
  init(conf);
}

void TinykernelLat::init(const RTOS_Conf&) {}

unsigned int TinykernelLat::get_send_lat(const unsigned int&) {
  return sendLat;
}

// Sizes 1 to 1024 are looked up in the table; 0 bytes cost no copy, and
// larger sizes follow the table's rule, saturating at the largest value.
unsigned int TinykernelLat::get_recv_lat(const unsigned int& size) {
  unsigned long long copy = (size >= 1 && size <= 1024)
                                ? memcpy_overhead[size - 1]
                                : copy_cost(size);
  return saturate_u32(recvLat + copy);
}

EmptyRTOS::EmptyRTOS(const RTOS_Conf& conf) : RTOS_Lat(conf) {}

unsigned int EmptyRTOS::get_send_lat(const unsigned int&) { return 0; }

unsigned int EmptyRTOS::get_recv_lat(const unsigned int&) { return 0; }

}  // namespace kiv_rtos
