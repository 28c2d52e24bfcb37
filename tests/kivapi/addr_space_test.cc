// Address ranges and the address space of a bus: comparisons, first fit,
// ordered recording and release, and the blocks it refuses.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "addr_space.h"

namespace {

range make(int base, int high) {
  range r;
  r.set_range(base, high);
  return r;
}

std::string bounds(range* r) {
  if (r == nullptr) return "null";
  return "[" + std::to_string(r->base) + "," + std::to_string(r->high) + "]";
}

TEST(Range, CompareAndGap) {
  struct Case {
    int a0, a1, b0, b1;
    COMP_RNG relation;
    int gap;
  };
  const Case cases[] = {
      {0, 9, 10, 19, LOWER, 1},  {10, 19, 0, 9, HIGHER, 1}, {5, 15, 0, 9, OVERLAP, -1},
      {0, 9, 0, 9, SAME, -1},    {2, 3, 0, 9, OVERLAP, -1}, {0, 9, 5, 15, OVERLAP, -1},
      {0, 0, 5, 5, LOWER, 5},
  };
  for (const Case& c : cases) {
    range a = make(c.a0, c.a1), b = make(c.b0, c.b1);
    EXPECT_EQ(a.compare(&b), c.relation) << c.a0 << "," << c.a1 << " vs " << c.b0 << "," << c.b1;
    EXPECT_EQ(a.gap(&b), c.gap) << c.a0 << "," << c.a1 << " vs " << c.b0 << "," << c.b1;
  }
  range fresh;
  int base = -1, high = -1;
  fresh.get_range(&base, &high);
  EXPECT_EQ(base, 0);
  EXPECT_EQ(high, 0);
}

TEST(AddrSpace, FirstFitAtExactGapsAndFrontInsertion) {
  addr_space space;
  range low = make(0, 255), mid = make(300, 309);
  ASSERT_EQ(space.allocate(&low), 0);
  ASSERT_EQ(space.allocate(&mid), 0);
  // 44 free addresses between the two take exactly 44.
  range* fits = space.get_available(44);
  range* too_big = space.get_available(45);
  EXPECT_EQ(bounds(fits), "[256,299]");
  EXPECT_EQ(bounds(too_big), "[310,354]");
  delete fits;
  delete too_big;

  // A range below everything goes to the front; the space below the lowest
  // range is still never offered.
  range below = make(-20, -11);
  EXPECT_EQ(space.allocate(&below), 0);
  EXPECT_EQ(space.deallocate(&low), 0);
  EXPECT_EQ(bounds(space.allocate(5)), "[-10,-6]");
  EXPECT_EQ(bounds(space.allocate(10)), "[-5,4]");
  EXPECT_EQ(space.is_available(&low), false);
  range same_bounds = make(300, 309), nothing = make(1000, 1000);
  EXPECT_EQ(space.deallocate(&same_bounds), 0);
  EXPECT_EQ(space.deallocate(&nothing), 27);
  EXPECT_EQ(space.deallocate(&same_bounds), 27);
}

TEST(AddrSpace, KeepsCopiesAndRefusesBadBlocks) {
  addr_space space;
  EXPECT_EQ(bounds(space.allocate(0)), "null");
  EXPECT_EQ(bounds(space.allocate(-3)), "null");
  EXPECT_EQ(bounds(space.allocate(256)), "[0,255]");
  EXPECT_EQ(space.allocate(nullptr), 27);
  {
    // The caller's range may go away: the space recorded its own copy.
    range temporary = make(1000, 1009);
    ASSERT_EQ(space.allocate(&temporary), 0);
    range overlapping = make(1005, 1005);
    EXPECT_EQ(space.allocate(&overlapping), 27);
  }
  range probe = make(1005, 1005);
  EXPECT_FALSE(space.is_available(&probe));

  // A handed-out block stays valid after its release.
  range* block = space.allocate(4);
  EXPECT_EQ(bounds(block), "[256,259]");
  EXPECT_EQ(space.deallocate(block), 0);
  EXPECT_EQ(bounds(block), "[256,259]");

  // No block past INT_MAX; nothing is recorded then.
  addr_space full;
  range most = make(0, INT_MAX - 2);
  ASSERT_EQ(full.allocate(&most), 0);
  EXPECT_EQ(bounds(full.allocate(3)), "null");
  EXPECT_EQ(bounds(full.allocate(2)), "[2147483646,2147483647]");
  EXPECT_EQ(bounds(full.allocate(1)), "null");

  // More than a hundred ranges are all recorded and all seen.
  addr_space many;
  for (int i = 0; i < 150; ++i) ASSERT_NE(many.allocate(1), nullptr);
  range last = make(149, 149);
  EXPECT_FALSE(many.is_available(&last));
  EXPECT_EQ(bounds(many.allocate(1)), "[150,150]");
}

TEST(AddrSpace, ReservedBlocksGoWhenReleased) {
  addr_space space;
  range* first = space.reserve(256);
  range wanted = make(300, 309);
  range* fixed = space.reserve(&wanted);
  EXPECT_EQ(bounds(first), "[0,255]");
  EXPECT_EQ(bounds(fixed), "[300,309]");
  EXPECT_EQ(space.reserve(&wanted), nullptr);
  range* handed = space.allocate(4);
  // Only what reserve recorded is released; the block is free again.
  space.release(handed);
  space.release(fixed);
  space.release(fixed);
  EXPECT_TRUE(space.is_available(&wanted));
  EXPECT_EQ(bounds(handed), "[256,259]");
  range probe = make(257, 257);
  EXPECT_FALSE(space.is_available(&probe));
}

TEST(AddrSpace, PrintsAllocatedRanges) {
  addr_space space;
  space.allocate(256);
  testing::internal::CaptureStdout();
  space.print_allocated_ranges();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "allocated range high::ff, base::0\n");
}

}  // namespace
