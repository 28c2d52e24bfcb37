// Directory trees removed without allocating (see signal_safe_remove.h).
#include "signal_safe_remove.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace kiv {

namespace {

// Removes every entry below the directory open as fd, then closes fd.
// A subdirectory is entered without following a link.
void remove_entries(int fd, int depth) {
  alignas(8) char entries[4096];
  long n;
  while ((n = syscall(SYS_getdents64, fd, entries, sizeof entries)) > 0)
    for (long at = 0; at < n;) {
      struct Entry {
        unsigned long long inode;
        long long offset;
        unsigned short length;
        unsigned char type;
        char name[1];
      };
      const auto* entry = reinterpret_cast<const Entry*>(entries + at);
      const char* name = entry->name;
      at += entry->length;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      if (unlinkat(fd, name, 0) == 0 || (errno != EISDIR && errno != EPERM) || depth >= 64)
        continue;
      const int sub = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) continue;
      remove_entries(sub, depth + 1);
      unlinkat(fd, name, AT_REMOVEDIR);
    }
  close(fd);
}

}  // namespace

void remove_tree_signal_safe(const char* path) {
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) remove_entries(fd, 0);
  rmdir(path);
}

}  // namespace kiv
