#include "design_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "api_strings.h"
#include "bus.h"
#include "chmem.h"
#include "chp2p.h"
#include "conn.h"
#include "design_elements.h"
#include "design_reader.h"
#include "kiv_ds_api.h"
#include "kivfs.h"
#include "pe.h"
#include "proc.h"
#include "route.h"
#include "tx.h"
#include "working_copy_lock.h"

namespace {

// The file opened for reading when it is a regular file: a pipe or a device
// would block the reader or never end. Null otherwise.
FILE* open_regular_file(const std::string& path) {
  const int fd = kivfs::open_regular(path);
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, "r");
  if (file == nullptr) close(fd);
  return file;
}

}  // namespace

bool is_special_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

std::string read_file_version(const char* filename) {
  if (filename == nullptr) return "NONE";
  FILE* file = open_regular_file(filename);
  if (file == nullptr) return "NONE";
  char buf[40];  // at most 39 characters of the first line
  const bool got = fgets(buf, sizeof buf, file) != nullptr;
  fclose(file);
  if (!got) return "NONE";
  std::string line(buf);
  if (!line.empty() && line.back() == '\n') line.pop_back();
  const size_t colon = line.find(':');
  if (line.find("-->") == std::string::npos || colon == std::string::npos) return "NONE";
  const size_t end = line.find(" -->", colon + 1);
  if (end == std::string::npos) return line.substr(colon + 1);
  return line.substr(colon + 1, end - colon - 1);
}

namespace {

// Writes the version line and the tree to a new file made by mkstemp from
// the template temp (every write and the close checked); its name, or ""
// (nothing left behind) on a failure.
std::string write_design_from_template(vyt::design* tree, std::string temp) {
  if (tree == nullptr) return "";
  int fd = mkstemp(&temp[0]);
  if (fd < 0) return "";
  // mkstemp makes the file private; a design file gets the usual mode.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  FILE* file = fdopen(fd, "w");
  if (file == nullptr) {
    close(fd);
    unlink(temp.c_str());
    return "";
  }
  bool ok = fprintf(file, "<!-- KIV API Version:%s -->\n", KIV_API_VERSION) > 0;
  tree->print_to_file(file, 0);
  ok = fflush(file) == 0 && ferror(file) == 0 && ok;
  ok = fclose(file) == 0 && ok;
  if (ok) return temp;
  unlink(temp.c_str());
  return "";
}

}  // namespace

std::string write_design_temp(vyt::design* tree, const std::string& path) {
  return write_design_from_template(tree, path + ".saving.XXXXXX");
}

std::string write_design_in(vyt::design* tree, const std::string& dir) {
  return write_design_from_template(tree, (dir == "/" ? "" : dir) + "/" + kSaveTempPrefix + "XXXXXX");
}

bool write_design_file(vyt::design* tree, const std::string& path) {
  const std::string temp = write_design_temp(tree, path);
  if (temp.empty()) return false;
  if (rename(temp.c_str(), path.c_str()) == 0) return true;
  unlink(temp.c_str());
  return false;
}

vyt::design* read_design_tree(const std::string& path) {
  // A scanner reading a directory would end the program, one reading a
  // pipe never return.
  FILE* file = open_regular_file(path);
  if (file == nullptr) return nullptr;
  // Nothing of an earlier parse is carried over: no buffered input and no
  // line count.
  vyt::design_element = nullptr;
  vyt_yyin = file;
  vyt_yyrestart(file);
  vyt_yylineno = 1;
  const int result = vyt_yyparse();
  // After a syntax error the reader has freed what it built already.
  vyt::design* tree = result == 0 ? vyt::design_element : nullptr;
  vyt::design_element = nullptr;
  vyt_yyin = nullptr;
  fclose(file);
  return tree;
}

std::string design_file_name::source_tree() const {
  return (dir == "/" ? "" : dir) + "/" + base + "_srcs";
}

std::string design_file_name::working_copy() const {
  return (dir == "/" ? "" : dir) + "/.tmp_" + base + "_srcs";
}

design_file_name split_design_file_name(const char* name) {
  design_file_name parts;
  parts.path = kivfs::abs_path(name != nullptr ? name : "");
  const size_t slash = parts.path.rfind('/');
  if (slash == std::string::npos) return parts;  // the current directory is unreadable
  parts.dir = slash == 0 ? "/" : parts.path.substr(0, slash);
  // ".." and links are resolved now: the working directory the name may
  // lead through can go during the call.
  char* real = realpath(parts.dir.c_str(), nullptr);
  if (real != nullptr) {
    parts.dir = real;
    free(real);
  }
  const std::string rest = parts.path.substr(slash + 1);
  parts.path = (parts.dir == "/" ? "" : parts.dir) + "/" + rest;
  const size_t dot = rest.rfind('.');
  parts.base = dot == std::string::npos || dot == 0 ? rest : rest.substr(0, dot);
  return parts;
}

bool is_working_dir_name(const std::string& name) {
  static const std::string prefix = ".tmp_";
  static const std::string suffix = "_srcs";
  return name.size() > prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

namespace {

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool is_directory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The same directory by device and inode; false when either is missing.
bool same_directory(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

std::string resolved(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return "";
  std::string text = real;
  free(real);
  return text;
}

// True when inner is outer or lies below it.
bool lies_inside(const std::string& inner, const std::string& outer) {
  const std::string a = resolved(inner);
  const std::string b = resolved(outer);
  if (a.empty() || b.empty()) return false;
  return a == b || (a.size() > b.size() && a.compare(0, b.size(), b) == 0 && (b == "/" || a[b.size()] == '/'));
}

// A base name the design file can hold as the design's name: the writer
// quotes it without escaping, and the reader takes no control characters.
bool storable_base(const std::string& base) {
  if (base.empty()) return false;
  for (unsigned char c : base) {
    if (c == '"' || c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

std::string parent_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string text_of(const char* text) { return text != nullptr ? text : ""; }


// Appends a new copy of text (delete[]) to files; a full list drops it.
void append_copy(kivList<char>* files, const std::string& text) {
  char* copy = copy_string(text.c_str());
  if (files->append(copy) != KIVLIST_ERROR_BASE) delete[] copy;
}

// Writes one line per entry to path, replacing the file.
void write_lines(const std::string& path, const std::vector<std::string>& lines) {
  // Never blocks on a pipe of that name, nor writes through a link.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC,
                      0644);
  struct stat st;
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    close(fd);
    return;
  }
  FILE* file = fd >= 0 ? fdopen(fd, "w") : nullptr;
  if (file == nullptr) {
    if (fd >= 0) close(fd);
    return;
  }
  for (const std::string& line : lines) fprintf(file, "%s\n", line.c_str());
  fclose(file);
}

struct source_kind {
  char* (vyt::leaf::*files)();
  const char* directory;
  const char* missing;
};

const source_kind kSourceKinds[] = {
    {&vyt::leaf::get_cfiles, "c_files", "c files"},
    {&vyt::leaf::get_hfiles, "h_files", "h files"},
    {&vyt::leaf::get_vfiles, "v_files", "v files"},
};

}  // namespace

bool design::checkSources(const char* path, const char* name, kivList<char>* files) {
  if (path == nullptr || name == nullptr || files == nullptr) return false;
  const std::string tree_dir = std::string(path) + "/" + name + "_srcs";
  if (!is_directory(tree_dir)) return false;
  bool complete = true;
  for (int i = 0; vyt::pe* element = _kiv_design->get_pe_idx(i); ++i) {
    const std::string pe_dir = tree_dir + "/" + text_of(element->get_name());
    if (!is_directory(pe_dir)) {
      append_copy(files, text_of(element->get_name()));
      complete = false;
      continue;
    }
    for (int j = 0; vyt::leaf* leaf = element->get_leaf_idx(j); ++j) {
      if (leaf->get_cfiles() == nullptr) continue;
      const std::string proc_dir = pe_dir + "/" + text_of(leaf->get_name());
      if (!is_directory(proc_dir)) {
        append_copy(files, text_of(leaf->get_name()));
        complete = false;
        continue;
      }
      for (const source_kind& kind : kSourceKinds) {
        const char* list = (leaf->*kind.files)();
        if (list == nullptr) continue;
        const std::string dir = proc_dir + "/" + kind.directory;
        if (!is_directory(dir)) {
          append_copy(files, kind.missing);
          complete = false;
          break;
        }
        // stat follows links: a dangling link is a missing file.
        for (const std::string& file : split_blanks(list)) {
          if (exists(dir + "/" + file)) continue;
          append_copy(files, dir + "/" + file);
          complete = false;
        }
      }
    }
  }
  return complete;
}

int design::loadFromDisk(char* iFileName) {
  if (iFileName == nullptr) return errhandler->singleError(KIV_ERROR_NULL_FNAME);
  const design_file_name file = split_design_file_name(iFileName);
  // A directory opens for reading but holds no design; a pipe or a device
  // would block the reader: only a regular file is read.
  FILE* probe = file.dir.empty() ? nullptr : open_regular_file(file.path);
  if (probe == nullptr) {
    const bool special = errno == EINVAL;
    errhandler->singleError(KIV_ERROR_FAIL_FOPEN);
    if (special) errhandler->writeMsg((file.path + ": not a regular file").c_str());
    return KIV_ERROR_FAIL_FOPEN;
  }
  fclose(probe);
  const std::string version = read_file_version(file.path.c_str());
  if (version == "NONE") return errhandler->singleError(KIV_ERROR_INVALID_XML);
  if (version != KIV_API_VERSION) return errhandler->singleError(KIV_ERROR_WRONG_VERSION_NUMBER);
  vyt::design* tree = read_design_tree(file.path);
  if (tree == nullptr) return errhandler->singleError(KIV_ERROR_INVALID_XML);
  const std::string problem = unrepresentable(tree);
  if (!problem.empty()) {
    delete tree;
    errhandler->singleError(KIV_ERROR_INVALID_XML);
    errhandler->writeMsg(problem.c_str());
    return KIV_ERROR_INVALID_XML;
  }
  // The working copy is made in the file's folder: one the user may not
  // write holds none of theirs, even where an empty one is there already.
  if (access(file.dir.c_str(), W_OK | X_OK) != 0) {
    delete tree;
    return errhandler->singleError(KIV_ERROR_NO_WRITE_PERMISSION);
  }
  // The working copy is claimed before anything in it changes: another
  // design, in this interpreter or another, may be loading the same file.
  working_copy_lock claim;
  bool made = false;
  const std::string work = claim_working_copy(file, &claim, &made);
  if (work.empty() || access(work.c_str(), W_OK | X_OK) != 0 ||
      (!made && !kivfs::empty_directory(work))) {
    if (made) kivfs::remove_tree(work);
    delete tree;
    return errhandler->singleError(KIV_ERROR_NO_WRITE_PERMISSION);
  }
  if (claim.held()) work_claim.take_over(claim);
  adopt_tree(tree);
  // A save of the same design in another interpreter waits until the
  // sources are checked and copied.
  source_tree_lock reading;
  if (is_directory(file.source_tree())) reading.lock(file.source_tree(), false);
  kivList<char> missing(INT_MAX);
  const bool complete = checkSources(file.dir.c_str(), file.base.c_str(), &missing);
  std::vector<std::string> failed;
  if (is_directory(file.source_tree())) kivfs::copy_entries(file.source_tree(), work, true, &failed);
  write_lines((file.dir == "/" ? "" : file.dir) + "/.tmp_kiv_error", failed);
  if (chdir(work.c_str()) != 0) {
    // The working copy was made a moment ago; it stays the design's.
  }
  currentPath = work;
  if (complete) return KIV_ERROR_NO_ERROR;
  std::vector<char*> texts;
  for (int i = 0; i < missing.kivListSize(); ++i) texts.push_back(missing.get(i));
  errhandler->init();
  errhandler->createError(KIV_ERROR_MISSING_SOURCES, &missing);
  for (char* text : texts) delete[] text;
  return KIV_ERROR_MISSING_SOURCES;
}

std::string design::claim_working_copy(const design_file_name& file, working_copy_lock* claim,
                                       bool* made) {
  *made = false;
  const std::string dir = file.dir == "/" ? "" : file.dir;
  const std::string stem = dir + "/.tmp_" + file.base + ".";
  // The usual copy first; else the numbered copy beside the file that this
  // design works in already; else the first numbered copy no design claims.
  std::vector<std::string> candidates{file.working_copy()};
  if (work_claim.holds(currentPath) && currentPath.compare(0, stem.size(), stem) == 0) {
    candidates.push_back(currentPath);
  }
  for (int n = 1;; ++n) {
    if (static_cast<size_t>(n) > candidates.size() + 10000) return "";
    const std::string candidate = n <= static_cast<int>(candidates.size()) ? candidates[n - 1]
                                  : stem + std::to_string(n - candidates.size()) + "_srcs";
    if (work_claim.holds(candidate)) return candidate;
    switch (claim->claim_or_make(candidate, made)) {
      case working_copy_lock::outcome::claimed:
        return candidate;
      case working_copy_lock::outcome::taken:
        continue;
      case working_copy_lock::outcome::failed:
        return "";
    }
  }
}

bool design::make_source_dirs(const std::string& tree_dir, const std::string& copy_dir,
                              std::vector<std::string>* made, source_tree_lock* writing) {
  // Another interpreter may make the source tree at the same moment.
  if (mkdir(tree_dir.c_str(), 0755) == 0) {
    made->push_back(tree_dir);
  } else if (!is_directory(tree_dir)) {
    return false;
  }
  writing->lock(tree_dir, true);
  if (!is_directory(currentPath)) return true;  // a design without working directory has no sources
  if (!kivfs::copy_entries(currentPath, tree_dir, true)) return false;
  return same_directory(currentPath, copy_dir) || kivfs::copy_entries(currentPath, copy_dir, true);
}

void design::enter_working_copy(const std::string& copy_dir, const std::string& tree_dir,
                                working_copy_lock* claim) {
  const std::string previous = currentPath;
  const size_t slash = previous.rfind('/');
  const bool ours = slash != std::string::npos && is_working_dir_name(previous.substr(slash + 1));
  // The previous copy goes while this design still claims it (an untitled
  // one is never claimed: its number is its own).
  const bool claimed = work_claim.holds(previous) || !work_claim.held();
  if (ours && claimed && !same_directory(previous, copy_dir) && !lies_inside(copy_dir, previous) &&
      !lies_inside(tree_dir, previous)) {
    kivfs::remove_tree(previous);
  }
  if (claim->held()) work_claim.take_over(*claim);
  if (chdir(copy_dir.c_str()) != 0) {
    // The working copy was made a moment ago; it stays the design's.
  }
  currentPath = copy_dir;
}

void design::createSubDirs(char* name) {
  if (name == nullptr) return;
  const design_file_name file = split_design_file_name(name);
  if (file.dir.empty() || file.base.empty()) return;
  std::vector<std::string> made;
  working_copy_lock claim;
  bool made_copy = false;
  const std::string work = claim_working_copy(file, &claim, &made_copy);
  if (work.empty()) return;
  source_tree_lock writing;
  make_source_dirs(file.source_tree(), work, &made, &writing);
  enter_working_copy(work, file.source_tree(), &claim);
}

int design::saveToDisk(char* oFileName) {
  if (oFileName == nullptr) return errhandler->singleError(KIV_ERROR_NULL_FNAME);
  const design_file_name file = split_design_file_name(oFileName);
  if (file.dir.empty() || !storable_base(file.base)) return errhandler->singleError(KIV_ERROR_NULL_FNAME);
  // The file is replaced by a rename, which would not ask for write
  // permission on it.
  if (exists(file.path) && access(file.path.c_str(), W_OK) != 0) {
    return errhandler->singleError(KIV_ERROR_FAIL_SAVE);
  }
  working_copy_lock claim;
  bool made_copy = false;
  const std::string work = claim_working_copy(file, &claim, &made_copy);
  if (work.empty()) return errhandler->singleError(KIV_ERROR_FAIL_SAVE);
  const bool had_name = _kiv_design->get_name() != nullptr;
  const std::string old_name = text_of(_kiv_design->get_name());
  std::vector<std::string> made;
  if (made_copy) made.push_back(work);
  std::string temp;
  // Held until the file is in place: its sources are checked in the tree.
  source_tree_lock writing;
  bool ok = make_source_dirs(file.source_tree(), work, &made, &writing);
  if (ok) {
    _kiv_design->set_name(file.base.c_str());
    // The temporary lies in the working copy this design claims, beside the
    // file in the same folder: nothing beside the file is ever made or
    // removed but the file itself, and a killed save leaves its temporary
    // where the next load of the file empties the working copy.
    temp = write_design_in(_kiv_design, work);
    ok = !temp.empty();
  }
  if (ok) {
    // The writer does not escape values: only a file that reads back is kept.
    vyt::design* check = read_design_tree(temp);
    ok = check != nullptr;
    delete check;
  }
  // A design whose sources did not reach the source tree would not load.
  kivList<char> missing(INT_MAX);
  if (ok && !checkSources(file.dir.c_str(), file.base.c_str(), &missing)) {
    ok = false;
    for (int i = 0; i < missing.kivListSize(); ++i) delete[] missing.get(i);
  }
  if (ok) ok = rename(temp.c_str(), file.path.c_str()) == 0;
  if (!ok) {
    if (!temp.empty()) unlink(temp.c_str());
    _kiv_design->set_name(had_name ? old_name.c_str() : nullptr);
    for (auto dir = made.rbegin(); dir != made.rend(); ++dir) kivfs::remove_tree(*dir);
    return errhandler->singleError(KIV_ERROR_FAIL_SAVE);
  }
  enter_working_copy(work, file.source_tree(), &claim);
  return KIV_ERROR_NO_ERROR;
}

int design::exportDesign(char* oFileName) {
  if (oFileName == nullptr) return errhandler->singleError(KIV_ERROR_NULL_FNAME);
  const char* name = _kiv_design->get_name();
  const design_file_name file = split_design_file_name(oFileName);
  const std::string design_dir = parent_of(currentPath);
  if (name == nullptr || file.dir.empty() || file.base.empty() || design_dir.empty()) {
    return errhandler->singleError(KIV_ERROR_FAIL_SAVE);
  }
  const std::string dir = file.dir == "/" ? "" : file.dir;
  std::string temp = dir + "/." + file.base + ".tbz.XXXXXX";
  int fd = mkstemp(&temp[0]);
  if (fd < 0) return errhandler->singleError(KIV_ERROR_FAIL_SAVE);
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  const int status = kivfs::run_argv({"tar", "-c", "-v", "-h", "-j", "--force-local", "-f", temp, "-C",
                                      design_dir, "--", std::string(name) + ".vyt",
                                      std::string(name) + "_srcs"},
                                     (design_dir == "/" ? "" : design_dir) + "/.tmp_tar_log");
  if (status != 0 || rename(temp.c_str(), (dir + "/" + file.base + ".tbz").c_str()) != 0) {
    unlink(temp.c_str());
    return errhandler->singleError(KIV_ERROR_FAIL_SAVE);
  }
  return KIV_ERROR_NO_ERROR;
}

void design::dump_everything() {
  std::string out;
  for (int i = 0; i < pe_list->kivListSize(); ++i) {
    pe* item = pe_list->get(i);
    out += "pe:: " + text_of(item->get_name()) + "\n";
    kivList<proc>* procs = item->getProcList();
    for (int j = 0; j < procs->kivListSize(); ++j) {
      out += "proc:: " + text_of(procs->get(j)->get_proc_name()) + "\n";
    }
  }
  for (int i = 0; i < bus_list->kivListSize(); ++i) out += "bus:: " + text_of(bus_list->get(i)->get_name()) + "\n";
  for (int i = 0; i < conn_list->kivListSize(); ++i) {
    conn* item = conn_list->get(i);
    out += "conn:: " + text_of(item->get_pe_tx_name()) + " to " + text_of(item->get_bus_name()) + "\n";
  }
  for (int i = 0; i < tx_list->kivListSize(); ++i) out += "tx:: " + text_of(tx_list->get(i)->get_tx_name()) + "\n";
  for (int i = 0; i < chp2p_list->kivListSize(); ++i) {
    out += "chp2p:: " + text_of(chp2p_list->get(i)->get_name()) + "\n";
  }
  for (int i = 0; i < chmem_list->kivListSize(); ++i) {
    out += "chmem:: " + text_of(chmem_list->get(i)->get_name()) + "\n";
  }
  for (int i = 0; i < route_list->kivListSize(); ++i) {
    out += "route:: " + text_of(route_list->get(i)->get_route_name()) + "\n";
  }
  fputs(out.c_str(), stdout);
  fflush(stdout);
}
