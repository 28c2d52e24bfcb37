// The address ranges handed out on one bus: an inclusive range of integer
// addresses, and the ordered set of ranges allocated so far with a first-fit
// search for a free block.
#ifndef KIV_API_ADDR_SPACE_H
#define KIV_API_ADDR_SPACE_H

#include <unordered_set>
#include <vector>

#include "kivList.h"
#include "kiv_constants.h"

// Where a range lies relative to another one.
typedef range_relation COMP_RNG;

class range {
 public:
  range();
  void set_range(int base, int high);
  void get_range(int* base, int* high);
  // LOWER when this range ends before the other begins, HIGHER when it
  // begins after the other ends, SAME for equal bounds, else OVERLAP.
  COMP_RNG compare(range* other);
  // The distance between two disjoint ranges (1 for adjacent ones); -1 when
  // they share an address.
  int gap(range* other);

  int base;
  int high;
};

class addr_space {
 public:
  addr_space();
  // Frees every range the space made, also those handed out by allocate.
  ~addr_space();
  addr_space(const addr_space&) = delete;
  addr_space& operator=(const addr_space&) = delete;

  // False when an allocated range overlaps or equals r.
  bool is_available(range* r);
  // Records a copy of r in address order; 27 when r is not available or
  // null.
  int allocate(range* r);
  // Records the first free block of size addresses above the lowest
  // allocated range and returns it (owned by the space, valid as long as
  // the space, also after deallocate). Null, recording nothing, for a size
  // below 1 or a block that would end beyond INT_MAX.
  range* allocate(int size);
  // Records the first free block of size addresses like allocate(size),
  // or a copy of wanted like allocate(wanted), and returns the recorded
  // range, which stays the space's: valid until release or deallocate
  // forgets it. Null where allocate gives null or 27.
  range* reserve(int size);
  range* reserve(range* wanted);
  // Forgets and frees a range reserve recorded; nothing for any other.
  void release(range* recorded);
  // Forgets the first allocated range with the bounds of r (freed unless
  // allocate(size) handed it out); 27 for none.
  int deallocate(range* r);
  // A new range (owned by the caller) for the first free block of size
  // addresses, not recorded: [0, size - 1] in an empty space, else right
  // above the first allocated range followed by a gap larger than size.
  range* get_available(int size);
  // One line per allocated range: "allocated range high::<hex>, base::<hex>".
  void print_allocated_ranges();

 private:
  // The first free block as 64-bit bounds.
  void first_fit(int size, long long* base, long long* high);
  // Records [base, high] in address order; 27 when it is not available.
  int record(int base, int high, range** made);
  range* record_first_fit(int size);

  // The ranges recorded, in address order (disjoint): a vector, so that
  // each call costs one pass at most however many ranges a long script
  // records. A range forgotten goes at once, so a long script that records
  // and forgets keeps a flat size.
  std::vector<range*> allocated_addr;
  // The ranges allocate(size) handed out: kept until the space goes.
  std::unordered_set<range*> handed_out;
};

#endif  // KIV_API_ADDR_SPACE_H
