// The claim of an open design on its working copy beside a design file: an
// exclusive flock on the directory, held while the design works in it. The
// kernel drops it when the descriptor closes, also when the process ends,
// so no claim outlives its design. Other designs, in this process or
// another, find the directory claimed and leave it alone.
#ifndef KIV_API_WORKING_COPY_LOCK_H
#define KIV_API_WORKING_COPY_LOCK_H

#include <string>

class working_copy_lock {
 public:
  working_copy_lock() = default;
  ~working_copy_lock();
  working_copy_lock(const working_copy_lock&) = delete;
  working_copy_lock& operator=(const working_copy_lock&) = delete;

  // Claims the directory, dropping an earlier claim; false (no claim held)
  // when it cannot be opened or another descriptor holds its claim.
  bool claim(const std::string& dir);
  // Drops the claim, if any.
  void release();
  // True when this object holds the claim of dir (the same directory by
  // device and inode).
  bool holds(const std::string& dir) const;

  // True when dir exists and a claim on it is held through another
  // descriptor than this one's.
  bool claimed_by_other(const std::string& dir) const;

 private:
  int fd = -1;
};

#endif  // KIV_API_WORKING_COPY_LOCK_H
