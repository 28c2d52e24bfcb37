#include "ScratchFiles.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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

void clean_up() {
  std::error_code ignored;
  if (!scratch_path().empty()) std::filesystem::remove_all(scratch_path(), ignored);
  for (const std::string& file : leftovers()) std::filesystem::remove(file, ignored);
}

void register_clean_up() {
  static const bool registered = (std::atexit(clean_up), true);
  (void)registered;
}

}  // namespace

void remove_scratch_files_now() {
  if (scratchPath != nullptr && !scratchPath->empty()) {
    const std::string& dir = *scratchPath;
    // The directory holds files only. Its entries are read with the system
    // call itself: opendir allocates.
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      alignas(8) static char entries[4096];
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
          if (!(name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))))
            unlinkat(fd, name, 0);
          at += entry->length;
        }
      close(fd);
    }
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
