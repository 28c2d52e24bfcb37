// Dependency updates of connections, buses and transducers, and what the
// buses keep of PEs, processes and memories.
#include "bus_updates.h"
#include "cascades.h"

#include <cstring>
#include <string>
#include <vector>

#include "api_strings.h"
#include "bus.h"
#include "conn.h"
#include "design_elements.h"
#include "kiv_ds_api.h"
#include "pe.h"
#include "port.h"
#include "proc.h"
#include "tx.h"

namespace {

// Keeps tables that refer to each other by name in step when connections, buses, transducers, PEs,
// processes or memories are made, removed or renamed. The design's connection list is the join:
// functions scan it by owner or bus name, then edit the tables of the buses found. Names are
// copied into strings before deletions, so later steps need no object that may be gone. Comparison
// treats null as equal to nothing, not even another null, so incomplete elements drop out of the
// scans.
bool same(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// Any other role, null included, counts as no master.
bool is_master(const char* role) { return same(role, "M") || same(role, "MS"); }

// The by-name calls take char*, so this drops const without copying. The pointer holds only while
// the string lives unchanged.
char* text(const std::string& s) { return const_cast<char*>(s.c_str()); }


}  // namespace

// The owner and port names must not be null here, as they go straight into std::string. The owner
// is looked up as a transducer first and as a PE only if that fails.
void design::addConnDep(conn* made) {
  const std::string owner = made->get_pe_tx_name();
  const std::string port_name = made->get_port_if_name();
  bus* on = getBus(made->get_bus_name());
  if (on == nullptr) return;
  if (tx* t = getTX(text(owner))) {
    on->setTx(text(owner), text(port_name));
    if (vyt::txif* txif = t->find_txif(port_name.c_str())) txif->set_bus(on->get_name());
  } else if (pe* p = getPE(text(owner))) {
    // A memory PE is entered under its first memory's name instead of the port's. With no memory
    // yet it gets no entry.
    vyt::memory* first = p->getTreeDS()->get_memory_idx(0);
    if (same(p->get_type(), "MEMORY") && first != nullptr) on->setTx(text(owner), first->get_name());
  }
  if (is_master(made->get_conn_type())) on->add_master(owner.c_str());
}

void design::delConnDep(conn* undone) {
  // Without both names nothing can be looked up, so this returns before any table or route is
  // touched.
  if (undone->get_pe_tx_name() == nullptr || undone->get_port_if_name() == nullptr) return;
  const std::string owner = undone->get_pe_tx_name();
  const std::string port_name = undone->get_port_if_name();
  // Routes go first, while the connection still has its bus and role.
  cascades::delete_routes_of_connection(this, undone);
  bus* on = getBus(undone->get_bus_name());
  if (on == nullptr) return;
  const std::string bus_name = on->get_name();
  tx* t = getTX(text(owner));
  // Stays null when a transducer has the name, which also skips the process, memory and channel
  // steps at the end.
  pe* p = t == nullptr ? getPE(text(owner)) : nullptr;
  if (t != nullptr) {
    on->remove_tx_entry(owner.c_str(), port_name.c_str());
    if (vyt::txif* txif = t->find_txif(port_name.c_str())) txif->set_bus(nullptr);
  } else if (p != nullptr && same(p->get_type(), "MEMORY")) {
    // By the owner alone: the PE's memories may be gone already (a deleted
    // PE loses its memories before its connections).
    on->remove_tx_entry(owner.c_str(), nullptr);
  }
  // A master is kept per owner and bus, not per connection. If a PE has two "M" connections on one
  // bus, undoing the first leaves it a master and undoing the second removes it. The undone
  // connection may still be in the list, so it must not count as the other one.
  if (is_master(undone->get_conn_type())) {
    bool other_master = false;
    for (int i = 0; i < conn_list->kivListSize(); ++i) {
      conn* c = conn_list->get(i);
      other_master = other_master || (c != undone && same(c->get_pe_tx_name(), owner.c_str()) &&
                                       same(c->get_bus_name(), bus_name.c_str()) &&
                                       is_master(c->get_conn_type()));
    }
    if (!other_master) on->remove_master(owner.c_str());
  }
  if (p != nullptr) {
    kivList<proc>* procs = p->getProcList();
    for (int i = 0; i < procs->kivListSize(); ++i) on->remove_proc_entry(procs->get(i)->get_proc_name());
    // Internal memories are passed over; one with a null location is treated as external.
    for (int i = 0; vyt::memory* m = p->getTreeDS()->get_memory_idx(i); ++i) {
      if (!same(m->get_location(), KIV_MEM_INTERNAL)) on->remove_mem_entry(m->get_name());
    }
    cascades::delete_channels_of_pe(this, owner);
  }
}

// Lists a PE once per connection, so two connections to the bus give it twice. Owners that are not
// PEs are left out, and a null bus name gives an empty list. The caller deletes the list.
kivList<pe>* design::getConnectedPes(char* busname) {
  std::vector<pe*> found;
  for (int i = 0; busname != nullptr && i < conn_list->kivListSize(); ++i) {
    conn* c = conn_list->get(i);
    if (!same(c->get_bus_name(), busname)) continue;
    if (pe* p = getPE(c->get_pe_tx_name())) found.push_back(p);
  }
  const int n = static_cast<int>(found.size());
  // The larger of the two sizes is used, so a bus with more than MAX_KIVLIST_SIZE matches still
  // has its list sized for all of them.
  kivList<pe>* list = new kivList<pe>(n > MAX_KIVLIST_SIZE ? n : MAX_KIVLIST_SIZE);
  for (pe* p : found) list->append(p);
  return list;
}

void design::delBusDep(bus* doomed) {
  const std::string name = doomed->get_name();
  // Name pairs are gathered before anything is deleted, so the deleting loop relies on no list
  // position or connection pointer that delConn could upset.
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int i = 0; i < conn_list->kivListSize(); ++i) {
    conn* c = conn_list->get(i);
    if (same(c->get_bus_name(), name.c_str()) && c->get_pe_tx_name() && c->get_port_if_name()) {
      pairs.emplace_back(c->get_pe_tx_name(), c->get_port_if_name());
    }
  }
  for (auto& pair : pairs) delConn(text(pair.first), text(pair.second));
  cascades::delete_routes_naming(this, name);
}

void design::delTXDep(tx* doomed) {
  const std::string name = doomed->get_tx_name();
  // Each deletion can shift the list, so the scan restarts from the front after one and ends when
  // a full pass finds no match. This needs every round to take its connection out of the list.
  for (bool again = true; again;) {
    again = false;
    for (int i = 0; i < conn_list->kivListSize(); ++i) {
      conn* c = conn_list->get(i);
      if (!same(c->get_pe_tx_name(), name.c_str()) || c->get_port_if_name() == nullptr) continue;
      // Deleting the port disconnects and erases its connection first.
      const std::string port_name = c->get_port_if_name();
      // If the port cannot be deleted, the connection is undone and erased directly; otherwise the
      // next pass would find it again.
      if (doomed->deletePort(text(port_name)) != KIV_ERROR_NO_ERROR) {
        delConn(text(name), text(port_name));
        eraseConn(text(name), text(port_name));
      }
      again = true;
      break;
    }
  }
  // Ports never connected go too: their CONN elements name the transducer.
  kivList<port>* ports = doomed->getPortList();
  while (ports->kivListSize() > 0) {
    // A refused deletion leaves the same port last, so going on would loop forever.
    if (doomed->deletePort(ports->last()) != KIV_ERROR_NO_ERROR) break;
  }
  cascades::delete_routes_naming(this, name);
}

namespace bus_updates {

void rename_pe(design* d, const char* old_name, const char* new_name) {
  kivList<conn>* conns = d->getConnList();
  for (int i = 0; i < conns->kivListSize(); ++i) {
    if (same(conns->get(i)->get_pe_tx_name(), old_name)) conns->get(i)->getTreeDS()->set_pe(new_name);
  }
  kivList<bus>* buses = d->getBusList();
  for (int b = 0; b < buses->kivListSize(); ++b) {
    // Every bus is searched, connected to the PE or not, and a bus without an arbitration table is
    // skipped.
    vyt::arbitable* table = buses->get(b)->getTreeDS()->get_arbitable_idx(0);
    for (int i = 0; table != nullptr && table->get_arbprio_idx(i) != nullptr; ++i) {
      if (same(table->get_arbprio_idx(i)->get_pename(), old_name)) {
        table->get_arbprio_idx(i)->set_pename(new_name);
      }
    }
  }
}

void add_proc(pe* owner, const char* proc_name) {
  design* d = owner->getParent();
  kivList<bus>* buses = d->getBusList();
  for (int b = 0; b < buses->kivListSize(); ++b) {
    kivList<pe>* connected = d->getConnectedPes(buses->get(b)->get_name());
    // The list may hold the PE several times; asking only whether it is there keeps this to one
    // entry per bus.
    if (connected->exists(owner)) buses->get(b)->add_proc_entry(proc_name);
    delete connected;
  }
}

char* bus_of_pe(pe* owner) {
  design* d = owner != nullptr ? owner->getParent() : nullptr;
  if (d == nullptr) return nullptr;
  kivList<conn>* conns = d->getConnList();
  for (int i = 0; i < conns->kivListSize(); ++i) {
    // The first matching connection decides, even if its bus name is null; later ones are not
    // tried.
    if (same(conns->get(i)->get_pe_tx_name(), owner->get_name())) return conns->get(i)->get_bus_name();
  }
  return nullptr;
}

void add_memory_entry(pe* owner, vyt::memory* memory) {
  bus* on = owner->getParent()->getBus(bus_of_pe(owner));
  // An entry already there keeps its old addresses; place_memory_entries is the call that updates
  // a range.
  if (on == nullptr || on->has_mem_entry(memory->get_name())) return;
  on->add_mem_entry(memory->get_name(), memory->get_lowaddr(), memory->get_highaddr());
}

void remove_memory_entry(pe* owner, const char* mem_name) {
  if (bus* on = owner->getParent()->getBus(bus_of_pe(owner))) on->remove_mem_entry(mem_name);
}

// The bus of every connection of the PE, once per connection: connecting
// enters the PE's external memories on each of them.
static std::vector<bus*> buses_of_connections(pe* owner) {
  std::vector<bus*> found;
  design* d = owner->getParent();
  kivList<conn>* conns = d->getConnList();
  for (int i = 0; i < conns->kivListSize(); ++i) {
    if (!same(conns->get(i)->get_pe_tx_name(), owner->get_name())) continue;
    if (bus* on = d->getBus(conns->get(i)->get_bus_name())) found.push_back(on);
  }
  return found;
}

void remove_deleted_memory_entries(pe* owner, const char* mem_name) {
  for (bus* on : buses_of_connections(owner)) on->remove_mem_entry(mem_name);
}

// Reads the range from the memory itself, so its new addresses must be set before this call.
void place_memory_entries(pe* owner, vyt::memory* memory) {
  for (bus* on : buses_of_connections(owner)) {
    on->place_mem_entries(memory->get_name(), memory->get_lowaddr(), memory->get_highaddr());
  }
}

void rename_memory(pe* owner, const char* old_name, const char* new_name) {
  for (bus* on : buses_of_connections(owner)) on->rename_mem_entry(old_name, new_name);
  // The new name is read from the PE's tree, not passed on, so the memory must already be renamed
  // there; otherwise the entry would get its old name back.
  retarget_memory_tx_entries(owner, old_name);
}

void retarget_memory_tx_entries(pe* owner, const char* old_name) {
  design* d = owner->getParent();
  if (d == nullptr || owner->get_name() == nullptr || old_name == nullptr) return;
  // Entries are named by PE and memory with one space between. For PE "P", old name "m0" and first
  // memory now "m1", "P m0" becomes "P m1".
  const std::string entry_name = std::string(owner->get_name()) + " " + old_name;
  vyt::memory* first = owner->getTreeDS()->get_memory_idx(0);
  // Empty stands for no usable first memory. A real entry name has at least the space, so the two
  // cannot be confused.
  const std::string renamed =
      first != nullptr && first->get_name() != nullptr ? std::string(owner->get_name()) + " " + first->get_name() : "";
  kivList<bus>* buses = d->getBusList();
  for (int b = 0; b < buses->kivListSize(); ++b) {
    vyt::addrtable* table = buses->get(b)->getTreeDS()->get_addrtable_idx(0);
    // The index moves on only when the entry stays; after a removal the next entry is looked for
    // at the same place.
    for (int i = 0; table != nullptr && table->get_txentry_idx(i) != nullptr;) {
      vyt::txentry* entry = table->get_txentry_idx(i);
      if (!same(entry->get_name(), entry_name.c_str())) {
        ++i;
      } else if (renamed.empty()) {
        table->del_txentry_element(i);
      } else {
        entry->set_name(renamed.c_str());
        ++i;
      }
    }
  }
}

void rename_proc(design* d, const char* old_name, const char* new_name) {
  cascades::rename_party(d, old_name, new_name);
  vyt::design* tree = d->getTreeDS();
  for (int t = 0; vyt::tx* element = tree->get_tx_idx(t); ++t) {
    for (int i = 0; vyt::txif* txif = element->get_txif_idx(i); ++i) {
      for (int r = 0; vyt::txreq* request = txif->get_txreq_idx(r); ++r) {
        const char* name = request->get_name();
        const char* at = name != nullptr ? std::strstr(name, old_name) : nullptr;
        if (at == nullptr) continue;
        // Built in a separate string because at points into the name that set_name replaces.
        // Renaming "p1" to "q" turns "x_p1_y" into "x_q_y".
        std::string renamed = std::string(name, at) + new_name + (at + std::strlen(old_name));
        request->set_name(renamed.c_str());
        if (same(request->get_srcprocs(), old_name)) {
          request->set_srcprocs(new_name);
        } else if (same(request->get_destprocs(), old_name)) {
          request->set_destprocs(new_name);
        }
      }
    }
  }
  kivList<bus>* buses = d->getBusList();
  for (int b = 0; b < buses->kivListSize(); ++b) {
    vyt::bus* element = buses->get(b)->getTreeDS();
    if (vyt::synctable* table = element->get_synctable_idx(0)) {
      for (int i = 0; vyt::syncentry* entry = table->get_syncentry_idx(i); ++i) {
        // The three fields are tested separately, since one process may stand in more than one of
        // them.
        if (same(entry->get_flaglocation(), old_name)) entry->set_flaglocation(new_name);
        if (same(entry->get_resettor(), old_name)) entry->set_resettor(new_name);
        if (same(entry->get_initiator(), old_name)) entry->set_initiator(new_name);
      }
    }
    if (vyt::addrtable* table = element->get_addrtable_idx(0)) {
      for (int i = 0; vyt::procentry* entry = table->get_procentry_idx(i); ++i) {
        if (same(entry->get_name(), old_name)) entry->set_name(new_name);
      }
      for (int i = 0; vyt::chp2pentry* entry = table->get_chp2pentry_idx(i); ++i) {
        // A pair can hold more than the renamed process, so only the matching word is replaced and
        // the rest is kept.
        if (entry->get_pair()) entry->set_pair(replace_word(entry->get_pair(), old_name, new_name).c_str());
      }
      for (int i = 0; vyt::chfifoentry* entry = table->get_chfifoentry_idx(i); ++i) {
        if (entry->get_pair()) entry->set_pair(replace_word(entry->get_pair(), old_name, new_name).c_str());
      }
    }
  }
}

}  // namespace bus_updates
