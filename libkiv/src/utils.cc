#include "utils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>
#include <utility>

namespace {

// A malloc'ed copy of len characters of text; ends the program when memory
// runs out, since a NULL result would read as "nothing there".
char* dup_text(const char* text, size_t len) {
  char* copy = static_cast<char*>(std::malloc(len + 1));
  if (copy == nullptr) {
    std::fprintf(stderr, "utils: out of memory copying a string of %zu characters\n", len);
    std::abort();
  }
  std::memcpy(copy, text, len);
  copy[len] = '\0';
  return copy;
}

char* dup_text(const char* text) { return dup_text(text, std::strlen(text)); }

// The tokens of text separated by runs of delim, as a str_handler gives them.
std::vector<std::string> tokens_of(const char* text, char delim) {
  std::vector<std::string> tokens;
  str_handler handler(text, delim);
  while (char* token = handler.get_next()) {
    tokens.emplace_back(token);
    std::free(token);
  }
  return tokens;
}

// True when path can be opened as a directory.
bool opens_as_directory(const std::string& path) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return false;
  closedir(dir);
  return true;
}

// dir and name joined by "/", unless dir already ends in "/".
std::string join_path(const std::string& dir, const char* name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool is_dot_or_dotdot(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Identity of a file on the system: (device, inode).
using FileId = std::pair<dev_t, ino_t>;

bool file_id_of_fd(int fd, FileId* id) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  *id = FileId(st.st_dev, st.st_ino);
  return true;
}

bool same_file(int fd1, int fd2) {
  FileId id1, id2;
  return file_id_of_fd(fd1, &id1) && file_id_of_fd(fd2, &id2) && id1 == id2;
}

// Writes all len bytes of buf to fd; false on a write error.
bool write_all(int fd, const char* buf, size_t len) {
  while (len > 0) {
    ssize_t written = write(fd, buf, len);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    buf += written;
    len -= static_cast<size_t>(written);
  }
  return true;
}

// Copies from in to out until the end of in, a read or write error, or
// (when limit is not negative) limit bytes.
void copy_bytes(int in, int out, off_t limit) {
  char buf[65536];
  off_t copied = 0;
  for (;;) {
    size_t want = sizeof buf;
    if (limit >= 0) {
      if (copied >= limit) return;
      if (static_cast<off_t>(want) > limit - copied) want = static_cast<size_t>(limit - copied);
    }
    ssize_t got = read(in, buf, want);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    if (!write_all(out, buf, static_cast<size_t>(got))) return;
    copied += got;
  }
}

// State of one copydir call: the source directories on the current walk
// (from the top down to the one being copied) and every destination
// directory of the copy. A source directory found in either is skipped, so
// that links to ancestors and destinations inside the source cannot make
// the copy recurse without end.
struct TreeCopy {
  std::set<FileId> open_sources;
  std::set<FileId> destinations;
};

// Copies the directory src, already opened as dir, into dest. Closes dir.
void copy_opened_dir(DIR* dir, const std::string& src, const std::string& dest, TreeCopy& copy) {
  FileId src_id;
  if (!file_id_of_fd(dirfd(dir), &src_id) || copy.open_sources.count(src_id) != 0 ||
      copy.destinations.count(src_id) != 0) {
    closedir(dir);
    return;
  }
  mkdir(dest.c_str(), 0755);
  // Nothing can be copied into a dest that is no directory; a dest that is
  // src itself (through a link) needs no copy.
  struct stat dest_st;
  if (stat(dest.c_str(), &dest_st) != 0 || !S_ISDIR(dest_st.st_mode)) {
    closedir(dir);
    return;
  }
  FileId dest_id(dest_st.st_dev, dest_st.st_ino);
  if (dest_id == src_id) {
    closedir(dir);
    return;
  }
  copy.destinations.insert(dest_id);

  copy.open_sources.insert(src_id);
  while (struct dirent* entry = readdir(dir)) {
    if (is_dot_or_dotdot(entry->d_name)) continue;
    std::string src_path = join_path(src, entry->d_name);
    std::string dest_path = join_path(dest, entry->d_name);
    if (DIR* sub = opendir(src_path.c_str()))
      copy_opened_dir(sub, src_path, dest_path, copy);
    else
      copyfile(src_path.c_str(), dest_path.c_str());
  }
  copy.open_sources.erase(src_id);
  closedir(dir);
}

// The name and the optional extension of a file-table entry: the first and
// second "."-separated token of the last path part.
struct NameAndExt {
  std::string name;
  std::string ext;
  bool has_ext = false;
};

// Splits s at ".": false when it has no name (it is empty or dots only).
bool split_name(const char* s, NameAndExt* out) {
  std::vector<std::string> parts = tokens_of(s, '.');
  if (parts.empty()) return false;
  out->name = parts[0];
  out->has_ext = parts.size() > 1;
  out->ext = out->has_ext ? parts[1] : std::string();
  return true;
}

}  // namespace

// ---------------------------------------------------------------- FNameHandler

FNameHandler::FNameHandler(const std::string& fileList) { add_file_list(fileList); }

bool FNameHandler::add_file_list(const std::string& fileList) {
  if (fileList.empty()) return false;
  StrDelim files(fileList, " ");
  for (unsigned i = 0; i < files.get_num_of_token(); ++i) add_file(files.get_token(i));
  return true;
}

bool FNameHandler::add_file(const std::string& file) {
  std::string::size_type slash = file.rfind('/');
  std::string dir;
  std::string::size_type name_start = 0;
  if (slash == 0) {
    dir = "/";
    name_start = 1;
  } else if (slash != std::string::npos) {
    dir = file.substr(0, slash);
    name_start = slash + 1;
  }
  if (name_start >= file.size()) return false;

  // A "." in the directory or at the start of the name makes no extension.
  std::string::size_type dot = file.rfind('.');
  if (dot == std::string::npos || dot <= name_start)
    return add_file(dir, file.substr(name_start), "");
  return add_file(dir, file.substr(name_start, dot - name_start), file.substr(dot + 1));
}

bool FNameHandler::add_file(const std::string& fpath, const std::string& fname,
                            const std::string& fext) {
  name.push_back(fname);
  ext.push_back(fext);
  path.push_back(fpath);
  return true;
}

void FNameHandler::print_file_list() const {
  for (size_t i = 0; i < name.size(); ++i) {
    if (!path[i].empty()) std::cout << path[i] << " :: ";
    std::cout << name[i];
    if (!ext[i].empty()) std::cout << " :: " << ext[i];
    std::cout << '\n';
  }
  std::cout.flush();
}

int FNameHandler::size() const { return static_cast<int>(name.size()); }

std::string FNameHandler::get_full_name(const int& idx) const {
  std::string full;
  if (path[idx] == "/")
    full = "/";
  else if (!path[idx].empty())
    full = path[idx] + "/";
  full += name[idx];
  if (!ext[idx].empty()) full += "." + ext[idx];
  return full;
}

const std::string& FNameHandler::get_name(const int& idx) const { return name[idx]; }
const std::string& FNameHandler::get_ext(const int& idx) const { return ext[idx]; }
const std::string& FNameHandler::get_path(const int& idx) const { return path[idx]; }

// -------------------------------------------------------------------- StrDelim

StrDelim::StrDelim(const std::string& str, const std::string& delim) : _str(str), _delim(delim) {
  if (_str.empty()) return;
  if (_delim.empty()) {
    tokens.push_back(_str);
    return;
  }
  std::string::size_type start = _str.find_first_not_of(_delim);
  while (start != std::string::npos) {
    std::string::size_type end = _str.find_first_of(_delim, start);
    if (end == std::string::npos) {
      tokens.push_back(_str.substr(start));
      break;
    }
    tokens.push_back(_str.substr(start, end - start));
    start = _str.find_first_not_of(_delim, end);
  }
}

unsigned StrDelim::get_num_of_token() const { return static_cast<unsigned>(tokens.size()); }

const std::string& StrDelim::get_token(const unsigned& idx) const { return tokens[idx]; }

// ----------------------------------------------------------------- str_handler

str_handler::str_handler(const char* str, char delimiter)
    : r_index(0), l_index(0), fn_str(str != nullptr ? dup_text(str) : nullptr), delim(delimiter) {
  set_init();
}

str_handler::~str_handler() { std::free(fn_str); }

// Moves r_index from l_index to the next delimiter or the end of the string.
void str_handler::advance_right() {
  r_index = l_index;
  while (fn_str[r_index] != '\0' && fn_str[r_index] != delim) ++r_index;
}

void str_handler::set_init() {
  l_index = 0;
  r_index = 0;
  if (fn_str == nullptr) return;
  while (fn_str[l_index] != '\0' && fn_str[l_index] == delim) ++l_index;
  advance_right();
}

char* str_handler::get_next() {
  if (l_index == r_index) return nullptr;
  char* token = dup_text(fn_str + l_index, static_cast<size_t>(r_index - l_index));
  while (fn_str[r_index] != '\0' && fn_str[r_index] == delim) ++r_index;
  l_index = r_index;
  advance_right();
  return token;
}

char* str_handler::get_last() {
  if (fn_str == nullptr) return nullptr;
  int end = static_cast<int>(std::strlen(fn_str));
  l_index = end;
  r_index = end;
  while (end > 0 && fn_str[end - 1] == delim) --end;
  if (end == 0) return nullptr;
  int start = end;
  while (start > 0 && fn_str[start - 1] != delim) --start;
  return dup_text(fn_str + start, static_cast<size_t>(end - start));
}

// --------------------------------------------------------------- fname_handler

fname_handler::fname_handler() : n(0), idx(0) {
  for (int i = 0; i < max_files; ++i) {
    name[i] = nullptr;
    ext[i] = nullptr;
    path[i] = nullptr;
  }
}

fname_handler::~fname_handler() {
  for (int i = 0; i < n; ++i) {
    if (name[i] == nullptr || path[i] == nullptr) {
      std::fprintf(stderr, "fname_handler: entry %d has no name or no directory\n", i);
      std::exit(1);
    }
    std::free(name[i]);
    std::free(ext[i]);
    std::free(path[i]);
    name[i] = ext[i] = path[i] = nullptr;
  }
  n = 0;
  idx = 0;
}

bool fname_handler::add_file_list(const char* file_list) {
  if (file_list == nullptr) return false;
  for (std::string token : tokens_of(file_list, ' ')) {
    // A directory stands for all its files.
    if (token.back() == '/') token += '*';

    std::string dir;
    if (token[0] == '/') {
      dir = "/";
      token.erase(0, 1);
    } else if (token[0] != '.') {
      dir = "./";
    }

    std::vector<std::string> parts = tokens_of(token.c_str(), '/');
    if (parts.empty()) continue;
    for (size_t i = 0; i + 1 < parts.size(); ++i) dir += parts[i] + "/";

    NameAndExt file;
    if (!split_name(parts.back().c_str(), &file)) continue;  // no name: "." or ".."
    const char* file_ext = file.has_ext ? file.ext.c_str() : nullptr;
    if (file.name == "*")
      add_directory_files(dir, file_ext);
    else
      add_file(dir.c_str(), file.name.c_str(), file_ext);
  }
  return true;
}

// Adds every file of dir, or only those whose extension is wildcard_ext when
// that is not NULL. An empty dir is the current directory.
void fname_handler::add_directory_files(const std::string& dir, const char* wildcard_ext) {
  const std::string open_name = dir.empty() ? "." : dir;
  DIR* d = opendir(open_name.c_str());
  if (d == nullptr) {
    std::fprintf(stderr, "fname_handler: cannot open directory \"%s\": %s\n", open_name.c_str(),
                 std::strerror(errno));
    std::exit(1);
  }
  while (struct dirent* entry = readdir(d)) {
    if (is_dot_or_dotdot(entry->d_name)) continue;
    NameAndExt file;
    if (!split_name(entry->d_name, &file)) continue;
    if (wildcard_ext != nullptr && !(file.has_ext && file.ext == wildcard_ext)) continue;
    add_file(dir.c_str(), file.name.c_str(), file.has_ext ? file.ext.c_str() : nullptr);
  }
  closedir(d);
}

bool fname_handler::add_file(const char* file_path, const char* file_name, const char* file_ext) {
  if (file_path == nullptr || file_name == nullptr) {
    std::fprintf(stderr, "fname_handler::add_file: an entry needs a name and a directory\n");
    std::exit(1);
  }
  std::string full = std::string(file_path) + file_name;
  if (file_ext != nullptr) full += std::string(".") + file_ext;
  if (opens_as_directory(full)) return false;

  for (int i = 0; i < n; ++i) {
    bool same_ext = (ext[i] == nullptr && file_ext == nullptr) ||
                    (ext[i] != nullptr && file_ext != nullptr && std::strcmp(ext[i], file_ext) == 0);
    if (same_ext && std::strcmp(name[i], file_name) == 0) return false;
  }

  if (n == max_files) {
    std::fprintf(stderr, "fname_handler: table full (%d files), cannot add \"%s\"\n", max_files,
                 full.c_str());
    std::exit(1);
  }
  name[n] = dup_text(file_name);
  path[n] = dup_text(file_path);
  ext[n] = file_ext != nullptr ? dup_text(file_ext) : nullptr;
  ++n;
  return true;
}

void fname_handler::print_file_list() const {
  for (int i = 0; i < n; ++i) {
    if (ext[i] != nullptr)
      std::printf("%s :: %s :: %s\n", path[i], name[i], ext[i]);
    else
      std::printf("%s :: %s\n", path[i], name[i]);
  }
  std::fflush(stdout);
}

char* fname_handler::get_name_idx(int i) const {
  if (i < 0 || i >= n) return nullptr;
  return dup_text(name[i]);
}

char* fname_handler::get_ext_idx(int i) const {
  if (i < 0 || i >= n || ext[i] == nullptr) return nullptr;
  return dup_text(ext[i]);
}

char* fname_handler::get_path_idx(int i) const {
  if (i < 0 || i >= n) return nullptr;
  return dup_text(path[i]);
}

void fname_handler::set_name_idx(int i) { idx = i; }
void fname_handler::set_ext_idx(int i) { idx = i; }
void fname_handler::set_path_idx(int i) { idx = i; }

char* fname_handler::get_name_next() {
  if (idx < 0 || idx >= n) return nullptr;
  return dup_text(name[idx++]);
}

char* fname_handler::get_ext_next() {
  if (idx < 0 || idx >= n || ext[idx] == nullptr) return nullptr;
  return dup_text(ext[idx++]);
}

char* fname_handler::get_path_next() {
  if (idx < 0 || idx >= n) return nullptr;
  return dup_text(path[idx++]);
}

// ------------------------------------------------------------ file functions

int makepath(const char* path) {
  if (path == nullptr) {
    std::fprintf(stderr, "makepath: called with a NULL path\n");
    std::abort();
  }
  StrDelim parts(path, "/");
  std::string dir = path[0] == '/' ? "/" : "";
  for (unsigned i = 0; i < parts.get_num_of_token(); ++i) {
    dir += parts.get_token(i);
    mkdir(dir.c_str(), 0755);
    dir += '/';
  }
  return static_cast<int>(parts.get_num_of_token());
}

void copydir(const char* src, const char* dest) {
  if (src == nullptr || dest == nullptr) return;
  mkdir(dest, 0755);
  DIR* dir = opendir(src);
  if (dir == nullptr) return;
  TreeCopy copy;
  copy_opened_dir(dir, src, dest, copy);
}

void copypath(const char* src, const char* dest) {
  if (src == nullptr || dest == nullptr) return;
  mkdir(dest, 0755);
  DIR* dir = opendir(src);
  if (dir == nullptr) return;
  while (struct dirent* entry = readdir(dir)) {
    if (is_dot_or_dotdot(entry->d_name)) continue;
    std::string src_path = join_path(src, entry->d_name);
    if (opens_as_directory(src_path)) continue;
    copyfile(src_path.c_str(), join_path(dest, entry->d_name).c_str());
  }
  closedir(dir);
}

void copyfile(const char* src, const char* dest) {
  if (src == nullptr || dest == nullptr) return;
  int in = open(src, O_RDONLY);
  // Opened without truncation: dest keeps its content until src is known to
  // be open and to be another file.
  int out = open(dest, O_WRONLY | O_CREAT, 0644);
  if (in >= 0 && out >= 0 && !same_file(in, out)) {
    struct stat st;
    bool truncated = fstat(out, &st) == 0 && (!S_ISREG(st.st_mode) || ftruncate(out, 0) == 0);
    if (truncated) copy_bytes(in, out, -1);
  }
  if (in >= 0) close(in);
  if (out >= 0) close(out);
}

void addToFile(const char* src, const char* dest) {
  if (src == nullptr || dest == nullptr) return;
  int in = open(src, O_RDONLY);
  int out = open(dest, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (in >= 0 && out >= 0) {
    // Appending a file to itself copies only what it held at the start;
    // otherwise the copy would chase its own end.
    off_t limit = -1;
    struct stat st;
    if (same_file(in, out)) limit = fstat(in, &st) == 0 ? st.st_size : 0;
    copy_bytes(in, out, limit);
  }
  if (in >= 0) close(in);
  if (out >= 0) close(out);
}

// ---------------------------------------------------------------- conversion

int cvt_str_int(const char* str) {
  if (str == nullptr) return 0;
  long long value = std::strtoll(str, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

float cvt_str_float(const char* str) {
  if (str == nullptr) return 0.0f;
  return std::strtof(str, nullptr);
}

bool is_plain_file_name(const std::string& name) {
  if (name.empty() || name[0] == '-') return false;
  std::string part;
  for (size_t at = 0; at <= name.size(); ++at) {
    const unsigned char c = at < name.size() ? name[at] : '/';
    if (c == '/') {
      if (part.empty() || part == "." || part == "..") return false;
      part.clear();
      continue;
    }
    bool letter_or_digit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9');
    if (!letter_or_digit && c != '.' && c != '_' && c != '+' && c != '-')
      return false;
    part += static_cast<char>(c);
  }
  return true;
}
