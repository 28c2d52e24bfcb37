#include "ScratchFiles.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <set>

#include "RunExit.h"

namespace {

// Made on first use and never freed; plain pointers, so that
// remove_scratch_files_now can look at them without making them.
std::string* scratchPath = nullptr;
std::set<std::string>* leftoverFiles = nullptr;

std::string& scratch_path() {
  if (scratchPath == nullptr) scratchPath = new std::string;
  return *scratchPath;
}

std::set<std::string>& leftovers() {
  if (leftoverFiles == nullptr) leftoverFiles = new std::set<std::string>;
  return *leftoverFiles;
}

}  // namespace

void remove_scratch_files_now();

namespace {

// At exit too the removal allocates nothing: memory may have run out.
void register_clean_up() {
  static const bool registered = (std::atexit(remove_scratch_files_now), true);
  (void)registered;
}

}  // namespace

namespace {

// Removes every entry below the directory open as fd, then closes fd.
// Entries are read with the system call itself (opendir allocates) into a
// buffer on the stack; a subdirectory is entered without following a link.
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

void remove_scratch_files_now() {
  if (scratchPath != nullptr && !scratchPath->empty()) {
    const std::string& dir = *scratchPath;
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) remove_entries(fd, 0);
    rmdir(dir.c_str());
  }
  if (leftoverFiles != nullptr)
    for (const std::string& file : *leftoverFiles) unlink(file.c_str());
}

const std::string& scratch_dir() {
  std::string& path = scratch_path();
  if (path.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") +
                          "/velmar.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
      end_run("cannot create a temporary directory in " + pattern.substr(0, pattern.rfind('/')));
    register_clean_up();
    path = pattern;
  }
  return path;
}

void remove_at_exit(const std::string& path) {
  register_clean_up();
  leftovers().insert(path);
}

void forget_at_exit(const std::string& path) { leftovers().erase(path); }
