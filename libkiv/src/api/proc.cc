/*
 * Edits one process of a PE through its leaf element in the design tree, and keeps the references
 * to it and its folder in the working copy in step. Text attributes live in the leaf alone, while
 * interfaces exist twice: as elements of the leaf and as objects in interface_list. The larger
 * edits check their input first, then change the tree, then touch the disk. Folder paths and the
 * error handler are both found through the parent PE and its design, so a process without them
 * changes just its leaf and returns codes unrecorded.
 */
#include "proc.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "api_strings.h"
#include "design_elements.h"
#include "interface.h"
#include "kiv_constants.h"
#include "kiv_ds_api.h"
#include "kiv_errors.h"
#include "kivfs.h"
#include "names.h"
#include "option_lists.h"
#include "pe.h"
#include "bus_updates.h"
#include "design_files.h"
#include "utils.h"

namespace {

// Null equals nothing, not even another null, so an unset attribute does not match a missing name.
bool same(const char* a, const char* b) { return a != nullptr && b != nullptr && !std::strcmp(a, b); }

bool contains(const std::vector<std::string>& tokens, const std::string& token) {
  for (const std::string& t : tokens) {
    if (t == token) return true;
  }
  return false;
}

// The file name a path is listed under: base name, "." and extension (the
// path's last component split as FNameHandler does); "" for a path naming
// no file.
std::string listed_name(const std::string& path) {
  FNameHandler split("");
  if (!split.add_file(path)) return "";
  return split.get_name(0) + "." + split.get_ext(0);
}

std::string last_component(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// One row per kind of source file. It lets file_list(), add_files(), del_files() and getFullPath()
// share their code: the member pointers select the leaf attribute, subdir selects the folder below
// the process, and attribute is the word used in messages.
struct proc::FileKind {
  const char* attribute;
  const char* subdir;
  bool plain_names;  // names held to is_plain_file_name
  char* (vyt::leaf::*get)();
  void (vyt::leaf::*set)(const char*);
};

// Parent and leaf are set later through setParent() and setTreeDS(); until then the methods that
// need them must cope with null.
proc::proc()
    : interface_list(new kivList<interface>(kiv_names::kMaxPerOwner)),
      parent(nullptr),
      _kiv_leaf(nullptr) {}

// Deletes the interface objects still listed, then the list. The leaf is not deleted here.
proc::~proc() {
  for (int i = 0; i < interface_list->kivListSize(); ++i) delete interface_list->get(i);
  delete interface_list;
}

pe* proc::getParent() { return parent; }
void proc::setParent(pe* p) { parent = p; }
vyt::leaf* proc::getTreeDS() { return _kiv_leaf; }
void proc::setTreeDS(vyt::leaf* leaf) { _kiv_leaf = leaf; }

errorHandler* proc::handler() {
  design* d = parent != nullptr ? parent->getParent() : nullptr;
  return d != nullptr ? d->errhandler : nullptr;
}

// With a handler, the result is whatever singleError() returns; without one, the code comes back
// unchanged.
int proc::report(int code) {
  errorHandler* h = handler();
  return h != nullptr ? h->singleError(code) : code;
}

// An empty result means there is no folder to work on, and callers test for that before touching
// the disk. Both names are required because relative_directory() joins them without checking.
std::string proc::working_copy() {
  design* d = parent != nullptr ? parent->getParent() : nullptr;
  if (d == nullptr || _kiv_leaf == nullptr || parent->get_name() == nullptr ||
      get_proc_name() == nullptr) {
    return "";
  }
  return d->currentPath;
}

// For a PE "cpu0" and a process "main" this gives "cpu0/main". It stays relative because the kivfs
// calls take the working copy's root separately.
std::string proc::relative_directory() {
  if (working_copy().empty()) return "";
  return std::string(parent->get_name()) + "/" + get_proc_name();
}

std::string proc::directory() {
  const std::string root = working_copy();
  return root.empty() ? "" : root + "/" + relative_directory();
}

char* proc::get_proc_name() { return _kiv_leaf != nullptr ? _kiv_leaf->get_name() : nullptr; }

void proc::set_proc_name(char* proc_name) {
  if (_kiv_leaf == nullptr || proc_name == nullptr) return;
  const std::string old_name = get_proc_name() != nullptr ? get_proc_name() : "";
  // Must come before the search for an existing process, which would otherwise find this one and
  // report a duplicate.
  if (old_name == proc_name) return;
  if (!kiv_names::is_c_identifier(proc_name)) {
    kiv_names::report_invalid_name(handler(), "process", proc_name);
    return;
  }
  design* d = parent != nullptr ? parent->getParent() : nullptr;
  // Outside a design there are no channels, buses or folder to follow the change, so the leaf's
  // name is all there is to set.
  if (parent == nullptr || d == nullptr) {
    _kiv_leaf->set_name(proc_name);
    return;
  }
  if (parent->getProc(proc_name) != nullptr) {
    report(KIV_ERROR_EXIST_PROC);
    return;
  }
  // The directory is renamed with the process: one lying behind a link
  // (the PE's folder linked to the user's sources) is not the copy's to move.
  if (kivfs::behind_link(working_copy(), relative_directory())) {
    refuse_outside_copy("renamed");
    return;
  }
  // Both names are held in local strings, so they stay stable while the elements that may contain
  // the passed pointers are rewritten.
  const std::string new_name = proc_name;
  const char* oldp = old_name.c_str();
  const char* newp = new_name.c_str();
  bus_updates::rename_proc(d, oldp, newp);
  vyt::pe* pe_element = parent->getTreeDS();
  // The priority list is changed at the first matching entry only, unlike the channel loops below,
  // which go through all channels because a process can be an end of several.
  for (int i = 0; vyt::prioentry* entry = pe_element->get_prioentry_idx(i); ++i) {
    if (same(entry->get_procname(), oldp)) {
      entry->set_procname(newp);
      break;
    }
  }
  vyt::design* tree = d->getTreeDS();
  for (int i = 0; vyt::chp2p* ch = tree->get_chp2p_idx(i); ++i) {
    // The two ends are tested separately, so a channel that names the process at both ends is
    // renamed at both.
    if (same(ch->get_proc1(), oldp)) ch->set_proc1(newp);
    if (same(ch->get_proc2(), oldp)) ch->set_proc2(newp);
  }
  for (int i = 0; vyt::chfifo* ch = tree->get_chfifo_idx(i); ++i) {
    if (same(ch->get_writer_proc(), oldp)) ch->set_writer_proc(newp);
    if (same(ch->get_reader_proc(), oldp)) ch->set_reader_proc(newp);
  }
  for (int i = 0; vyt::chmem* ch = tree->get_chmem_idx(i); ++i) {
    if (same(ch->get_proc1(), oldp)) ch->set_proc1(newp);
  }
  // Read before set_name(), because relative_directory() uses the leaf's current name. Renaming
  // "main" to "init" in "cpu0" thus moves "cpu0/main" to "cpu0/init"; taken afterwards, both paths
  // would be the new one.
  const std::string old_dir = relative_directory();
  _kiv_leaf->set_name(newp);
  kivfs::rename_inside(working_copy(), old_dir, relative_directory());
}

// The change text completes "cannot be", as in "renamed" or "given files". The process must have a
// name, since it is put into the message unchecked.
int proc::refuse_outside_copy(const char* change) {
  return kiv_names::report_coded(
      handler(), KIV_ERROR_NO_WRITE_PERMISSION,
      std::string("Process \"") + get_proc_name() + "\" cannot be " + change + ": its folder " +
          relative_directory() + " lies behind a link, outside the working copy");
}

// The code from set_checked() is dropped here, so the return gives no sign of a refused value; the
// category simply stays as it was.
void proc::set_category(char* category) {
  set_checked(&vyt::leaf::set_category, "category", category);
}

// Common path of the attribute setters: the member pointer picks the leaf's setter, and the
// attribute text serves only the message. A value with a double quote is refused before the leaf
// is touched.
int proc::set_checked(void (vyt::leaf::*setter)(const char*), const char* attribute,
                      char* value) {
  if (_kiv_leaf == nullptr) return KIV_ERROR_INVALID_ARG;
  if (kiv_names::has_double_quote(value)) return kiv_names::report_quoted_value(handler(), attribute);
  (_kiv_leaf->*setter)(value);
  return KIV_ERROR_NO_ERROR;
}

// Getter and setter of one leaf attribute that the process passes through.
#define KIV_PROC_ATTRIBUTE(attribute)                                              \
  char* proc::get_##attribute() {                                                  \
    return _kiv_leaf != nullptr ? _kiv_leaf->get_##attribute() : nullptr;          \
  }                                                                                \
  int proc::set_##attribute(char* value) {                                         \
    return set_checked(&vyt::leaf::set_##attribute, #attribute, value);            \
  }

// Each use defines a getter, which gives null without a leaf, and a setter through set_checked().
// The argument also becomes the attribute's name in messages, so it must match the leaf's method
// names.
KIV_PROC_ATTRIBUTE(prgdatasize)
KIV_PROC_ATTRIBUTE(stacksize)
KIV_PROC_ATTRIBUTE(heapsize)
KIV_PROC_ATTRIBUTE(aopts)
#undef KIV_PROC_ATTRIBUTE

// Compile and link options reach the model's Makefile: a value the
// generator would refuse is refused here, and the option stays as it was.
#define KIV_PROC_OPTION_LIST(attribute, link)                                          \
  char* proc::get_##attribute() {                                                      \
    return _kiv_leaf != nullptr ? _kiv_leaf->get_##attribute() : nullptr;              \
  }                                                                                    \
  int proc::set_##attribute(char* value) {                                             \
    const std::string problem = option_list_problem(value, link);                      \
    if (_kiv_leaf != nullptr && !kiv_names::has_double_quote(value) && !problem.empty()) \
      return kiv_names::report_refusal(handler(), std::string("Invalid value for ") +  \
                                                      #attribute ": " + problem);      \
    return set_checked(&vyt::leaf::set_##attribute, #attribute, value);                \
  }

KIV_PROC_OPTION_LIST(copts, false)
KIV_PROC_OPTION_LIST(lopts, true)
#undef KIV_PROC_OPTION_LIST

namespace {

const proc::FileKind kCFiles{"cfiles", "c_files", true, &vyt::leaf::get_cfiles, &vyt::leaf::set_cfiles};
const proc::FileKind kHFiles{"hfiles", "h_files", true, &vyt::leaf::get_hfiles, &vyt::leaf::set_hfiles};
// The only kind whose names skip the plain-name check in add_files().
const proc::FileKind kVFiles{"vfiles", "v_files", false, &vyt::leaf::get_vfiles, &vyt::leaf::set_vfiles};

}  // namespace

// Returns null both without a leaf and when no file is listed, so callers must test before using
// the list. Otherwise the list is new and holds copies, and later edits of the leaf do not show in
// it.
kivList<char>* proc::file_list(const FileKind& kind) {
  if (_kiv_leaf == nullptr) return nullptr;
  const std::vector<std::string> tokens = split_blanks((_kiv_leaf->*kind.get)());
  if (tokens.empty()) return nullptr;
  kivList<char>* list = new kivList<char>(static_cast<int>(tokens.size()));
  for (const std::string& token : tokens) list->append(copy_string(token.c_str()));
  return list;
}

kivList<char>* proc::get_cfiles() { return file_list(kCFiles); }
kivList<char>* proc::get_hfiles() { return file_list(kHFiles); }
kivList<char>* proc::get_vfiles() { return file_list(kVFiles); }

// All checks run before the first change, so one bad path among many leaves both the attribute and
// the folder untouched. With "src/fir.c" given to process "main" of "cpu0", the leaf lists
// "fir.c", and "cpu0/main/c_files/fir.c" becomes a link to the absolute path of the source.
int proc::add_files(kivList<char>* files, const FileKind& kind) {
  if (_kiv_leaf == nullptr) return KIV_ERROR_INVALID_ARG;
  if (files == nullptr || files->kivListSize() == 0) return KIV_ERROR_NO_ERROR;
  // Paths resolve against the current directory at the start of the call.
  std::vector<std::pair<std::string, std::string>> links;  // listed name, target
  for (int i = 0; i < files->kivListSize(); ++i) {
    if (kiv_names::has_double_quote(files->get(i))) {
      return kiv_names::report_quoted_value(handler(), kind.attribute);
    }
    // One list item may hold several paths separated by blanks; each is handled on its own.
    for (const std::string& path : split_blanks(files->get(i))) {
      const std::string name = listed_name(path);
      // The name reaches the Makefile and the compiler's command line: only
      // names make and a shell take literally are listed.
      // A path ending in "/" names no file and is passed over.
      const std::string shown = name.empty() ? last_component(path) : name;
      // A path that listed_name() cannot split is judged by its last component, so that a refusal
      // can still quote a name.
      if (kind.plain_names && path.back() != '/' && !is_plain_file_name(shown)) {
        return kiv_names::report_refusal(
            handler(), std::string("Invalid ") + kind.attribute + " name \"" + shown +
                           "\": only letters, digits and . _ + - (not first -)");
      }
      // The target is made absolute because a relative link target would be resolved from the
      // link's own folder, not from the current directory.
      if (kivfs::valid_component(name)) links.emplace_back(name, kivfs::abs_path(path));
    }
  }
  // A link to nothing would be saved into a design that does not load.
  kivList<char> missing(INT_MAX);
  std::vector<std::string> missing_paths;
  for (const auto& link : links) {
    struct stat st;
    // stat() follows links, so a link whose own target is gone counts as missing too. The loop
    // goes on after a failure, and one error names all missing paths.
    if (stat(link.second.c_str(), &st) != 0) missing_paths.push_back(link.second);
  }
  if (!missing_paths.empty()) {
    errorHandler* h = handler();
    if (h == nullptr) return KIV_ERROR_MISSING_SOURCES;
    h->init();
    // The list receives pointers into missing_paths, not copies, so that vector must stay
    // unchanged until createError() has returned.
    for (const std::string& path : missing_paths) missing.append(const_cast<char*>(path.c_str()));
    h->createError(KIV_ERROR_MISSING_SOURCES, &missing);
    return KIV_ERROR_MISSING_SOURCES;
  }
  // A pipe or a device is no source: the compiler would block on it.
  for (const auto& link : links) {
    if (is_special_file(link.second)) {
      return kiv_names::report_refusal(handler(), link.second + ": not a regular file");
    }
  }
  const std::string kind_dir = relative_directory() + "/" + kind.subdir;
  // The added "/x" names an entry inside the subfolder, so the question asked is whether the new
  // links, not just the subfolder itself, would lie behind a link.
  const bool linked = !working_copy().empty() && kivfs::behind_link(working_copy(), kind_dir + "/x");
  if (linked) return refuse_outside_copy("given files");
  std::vector<std::string> listed = split_blanks((_kiv_leaf->*kind.get)());
  for (const auto& link : links) {
    // A name already listed is not listed again, but its link is still requested below with the
    // new target. Adding "/s/a.c" and "/t/b.c" to "a.c" gives " a.c b.c".
    if (!contains(listed, link.first)) listed.push_back(link.first);
  }
  std::string attribute;
  for (const std::string& name : listed) attribute += " " + name;
  (_kiv_leaf->*kind.set)(attribute.c_str());
  if (working_copy().empty()) return KIV_ERROR_NO_ERROR;
  for (const auto& link : links) {
    kivfs::symlink_inside(working_copy(), kind_dir + "/" + link.first, link.second);
  }
  return KIV_ERROR_NO_ERROR;
}

int proc::add_cfiles(kivList<char>* files) { return add_files(files, kCFiles); }
int proc::add_hfiles(kivList<char>* files) { return add_files(files, kHFiles); }
int proc::add_vfiles(kivList<char>* files) { return add_files(files, kVFiles); }

// Files are matched by last component alone: with "a.c b.c" listed, removing "src/a.c" leaves
// "b.c". A name that is not listed is no error, and its folder entry is still removed if there is
// one.
int proc::del_files(kivList<char>* files, const FileKind& kind) {
  if (_kiv_leaf == nullptr) return KIV_ERROR_INVALID_ARG;
  if (files == nullptr) return KIV_ERROR_NO_ERROR;
  std::vector<std::string> gone;
  for (int i = 0; i < files->kivListSize(); ++i) {
    for (const std::string& path : split_blanks(files->get(i))) {
      gone.push_back(last_component(path));
    }
  }
  std::vector<std::string> kept;
  for (const std::string& token : split_blanks((_kiv_leaf->*kind.get)())) {
    if (!contains(gone, token)) kept.push_back(token);
  }
  (_kiv_leaf->*kind.set)(join_blanks(kept).c_str());
  // Only the copy's own entries go: an entry whose folder lies behind a
  // link is the user's file.
  if (working_copy().empty()) return KIV_ERROR_NO_ERROR;
  for (const std::string& name : gone) {
    // The names come straight from the caller's paths, and one ending in "/" yields an empty name,
    // so each is checked before it becomes part of a path to unlink.
    if (!kivfs::valid_component(name)) continue;
    const std::string entry = relative_directory() + "/" + kind.subdir + "/" + name;
    kivfs::unlink_inside(working_copy(), entry);
  }
  return KIV_ERROR_NO_ERROR;
}

int proc::del_cfiles(kivList<char>* files) { return del_files(files, kCFiles); }
int proc::del_hfiles(kivList<char>* files) { return del_files(files, kHFiles); }
int proc::del_vfiles(kivList<char>* files) { return del_files(files, kVFiles); }

// The name must equal a listed one exactly, without folders. C files are searched first, then
// headers, then the third kind, and the first match decides the folder. The result is a new string
// that the caller must free; null means not listed or no working copy.
char* proc::getFullPath(char* filename) {
  if (_kiv_leaf == nullptr || filename == nullptr || directory().empty()) return nullptr;
  for (const FileKind* kind : {&kCFiles, &kHFiles, &kVFiles}) {
    if (contains(split_blanks((_kiv_leaf->*kind->get)()), filename)) {
      return copy_string((directory() + "/" + kind->subdir + "/" + filename).c_str());
    }
  }
  return nullptr;
}

// The answer depends on the PE alone, so all processes of one PE get the same bus.
char* proc::get_bus_name() { return bus_updates::bus_of_pe(parent); }

// Gives an empty list, not null, when there is no leaf or no port. The list is new, but the ports
// in it remain the leaf's. They are counted first because the capacity is fixed when the list is
// made.
kivList<vyt::port>* proc::getPortList() {
  int count = 0;
  while (_kiv_leaf != nullptr && _kiv_leaf->get_port_idx(count) != nullptr) ++count;
  kivList<vyt::port>* ports = new kivList<vyt::port>(count > MAX_KIVLIST_SIZE ? count : MAX_KIVLIST_SIZE);
  for (int i = 0; i < count; ++i) ports->append(_kiv_leaf->get_port_idx(i));
  return ports;
}

// A port's anchor may hold several names, so the result can be longer than the port list. A name
// found on two ports appears twice, and null is returned when there is none.
kivList<char>* proc::getAnchorList() {
  if (_kiv_leaf == nullptr) return nullptr;
  std::vector<std::string> anchors;
  for (int i = 0; vyt::port* p = _kiv_leaf->get_port_idx(i); ++i) {
    for (const std::string& name : split_blanks(p->get_anchor())) anchors.push_back(name);
  }
  if (anchors.empty()) return nullptr;
  kivList<char>* list = new kivList<char>(static_cast<int>(anchors.size()));
  for (const std::string& name : anchors) list->append(copy_string(name.c_str()));
  return list;
}

char* proc::getAnchorType(char* ch_name) {
  static char none[] = "NONE";
  if (_kiv_leaf == nullptr) return none;
  for (int i = 0; vyt::port* p = _kiv_leaf->get_port_idx(i); ++i) {
    if (same(p->get_anchor(), ch_name)) return copy_string(p->get_type());
  }
  return none;
}

void proc::addAnchor(char* ch_name, char* type) {
  if (_kiv_leaf == nullptr || ch_name == nullptr) return;
  vyt::port* p = new vyt::port;
  p->set_type(type);
  p->set_anchor(ch_name);
  // The leaf owns the port once it has accepted it; a refused one still belongs to this method and
  // is deleted.
  if (!_kiv_leaf->add_port_element(p)) delete p;
}

// Works in two passes: the name is first taken out of each anchor, then ports left without an
// anchor are deleted. With anchors "c1 c2" and "c1", deleting "c1" leaves one port with "c2". The
// second pass also drops ports that had no anchor before the call.
bool proc::delAnchor(char* ch_name) {
  if (_kiv_leaf == nullptr || ch_name == nullptr) return false;
  bool found = false;
  for (int i = 0; vyt::port* p = _kiv_leaf->get_port_idx(i); ++i) {
    if (p->get_anchor() == nullptr) continue;
    std::vector<std::string> kept;
    for (const std::string& name : split_blanks(p->get_anchor())) {
      if (name == ch_name) found = true; else kept.push_back(name);
    }
    p->set_anchor(join_blanks(kept).c_str());
  }
  // The index moves on only when a port is kept, because after a deletion the next port takes the
  // same index.
  for (int i = 0; vyt::port* p = _kiv_leaf->get_port_idx(i);) {
    if (p->get_anchor() == nullptr || p->get_anchor()[0] == '\0') {
      _kiv_leaf->del_port_element(i);
    } else {
      ++i;
    }
  }
  return found;
}

bool proc::hasAnchor(const char* ch_name) {
  if (_kiv_leaf == nullptr || ch_name == nullptr) return false;
  for (int i = 0; vyt::port* p = _kiv_leaf->get_port_idx(i); ++i) {
    // Whole names are compared, so "ch" is not found in "ch1 ch2".
    if (contains(split_blanks(p->get_anchor()), ch_name)) return true;
  }
  return false;
}

int proc::addInterface(char* name, char* type) {
  if (_kiv_leaf == nullptr) return KIV_ERROR_INVALID_ARG;
  if (!kiv_names::is_c_identifier(name)) {
    return kiv_names::report_invalid_name(handler(), "interface", name);
  }
  if (kiv_names::has_double_quote(type)) return kiv_names::report_quoted_value(handler(), "type");
  if (getInterface(name) != nullptr) return report(KIV_ERROR_INTERFACE_EXISTS);
  // This limit is also the capacity interface_list was made with, so the append below has room.
  if (interface_list->kivListSize() >= kiv_names::kMaxPerOwner) {
    return kiv_names::report_full(handler(), "interface", name,
                                  std::string("process \"") + get_proc_name() + "\"",
                                  "interfaces");
  }
  interface* made = new interface(name, type);
  // The element goes into the leaf and the object into interface_list; both are needed, because
  // getInterface() searches the list while delInterface() removes from both.
  _kiv_leaf->add_interface_element(made->getTreeDS());
  made->setParent(this);
  interface_list->append(made);
  return KIV_ERROR_NO_ERROR;
}

int proc::delInterface(char* name) {
  if (_kiv_leaf == nullptr) return KIV_ERROR_INVALID_ARG;
  interface* target = getInterface(name);
  if (target == nullptr) return report(KIV_ERROR_INTERFACE_NO_EXIST);
  // The channel list is fetched only for its length and deleted at once. An interface still
  // assigned to a channel is refused, so no channel is left pointing at a removed one.
  kivList<char>* channels = target->getAssignedChannelList();
  const bool bound = channels->kivListSize() > 0;
  delete channels;
  if (bound) return report(KIV_ERROR_BOUND_INTERFACE);
  for (int i = 0; vyt::interface* element = _kiv_leaf->get_interface_idx(i); ++i) {
    if (same(element->get_name(), name)) {
      _kiv_leaf->del_interface_element(i);
      break;
    }
  }
  // Takes the object off the list without deleting it, as its use below shows. The destructor no
  // longer reaches it, so whoever holds it has to free it.
  interface_list->destroy(target);
  // The caller may still hold the object: it stays, detached.
  target->setTreeDS(nullptr);
  target->setParent(nullptr);
  return KIV_ERROR_NO_ERROR;
}

// This is the process's own list, not a copy: callers must not delete it, unlike the one from the
// overload with direction and role.
kivList<interface>* proc::getInterfaceList() { return interface_list; }

namespace {

// Only null means unset; an empty string counts as a method that is present.
bool is_set(const char* value) { return value != nullptr; }

// Whether an interface's methods fit a channel end; false also for a
// direction or role outside the table.
bool fits(vyt::interface* e, const char* direction, const char* role) {
  // The three read and write directions ignore the role. An interface with only a blocking write
  // fits a unidirectional source, but not a bidirectional end, which needs both send and receive
  // whatever its role.
  if (same(direction, KIV_READ_ONLY)) return is_set(e->get_read());
  if (same(direction, KIV_WRITE_ONLY)) return is_set(e->get_write());
  if (same(direction, KIV_READ_WRITE)) return is_set(e->get_write()) && is_set(e->get_read());
  if (same(direction, KIV_BIDIRECTIONAL) && (same(role, KIV_SOURCE) || same(role, KIV_DESTINATION))) {
    return is_set(e->get_send()) && is_set(e->get_receive());
  }
  if (same(direction, KIV_UNIDIRECTIONAL) && same(role, KIV_SOURCE)) {
    return is_set(e->get_send()) || is_set(e->get_nonblocking_write()) ||
           is_set(e->get_blocking_write());
  }
  if (same(direction, KIV_UNIDIRECTIONAL) && same(role, KIV_DESTINATION)) {
    return is_set(e->get_receive()) || is_set(e->get_nonblocking_read()) ||
           is_set(e->get_blocking_read());
  }
  return false;
}

// Accepts the same combinations that fits() handles. A direction added to one must be added to the
// other, or getInterfaceList() will keep returning an empty list for it.
bool known_channel_end(const char* direction, const char* role) {
  if (same(direction, KIV_READ_ONLY) || same(direction, KIV_WRITE_ONLY) ||
      same(direction, KIV_READ_WRITE)) {
    return true;
  }
  return (same(direction, KIV_BIDIRECTIONAL) || same(direction, KIV_UNIDIRECTIONAL)) &&
         (same(role, KIV_SOURCE) || same(role, KIV_DESTINATION));
}

}  // namespace

// Selects interfaces that have no channel yet and whose methods suit the given end. The caller
// gets a new list to delete, but the interfaces in it still belong to the process. An unknown
// direction or role gives an empty list, not null.
kivList<interface>* proc::getInterfaceList(char* direction, char* role) {
  kivList<interface>* list = new kivList<interface>(kiv_names::kMaxPerOwner);
  if (!known_channel_end(direction, role)) return list;
  for (int i = 0; i < interface_list->kivListSize(); ++i) {
    interface* candidate = interface_list->get(i);
    kivList<char>* channels = candidate->getAssignedChannelList();
    const bool free = channels->kivListSize() == 0;
    delete channels;
    if (free && fits(candidate->getTreeDS(), direction, role)) list->append(candidate);
  }
  return list;
}

// Names are compared exactly, including case. The returned object stays owned by the process, and
// null means no match or no name.
interface* proc::getInterface(char* name) {
  if (name == nullptr) return nullptr;
  for (int i = 0; i < interface_list->kivListSize(); ++i) {
    if (same(interface_list->get(i)->getName(), name)) return interface_list->get(i);
  }
  return nullptr;
}
