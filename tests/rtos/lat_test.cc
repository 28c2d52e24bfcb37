// Latency models and the copy-overhead table.
#include <gtest/gtest.h>

#include <climits>

#include "rtos_lat.h"

using kiv_rtos::EmptyRTOS;
using kiv_rtos::RTOS_Conf;
using kiv_rtos::TinykernelLat;
using kiv_rtos::memcpy_overhead;

namespace {

const RTOS_Conf conf = {"TINYKERNEL", "PRIORITY", 10000};

struct Row {
  unsigned int size;
  unsigned int overhead;
};

// Sample rows of the table; multiples of 16 cost less than the size below.
const Row rows[] = {{1, 359},    {4, 677},    {15, 1843},    {16, 600},
                    {17, 706},   {20, 695},   {24, 812},     {28, 929},
                    {31, 1247},  {32, 837},   {64, 1311},    {1023, 15941},
                    {1024, 15531}};

TEST(MemcpyOverhead, MatchesSampleRows) {
  for (const Row& row : rows)
    EXPECT_EQ(memcpy_overhead[row.size - 1], row.overhead) << "size " << row.size;
}

TEST(TinykernelLat, ReceiveIsFixedPartPlusCopy) {
  TinykernelLat lat(conf);
  for (const Row& row : rows)
    EXPECT_EQ(lat.get_recv_lat(row.size), 5810u + row.overhead)
        << "size " << row.size;
  EXPECT_EQ(lat.get_recv_lat(1), 6169u);
  EXPECT_EQ(lat.get_recv_lat(4), 6487u);
  EXPECT_EQ(lat.get_recv_lat(15), 7653u);
  EXPECT_EQ(lat.get_recv_lat(16), 6410u);
  EXPECT_EQ(lat.get_recv_lat(32), 6647u);
}

TEST(TinykernelLat, SendIsFixed) {
  TinykernelLat lat(conf);
  EXPECT_EQ(lat.get_send_lat(1), 9079u);
  EXPECT_EQ(lat.get_send_lat(1024), 9079u);
  EXPECT_EQ(lat.get_send_lat(0), 9079u);
}

// Outside the table: no copy for 0 bytes; beyond 1024 bytes the same rule,
// without wrapping around.
TEST(TinykernelLat, ReceiveOutsideTheTable) {
  TinykernelLat lat(conf);
  EXPECT_EQ(lat.get_recv_lat(0), 5810u);
  // 64 blocks of 16 bytes and one byte.
  EXPECT_EQ(lat.get_recv_lat(1025), 5810u + 363 + 237 * 64 + 106);
  // 128 blocks, one word of 4 bytes and 3 bytes.
  EXPECT_EQ(lat.get_recv_lat(2055), 5810u + 363 + 237 * 128 + 95 + 3 * 106);
  // The sum no longer fits 32 bits.
  EXPECT_EQ(lat.get_recv_lat(UINT_MAX), UINT_MAX);
  EXPECT_EQ(lat.get_recv_lat(0x12000000u), UINT_MAX);
}

TEST(EmptyRTOS, NoIpcCostButSameFixedLatencies) {
  EmptyRTOS lat(conf);
  for (unsigned int size : {0u, 1u, 1024u, 5000u, UINT_MAX}) {
    EXPECT_EQ(lat.get_send_lat(size), 0u);
    EXPECT_EQ(lat.get_recv_lat(size), 0u);
  }
  EXPECT_EQ(lat.schedLat, 5150u);
  EXPECT_EQ(lat.semPLat, 0u);
  EXPECT_EQ(lat.semVLat, 0u);
  EXPECT_EQ(lat.contextSwitchLat, 0u);
}

}  // namespace
