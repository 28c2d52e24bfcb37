// The claim of an open design on its working copy beside a design file: an
// exclusive flock on the directory, held while the design works in it. The
// kernel drops it when the descriptor closes, also when the process ends,
// so no claim outlives its design. Other designs, in this process or
// another, find the directory claimed and leave it alone: only the holder
// of a claim changes or removes the directory, and a claim is taken on the
// very directory that bears the name (checked by device and inode after the
// flock), so two designs racing for one name never share it.
#ifndef KIV_API_WORKING_COPY_LOCK_H
#define KIV_API_WORKING_COPY_LOCK_H

#include <string>

class working_copy_lock {
 public:
  working_copy_lock() = default;
  ~working_copy_lock();
  working_copy_lock(const working_copy_lock&) = delete;
  working_copy_lock& operator=(const working_copy_lock&) = delete;

  enum class outcome { claimed, taken, failed };
  // Claims dir, making it (mode 0755) when it is missing; made tells
  // whether this call made it. taken: another descriptor claims it, or the
  // name holds something else than a directory (never removed: it is not
  // ours). failed: it cannot be made or opened (errno tells why). An
  // earlier claim of this object is dropped only when the new one holds.
  outcome claim_or_make(const std::string& dir, bool* made);

  // Drops the claim, if any.
  void release();
  // Drops this object's claim and takes over other's (other holds none
  // afterwards).
  void take_over(working_copy_lock& other);
  // True when this object holds the claim of dir (the same directory by
  // device and inode).
  bool holds(const std::string& dir) const;
  // True when this object holds a claim.
  bool held() const { return fd >= 0; }

 private:
  int fd = -1;
};

// A flock on a design's source tree while a load checks and copies it
// (shared) or a save fills and checks it (exclusive), so that no load sees
// an entry a save is replacing and two saves never write one entry at once. Waits
// for the other's copy; holds nothing when the directory cannot be opened.
class source_tree_lock {
 public:
  source_tree_lock() = default;
  ~source_tree_lock();
  // Locks dir (after dropping an earlier lock of this object).
  void lock(const std::string& dir, bool exclusive);
  source_tree_lock(const source_tree_lock&) = delete;
  source_tree_lock& operator=(const source_tree_lock&) = delete;

 private:
  int fd = -1;
};

#endif  // KIV_API_WORKING_COPY_LOCK_H
