// The design's buses, connections and transducers: finding, adding,
// connecting, disconnecting and deleting them.
#include <cstring>
#include <string>

#include "bus.h"
#include "conn.h"
#include "design_elements.h"
#include "design_rebuild.h"
#include "kiv_ds_api.h"
#include "names.h"
#include "pe.h"
#include "port.h"
#include "proc.h"
#include "tx.h"

namespace {

// Keeps two views of the design's links in step: tree elements under _kiv_design, which hold the
// data, and API objects in bus_list, conn_list and tx_list, which point at them. Adding a bus or
// transducer checks the arguments, fills a new element, wraps it in an object and enters both.
// Deleting one runs its Dep step while the object is still listed, then retires the object and
// removes the element by name. A connection differs: its element belongs to a port, so addConn
// fills in what is there and delConn empties it again. Lookups rest on this comparison, in which a
// null matches nothing, not even another null.
bool same(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// The port type a role gives; 0 for no role.
unsigned port_type_of(const char* role) {
  // Roles match exactly and by case, so "m" falls through to 0 and addConn refuses it.
  if (same(role, "M")) return KIV_PORT_MASTER;
  if (same(role, "S")) return KIV_PORT_SLAVE;
  if (same(role, "MS")) return KIV_PORT_MS;
  return 0;
}

// MS counts as a master as well, so S is the one valid role that needs no room for an ARBPRIO
// entry.
bool is_master(const char* role) { return same(role, "M") || same(role, "MS"); }

// Entries of one kind a table holds.
template <class Table, class Entry>
int count_of(Table* table, Entry* (Table::*at)(int)) {
  // Relies on the accessor returning null just past the last entry; a null table counts as 0
  // entries.
  int n = 0;
  while (table != nullptr && (table->*at)(n) != nullptr) ++n;
  return n;
}

}  // namespace

// PEs, buses and transducers share one set of names, because addConn finds a port's owner by its
// name alone.
bool design::name_taken(const char* name) {
  char* text = const_cast<char*>(name);
  return getPE(text) != nullptr || getBus(text) != nullptr || getTX(text) != nullptr;
}

// Returns the first match in list order, or null for an unknown or null name. The object stays the
// design's.
bus* design::getBus(char* bus_name) {
  if (bus_name == nullptr) return nullptr;
  for (int i = 0; i < bus_list->kivListSize(); ++i) {
    if (same(bus_list->get(i)->get_name(), bus_name)) return bus_list->get(i);
  }
  return nullptr;
}

kivList<bus>* design::getBusList() { return bus_list; }

// Each refusal comes before the first allocation, so a failed call leaves the tree and bus_list as
// they were. The order of the checks decides the code: a name in use gives KIV_ERROR_EXIST_BUS
// before its spelling is looked at. The category may be null, which is what the two-argument form
// passes.
int design::addBus(char* bus_name, char* bus_category, char* bus_type) {
  if (bus_name == nullptr || bus_name[0] == '\0') return errhandler->singleError(KIV_ERROR_NULL_BUSNAME);
  if (bus_type == nullptr) return errhandler->singleError(KIV_ERROR_NULL_BUSTYPE);
  if (name_taken(bus_name)) return errhandler->singleError(KIV_ERROR_EXIST_BUS);
  if (!kiv_names::is_c_identifier(bus_name)) {
    return kiv_names::report_invalid_name(errhandler, "bus", bus_name);
  }
  if (kiv_names::has_double_quote(bus_type)) return kiv_names::report_quoted_value(errhandler, "type");
  if (kiv_names::has_double_quote(bus_category)) {
    return kiv_names::report_quoted_value(errhandler, "category");
  }
  if (bus_list->kivListSize() >= kiv_names::kMaxPerOwner) {
    return kiv_names::report_full(errhandler, "bus", bus_name, "the design", "buses");
  }
  vyt::bus* element = new vyt::bus;
  element->set_name(bus_name);
  element->set_type(bus_type);
  element->set_category(bus_category);
  element->set_xpos("0");
  element->set_ypos("0");
  // Done before the bus joins the tree: addConn later works on the address and arbitration tables
  // at index 0.
  complete_bus_tables(element);
  _kiv_design->add_bus_element(element);
  bus* made = new bus;
  made->setTreeDS(element);
  made->setParent(this);
  bus_list->append(made);
  return KIV_ERROR_NO_ERROR;
}

int design::addBus(char* bus_name, char* bus_type) { return addBus(bus_name, nullptr, bus_type); }

int design::delBus(char* bus_name) {
  bus* target = getBus(bus_name);
  if (target == nullptr) return errhandler->singleError(KIV_ERROR_NOEXIST_BUS);
  // Copied because the caller may pass text that belongs to the bus itself, such as the result of
  // get_name(), and the name is still needed once the object is retired.
  const std::string name = bus_name;
  delBusDep(target);
  bus_list->destroy(target);
  bury(target);
  // The loop ends at the first match, so i is not used again after the removal has changed the
  // list.
  for (int i = 0; vyt::bus* element = _kiv_design->get_bus_idx(i); ++i) {
    if (same(element->get_name(), name.c_str())) {
      _kiv_design->del_bus_element(i);
      break;
    }
  }
  return KIV_ERROR_NO_ERROR;
}

// Owner name and port name together form the key. A hit does not mean the port is connected, as
// its bus name may still be null; addConn tests that separately.
conn* design::getConn(char* pe_tx_name, char* port_if_name) {
  if (pe_tx_name == nullptr || port_if_name == nullptr) return nullptr;
  for (int i = 0; i < conn_list->kivListSize(); ++i) {
    conn* c = conn_list->get(i);
    if (same(c->get_pe_tx_name(), pe_tx_name) && same(c->get_port_if_name(), port_if_name)) return c;
  }
  return nullptr;
}

kivList<conn>* design::getConnList() { return conn_list; }

// Works in two phases: checks that change nothing, then the writes. A new check belongs before the
// first write, or a refusal would leave a half-made connection.
int design::addConn(char* pe_tx_name, char* port_if_name, char* conn_type, char* bus_name) {
  if (pe_tx_name == nullptr || port_if_name == nullptr || conn_type == nullptr || bus_name == nullptr) {
    return errhandler->singleError(KIV_ERROR_INVALID_ARG);
  }
  const unsigned type = port_type_of(conn_type);
  if (type == 0) return errhandler->singleError(KIV_ERROR_PORT_TYPE_INVALID);
  pe* owner_pe = getPE(pe_tx_name);
  tx* owner_tx = getTX(pe_tx_name);
  bus* on = getBus(bus_name);
  // Runs only when the bus was found; a missing bus is left to the check further down. It looks at
  // the PE even when a transducer has the same name, since the choice between them comes later.
  if (owner_pe != nullptr && same(owner_pe->get_implementation_type(), "synthesis") &&
      same(owner_pe->get_synthesis_tool(), "hlsgen") && on != nullptr && !same(on->get_type(), "HLSP2P")) {
    return errhandler->singleError(KIV_ERROR_HLSGEN_MODULE_MUST_CONNECT2_HLSP2P_BUS);
  }
  conn* earlier = getConn(pe_tx_name, port_if_name);
  // An object without a bus is no obstacle: it is kept and filled in again below.
  if (earlier != nullptr && earlier->get_bus_name() != nullptr) {
    return errhandler->singleError(KIV_ERROR_EXIST_CONN);
  }
  if (on == nullptr) return errhandler->singleError(KIV_ERROR_NOEXIST_BUS);
  if (owner_pe == nullptr && owner_tx == nullptr) return errhandler->singleError(KIV_ERROR_NOEXIST_PE);
  // A name of both is the transducer's.
  if (owner_tx != nullptr) {
    owner_pe = nullptr;
    bool free_interface = false;
    vyt::tx* element = owner_tx->getTreeDS();
    // One interface of that name, or one without a bus, is enough to pass. A name that matches no
    // interface can therefore get through here, and the getPort lookup below then decides.
    for (int i = 0; vyt::txif* txif = element->get_txif_idx(i); ++i) {
      if (same(txif->get_name(), port_if_name) || txif->get_bus() == nullptr) {
        free_interface = true;
        break;
      }
    }
    if (!free_interface) return errhandler->singleError(KIV_ERROR_INVALID_TXPORT);
  }
  port* used = owner_pe != nullptr ? owner_pe->getPort(port_if_name) : owner_tx->getPort(port_if_name);
  if (used == nullptr) return errhandler->singleError(KIV_ERROR_PORT_NOT_FOUND);

  // Every table this connection adds to must take the entries.
  vyt::bus* bus_element = on->getTreeDS();
  vyt::addrtable* table = bus_element->get_addrtable_idx(0);
  vyt::arbitable* arbitration = bus_element->get_arbitable_idx(0);
  const char* full = nullptr;
  const int limit = kiv_names::kMaxPerOwner;
  if (owner_pe != nullptr) {
    // Each process counts as a new entry, even if the table lists it already. With 3 processes and
    // room for 2 more entries, the sum is 1 over the limit and the call is refused.
    const int procs = owner_pe->getProcList()->kivListSize();
    int memories = 0;
    // Internal memories get no bus entry. This filter must stay the same as in the loop that adds
    // the entries, or the check and the writes would disagree.
    for (int i = 0; vyt::memory* m = owner_pe->getTreeDS()->get_memory_idx(i); ++i) {
      if (!same(m->get_location(), KIV_MEM_INTERNAL)) ++memories;
    }
    if (count_of(table, &vyt::addrtable::get_procentry_idx) + procs > limit) full = "PROCENTRY";
    if (count_of(table, &vyt::addrtable::get_mementry_idx) + memories > limit) full = "MEMENTRY";
  }
  // Reading owner_pe is possible here because one of the two owners is set: without a transducer
  // it must be the PE.
  const bool adds_tx_entry = owner_tx != nullptr || same(owner_pe->get_type(), "MEMORY");
  if (adds_tx_entry && count_of(table, &vyt::addrtable::get_txentry_idx) >= limit) full = "TXENTRY";
  // A negative priority is taken to mean that this owner has no ARBPRIO entry yet, so one more
  // would be needed.
  if (is_master(conn_type) && on->get_PE_priority(pe_tx_name) < 0 &&
      count_of(arbitration, &vyt::arbitable::get_arbprio_idx) >= limit) {
    full = "ARBPRIO";
  }
  // When several kinds are full, the message names the last one found, as each test overwrites
  // full.
  if (full != nullptr) {
    return kiv_names::report_refusal(errhandler, std::string("Cannot connect port \"") + port_if_name +
                                                     "\" of \"" + pe_tx_name + "\": " + full +
                                                     " of bus \"" + bus_name + "\" is full");
  }

  conn* made = earlier;
  if (made == nullptr) {
    made = new conn;
    // The object is given the port's own element, not a new one, so the port and the connection
    // see the same bus and role.
    made->setTreeDS(used->_kiv_conn);
    made->setParent(this);
    conn_list->append(made);
  }
  // Written straight to the element, past the checks in conn's setters; the role and the bus were
  // already verified above.
  made->getTreeDS()->set_bus(bus_name);
  made->getTreeDS()->set_perole(conn_type);
  used->set_port_type(type);
  if (owner_pe != nullptr) {
    kivList<proc>* procs = owner_pe->getProcList();
    for (int i = 0; i < procs->kivListSize(); ++i) on->add_proc_entry(procs->get(i)->get_proc_name());
    for (int i = 0; vyt::memory* m = owner_pe->getTreeDS()->get_memory_idx(i); ++i) {
      if (!same(m->get_location(), KIV_MEM_INTERNAL)) {
        on->add_mem_entry(m->get_name(), owner_pe->getMemLow(m->get_name()),
                          owner_pe->getMemHigh(m->get_name()));
      }
    }
  }
  // Comes last, when the bus, the role and the PE's entries are in place.
  addConnDep(made);
  return KIV_ERROR_NO_ERROR;
}

// Disconnects but keeps the port's element, with bus and role set to null, so that addConn can use
// it again. An unknown pair or a null name counts as nothing to do and returns success.
int design::delConn(char* pe_name, char* port_name) {
  conn* target = getConn(pe_name, port_name);
  if (target == nullptr) return KIV_ERROR_NO_ERROR;
  const std::string owner = pe_name;
  const std::string port = port_name;
  delConnDep(target);
  // Searched by name rather than through target, which is not touched again after delConnDep.
  for (int i = 0; vyt::conn* element = _kiv_design->get_conn_idx(i); ++i) {
    if (same(element->get_pe(), owner.c_str()) && same(element->get_port(), port.c_str())) {
      element->set_bus(nullptr);
      element->set_perole(nullptr);
      return KIV_ERROR_NO_ERROR;
    }
  }
  // The object was listed but the tree has no element for it; this code is returned without being
  // reported to errhandler.
  return KIV_ERROR_CONN_NOT_FOUND;
}

// Unlike delConn, removes the element as well as the object, and runs no delConnDep.
int design::eraseConn(char* pe_name, char* port_name) {
  conn* target = getConn(pe_name, port_name);
  if (target == nullptr) return KIV_ERROR_NO_ERROR;
  const std::string owner = pe_name;
  const std::string port = port_name;
  conn_list->destroy(target);
  bury(target);
  for (int i = 0; vyt::conn* element = _kiv_design->get_conn_idx(i); ++i) {
    if (same(element->get_pe(), owner.c_str()) && same(element->get_port(), port.c_str())) {
      _kiv_design->del_conn_element(i);
      return KIV_ERROR_NO_ERROR;
    }
  }
  return KIV_ERROR_CONN_NOT_FOUND;
}

// Compares addresses and never reads through element, so the pointer need not be valid. Null gives
// false.
bool design::holds_conn_element(const vyt::conn* element) {
  for (int i = 0; element != nullptr && _kiv_design->get_conn_idx(i) != nullptr; ++i) {
    if (_kiv_design->get_conn_idx(i) == element) return true;
  }
  return false;
}

tx* design::getTX(char* tx_name) {
  if (tx_name == nullptr) return nullptr;
  for (int i = 0; i < tx_list->kivListSize(); ++i) {
    if (same(tx_list->get(i)->get_tx_name(), tx_name)) return tx_list->get(i);
  }
  return nullptr;
}

kivList<tx>* design::getTXList() { return tx_list; }

// The last argument tells add_tx which overload was called, which decides how interfaces and FIFOs
// are named.
int design::addTX(char* tx_name) { return add_tx(tx_name, 0, 1, 1); }
int design::addTX(char* tx_name, int numports) { return add_tx(tx_name, numports, 1, 2); }
int design::addTX(char* tx_name, int num_of_ports, int num_of_fifos) {
  return add_tx(tx_name, num_of_ports, num_of_fifos, 3);
}

// Zero interfaces or FIFOs are allowed, negative counts are not. The checks end before the first
// allocation, so a refusal leaves nothing behind.
int design::add_tx(char* tx_name, int ports, int fifos, int form) {
  if (tx_name == nullptr || ports < 0 || fifos < 0) return errhandler->singleError(KIV_ERROR_INVALID_ARG);
  if (name_taken(tx_name)) return errhandler->singleError(KIV_ERROR_EXIST_TX);
  if (!kiv_names::is_c_identifier(tx_name)) {
    return kiv_names::report_invalid_name(errhandler, "transducer", tx_name);
  }
  if (tx_list->kivListSize() >= kiv_names::kMaxPerOwner) {
    return kiv_names::report_full(errhandler, "transducer", tx_name, "the design", "transducers");
  }
  const std::string owner = std::string("transducer \"") + tx_name + "\"";
  if (ports > kiv_names::kMaxPerOwner) {
    return kiv_names::report_full(errhandler, "interface", tx_name, owner, "interfaces");
  }
  if (fifos > kiv_names::kMaxPerOwner) {
    return kiv_names::report_full(errhandler, "FIFO", tx_name, owner, "FIFOs");
  }
  const std::string name = tx_name;
  vyt::tx* element = new vyt::tx;
  element->set_name(tx_name);
  for (int i = 0; i < ports; ++i) {
    vyt::txif* txif = new vyt::txif;
    // For a transducer T with 2 interfaces, form 3 gives T_txif0 and T_txif1, while form 2 gives
    // T_if1 and T_if2. FIFOs follow suit: T_txfifo0 and up in form 3, else a plain T_fifo, which
    // stays unique because the other forms make just one.
    const std::string suffix = form == 3 ? "_txif" + std::to_string(i) : "_if" + std::to_string(i + 1);
    txif->set_name((name + suffix).c_str());
    txif->set_arbpolicy("FCFS");
    element->add_txif_element(txif);
  }
  for (int i = 0; i < fifos; ++i) {
    vyt::txfifo* fifo = new vyt::txfifo;
    fifo->set_name((name + (form == 3 ? "_txfifo" + std::to_string(i) : std::string("_fifo"))).c_str());
    fifo->set_size("0");
    fifo->set_partstyle("SPLIT");
    element->add_txfifo_element(fifo);
  }
  tx* made = new tx;
  made->setTreeDS(element);
  made->setParent(this);
  tx_list->append(made);
  _kiv_design->add_tx_element(element);
  return KIV_ERROR_NO_ERROR;
}

int design::delTX(char* tx_name) {
  tx* target = getTX(tx_name);
  if (target == nullptr) return errhandler->singleError(KIV_ERROR_NOEXIST_TX);
  const std::string name = tx_name;
  // Runs while the transducer is still in tx_list and its element still in the tree.
  delTXDep(target);
  tx_list->destroy(target);
  bury(target);
  for (int i = 0; vyt::tx* element = _kiv_design->get_tx_idx(i); ++i) {
    if (same(element->get_name(), name.c_str())) {
      _kiv_design->del_tx_element(i);
      break;
    }
  }
  return KIV_ERROR_NO_ERROR;
}

// Deletes the objects but leaves their pointers in the lists, so nothing may read the lists
// afterwards. A transducer's ports go first, because the list that reaches them comes from the
// transducer.
void design::delete_link_objects() {
  for (int i = 0; i < bus_list->kivListSize(); ++i) delete bus_list->get(i);
  for (int i = 0; i < conn_list->kivListSize(); ++i) delete conn_list->get(i);
  for (int i = 0; i < tx_list->kivListSize(); ++i) {
    tx* item = tx_list->get(i);
    kivList<port>* ports = item->getPortList();
    for (int j = 0; j < ports->kivListSize(); ++j) delete ports->get(j);
    delete item;
  }
}
