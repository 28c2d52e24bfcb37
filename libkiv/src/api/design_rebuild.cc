// The design's objects rebuilt from a tree read from a design file. A tree
// the objects cannot stand for (a connection without owner, an unknown
// role, a port twice, names the API refuses, more elements than its lists
// hold) is refused as a whole before anything is built.
#include "design_rebuild.h"

#include <cstring>
#include <string>

#include "addr_space.h"
#include "api_strings.h"
#include "bus.h"
#include "chfifo.h"
#include "chmem.h"
#include "chp2p.h"
#include "conn.h"
#include "design_elements.h"
#include "interface.h"
#include "kiv_ds_api.h"
#include "names.h"
#include "pe.h"
#include "port.h"
#include "proc.h"
#include "route.h"
#include "tx.h"
#include "utils.h"

namespace {

// Checks a design tree and then switches the design over to it. The checks hand back text, an
// empty string meaning no problem, and unrepresentable returns the first problem found among the
// PEs, then the connections, then the counts. adopt_tree buries the old objects, deletes the old
// tree, completes the bus tables and has rebuild_objects walk the new tree. It repeats none of the
// checks, so unrepresentable has to pass first: the rebuild relies on owners that can be found and
// on lists with enough room.
std::string quoted(const char* text) { return std::string("\"") + (text != nullptr ? text : "") + "\""; }

// Null equals nothing here, not even another null, so an element without a name never matches a
// lookup.
bool same(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }

// The number of children an element reaches through its idx operation.
template <class Parent, class Child>
int count_of(Parent* parent, Child* (Parent::*idx)(int)) {
  // Asks for index 0, 1, 2 and so on until the operation returns null, so three children give n =
  // 3. A null parent counts as 0, which lets rebuild_objects pass a table without testing it.
  int n = 0;
  while (parent != nullptr && (parent->*idx)(n) != nullptr) ++n;
  return n;
}

// "" when the process name can be a directory and an identifier.
// "" when the process name can be a directory and an identifier and every
// C file and header name is a plain file name (none climbs out of the
// source tree or means something to make or a shell).
std::string process_problem(vyt::leaf* leaf, vyt::pe* owner) {
  const std::string what = "LEAF " + quoted(leaf->get_name()) + " of PE " + quoted(owner->get_name());
  if (!kiv_names::is_c_identifier(leaf->get_name())) return what + ": the name is not a C identifier";
  const std::pair<const char*, const char*> lists[] = {{"cfiles", leaf->get_cfiles()},
                                                       {"hfiles", leaf->get_hfiles()}};
  for (const auto& list : lists) {
    for (const std::string& name : split_blanks(list.second)) {
      if (!is_plain_file_name(name)) {
        return what + ", attribute " + list.first + ": " + quoted(name.c_str()) +
               " is not a plain file name";
      }
    }
  }
  return "";
}

std::string pe_problem(vyt::pe* element, int max_processes) {
  if (!kiv_names::is_c_identifier(element->get_name())) {
    return "PE " + quoted(element->get_name()) + ": the name is not a C identifier";
  }
  // Leaves directly under the PE and those one level down in its hier elements are counted
  // together, because rebuild_objects puts both into the PE's one process list. With 3 direct
  // leaves and two hier elements of 2 leaves each it reaches 7.
  int processes = 0;
  for (int i = 0; vyt::leaf* leaf = element->get_leaf_idx(i); ++i, ++processes) {
    const std::string problem = process_problem(leaf, element);
    if (!problem.empty()) return problem;
  }
  for (int i = 0; vyt::hier* hier = element->get_hier_idx(i); ++i) {
    for (int j = 0; vyt::leaf* leaf = hier->get_leaf_idx(j); ++j, ++processes) {
      const std::string problem = process_problem(leaf, element);
      if (!problem.empty()) return problem;
    }
  }
  // Exactly max_processes still passes. The limit is tested after the walk, so a bad process name
  // is reported before an excess.
  if (processes > max_processes) {
    return "PE " + quoted(element->get_name()) + ": more than " + std::to_string(max_processes) +
           " processes";
  }
  return "";
}

bool names_pe(vyt::design* tree, const char* name) {
  for (int i = 0; vyt::pe* element = tree->get_pe_idx(i); ++i) {
    if (same(element->get_name(), name)) return true;
  }
  return false;
}

bool names_tx(vyt::design* tree, const char* name) {
  for (int i = 0; vyt::tx* element = tree->get_tx_idx(i); ++i) {
    if (same(element->get_name(), name)) return true;
  }
  return false;
}

std::string conn_problem(vyt::design* tree, int index) {
  vyt::conn* element = tree->get_conn_idx(index);
  const std::string what = "CONN of " + quoted(element->get_pe()) + " port " + quoted(element->get_port());
  // rebuild_objects takes an owner that is not a PE for a transducer and adds the port to it
  // without testing for null, so a name found among neither has to be refused here.
  if (!names_pe(tree, element->get_pe()) && !names_tx(tree, element->get_pe())) {
    return what + ": the owner is neither a PE nor a transducer";
  }
  const char* role = element->get_perole();
  // An absent role passes: port_type_of turns it into a master port.
  if (role != nullptr && !same(role, "M") && !same(role, "S") && !same(role, "MS")) {
    return what + ": the role " + quoted(role) + " is not M, S or MS";
  }
  // Looks only at earlier connections, so of two with the same owner and port the second is
  // reported. The same port name under different owners is no clash.
  for (int i = 0; i < index; ++i) {
    vyt::conn* earlier = tree->get_conn_idx(i);
    if (same(earlier->get_pe(), element->get_pe()) && same(earlier->get_port(), element->get_port())) {
      return what + ": the owner has a port of that name already";
    }
  }
  return "";
}

std::string too_many(const char* tag, int count, int capacity) {
  if (count <= capacity) return "";
  return std::string(tag) + ": more than " + std::to_string(capacity) + " elements";
}

// One object per element of a kind the design holds directly, in tree order.
template <class Object, class Element>
void rebuild_kind(design* owner, vyt::design* tree, Element* (vyt::design::*idx)(int),
                  kivList<Object>* list) {
  // The object is handed the tree's own element, not a copy, so it depends on the tree staying
  // alive. Room in the list is settled beforehand by unrepresentable.
  for (int i = 0; Element* element = (tree->*idx)(i); ++i) {
    Object* made = new Object;
    made->setParent(owner);
    made->setTreeDS(element);
    list->append(made);
  }
}

unsigned port_type_of(const char* role) {
  if (same(role, "S")) return KIV_PORT_SLAVE;
  if (same(role, "MS")) return KIV_PORT_MS;
  return KIV_PORT_MASTER;
}

}  // namespace

void complete_bus_tables(vyt::bus* element) {
  if (element->get_synctable_idx(0) == nullptr) element->add_synctable_element(new vyt::synctable);
  if (element->get_pkttable_idx(0) == nullptr) element->add_pkttable_element(new vyt::pkttable);
  if (element->get_arbitable_idx(0) == nullptr) {
    vyt::arbitable* arbitration = new vyt::arbitable;
    arbitration->set_policy("FCFS");
    element->add_arbitable_element(arbitration);
  }
  if (element->get_addrtable_idx(0) == nullptr) element->add_addrtable_element(new vyt::addrtable);
}

std::string design::unrepresentable(vyt::design* tree) {
  for (int i = 0; vyt::pe* element = tree->get_pe_idx(i); ++i) {
    const std::string problem = pe_problem(element, kiv_names::kMaxPerOwner);
    if (!problem.empty()) return problem;
  }
  for (int i = 0; tree->get_conn_idx(i) != nullptr; ++i) {
    const std::string problem = conn_problem(tree, i);
    if (!problem.empty()) return problem;
  }
  // All eight counts are taken before the first is looked at. The capacities are those of the
  // lists in use now; they hold for the rebuild too, because bury_list replaces each list by a new
  // one of the same capacity.
  const std::string counts[] = {
      too_many("PE", count_of(tree, &vyt::design::get_pe_idx), pe_list->capacity()),
      too_many("BUS", count_of(tree, &vyt::design::get_bus_idx), bus_list->capacity()),
      too_many("CONN", count_of(tree, &vyt::design::get_conn_idx), conn_list->capacity()),
      too_many("TX", count_of(tree, &vyt::design::get_tx_idx), tx_list->capacity()),
      too_many("CHP2P", count_of(tree, &vyt::design::get_chp2p_idx), chp2p_list->capacity()),
      too_many("CHFIFO", count_of(tree, &vyt::design::get_chfifo_idx), chfifo_list->capacity()),
      too_many("CHMEM", count_of(tree, &vyt::design::get_chmem_idx), chmem_list->capacity()),
      too_many("ROUTE", count_of(tree, &vyt::design::get_route_idx), route_list->capacity()),
  };
  for (const std::string& problem : counts) {
    if (!problem.empty()) return problem;
  }
  return "";
}

void design::adopt_tree(vyt::design* tree) {
  // Scripts may hold the objects and lists of the tree that goes.
  bury_objects();
  // The old objects point into the old tree, so it goes only after they are buried. The design
  // owns the new tree from here on and deletes it at the next adoption or when it is retired.
  delete _kiv_design;
  _kiv_design = tree;
  for (int i = 0; vyt::bus* element = tree->get_bus_idx(i); ++i) complete_bus_tables(element);
  rebuild_objects();
}

// Expects _kiv_design to hold the checked tree and the lists to be empty, and appends in tree
// order. PEs and transducers come before connections, because each connection looks its owner up
// by name through getPE and getTX.
void design::rebuild_objects() {
  vyt::design* tree = _kiv_design;
  for (int i = 0; vyt::pe* element = tree->get_pe_idx(i); ++i) {
    pe* made = new pe;
    made->setParent(this);
    made->setTreeDS(element);
    // Shared by the direct leaves and the leaves in hier elements, so the grouping does not show
    // in the PE's process list: direct ones come first, then those of each hier element in turn.
    auto add_process = [made](vyt::leaf* leaf) {
      proc* process = new proc;
      process->setParent(made);
      process->setTreeDS(leaf);
      for (int j = 0; vyt::interface* face = leaf->get_interface_idx(j); ++j) {
        interface* object = new interface;
        object->setTreeDS(face);
        object->setParent(process);
        process->getInterfaceList()->append(object);
      }
      made->addProc(process);
    };
    for (int j = 0; vyt::leaf* leaf = element->get_leaf_idx(j); ++j) add_process(leaf);
    for (int j = 0; vyt::hier* hier = element->get_hier_idx(j); ++j) {
      for (int k = 0; vyt::leaf* leaf = hier->get_leaf_idx(k); ++k) add_process(leaf);
    }
    pe_list->append(made);
  }
  for (int i = 0; vyt::bus* element = tree->get_bus_idx(i); ++i) {
    bus* made = new bus;
    made->setParent(this);
    made->setTreeDS(element);
    // The entries of a loaded table hold placeholder ranges in the bus's
    // address space, as the API's own additions do.
    vyt::addrtable* table = element->get_addrtable_idx(0);
    // One range per entry of either kind: 2 txentry and 3 chp2pentry elements lead to 5
    // setUsedAddr calls.
    const int placeholders = count_of(table, &vyt::addrtable::get_txentry_idx) +
                             count_of(table, &vyt::addrtable::get_chp2pentry_idx);
    for (int j = 0; j < placeholders; ++j) {
      range placeholder;
      made->setUsedAddr(&placeholder);
    }
    bus_list->append(made);
  }
  rebuild_kind(this, tree, &vyt::design::get_tx_idx, tx_list);
  for (int i = 0; vyt::conn* element = tree->get_conn_idx(i); ++i) {
    pe* owner_pe = getPE(element->get_pe());
    tx* owner_tx = owner_pe == nullptr ? getTX(element->get_pe()) : nullptr;
    port* made = new port(element->get_port(), owner_pe != nullptr ? KIV_COMPONENT_PE : KIV_COMPONENT_TX,
                          owner_pe, owner_tx, port_type_of(element->get_perole()), KIV_PORTDIR_INOUT);
    // The port comes with a connection element of its own. It is replaced by the tree's element,
    // so the port and the conn object made below are both given the same vyt::conn.
    delete made->_kiv_conn;
    made->_kiv_conn = element;
    if (owner_pe != nullptr) owner_pe->addPort(made); else owner_tx->addPort(made);
    conn* connection = new conn;
    connection->setParent(this);
    connection->setTreeDS(element);
    conn_list->append(connection);
  }
  rebuild_kind(this, tree, &vyt::design::get_chp2p_idx, chp2p_list);
  rebuild_kind(this, tree, &vyt::design::get_chfifo_idx, chfifo_list);
  rebuild_kind(this, tree, &vyt::design::get_chmem_idx, chmem_list);
  rebuild_kind(this, tree, &vyt::design::get_route_idx, route_list);
}
