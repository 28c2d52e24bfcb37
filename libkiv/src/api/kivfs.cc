#include "kivfs.h"

#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <dirent.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace kivfs {
namespace {

bool is_directory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int remove_entry(const char* path, const struct stat*, int type, struct FTW*) {
  int rc = type == FTW_DP ? rmdir(path) : unlink(path);
  return rc == 0 ? 0 : -1;
}

bool copy_file(const std::string& src, const std::string& dst, mode_t mode) {
  int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  // A link in the way is replaced, never written through.
  unlink(dst.c_str());
  int out = open(dst.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
  if (out < 0) {
    close(in);
    return false;
  }
  bool ok = true;
  char buf[65536];
  ssize_t n;
  while (ok && (n = read(in, buf, sizeof buf)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, buf + done, n - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
  }
  close(in);
  return close(out) == 0 && ok;
}

bool copy_link(const std::string& src, const std::string& dst) {
  std::string target(4096, '\0');
  for (;;) {
    ssize_t n = readlink(src.c_str(), &target[0], target.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) < target.size()) {
      target.resize(n);
      break;
    }
    target.resize(target.size() * 2);
  }
  struct stat st;
  if (lstat(dst.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unlink(dst.c_str());
  return symlink(target.c_str(), dst.c_str()) == 0;
}

}  // namespace

bool mkdir_p(const std::string& path) {
  if (path.empty()) return false;
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    mkdir(path.substr(0, slash).c_str(), 0755);
  }
  mkdir(path.c_str(), 0755);
  return is_directory(path);
}

bool remove_tree(const std::string& path) {
  if (path.empty() || path[0] != '/' || path.find_first_not_of('/') == std::string::npos) {
    return false;
  }
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return unlink(path.c_str()) == 0;
  return nftw(path.c_str(), remove_entry, 16, FTW_PHYS | FTW_DEPTH) == 0;
}

bool copy_entries(const std::string& src, const std::string& dst, bool skip_dot,
                  std::vector<std::string>* failed) {
  DIR* dir = opendir(src.c_str());
  // The parents are there below the top: one mkdir is enough there.
  if (dir == nullptr ||
      !(mkdir(dst.c_str(), 0755) == 0 || is_directory(dst) || mkdir_p(dst))) {
    if (dir != nullptr) closedir(dir);
    if (failed != nullptr) failed->push_back(src);
    return false;
  }
  bool ok = true;
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (skip_dot && name[0] == '.') continue;
    const std::string from = src + "/" + name;
    const std::string to = dst + "/" + name;
    struct stat st;
    bool copied = false;
    if (lstat(from.c_str(), &st) != 0) {
      copied = false;
    } else if (S_ISLNK(st.st_mode)) {
      copied = copy_link(from, to);
    } else if (S_ISDIR(st.st_mode)) {
      // A directory reports its own failed entries.
      ok = copy_entries(from, to, false, failed) && ok;
      continue;
    } else if (S_ISREG(st.st_mode)) {
      copied = copy_file(from, to, st.st_mode & 07777);
    }  // devices, pipes and sockets are not sources
    if (!copied) {
      ok = false;
      if (failed != nullptr) failed->push_back(from);
    }
  }
  closedir(dir);
  return ok;
}

std::string current_dir() {
  std::string buf(4096, '\0');
  while (getcwd(&buf[0], buf.size()) == nullptr) {
    if (errno != ERANGE) return "";
    buf.resize(buf.size() * 2);
  }
  buf.resize(std::strlen(buf.c_str()));
  return buf;
}

std::string abs_path(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::string cwd = current_dir();
  if (cwd.empty()) return "";
  if (path.empty()) return cwd;
  return cwd == "/" ? "/" + path : cwd + "/" + path;
}

bool valid_component(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name) {
    if (c == '/' || c == ' ' || c == '"' || c == '\'' || c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

int run_argv(const std::vector<std::string>& argv, const std::string& log) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const char* out = log.empty() ? "/dev/null" : log.c_str();
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out, O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kivfs
