#include "working_copy_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int open_directory(const std::string& dir) { return open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

}  // namespace

working_copy_lock::~working_copy_lock() { release(); }

bool working_copy_lock::claim(const std::string& dir) {
  if (holds(dir)) return true;
  release();
  const int opened = open_directory(dir);
  if (opened < 0) return false;
  if (flock(opened, LOCK_EX | LOCK_NB) != 0) {
    close(opened);
    return false;
  }
  fd = opened;
  return true;
}

void working_copy_lock::release() {
  if (fd >= 0) close(fd);
  fd = -1;
}

bool working_copy_lock::holds(const std::string& dir) const {
  struct stat held, named;
  return fd >= 0 && fstat(fd, &held) == 0 && stat(dir.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool working_copy_lock::claimed_by_other(const std::string& dir) const {
  if (holds(dir)) return false;
  const int probe = open_directory(dir);
  if (probe < 0) return false;
  const bool free = flock(probe, LOCK_EX | LOCK_NB) == 0;
  close(probe);  // also drops the probe's own claim
  return !free;
}
