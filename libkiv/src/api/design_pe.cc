// The design's PEs: adding, finding, listing and deleting them, and the
// processes they run.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "api_strings.h"
#include "design_elements.h"
#include "kivfs.h"
#include "kiv_ds_api.h"
#include "names.h"
#include "pe.h"
#include "port.h"
#include "proc.h"
#include "interface.h"
#include "cascades.h"
#include "conn.h"
#include "channel_links.h"
#include "utils.h"

// Keeps two views of each PE in step: a wrapper object in pe_list, which the lookups search by
// exact name, and the tree element it points to under _kiv_design. Adding makes both and a folder
// below currentPath; deleting first clears whatever names the PE, then drops wrapper, element and
// folder. Moving a process builds a second one in the target PE before the first is deleted. Names
// link the parts of the tree, so a rename has to visit each place that stores the old one.
pe* design::getPE(char* pe_name) {
  if (pe_name == nullptr) return nullptr;
  for (int i = 0; i < pe_list->kivListSize(); ++i) {
    pe* candidate = pe_list->get(i);
    if (candidate->get_name() != nullptr && std::strcmp(candidate->get_name(), pe_name) == 0) {
      return candidate;
    }
  }
  return nullptr;
}

kivList<pe>* design::getPEList() { return pe_list; }

// Short form: the type alone decides about memory, so "MEMORY" brings a main_mem and other types,
// or null, do not. No category or ismem value is written to the element.
int design::addPE(char* pe_name, char* pe_type) {
  const bool memory = pe_type != nullptr && std::strcmp(pe_type, "MEMORY") == 0;
  return add_pe(pe_name, nullptr, pe_type, memory, false);
}

// Full form: the caller's ismem decides about memory whatever the type says, and both category and
// ismem are stored.
int design::addPE(char* pe_name, char* pe_category, char* pe_type, bool ismem) {
  return add_pe(pe_name, pe_category, pe_type, ismem, true);
}

// Shared by both addPE forms. The checks run before anything is allocated, so a refused call
// leaves lists, tree and disk as they were. full_form controls only whether category and ismem are
// written; with_memory adds main_mem in either form.
int design::add_pe(char* pe_name, char* pe_category, char* pe_type, bool with_memory,
                   bool full_form) {
  if (pe_name == nullptr || pe_name[0] == '\0') return errhandler->singleError(KIV_ERROR_NULL_PENAME);
  if (pe_type == nullptr || pe_type[0] == '\0') return errhandler->singleError(KIV_ERROR_NULL_PETYPE);
  if (!kiv_names::is_c_identifier(pe_name)) {
    return kiv_names::report_invalid_name(errhandler, "PE", pe_name);
  }
  if (kiv_names::has_double_quote(pe_type)) return kiv_names::report_quoted_value(errhandler, "type");
  if (kiv_names::has_double_quote(pe_category)) {
    return kiv_names::report_quoted_value(errhandler, "category");
  }
  if (name_taken(pe_name)) return errhandler->singleError(KIV_ERROR_EXIST_PE);
  // The test is on the count before adding, so a design already holding kMaxPerOwner PEs refuses
  // the next one.
  if (pe_list->kivListSize() >= kiv_names::kMaxPerOwner) {
    return kiv_names::report_full(errhandler, "PE", pe_name, "the design", "PEs");
  }

  vyt::pe* element = new vyt::pe;
  element->set_name(pe_name);
  if (full_form) {
    element->set_category(pe_category);
    element->set_ismem(with_memory ? "1" : "0");
  }
  element->set_type(pe_type);
  element->set_xpos("0");
  element->set_ypos("0");
  if (with_memory) {
    vyt::memory* main_mem = new vyt::memory;
    main_mem->set_name("main_mem");
    element->add_memory_element(main_mem);
  }
  // The wrapper gets its tree element and parent before it enters pe_list, since lookups there
  // read the name straight away.
  pe* made = new pe;
  made->setTreeDS(element);
  made->setParent(this);
  pe_list->append(made);
  _kiv_design->add_pe_element(element);
  // A folder that already exists under this name is left as it is, contents included.
  mkdir((currentPath + "/" + pe_name).c_str(), 0755);
  return KIV_ERROR_NO_ERROR;
}

// The order matters: delPEDep works through the wrapper, its element and its name, so it runs
// while all three are still in place. The tree element is then found again by the copied name, and
// the loop stops at the match because deleting shifts what the index means.
int design::delPE(char* pe_name) {
  pe* target = getPE(pe_name);
  if (target == nullptr) return errhandler->singleError(KIV_ERROR_NOEXIST_PE);
  // pe_name may be the element's own string: keep a copy while it goes.
  const std::string name = pe_name;
  delPEDep(target);
  pe_list->destroy(target);
  bury(target);
  for (int i = 0; vyt::pe* element = _kiv_design->get_pe_idx(i); ++i) {
    if (element->get_name() != nullptr && name == element->get_name()) {
      _kiv_design->del_pe_element(i);
      break;
    }
  }
  // A PE folder that is a link goes as the link.
  kivfs::remove_inside(currentPath, name);
  return KIV_ERROR_NO_ERROR;
}

// Strips a PE of its contents and of references to it, but leaves the PE itself to delPE. Every
// loop here deletes from the collection it reads, so none carries an index across a deletion.
void design::delPEDep(pe* doomed) {
  // Processes (always the first left), memories, connections and ports, by
  // their own names: each deletion may take further processes with it.
  const std::string pe_name = doomed->get_name() ? doomed->get_name() : "";
  kivList<proc>* procs = doomed->getProcList();
  while (procs->kivListSize() > 0) {
    std::string name = procs->first()->get_proc_name() ? procs->first()->get_proc_name() : "";
    // The name is passed from a local copy because the process that owns the original goes away
    // during the call. A refused deletion leaves the loop, which would otherwise retry the same
    // first process forever.
    if (doomed->delProc(&name[0]) != KIV_ERROR_NO_ERROR) break;
  }
  for (vyt::memory* m; (m = doomed->getTreeDS()->get_memory_idx(0)) != nullptr;) {
    std::string name = m->get_name() ? m->get_name() : "";
    if (doomed->delMem(&name[0]) != KIV_ERROR_NO_ERROR) break;
  }
  // Each hit restarts the scan from index 0, since deleting a port changes conn_list and old
  // positions no longer hold. The loop ends after one full pass that finds no connection sent from
  // this PE with a port name.
  for (bool again = true; again;) {
    again = false;
    for (int i = 0; i < conn_list->kivListSize(); ++i) {
      conn* c = conn_list->get(i);
      if (c->get_pe_tx_name() == nullptr || pe_name != c->get_pe_tx_name() ||
          c->get_port_if_name() == nullptr) {
        continue;
      }
      // Deleting the port disconnects the connection and erases it.
      std::string port_name = c->get_port_if_name();
      // When the port cannot be deleted, the connection is taken out directly by PE and port name,
      // so that the rescan does not meet it again.
      if (doomed->deletePort(&port_name[0]) != KIV_ERROR_NO_ERROR) {
        std::string owner = pe_name;
        delConn(&owner[0], &port_name[0]);
        eraseConn(&owner[0], &port_name[0]);
      }
      again = true;
      break;
    }
  }
  // What remains are ports that no connection led to; they are taken from the end of the list.
  kivList<port>* ports = doomed->getPortList();
  while (ports->kivListSize() > 0) {
    if (doomed->deletePort(ports->last()) != KIV_ERROR_NO_ERROR) break;
  }
  cascades::delete_routes_naming(this, pe_name);
  // A bus parked on this PE would keep naming something that is gone, so its parked PE is cleared;
  // the bus itself stays.
  for (int i = 0; vyt::bus* element = _kiv_design->get_bus_idx(i); ++i) {
    if (element->get_parked_pe() != nullptr && pe_name == element->get_parked_pe()) {
      element->set_parked_pe(nullptr);
    }
  }
}

// PEs are asked in list order, so if two run a process of the same name the earlier PE's is
// returned. Code that cares which one it gets must ask the PE, as moveProc does.
proc* design::getProc(char* proc_name) {
  for (int i = 0; i < pe_list->kivListSize(); ++i) {
    if (proc* found = pe_list->get(i)->getProc(proc_name)) return found;
  }
  return nullptr;
}

char* design::getPEofProc(char* proc_name) {
  proc* found = getProc(proc_name);
  return found != nullptr ? found->getParent()->get_name() : nullptr;
}

// Counts first, then fills, so the list can be sized before the first append: the larger of the
// total and MAX_KIVLIST_SIZE. The caller deletes the list.
kivList<char>* design::getAllProcs() {
  int total = 0;
  for (int i = 0; i < pe_list->kivListSize(); ++i) {
    total += pe_list->get(i)->getProcList()->kivListSize();
  }
  // A list built for the caller is never cut.
  kivList<char>* names = new kivList<char>(total > MAX_KIVLIST_SIZE ? total : MAX_KIVLIST_SIZE);
  for (int i = 0; i < pe_list->kivListSize(); ++i) {
    kivList<proc>* procs = pe_list->get(i)->getProcList();
    for (int j = 0; j < procs->kivListSize(); ++j) {
      names->append(copy_string(procs->get(j)->get_proc_name()));
    }
  }
  return names;
}

// Moves by copying: a process of the same name is added to the target, filled from the original,
// given its channels, and only then is the original deleted. A null process name, a move within
// one PE and the name of a memory all return KIV_ERROR_NO_ERROR with nothing changed.
int design::moveProc(char* proc_name, char* source, char* target) {
  pe* from = getPE(source);
  pe* to = getPE(target);
  if (from == nullptr || to == nullptr) return errhandler->singleError(KIV_ERROR_NOEXIST_PE);
  if (from == to || proc_name == nullptr) return KIV_ERROR_NO_ERROR;
  kivList<char>* memories = getAllMems();
  bool is_memory = false;
  for (int i = 0; i < memories->kivListSize(); ++i) {
    is_memory = is_memory || std::strcmp(memories->get(i), proc_name) == 0;
  }
  delete memories;
  if (is_memory) return KIV_ERROR_NO_ERROR;
  proc* moving = from->getProc(proc_name);
  if (moving == nullptr) return errhandler->singleError(KIV_ERROR_NOEXIST_PROC);
  // Every check comes before the first change: a target that runs the name
  // already (the processes would merge) or is full refuses.
  if (to->getProc(proc_name) != nullptr) return errhandler->singleError(KIV_ERROR_EXIST_PROC);
  if (to->getProcList()->kivListSize() >= kiv_names::kMaxPerOwner) {
    return kiv_names::report_full(errhandler, "process", proc_name,
                                  std::string("PE \"") + to->get_name() + "\"", "processes");
  }
  // proc_name may be the moving leaf's own string.
  std::string name = proc_name;
  const int made = to->addProc(&name[0]);
  if (made != KIV_ERROR_NO_ERROR) return made;
  // From here until delProc both PEs run a process of this name, so it is fetched from the target
  // PE; a design-wide lookup could return the original.
  proc* moved = to->getProc(&name[0]);
  moved->getTreeDS()->set_cfiles(moving->getTreeDS()->get_cfiles());
  moved->getTreeDS()->set_hfiles(moving->getTreeDS()->get_hfiles());
  // The sources arrive as regular files: links are copied through.
  // Nothing is written through a link out of the working copy.
  if (kivfs::dir_inside(currentPath, moved->relative_directory())) {
    copydir(moving->directory().c_str(), moved->directory().c_str());
  }
  kivList<interface>* interfaces = moving->getInterfaceList();
  for (int i = 0; i < interfaces->kivListSize(); ++i) {
    interface* from_if = interfaces->get(i);
    moved->addInterface(from_if->getName(), from_if->getType());
    interface* to_if = moved->getInterface(from_if->getName());
    // An interface the new process does not have after addInterface is skipped, as there is
    // nothing to set the values on.
    if (to_if == nullptr) continue;
    for (const char* key : {KIV_SEND_STR, KIV_RECEIVE_STR, KIV_R_STR, KIV_W_STR, KIV_FIFO_CH_NBR,
                            KIV_FIFO_CH_BR, KIV_FIFO_CH_NBW, KIV_FIFO_CH_BW}) {
      to_if->setTypeValue(const_cast<char*>(key), from_if->getTypeValue(const_cast<char*>(key)));
    }
  }
  // Channels move while both processes exist. The deletion comes last because the file lists,
  // folder and interfaces above are read from the original.
  channel_links::move_channels(this, name.c_str(), to);
  from->delProc(&name[0]);
  return KIV_ERROR_NO_ERROR;
}

char* design::getPEofMem(char* mem_name) {
  for (int i = 0; i < pe_list->kivListSize(); ++i) {
    if (pe_list->get(i)->find_memory(mem_name) != nullptr) return pe_list->get(i)->get_name();
  }
  return nullptr;
}

vyt::memory* design::getMem(char* mem_name) {
  for (int i = 0; i < pe_list->kivListSize(); ++i) {
    if (vyt::memory* found = pe_list->get(i)->find_memory(mem_name)) return found;
  }
  return nullptr;
}

kivList<char>* design::getAllMems() { return memories_at(nullptr); }

// A null type gives an empty list. Passed on to memories_at, null would instead mean every memory.
// The text is compared with the memory's location.
kivList<char>* design::getMemList(char* type) {
  return type != nullptr ? memories_at(type) : new kivList<char>;
}

// A null location selects all memories; otherwise the text must match exactly, and a memory
// without a location is left out. Names are gathered in a vector first because the list needs its
// size when it is made.
kivList<char>* design::memories_at(const char* location) {
  std::vector<char*> names;
  for (int i = 0; i < pe_list->kivListSize(); ++i) {
    vyt::pe* element = pe_list->get(i)->getTreeDS();
    for (int j = 0; vyt::memory* m = element->get_memory_idx(j); ++j) {
      if (location == nullptr ||
          (m->get_location() != nullptr && std::strcmp(m->get_location(), location) == 0)) {
        names.push_back(m->get_name());
      }
    }
  }
  // A list built for the caller is never cut.
  const int size = static_cast<int>(names.size());
  kivList<char>* list = new kivList<char>(size > MAX_KIVLIST_SIZE ? size : MAX_KIVLIST_SIZE);
  for (char* name : names) list->append(name);
  return list;
}

namespace {


// A null text equals nothing, not even an empty value, so unset attributes are never renamed.
bool equals(const char* text, const std::string& value) { return text != nullptr && value == text; }

}  // namespace

// Fields holding just the name are compared whole, while address table texts go through
// replace_word, which swaps the name inside a longer text. Only the first sync table and first
// address table of each bus are visited.
void design::rename_txif(char* newname, char* oldname) {
  if (newname == nullptr || oldname == nullptr) return;
  // oldname may be the interface's own stored name.
  const std::string old_name = oldname;
  const std::string new_name = newname;
  cascades::rename_party(this, old_name, new_name);
  for (int t = 0; vyt::tx* tx = _kiv_design->get_tx_idx(t); ++t) {
    for (int i = 0; vyt::txif* txif = tx->get_txif_idx(i); ++i) {
      if (!equals(txif->get_name(), old_name)) continue;
      txif->set_name(new_name.c_str());
      for (int r = 0; vyt::txreq* request = txif->get_txreq_idx(r); ++r) {
        const char* name = request->get_name();
        const char* tail = name != nullptr ? std::strstr(name, "_req_") : nullptr;
        // Keeps the request's ending and replaces what stands before it: renaming "cpu" to "dsp"
        // turns "cpu_req_2" into "dsp_req_2". A request name without "_req_" stays as it is.
        if (tail != nullptr) request->set_name((new_name + tail).c_str());
      }
      // Ends the search in this tx only; the outer loop goes on to the next one.
      break;
    }
  }
  for (int b = 0; vyt::bus* bus = _kiv_design->get_bus_idx(b); ++b) {
    if (vyt::synctable* table = bus->get_synctable_idx(0)) {
      for (int i = 0; vyt::syncentry* entry = table->get_syncentry_idx(i); ++i) {
        if (equals(entry->get_initiator(), old_name)) entry->set_initiator(new_name.c_str());
        if (equals(entry->get_resettor(), old_name)) entry->set_resettor(new_name.c_str());
      }
    }
    if (vyt::addrtable* table = bus->get_addrtable_idx(0)) {
      for (int i = 0; vyt::chp2pentry* entry = table->get_chp2pentry_idx(i); ++i) {
        if (entry->get_pair() != nullptr) {
          entry->set_pair(replace_word(entry->get_pair(), old_name, new_name).c_str());
        }
      }
      for (int i = 0; vyt::chfifoentry* entry = table->get_chfifoentry_idx(i); ++i) {
        if (entry->get_pair() != nullptr) {
          entry->set_pair(replace_word(entry->get_pair(), old_name, new_name).c_str());
        }
      }
      for (int i = 0; vyt::txentry* entry = table->get_txentry_idx(i); ++i) {
        if (entry->get_name() != nullptr) {
          entry->set_name(replace_word(entry->get_name(), old_name, new_name).c_str());
        }
      }
    }
  }
  for (int c = 0; vyt::conn* element = _kiv_design->get_conn_idx(c); ++c) {
    if (equals(element->get_port(), old_name)) element->set_port(new_name.c_str());
  }
}

// Ports and processes are deleted before their PE because they are reached through its lists.
// pe_list is not emptied, so its entries must not be used afterwards. Unlike delPE, this calls no
// cascades and removes no folders.
void design::delete_pe_objects() {
  for (int i = 0; i < pe_list->kivListSize(); ++i) {
    pe* item = pe_list->get(i);
    kivList<port>* ports = item->getPortList();
    for (int j = 0; j < ports->kivListSize(); ++j) delete ports->get(j);
    kivList<proc>* procs = item->getProcList();
    for (int j = 0; j < procs->kivListSize(); ++j) delete procs->get(j);
    delete item;
  }
}
