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

// The directory part of path ("." when it has none).
std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The name of a new entry's temporary in dir: put in place by a rename
// over the entry it replaces, so that a copy killed at any instant leaves
// either the old entry or the new one, never neither. Dot names, which the
// copies of a tree's top level leave out.
std::string temp_template(const std::string& dir) { return (dir == "/" ? "" : dir) + "/.kiv-new.XXXXXX"; }

// Renames temp over dst; removes temp when that fails.
bool put_in_place(const std::string& temp, const std::string& dst) {
  if (rename(temp.c_str(), dst.c_str()) == 0) return true;
  unlink(temp.c_str());
  return false;
}

bool copy_file(const std::string& src, const std::string& dst, mode_t mode) {
  const int in = open_regular(src);
  if (in < 0) return false;
  // A new file under a temporary name, renamed over dst: a link in the way
  // is replaced, never written through.
  std::string temp = temp_template(directory_of(dst));
  const int out = mkostemp(&temp[0], O_CLOEXEC);
  if (out < 0) {
    close(in);
    return false;
  }
  bool ok = fchmod(out, mode) == 0;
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
  ok = close(out) == 0 && ok;
  if (ok) return put_in_place(temp, dst);
  unlink(temp.c_str());
  return false;
}

// Makes a symbolic link to target under a new temporary name in dir (the
// name of temp_template with the process id and a count in place of the
// X's); the name, or "" when none could be made. symlink never replaces
// an entry: a name taken is passed over.
std::string make_temp_link(const std::string& target, const std::string& dir) {
  static unsigned long count = 0;
  std::string stem = temp_template(dir);
  stem.resize(stem.size() - 6);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string temp = stem + std::to_string(getpid()) + "." + std::to_string(++count);
    if (symlink(target.c_str(), temp.c_str()) == 0) return temp;
    if (errno != EEXIST) return "";
  }
  return "";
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
  const bool dst_there = lstat(dst.c_str(), &st) == 0;
  // The destination may be the very file the link leads to (a source the
  // user placed in the tree the copy goes to): replacing it by the link
  // would lose its content and leave a link to itself.
  struct stat target_st;
  if (dst_there && S_ISREG(st.st_mode) && stat(src.c_str(), &target_st) == 0 &&
      target_st.st_dev == st.st_dev && target_st.st_ino == st.st_ino) {
    return true;
  }
  // A directory in the way stays: a link is never renamed over one.
  if (dst_there && S_ISDIR(st.st_mode)) return false;
  const std::string temp = make_temp_link(target, directory_of(dst));
  return !temp.empty() && put_in_place(temp, dst);
}

// The components of a relative path; false for "..", which could climb out.
bool split_relative(const std::string& rel, std::vector<std::string>* parts) {
  size_t start = 0;
  while (start <= rel.size()) {
    size_t slash = rel.find('/', start);
    if (slash == std::string::npos) slash = rel.size();
    const std::string part = rel.substr(start, slash - start);
    if (part == "..") return false;
    if (!part.empty() && part != ".") parts->push_back(part);
    start = slash + 1;
  }
  return !parts->empty();
}

int open_dir_at(int at, const char* name) {
  return openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// A descriptor of the directory that holds the last component of rel, every
// component on the way entered without following a link (made first when
// create is set); -1 otherwise. last receives the last component.
int open_parent_inside(const std::string& root, const std::string& rel, bool create,
                       std::string* last) {
  std::vector<std::string> parts;
  if (!split_relative(rel, &parts)) {
    errno = EINVAL;
    return -1;
  }
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (size_t i = 0; fd >= 0 && i + 1 < parts.size(); ++i) {
    if (create) mkdirat(fd, parts[i].c_str(), 0755);
    const int next = open_dir_at(fd, parts[i].c_str());
    close(fd);
    fd = next;
  }
  *last = parts.back();
  return fd;
}

// Removes everything inside the directory fd, links as links.
bool empty_dir_at(int fd) {
  const int listing = dup(fd);
  DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
  if (dir == nullptr) {
    if (listing >= 0) close(listing);
    return false;
  }
  std::vector<std::string> names;
  while (struct dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  bool ok = true;
  for (const std::string& name : names) {
    struct stat st;
    if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      const int sub = open_dir_at(fd, name.c_str());
      ok = sub >= 0 && empty_dir_at(sub) && ok;
      if (sub >= 0) close(sub);
      ok = unlinkat(fd, name.c_str(), AT_REMOVEDIR) == 0 && ok;
    } else {
      ok = unlinkat(fd, name.c_str(), 0) == 0 && ok;
    }
  }
  return ok;
}

}  // namespace

// True when root/rel is a directory reached without a link; made first
// (with its missing parents) when create is set.
static bool reach_dir_inside(const std::string& root, const std::string& rel, bool create) {
  std::string last;
  const int fd = open_parent_inside(root, rel, create, &last);
  if (fd < 0) return false;
  if (create) mkdirat(fd, last.c_str(), 0755);
  const int dir = open_dir_at(fd, last.c_str());
  close(fd);
  if (dir < 0) return false;
  close(dir);
  return true;
}

bool dir_inside(const std::string& root, const std::string& rel) {
  return reach_dir_inside(root, rel, false);
}

bool behind_link(const std::string& root, const std::string& rel) {
  std::vector<std::string> parts;
  if (!split_relative(rel, &parts)) return false;
  std::string path = root;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    path += "/" + parts[i];
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) return true;
  }
  return false;
}

bool mkdirs_inside(const std::string& root, const std::string& rel) {
  return reach_dir_inside(root, rel, true);
}

bool remove_inside(const std::string& root, const std::string& rel) {
  std::string last;
  const int fd = open_parent_inside(root, rel, false, &last);
  if (fd < 0) return errno == ENOENT;
  struct stat st;
  bool gone;
  if (fstatat(fd, last.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    gone = errno == ENOENT;
  } else if (S_ISDIR(st.st_mode)) {
    const int dir = open_dir_at(fd, last.c_str());
    gone = dir >= 0 && empty_dir_at(dir);
    if (dir >= 0) close(dir);
    gone = unlinkat(fd, last.c_str(), AT_REMOVEDIR) == 0 && gone;
  } else {
    gone = unlinkat(fd, last.c_str(), 0) == 0;
  }
  close(fd);
  return gone;
}

bool unlink_inside(const std::string& root, const std::string& rel) {
  std::string last;
  const int fd = open_parent_inside(root, rel, false, &last);
  if (fd < 0) return false;
  const bool ok = unlinkat(fd, last.c_str(), 0) == 0;
  close(fd);
  return ok;
}

bool rename_inside(const std::string& root, const std::string& from, const std::string& to) {
  std::string from_last, to_last;
  const int from_fd = open_parent_inside(root, from, false, &from_last);
  const int to_fd = open_parent_inside(root, to, false, &to_last);
  const bool ok = from_fd >= 0 && to_fd >= 0 &&
                  renameat(from_fd, from_last.c_str(), to_fd, to_last.c_str()) == 0;
  if (from_fd >= 0) close(from_fd);
  if (to_fd >= 0) close(to_fd);
  return ok;
}

bool symlink_inside(const std::string& root, const std::string& rel, const std::string& target) {
  std::string last;
  const int fd = open_parent_inside(root, rel, false, &last);
  if (fd < 0) return false;
  struct stat st;
  if (fstatat(fd, last.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)) {
    unlinkat(fd, last.c_str(), 0);
  }
  const bool ok = symlinkat(target.c_str(), fd, last.c_str()) == 0;
  close(fd);
  return ok;
}

int open_regular(const std::string& path) {
  struct stat named;
  if (stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
    errno = EINVAL;
    return -1;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool empty_directory(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = empty_dir_at(fd);
  close(fd);
  return ok;
}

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
  // A pipe or a link of the log's name is not written to.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out,
                                   O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOFOLLOW, 0644);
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
