#include "working_copy_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

int open_directory(const std::string& dir) {
  return open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// True when the descriptor is the directory that dir names now.
bool names(int fd, const std::string& dir) {
  struct stat held, named;
  return fstat(fd, &held) == 0 && lstat(dir.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

working_copy_lock::~working_copy_lock() { release(); }

working_copy_lock::outcome working_copy_lock::claim_or_make(const std::string& dir, bool* made) {
  *made = false;
  if (holds(dir)) return outcome::claimed;
  // Each retry follows a change of the name by another design meanwhile.
  for (int attempt = 0; attempt < 100; ++attempt) {
    bool making = false;
    int opened = open_directory(dir);
    if (opened < 0 && errno == ENOENT) {
      if (mkdir(dir.c_str(), 0755) != 0) {
        if (errno == EEXIST) continue;
        return outcome::failed;
      }
      making = true;
      opened = open_directory(dir);
      if (opened < 0) continue;
    } else if (opened < 0) {
      // A link or a file under the name is left alone.
      return errno == ELOOP || errno == ENOTDIR ? outcome::taken : outcome::failed;
    }
    if (flock(opened, LOCK_EX | LOCK_NB) != 0) {
      close(opened);
      return outcome::taken;
    }
    // The holder of an earlier claim may have removed the directory
    // between our open and our flock.
    if (!names(opened, dir)) {
      close(opened);
      continue;
    }
    release();
    fd = opened;
    *made = making;
    return outcome::claimed;
  }
  return outcome::taken;
}

void working_copy_lock::release() {
  if (fd >= 0) close(fd);
  fd = -1;
}

void working_copy_lock::take_over(working_copy_lock& other) {
  if (&other == this) return;
  release();
  fd = other.fd;
  other.fd = -1;
}

bool working_copy_lock::holds(const std::string& dir) const {
  struct stat held, named;
  return fd >= 0 && fstat(fd, &held) == 0 && stat(dir.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void source_tree_lock::lock(const std::string& dir, bool exclusive) {
  if (fd >= 0) close(fd);
  fd = open_directory(dir);
  if (fd < 0) return;
  while (flock(fd, exclusive ? LOCK_EX : LOCK_SH) != 0) {
    if (errno != EINTR) {
      close(fd);
      fd = -1;
      return;
    }
  }
}

source_tree_lock::~source_tree_lock() {
  if (fd >= 0) close(fd);
}
