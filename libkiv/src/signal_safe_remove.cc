// Directory trees removed without allocating (see signal_safe_remove.h).
#include "signal_safe_remove.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kiv {

namespace {

// One entry as getdents64 gives it.
struct Entry {
  unsigned long long inode;
  long long offset;
  unsigned short length;
  unsigned char type;
  char name[1];
};

bool is_dot_or_dot_dot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Where a directory lies: its device and, where the kernel tells, its
// mount (a bind mount of a folder of the same file system has the device of
// its parent but a mount of its own).
struct MountOf {
  dev_t device = 0;
  unsigned long long mount = 0;
  bool has_mount = false;
};

bool mount_of(int fd, MountOf& where) {
  struct stat info;
  if (fstat(fd, &info) != 0) return false;
  where.device = info.st_dev;
  struct statx extended;
  where.has_mount = statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &extended) == 0 &&
                    (extended.stx_mask & STATX_MNT_ID) != 0;
  if (where.has_mount) where.mount = extended.stx_mnt_id;
  return true;
}

bool same_mount(int fd, const MountOf& top) {
  MountOf where;
  if (!mount_of(fd, where) || where.device != top.device) return false;
  return !where.has_mount || !top.has_mount || where.mount == top.mount;
}

// Removes every entry below the directory open as fd that lies on the
// mount `top`, except the entry `skipped` (when not null); true when
// nothing else is left.
bool remove_entries(int fd, int depth, const MountOf& top, const char* skipped) {
  bool all_gone = true;
  alignas(8) char entries[4096];
  long n;
  while ((n = syscall(SYS_getdents64, fd, entries, sizeof entries)) > 0)
    for (long at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const Entry*>(entries + at);
      const char* name = entry->name;
      at += entry->length;
      if (is_dot_or_dot_dot(name)) continue;
      if (skipped != nullptr && std::strcmp(name, skipped) == 0) continue;
      if (unlinkat(fd, name, 0) == 0 || errno == ENOENT) continue;
      if ((errno != EISDIR && errno != EPERM) || depth >= 64) {
        all_gone = false;
        continue;
      }
      const int sub = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) {
        if (errno != ENOENT) all_gone = false;
        continue;
      }
      // A mount point is left with what it holds.
      const bool removed = same_mount(sub, top) && remove_entries(sub, depth + 1, top, nullptr);
      close(sub);
      if (!removed || (unlinkat(fd, name, AT_REMOVEDIR) != 0 && errno != ENOENT))
        all_gone = false;
    }
  return all_gone && n == 0;
}

// True when the directory open as fd holds no entry but `kept`, read
// again from its start: an entry that the removal's reading passed over is
// not taken for gone.
bool holds_only(int fd, const char* kept) {
  if (lseek(fd, 0, SEEK_SET) != 0) return false;
  alignas(8) char entries[4096];
  long n;
  while ((n = syscall(SYS_getdents64, fd, entries, sizeof entries)) > 0)
    for (long at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const Entry*>(entries + at);
      at += entry->length;
      if (!is_dot_or_dot_dot(entry->name) && std::strcmp(entry->name, kept) != 0) return false;
    }
  return n == 0;
}

}  // namespace

bool remove_tree_signal_safe(const char* path, const char* last_entry) {
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  MountOf top;
  bool all_gone = mount_of(fd, top) && remove_entries(fd, 0, top, last_entry);
  if (all_gone && last_entry != nullptr)
    all_gone = holds_only(fd, last_entry) && (unlinkat(fd, last_entry, 0) == 0 || errno == ENOENT);
  close(fd);
  return all_gone && (rmdir(path) == 0 || errno == ENOENT);
}

}  // namespace kiv
