/*
 * Keeps the recorded ranges of one space sorted and disjoint, so a binary search finds the one
 * place where a new range may clash or go. Both the explicit requests and the first-fit ones end
 * in record, which checks, copies and inserts. Two containers share the ownership: allocated_addr
 * holds what is recorded now, while handed_out keeps ranges from allocate(size) alive until the
 * destructor, even after deallocate has forgotten them.
 */
#include "addr_space.h"

#include <algorithm>
#include <climits>
#include <cstdio>

range::range() : base(0), high(0) {}

void range::set_range(int b, int h) {
  base = b;
  high = h;
}

void range::get_range(int* b, int* h) {
  if (b != nullptr) *b = base;
  if (h != nullptr) *h = high;
}

COMP_RNG range::compare(range* other) {
  if (high < other->base) return LOWER;
  if (base > other->high) return HIGHER;
  if (base == other->base && high == other->high) return SAME;
  return OVERLAP;
}

// The distance counts from end to start, not the free addresses: high 255 and base 260 give 5,
// with four addresses free between them.
int range::gap(range* other) {
  switch (compare(other)) {
    case LOWER: return other->base - high;
    case HIGHER: return base - other->high;
    default: return -1;
  }
}

addr_space::addr_space() = default;

addr_space::~addr_space() {
  for (range* r : allocated_addr) {
    // A range from allocate(size) can stand in both containers; skipping it here leaves its one
    // delete to the second loop.
    if (handed_out.count(r) == 0) delete r;
  }
  for (range* r : handed_out) delete r;
}

// The first recorded range that does not end before r begins: the only
// one r can overlap, or the one r goes before.
static std::vector<range*>::iterator first_not_lower(std::vector<range*>& ranges, range* r) {
  // The binary search relies on sorted, disjoint ranges: those wholly below r then form a prefix
  // of the vector.
  return std::lower_bound(ranges.begin(), ranges.end(), r,
                          [](range* recorded, range* wanted) { return recorded->compare(wanted) == LOWER; });
}

bool addr_space::is_available(range* r) {
  if (r == nullptr) return false;
  const auto at = first_not_lower(allocated_addr, r);
  if (at == allocated_addr.end()) return true;
  const COMP_RNG c = (*at)->compare(r);
  // LOWER cannot occur after the search, so what passes here is HIGHER: the range found begins
  // after r ends.
  return c != OVERLAP && c != SAME;
}

int addr_space::record(int base, int high, range** made) {
  range wanted;
  wanted.set_range(base, high);
  if (!is_available(&wanted)) return 27;
  range* copy = new range;
  copy->set_range(base, high);
  allocated_addr.insert(first_not_lower(allocated_addr, copy), copy);
  if (made != nullptr) *made = copy;
  return 0;
}

int addr_space::allocate(range* r) {
  if (r == nullptr) return 27;
  return record(r->base, r->high, nullptr);
}

void addr_space::first_fit(int size, long long* base, long long* high) {
  const size_t n = allocated_addr.size();
  if (n == 0) {
    *base = 0;
    *high = static_cast<long long>(size) - 1;
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    range* cur = allocated_addr[i];
    range* next = i + 1 < n ? allocated_addr[i + 1] : nullptr;
    // The strict comparison admits an exact fit: after high 255 with the next base at 260 the gap
    // is 5, so size 4 gets 256 to 259. Without a next range the block goes after the last one.
    if (next == nullptr || static_cast<long long>(size) < next->gap(cur)) {
      *base = static_cast<long long>(cur->high) + 1;
      *high = static_cast<long long>(cur->high) + size;
      return;
    }
  }
}

range* addr_space::get_available(int size) {
  long long base = 0, high = 0;
  first_fit(size, &base, &high);
  range* made = new range;
  made->set_range(static_cast<int>(base), static_cast<int>(high));
  return made;
}

range* addr_space::record_first_fit(int size) {
  if (size < 1) return nullptr;
  long long base = 0, high = 0;
  first_fit(size, &base, &high);
  // The bounds are 64-bit up to this test, so a block past INT_MAX is noticed before the casts.
  if (high > INT_MAX) return nullptr;
  range* made = nullptr;
  record(static_cast<int>(base), static_cast<int>(high), &made);
  return made;
}

range* addr_space::allocate(int size) {
  range* made = record_first_fit(size);
  if (made != nullptr) handed_out.insert(made);
  return made;
}

range* addr_space::reserve(int size) { return record_first_fit(size); }

range* addr_space::reserve(range* wanted) {
  range* made = nullptr;
  if (wanted != nullptr) record(wanted->base, wanted->high, &made);
  return made;
}

void addr_space::release(range* recorded) {
  // Ranges from allocate(size) are refused because their holders may use them for as long as the
  // space lives.
  if (recorded == nullptr || handed_out.count(recorded) != 0) return;
  const auto at = std::find(allocated_addr.begin(), allocated_addr.end(), recorded);
  if (at == allocated_addr.end()) return;
  allocated_addr.erase(at);
  delete recorded;
}

int addr_space::deallocate(range* r) {
  if (r == nullptr) return 27;
  const auto at = first_not_lower(allocated_addr, r);
  // With disjoint ranges, one with the bounds of r can only be the first that is not lower, so one
  // comparison settles it.
  if (at == allocated_addr.end() || r->compare(*at) != SAME) return 27;
  range* forgotten = *at;
  allocated_addr.erase(at);
  if (handed_out.count(forgotten) == 0) delete forgotten;
  return 0;
}

void addr_space::print_allocated_ranges() {
  for (range* a : allocated_addr) {
    std::printf("allocated range high::%x, base::%x\n", static_cast<unsigned>(a->high),
                static_cast<unsigned>(a->base));
  }
}
