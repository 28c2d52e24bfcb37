#include "pending_dir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "diagnostics.h"
#include "signal_safe_remove.h"

namespace fs = std::filesystem;

namespace dorvik {

namespace {

constexpr const char* kLockName = "lock";
constexpr const char* kSetAsideName = "old";
// What the lock file holds: no directory of the user's has it by chance.
constexpr const char kMark[] = "pending model directory of a dorvik run\n";

// True for ".<base>.<digits>.<six letters or digits>" exactly: the form
// mkdtemp gives the template ".<base>.<pid>.XXXXXX".
bool has_pending_form(const std::string& entry, const std::string& base) {
  const std::string prefix = "." + base + ".";
  if (entry.compare(0, prefix.size(), prefix) != 0) return false;
  std::size_t at = prefix.size();
  const std::size_t digits = at;
  while (at < entry.size() && std::isdigit(static_cast<unsigned char>(entry[at]))) ++at;
  if (at == digits || at >= entry.size() || entry[at] != '.') return false;
  const std::string suffix = entry.substr(at + 1);
  if (suffix.size() != 6) return false;
  for (char c : suffix)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// The lock file of `pending`, opened and locked, when it is one this
// program made and its run has ended; -1 otherwise.
int lock_of_stopped_run(const fs::path& pending) {
  const std::string lock = (pending / kLockName).string();
  // Only a regular file can be this program's lock: a named pipe or a
  // device of the user's is not opened (opening one may wait for a writer
  // or act on the device), and nothing is waited for.
  struct stat entry;
  if (lstat(lock.c_str(), &entry) != 0 || !S_ISREG(entry.st_mode)) return -1;
  const int fd = open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[sizeof kMark] = {};
  struct stat info;
  // A live run holds the lock from before it writes the mark: a file that
  // is marked and free belongs to a run that has ended.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flock(fd, LOCK_EX | LOCK_NB) != 0 ||
      pread(fd, text, sizeof text, 0) != static_cast<ssize_t>(sizeof kMark - 1) ||
      std::memcmp(text, kMark, sizeof kMark - 1) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::string set_aside_path(const std::string& pending) {
  return pending + "/" + kSetAsideName;
}

bool put_back_set_aside(const char* aside, const char* model) {
  struct stat info;
  if (lstat(aside, &info) != 0) return true;
  if (lstat(model, &info) == 0) return true;
  return rename(aside, model) == 0;
}

void remove_pending_directory(const char* pending) {
  kiv::remove_tree_signal_safe(pending, kLockName);
}

std::string make_pending_directory(const std::string& dir, const std::string& base) {
  std::string path = dir + "/." + base + "." + std::to_string(getpid()) + ".XXXXXX";
  if (mkdtemp(path.data()) == nullptr)
    fail("Could not create new output directory beside " + base + ": " + std::strerror(errno));
  // The lock is taken before the mark is written (see lock_of_stopped_run);
  // the descriptor stays open, and the lock held, until the process ends.
  const std::string lock = path + "/" + kLockName;
  const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0 || flock(fd, LOCK_EX) != 0 ||
      write(fd, kMark, sizeof kMark - 1) != static_cast<ssize_t>(sizeof kMark - 1)) {
    const int cause = errno;
    remove_pending_directory(path.c_str());
    fail("Could not create new output directory beside " + base + ": " + std::strerror(cause));
  }
  return path;
}

void settle_stopped_runs(const std::string& dir, const std::string& base, bool remove) {
  const std::string model = dir + "/" + base;
  std::error_code error;
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    if (!has_pending_form(it->path().filename().string(), base)) continue;
    std::error_code ignored;
    if (!fs::is_directory(it->symlink_status(ignored))) continue;
    const int lock = lock_of_stopped_run(it->path());
    if (lock < 0) continue;
    const std::string aside = set_aside_path(it->path().string());
    if (put_back_set_aside(aside.c_str(), model.c_str()) && remove)
      remove_pending_directory(it->path().c_str());
    close(lock);
  }
}

}  // namespace dorvik
