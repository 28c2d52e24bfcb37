#include "model_swap.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "diagnostics.h"

namespace fs = std::filesystem;

namespace dorvik {

namespace {

// The directory this run writes and has not committed; a heap copy the
// crash handler reads without allocating. NULL when there is none.
char* g_pending = nullptr;

// Forgets the pending directory; the handler sees NULL before the copy goes.
void clear_pending() {
  char* copy = g_pending;
  g_pending = nullptr;
  std::free(copy);
}

void set_pending(const std::string& path) {
  char* copy = static_cast<char*>(std::malloc(path.size() + 1));
  if (copy == nullptr) fail("Error: out of memory");
  std::memcpy(copy, path.c_str(), path.size() + 1);
  clear_pending();
  g_pending = copy;
}

void remove_pending_at_exit() {
  if (g_pending == nullptr) return;
  std::error_code error;
  fs::remove_all(g_pending, error);
  clear_pending();
}

// The process id of a run's directory ".<name>.<pid>.XXXXXX", 0 when
// `entry` is none.
pid_t owner_of(const std::string& entry, const std::string& name) {
  const std::string prefix = "." + name + ".";
  if (entry.compare(0, prefix.size(), prefix) != 0) return 0;
  const char* digits = entry.c_str() + prefix.size();
  char* end = nullptr;
  errno = 0;
  const long pid = std::strtol(digits, &end, 10);
  if (end == digits || *end != '.' || errno != 0 || pid <= 0) return 0;
  return static_cast<pid_t>(pid);
}

// Removes the fresh directories of runs that no longer live.
void remove_leftovers(const std::string& name) {
  std::error_code error;
  for (fs::directory_iterator it(".", error), end; !error && it != end; it.increment(error)) {
    const std::string entry = it->path().filename().string();
    const pid_t pid = owner_of(entry, name);
    if (pid == 0) continue;
    if (pid != getpid() && (kill(pid, 0) == 0 || errno != ESRCH)) continue;
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

// Links (or copies) below `to` every entry of `from` that `to` lacks.
void carry_over(const fs::path& from, const fs::path& to) {
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    const fs::path target = to / entry.path().filename();
    const fs::file_status status = entry.symlink_status();
    const bool present = fs::exists(fs::symlink_status(target));
    if (fs::is_directory(status)) {
      if (!present) fs::create_directory(target, entry.path());
      if (fs::is_directory(fs::symlink_status(target))) carry_over(entry.path(), target);
    } else if (!present) {
      if (fs::is_symlink(status)) {
        fs::copy_symlink(entry.path(), target);
        continue;
      }
      std::error_code error;
      fs::create_hard_link(entry.path(), target, error);
      if (error) fs::copy_file(entry.path(), target);
    }
  }
}

}  // namespace

std::string fresh_model_directory(const std::string& name) {
  remove_leftovers(name);
  static const bool registered = std::atexit(remove_pending_at_exit) == 0;
  (void)registered;
  std::string path = fs::current_path().string() + "/." + name + "." +
                     std::to_string(getpid()) + ".XXXXXX";
  if (mkdtemp(path.data()) == nullptr)
    fail("Could not create new output directory beside " + name + ": " + std::strerror(errno));
  set_pending(path);
  // mkdtemp makes the directory private; the model gets the usual mode.
  const mode_t mask = umask(0);
  umask(mask);
  chmod(path.c_str(), 0777 & ~mask);
  return path;
}

void commit_model_directory(const std::string& fresh, const std::string& name,
                            bool keep_old_entries) {
  std::error_code error;
  const fs::file_status old = fs::symlink_status(name, error);
  if (!fs::exists(old)) {
    if (std::rename(fresh.c_str(), name.c_str()) != 0)
      fail("Error: could not put the model in place as " + name + ": " + std::strerror(errno));
    clear_pending();
    return;
  }
  if (keep_old_entries && fs::is_directory(old)) {
    try {
      carry_over(name, fresh);
    } catch (const fs::filesystem_error& e) {
      fail("Error: could not keep the files of " + name + ": " + e.what());
    }
  }
  // One step: the new model takes the name, the old one the fresh
  // directory's, and is removed there (by the crash handler or a later
  // run when this one is stopped now).
  if (renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, name.c_str(), RENAME_EXCHANGE) != 0) {
    if (errno != EINVAL && errno != ENOSYS)
      fail("Error: could not put the model in place as " + name + ": " + std::strerror(errno));
    // A file system without the exchange: the old model steps aside first.
    const std::string aside = fresh + ".old";
    if (std::rename(name.c_str(), aside.c_str()) != 0)
      fail("Error: could not put the model in place as " + name + ": " + std::strerror(errno));
    if (std::rename(fresh.c_str(), name.c_str()) != 0) {
      const int cause = errno;
      std::rename(aside.c_str(), name.c_str());
      fail("Error: could not put the model in place as " + name + ": " + std::strerror(cause));
    }
    set_pending(aside);
  }
  remove_pending_at_exit();
}

void remove_fresh_model_on_crash() {
  const char* path = g_pending;
  if (path == nullptr) return;
  const pid_t child = fork();
  if (child == 0) {
    char* const argv[] = {const_cast<char*>("rm"), const_cast<char*>("-rf"),
                          const_cast<char*>("--"), const_cast<char*>(path), nullptr};
    char* const envp[] = {nullptr};
    execve("/bin/rm", argv, envp);
    _exit(127);
  }
  if (child > 0) waitpid(child, nullptr, 0);
}

}  // namespace dorvik
