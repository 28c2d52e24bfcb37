/*
 * Carries out edits of one processing element on its tree element and keeps everything that
 * depends on it in step: ports, processes, priorities, RTOS settings, references elsewhere in the
 * design and folders on disk. Edits check first and change afterwards, so a refused one leaves the
 * tree as it was. The wrapper lists proc_list and port_list run parallel to leaf and connection
 * elements of the tree, so adding or deleting has to touch both sides. Failures go to the handler
 * of the parent design, if there is one.
 */
#include "pe.h"

#include <stdio.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "api_strings.h"
#include "canvas_position.h"
#include "design_elements.h"
#include "kiv_constants.h"
#include "kiv_ds_api.h"
#include "kiv_errors.h"
#include "names.h"
#include "bus_updates.h"
#include "channel_links.h"
#include "cascades.h"
#include "port.h"
#include "proc.h"
#include "kivfs.h"
#include "utils.h"

namespace {

// Null equals nothing, not even another null, so an element without a name is not matched by a
// null argument.
bool same(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

int decimal(const char* text) { return text != nullptr ? std::atoi(text) : 0; }

int count_conn_elements(vyt::design* tree) {
  int n = 0;
  while (tree->get_conn_idx(n) != nullptr) ++n;
  return n;
}

}  // namespace

pe::pe()
    : parent(nullptr),
      _kiv_pe(nullptr),
      proc_list(new kivList<proc>(kiv_names::kMaxPerOwner)),
      port_list(new kivList<port>(kiv_names::kMaxPerOwner)) {}

pe::~pe() {
  delete proc_list;
  delete port_list;
}

design* pe::getParent() { return parent; }
void pe::setParent(design* d) { parent = d; }
vyt::pe* pe::getTreeDS() { return _kiv_pe; }
void pe::setTreeDS(vyt::pe* element) { _kiv_pe = element; }

errorHandler* pe::handler() { return parent != nullptr ? parent->errhandler : nullptr; }

// Without a design there is no handler, and the code is returned unrecorded.
int pe::report(int code) {
  return parent != nullptr ? parent->errhandler->singleError(code) : code;
}

// KIV_ERROR_NO_ERROR also guarantees that _kiv_pe is set; the setters rely on this and use it
// without a test of their own. A null value passes.
int pe::check_value(const char* value, const char* attribute) {
  if (_kiv_pe == nullptr) return KIV_ERROR_INVALID_ARG;
  if (kiv_names::has_double_quote(value)) return kiv_names::report_quoted_value(handler(), attribute);
  return KIV_ERROR_NO_ERROR;
}

char* pe::get_name() { return _kiv_pe != nullptr ? _kiv_pe->get_name() : nullptr; }

void pe::set_name(char* pe_name) {
  if (_kiv_pe == nullptr || pe_name == nullptr || pe_name[0] == '\0') return;
  const std::string old_name = _kiv_pe->get_name() != nullptr ? _kiv_pe->get_name() : "";
  // Renaming to the present name, or renaming an element of type MEMORY, is ignored without a
  // report.
  if (old_name == pe_name || same(_kiv_pe->get_type(), "MEMORY")) return;
  if (!kiv_names::is_c_identifier(pe_name)) {
    kiv_names::report_invalid_name(handler(), "PE", pe_name);
    return;
  }
  // Without a design there are no references or folders to follow, so only the element changes.
  if (parent == nullptr) {
    _kiv_pe->set_name(pe_name);
    return;
  }
  // The last check. Everything after it changes the design, so a refusal has to come before this
  // point to avoid a half-done rename.
  if (parent->name_taken(pe_name)) {
    report(KIV_ERROR_EXIST_PE);
    return;
  }
  const std::string new_name = pe_name;  // pe_name may be a string of the tree
  bus_updates::rename_pe(parent, old_name.c_str(), new_name.c_str());
  channel_links::rename_pe_in_routes(parent, old_name.c_str(), new_name.c_str());
  cascades::rename_party(parent, old_name, new_name);
  // The ports' connection elements name the PE too.
  for (int i = 0; i < port_list->kivListSize(); ++i) {
    port_list->get(i)->_kiv_conn->set_pe(new_name.c_str());
  }
  _kiv_pe->set_name(new_name.c_str());
  // A PE folder that is a link is renamed as the link.
  kivfs::rename_inside(parent->currentPath, old_name, new_name);
}

char* pe::get_type() { return _kiv_pe != nullptr ? _kiv_pe->get_type() : nullptr; }

void pe::set_type(char* type) {
  // Nothing is returned, so a caller learns of a refused value only from the handler.
  if (check_value(type, "type") == KIV_ERROR_NO_ERROR) _kiv_pe->set_type(type);
}

char* pe::get_db_category() { return _kiv_pe != nullptr ? _kiv_pe->get_category() : nullptr; }

// Getter and setter of one attribute that the PE only passes through.
#define KIV_PE_ATTRIBUTE(api_name, attribute)                                      \
  char* pe::get_##api_name() {                                                     \
    return _kiv_pe != nullptr ? _kiv_pe->get_##attribute() : nullptr;              \
  }                                                                                \
  int pe::set_##api_name(char* value) {                                            \
    const int code = check_value(value, #attribute);                               \
    if (code == KIV_ERROR_NO_ERROR) _kiv_pe->set_##attribute(value);               \
    return code;                                                                   \
  }

// The first argument names the methods, the second the tree attribute, which is also the word used
// in the report: a bad value given to set_IPname is reported for "ipname".
KIV_PE_ATTRIBUTE(implementation_type, implementation_type)
KIV_PE_ATTRIBUTE(synthesis_tool, synthesis_tool)
KIV_PE_ATTRIBUTE(IPname, ipname)
KIV_PE_ATTRIBUTE(SynthOpt, synth_opt)
KIV_PE_ATTRIBUTE(icachesize, icachesize)
KIV_PE_ATTRIBUTE(dcachesize, dcachesize)
#undef KIV_PE_ATTRIBUTE

char* pe::get_db_component() {
  // Static arrays, because callers get a plain char pointer: the strings are shared between calls
  // and must not be freed.
  static char mem[] = "MEM", processing[] = "PE", none[] = "NONE";
  if (_kiv_pe == nullptr) return none;
  const char* ismem = _kiv_pe->get_ismem();
  // The flag is compared as text: a missing one or "0" gives "PE", any other text gives "MEM".
  return ismem != nullptr && std::strcmp(ismem, "0") != 0 ? mem : processing;
}

int pe::set_debug(bool on) {
  if (_kiv_pe == nullptr) return KIV_ERROR_INVALID_ARG;
  _kiv_pe->set_debug(on ? KIV_YES : KIV_NO);
  return KIV_ERROR_NO_ERROR;
}

bool pe::get_debug() { return _kiv_pe != nullptr && same(_kiv_pe->get_debug(), KIV_YES); }

int pe::set_xy(int x, int y) { return canvas_position::set_xy(_kiv_pe, x, y); }
int pe::set_xpos(int x) { return canvas_position::set_x(_kiv_pe, x); }
int pe::set_ypos(int y) { return canvas_position::set_y(_kiv_pe, y); }
int pe::get_xy(int* x, int* y) { return canvas_position::get_xy(_kiv_pe, handler(), x, y); }
int pe::get_xpos() { return canvas_position::get_x(_kiv_pe); }
int pe::get_ypos() { return canvas_position::get_y(_kiv_pe); }

// Index 0 is the only RTOS element this class reads or changes, so it stands for the PE's RTOS
// throughout.
vyt::rtos* pe::first_rtos() { return _kiv_pe != nullptr ? _kiv_pe->get_rtos_idx(0) : nullptr; }

int pe::set_rtos(bool on) {
  if (_kiv_pe == nullptr) return KIV_ERROR_INVALID_ARG;
  // Both directions can be repeated: switching on keeps an existing RTOS with its settings, and
  // switching off without one does nothing. A new RTOS on a PE named CPU is called "rtos_CPU" and
  // starts with round-robin.
  if (!on) {
    if (first_rtos() != nullptr) _kiv_pe->del_rtos_element(0);
  } else if (first_rtos() == nullptr) {
    vyt::rtos* rtos = new vyt::rtos;
    rtos->set_name((std::string("rtos_") + (get_name() ? get_name() : "")).c_str());
    rtos->set_schedpolicy(KIV_ROUND_ROBIN);
    _kiv_pe->add_rtos_element(rtos);
  }
  return KIV_ERROR_NO_ERROR;
}

bool pe::get_rtos() { return first_rtos() != nullptr; }

kivList<char>* pe::getRtosTypes() {
  static char tinykernel[] = "tinykernel";
  kivList<char>* types = new kivList<char>;
  // The entry is static storage: the caller deletes the list but not its string, so
  // name_lists::release must not be used on it.
  types->append(tinykernel);
  return types;
}

// These three getters return a fresh copy that the caller has to free, unlike get_name and
// get_type, which hand out the tree's own string. Null means there is no RTOS.
char* pe::getSelectedType() { return first_rtos() ? copy_string(first_rtos()->get_type()) : nullptr; }
char* pe::getTimeSlice() { return first_rtos() ? copy_string(first_rtos()->get_timeslice()) : nullptr; }
char* pe::getSchedulingPolicy() {
  return first_rtos() ? copy_string(first_rtos()->get_schedpolicy()) : nullptr;
}

// Setter of one attribute of the PE's RTOS; 62 naming the PE without one.
#define KIV_RTOS_SETTER(api_name, attribute)                                   \
  int pe::api_name(char* value) {                                              \
    int code = check_value(value, #attribute);                                 \
    if (code != KIV_ERROR_NO_ERROR) return code;                               \
    if (first_rtos() == nullptr) {                                             \
      if (parent == nullptr) return KIV_ERROR_NO_RTOS_PRESENT;                 \
      kivList<char> names;                                                     \
      names.append(get_name());                                                \
      parent->errhandler->init();                                              \
      parent->errhandler->createError(KIV_ERROR_NO_RTOS_PRESENT, &names);      \
      return KIV_ERROR_NO_RTOS_PRESENT;                                        \
    }                                                                          \
    first_rtos()->set_##attribute(value);                                      \
    return KIV_ERROR_NO_ERROR;                                                 \
  }

// These check only for quotes and for an RTOS to write to. The limits on the values themselves are
// in setRtosType, setTimeSlice and setSchedulingPolicy, which end by calling these.
KIV_RTOS_SETTER(set_rtos_type, type)
KIV_RTOS_SETTER(set_rtos_timeslice, timeslice)
KIV_RTOS_SETTER(set_rtos_policy, schedpolicy)
#undef KIV_RTOS_SETTER

int pe::setRtosType(char* type) {
  // The generator looks the type up (in any letter case) among the RTOS
  // models the database offers, which getRtosTypes lists.
  if (_kiv_pe != nullptr && type != nullptr && !kiv_names::has_double_quote(type)) {
    // A null or quoted type skips this block and goes on to set_rtos_type, whose check_value
    // reports the quote. The offered names are gathered along the way for the message: "abc" is
    // refused with "tinykernel" as the choice.
    kivList<char>* offered = getRtosTypes();
    bool known = false;
    std::string names;
    for (int i = 0; i < offered->kivListSize(); ++i) {
      known = known || strcasecmp(type, offered->get(i)) == 0;
      names += (i == 0 ? "" : ", ") + std::string(offered->get(i));
    }
    delete offered;
    if (!known) {
      return kiv_names::report_refusal(handler(), std::string("Invalid RTOS type \"") + type + "\": " + names);
    }
  }
  return set_rtos_type(type);
}

int pe::setTimeSlice(char* slice) {
  // The generator reads the slice as a decimal number (none as 0, the
  // default); a negative one would reach the kernel as about 4.29e9 ns.
  if (_kiv_pe != nullptr && slice != nullptr && cvt_str_int(slice) < 0 &&
      !kiv_names::has_double_quote(slice)) {
    // For example "-5" is refused, while "0" and null go on to the plain setter.
    return kiv_names::report_refusal(
        handler(), std::string("Invalid time slice \"") + slice + "\": below 0");
  }
  return set_rtos_timeslice(slice);
}

int pe::setSchedulingPolicy(char* policy) {
  // The RTOS model and its latency database know priority and round-robin
  // scheduling, named in any letter case; another name stops the estimator.
  if (_kiv_pe != nullptr && policy != nullptr && strcasecmp(policy, "PRIORITY") != 0 &&
      strcasecmp(policy, "RR") != 0 && !kiv_names::has_double_quote(policy)) {
    return kiv_names::report_refusal(
        handler(), std::string("Invalid scheduling policy \"") + policy + "\": PRIORITY or RR");
  }
  return set_rtos_policy(policy);
}

int pe::get_procprio(char* procname) {
  vyt::rtos* rtos = first_rtos();
  // Priorities count only under the PRIORITY policy. Otherwise the answer is 0 even when an entry
  // holds another number, and the entry itself is left alone.
  if (rtos == nullptr || rtos->get_schedpolicy() == nullptr ||
      strcasecmp(rtos->get_schedpolicy(), "PRIORITY") != 0) {
    return 0;
  }
  for (int i = 0; vyt::prioentry* entry = _kiv_pe->get_prioentry_idx(i); ++i) {
    if (same(entry->get_procname(), procname)) return decimal(entry->get_prionumber());
  }
  return 0;
}

// Stores the number whatever the policy is: after setting 5 under round-robin, get_procprio
// answers 0 until the policy becomes PRIORITY, then 5. It does not create entries; addProc makes
// one for each process it adds.
int pe::set_procprio(char* procname, int number) {
  if (_kiv_pe == nullptr) return KIV_ERROR_INVALID_ARG;
  for (int i = 0; vyt::prioentry* entry = _kiv_pe->get_prioentry_idx(i); ++i) {
    if (same(entry->get_procname(), procname)) {
      entry->set_prionumber(std::to_string(number).c_str());
      return KIV_ERROR_NO_ERROR;
    }
  }
  return report(KIV_ERROR_NOEXIST_PRIOENTRY);
}

int pe::addPort(char* port_name) {
  if (_kiv_pe == nullptr || parent == nullptr || port_name == nullptr) {
    return report(KIV_ERROR_INVALID_ARG);
  }
  if (!kiv_names::is_c_identifier(port_name)) {
    return kiv_names::report_invalid_name(handler(), "port", port_name);
  }
  if (getPort(port_name) != nullptr) return report(KIV_ERROR_PORT_EXISTS);
  vyt::design* tree = parent->getTreeDS();
  // The limit covers the connection elements of the whole design, not this PE's list: with 150
  // held in total, 50 more fit, whichever PE they go to.
  if (count_conn_elements(tree) >= kiv_names::kMaxPerOwner) {
    return kiv_names::report_full(handler(), "port", port_name, "the design", "ports");
  }
  port* made = new port(port_name, 1, this, nullptr, KIV_PORT_NONE, KIV_PORTDIR_NONE);
  made->_kiv_conn->set_pe(get_name());
  made->_kiv_conn->set_port(port_name);
  // The tree and the port now share one element object. deletePort later finds it by its address,
  // so the port must keep this very pointer.
  tree->add_conn_element(made->_kiv_conn);
  port_list->append(made);
  return KIV_ERROR_NO_ERROR;
}

int pe::addPort(port* port_object) {
  // Only a port of this PE whose connection element the design holds (as a
  // load makes it) is taken: any other would be connected without one.
  if (port_object == nullptr || port_object->get_parent_pe() != this || parent == nullptr ||
      !parent->holds_conn_element(port_object->_kiv_conn) ||
      port_list->exists(port_object)) {
    return report(KIV_ERROR_INVALID_ARG);
  }
  // Only the list grows here, because the design already holds the connection element; adding it
  // again would enter it twice.
  port_list->append(port_object);
  return KIV_ERROR_NO_ERROR;
}

int pe::deletePort(char* port_name) {
  if (_kiv_pe == nullptr || parent == nullptr || port_name == nullptr) {
    return report(KIV_ERROR_INVALID_ARG);
  }
  port* target = getPort(port_name);
  if (target == nullptr) return report(KIV_ERROR_PORT_NOT_FOUND);
  // Erasing the connection also deletes the port's CONN element.
  bool element_gone = false;
  // A connected port is disconnected before it leaves the list, and a failure there stops the
  // deletion with the port still listed. If eraseConn succeeds it has removed the element too, so
  // the search below is skipped.
  if (parent->getConn(get_name(), port_name) != nullptr) {
    if (parent->delConn(get_name(), port_name) != KIV_ERROR_NO_ERROR) {
      return report(KIV_ERROR_CONN_NOT_DELETED);
    }
    element_gone = parent->eraseConn(get_name(), port_name) == KIV_ERROR_NO_ERROR;
  }
  // KIVLIST_ERROR_BASE is the success value of destroy here, not a failure.
  if (port_list->destroy(target) != KIVLIST_ERROR_BASE) return report(KIV_ERROR_PORT_NOT_DELETED);
  vyt::design* tree = parent->getTreeDS();
  for (int i = 0; !element_gone && tree->get_conn_idx(i) != nullptr; ++i) {
    // Compared by address rather than by name, so only this port's own element goes. The port must
    // still exist for this, which is why bury comes last.
    if (tree->get_conn_idx(i) == target->_kiv_conn) {
      tree->del_conn_element(i);
      break;
    }
  }
  parent->bury(target);
  return KIV_ERROR_NO_ERROR;
}

int pe::deletePort(port* port_object) {
  if (port_object == nullptr) return report(KIV_ERROR_INVALID_ARG);
  // The port object itself must be this PE's: another owner's port of the
  // same name names a different port.
  if (!port_list->exists(port_object)) return report(KIV_ERROR_PORT_NOT_FOUND);
  // The name is the port's own: keep a copy while the port goes.
  std::string name = port_object->get_port_name() ? port_object->get_port_name() : "";
  // The char* overload does the work and takes a modifiable string, hence the address of the
  // copy's first character.
  return deletePort(&name[0]);
}

kivList<port>* pe::getPortList() { return port_list; }

kivList<char>* pe::getPortNames() {
  kivList<char>* names = new kivList<char>(kiv_names::kMaxPerOwner);
  for (int i = 0; i < port_list->kivListSize(); ++i) {
    // Each entry is a copy, so the caller has to free the strings as well as the list, as
    // name_lists::release does.
    names->append(copy_string(port_list->get(i)->get_port_name()));
  }
  return names;
}

port* pe::getPort(char* port_name) {
  if (port_name == nullptr) return nullptr;
  for (int i = 0; i < port_list->kivListSize(); ++i) {
    if (same(port_list->get(i)->get_port_name(), port_name)) return port_list->get(i);
  }
  return nullptr;
}

conn* pe::getConn(char* port_name) {
  if (parent == nullptr || _kiv_pe == nullptr || port_name == nullptr) return nullptr;
  return parent->getConn(get_name(), port_name);
}

char* pe::generate_new_port_name() {
  const std::string prefix = std::string(get_type() ? get_type() : "") + "_PORT_";
  for (int n = 0;; ++n) {
    std::string name = prefix + std::to_string(n);
    // The lowest free number wins, and gaps are used again: for type CPU with CPU_PORT_0 and
    // CPU_PORT_2 present the result is CPU_PORT_1. Nothing is reserved, so a second call before
    // addPort gives the same name. The caller owns the returned copy.
    if (getPort(&name[0]) == nullptr) return copy_string(name.c_str());
  }
}

kivList<proc>* pe::getProcList() { return proc_list; }

proc* pe::getProc(char* proc_name) {
  if (proc_name == nullptr) return nullptr;
  for (int i = 0; i < proc_list->kivListSize(); ++i) {
    if (same(proc_list->get(i)->get_proc_name(), proc_name)) return proc_list->get(i);
  }
  return nullptr;
}

int pe::addProc(char* proc_name) {
  if (_kiv_pe == nullptr || parent == nullptr || proc_name == nullptr) {
    return report(KIV_ERROR_INVALID_ARG);
  }
  if (!kiv_names::is_c_identifier(proc_name)) {
    return kiv_names::report_invalid_name(handler(), "process", proc_name);
  }
  if (getProc(proc_name) != nullptr) return report(KIV_ERROR_EXIST_PROC);
  // Unlike the port limit this one is per PE, and it is tested before anything is allocated.
  if (proc_list->kivListSize() >= kiv_names::kMaxPerOwner) {
    return kiv_names::report_full(handler(), "process", proc_name,
                                  std::string("PE \"") + get_name() + "\"", "processes");
  }
  vyt::leaf* leaf = new vyt::leaf;
  leaf->set_name(proc_name);
  proc* made = new proc;
  // The leaf gives the process its name and the parent its place, so both are set before the
  // process is listed or asked for its directory.
  made->setTreeDS(leaf);
  made->setParent(this);
  proc_list->append(made);
  _kiv_pe->add_leaf_element(leaf);
  vyt::prioentry* entry = new vyt::prioentry;
  entry->set_procname(proc_name);
  // Every process added here starts at priority 0; the entry has to exist for set_procprio to find
  // it later.
  entry->set_prionumber("0");
  _kiv_pe->add_prioentry_element(entry);
  bus_updates::add_proc(this, proc_name);
  // Never made through a link: a PE folder linked to the user's sources
  // stays as it is.
  const std::string dir = made->relative_directory();
  for (const char* sub : {"/c_files", "/h_files", "/v_files"}) {
    kivfs::mkdirs_inside(made->working_copy(), dir + sub);
  }
  return KIV_ERROR_NO_ERROR;
}

void pe::addProc(proc* _proc) {
  // A process without its leaf has no name, and a save would drop it.
  if (_proc != nullptr && _proc->getTreeDS() != nullptr && _proc->get_proc_name() != nullptr) {
    // Only the list changes: the leaf, priority entry and folders are not made here, unlike in the
    // overload that takes a name.
    proc_list->append(_proc);
  }
}

int pe::delProc(char* proc_name) {
  if (_kiv_pe == nullptr || parent == nullptr || proc_name == nullptr) {
    return report(KIV_ERROR_INVALID_ARG);
  }
  proc* target = getProc(proc_name);
  if (target == nullptr) return report(KIV_ERROR_NOEXIST_PROC);
  // proc_name may be the leaf's own string: keep a copy while it goes.
  const std::string name = proc_name;
  // A cascade that reaches this process again while it goes changes nothing.
  cascades::Deletion deletion(this, "process", name);
  if (deletion.nested()) return KIV_ERROR_NO_ERROR;
  // Both paths come from the process object, so they are read before it goes; the folder itself is
  // removed at the very end.
  const std::string root = target->working_copy();
  const std::string dir = target->relative_directory();
  // Runs while the process is still in proc_list and its leaf still in the tree, so it can be
  // found by name during this step.
  delProcDep(target);
  proc_list->destroy(target);
  parent->bury(target);
  // The leaf sits under the PE, or (in a read design) under its first hier.
  vyt::hier* hier = _kiv_pe->get_leaf_idx(0) == nullptr ? _kiv_pe->get_hier_idx(0) : nullptr;
  for (int i = 0;; ++i) {
    vyt::leaf* leaf = hier != nullptr ? hier->get_leaf_idx(i) : _kiv_pe->get_leaf_idx(i);
    if (leaf == nullptr) break;
    if (same(leaf->get_name(), name.c_str())) {
      // The leaf is deleted from the same list the index was counted in. An index into the hier's
      // leaves would name a different leaf under the PE.
      if (hier != nullptr) hier->del_leaf_element(i); else _kiv_pe->del_leaf_element(i);
      break;
    }
  }
  for (int i = 0; vyt::prioentry* entry = _kiv_pe->get_prioentry_idx(i);) {
    // The index moves on only when an entry is kept, because a deletion brings the next entry to
    // the same index. With entries a, b, b and the name b, both go at index 1.
    if (same(entry->get_procname(), name.c_str())) _kiv_pe->del_prioentry_element(i); else ++i;
  }
  // A folder behind a link is the user's: only the copy's own goes.
  if (!dir.empty()) kivfs::remove_inside(root, dir);
  return KIV_ERROR_NO_ERROR;
}

