#include "addr_space.h"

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

int range::gap(range* other) {
  switch (compare(other)) {
    case LOWER: return other->base - high;
    case HIGHER: return base - other->high;
    default: return -1;
  }
}

// The space never cuts its list: every allocation is recorded.
addr_space::addr_space() : allocated_addr(new kivList<range>(INT_MAX)) {}

addr_space::~addr_space() {
  delete allocated_addr;
  for (range* r : owned) delete r;
}

range* addr_space::keep(int base, int high) {
  range* made = new range;
  made->set_range(base, high);
  owned.push_back(made);
  return made;
}

bool addr_space::is_available(range* r) {
  if (r == nullptr) return false;
  for (int i = 0; i < allocated_addr->kivListSize(); ++i) {
    const COMP_RNG c = allocated_addr->get(i)->compare(r);
    if (c == OVERLAP || c == SAME) return false;
  }
  return true;
}

int addr_space::allocate(range* r) {
  if (!is_available(r)) return 27;
  range* copy = keep(r->base, r->high);
  const int n = allocated_addr->kivListSize();
  for (int i = 0; i < n; ++i) {
    if (copy->compare(allocated_addr->get(i)) == LOWER) {
      allocated_addr->insert(copy, i);
      return 0;
    }
  }
  allocated_addr->append(copy);
  return 0;
}

void addr_space::first_fit(int size, long long* base, long long* high) {
  const int n = allocated_addr->kivListSize();
  if (n == 0) {
    *base = 0;
    *high = static_cast<long long>(size) - 1;
    return;
  }
  for (int i = 0; i < n; ++i) {
    range* cur = allocated_addr->get(i);
    range* next = i + 1 < n ? allocated_addr->get(i + 1) : nullptr;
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

range* addr_space::allocate(int size) {
  if (size < 1) return nullptr;
  long long base = 0, high = 0;
  first_fit(size, &base, &high);
  if (high > INT_MAX) return nullptr;
  range block;
  block.set_range(static_cast<int>(base), static_cast<int>(high));
  if (allocate(&block) != 0) return nullptr;
  return owned.back();
}

int addr_space::deallocate(range* r) {
  if (r == nullptr) return 27;
  for (int i = 0; i < allocated_addr->kivListSize(); ++i) {
    range* a = allocated_addr->get(i);
    if (r->compare(a) == SAME) {
      allocated_addr->destroy(a);
      return 0;
    }
  }
  return 27;
}

void addr_space::print_allocated_ranges() {
  for (int i = 0; i < allocated_addr->kivListSize(); ++i) {
    range* a = allocated_addr->get(i);
    std::printf("allocated range high::%x, base::%x\n", static_cast<unsigned>(a->high),
                static_cast<unsigned>(a->base));
  }
}
