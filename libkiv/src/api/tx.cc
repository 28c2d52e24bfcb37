/*
 * Edits one transducer of a design by changing its element in the design tree and the port objects
 * kept beside it. Getters read the element directly, while renaming, partitioning and port changes
 * also go through the parent design, whose connections, routes, buses and channels refer to the
 * transducer by name. An object therefore needs setTreeDS and setParent before those operations
 * take effect. A port is spread over three places, its object in port_list, a connection element
 * in the design and an interface in the transducer, and addPort and deletePort keep them in step.
 */
#include "tx.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "api_strings.h"
#include "canvas_position.h"
#include "bus.h"
#include "conn.h"
#include "design_elements.h"
#include "kiv_constants.h"
#include "kiv_ds_api.h"
#include "kiv_errors.h"
#include "names.h"
#include "partn.h"
#include "port.h"

namespace {

// A null on either side never matches, not even another null, so unnamed elements are passed over
// in searches.
bool same(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// Null or text without leading digits counts as 0, and reading stops at the first character that
// is no digit: "64 x" gives 64.
int decimal(const char* text) { return text != nullptr ? std::atoi(text) : 0; }


// The tree returns null past its last element, which ends this scan and the similar ones below.
// With duplicate names the first route wins.
vyt::route* route_named(vyt::design* tree, const std::string& name) {
  for (int i = 0; vyt::route* route = tree->get_route_idx(i); ++i) {
    if (same(route->get_name(), name.c_str())) return route;
  }
  return nullptr;
}

// The channels (point-to-point, FIFO, memory, in tree order) whose first
// route passes the transducer.
std::vector<std::string> channels_through(vyt::design* tree, const char* tx_name) {
  std::vector<std::string> found;
  auto consider = [&](const char* channel, const char* routes) {
    std::vector<std::string> names = split_blanks(routes);
    // A channel without routes has no names[0] to look up, so it is passed over here.
    if (channel == nullptr || names.empty()) return;
    // Only the first route decides: with routes "r1 r2", a transducer that lies on r2 alone does
    // not get this channel.
    vyt::route* first = route_named(tree, names[0]);
    if (first != nullptr && stringPresent(first->get_txs(), tx_name)) found.push_back(channel);
  };
  for (int i = 0; vyt::chp2p* ch = tree->get_chp2p_idx(i); ++i) consider(ch->get_name(), ch->get_routes());
  for (int i = 0; vyt::chfifo* ch = tree->get_chfifo_idx(i); ++i) consider(ch->get_name(), ch->get_route());
  for (int i = 0; vyt::chmem* ch = tree->get_chmem_idx(i); ++i) consider(ch->get_name(), ch->get_routes());
  return found;
}

}  // namespace

tx::tx() : parent(nullptr), port_list(new kivList<port>(kiv_names::kMaxPerOwner)), _kiv_tx(nullptr) {}

tx::~tx() {
  delete port_list;
  parent = nullptr;
  _kiv_tx = nullptr;
}

design* tx::getParent() { return parent; }
void tx::setParent(design* d) { parent = d; }
vyt::tx* tx::getTreeDS() { return _kiv_tx; }
void tx::setTreeDS(vyt::tx* element) { _kiv_tx = element; }

// Returns what the design's error handler makes of the code, or the code itself when there is no
// design.
int tx::report(int code) { return parent != nullptr ? parent->errhandler->singleError(code) : code; }

char* tx::get_tx_name() { return _kiv_tx != nullptr ? _kiv_tx->get_name() : nullptr; }

// Changes whatever refers to the old name first, then the element, then its interfaces and ports.
// The steps depend on this order, because the bus entries are recognised through interface names
// that are still the old ones.
void tx::set_tx_name(char* new_name) {
  if (_kiv_tx == nullptr || new_name == nullptr || new_name[0] == '\0') return;
  const std::string old_name = _kiv_tx->get_name() != nullptr ? _kiv_tx->get_name() : "";
  if (old_name == new_name) return;
  if (!kiv_names::is_c_identifier(new_name)) {
    kiv_names::report_invalid_name(parent != nullptr ? parent->errhandler : nullptr, "transducer",
                                   new_name);
    return;
  }
  // Without a design there are no references to follow, so only the element's name changes;
  // interfaces keep their names.
  if (parent == nullptr) {
    _kiv_tx->set_name(new_name);
    return;
  }
  // The transducer's own current name never gets here, since an equal name has returned above;
  // otherwise it could be reported as taken.
  if (parent->name_taken(new_name)) {
    report(KIV_ERROR_EXIST_TX);
    return;
  }
  const std::string name = new_name;
  // Connections and the CONN elements of ports never connected.
  kivList<conn>* conns = parent->getConnList();
  for (int i = 0; i < conns->kivListSize(); ++i) {
    if (same(conns->get(i)->get_pe_tx_name(), old_name.c_str())) {
      conns->get(i)->getTreeDS()->set_pe(name.c_str());
    }
  }
  for (int i = 0; i < port_list->kivListSize(); ++i) {
    port_list->get(i)->_kiv_conn->set_pe(name.c_str());
  }
  vyt::design* tree = parent->getTreeDS();
  for (int i = 0; vyt::route* route = tree->get_route_idx(i); ++i) {
    // replace_word gets the whole list of transducers on the route, and the result is stored back
    // as one string.
    if (route->get_txs() != nullptr) route->set_txs(replace_word(route->get_txs(), old_name, name).c_str());
  }
  kivList<bus>* buses = parent->getBusList();
  for (int b = 0; b < buses->kivListSize(); ++b) {
    bus* on = buses->get(b);
    vyt::bus* element = on->getTreeDS();
    if (element == nullptr) continue;
    if (vyt::addrtable* table = element->get_addrtable_idx(0)) {
      for (int i = 0; vyt::txentry* entry = table->get_txentry_idx(i); ++i) {
        std::vector<std::string> words = split_blanks(entry->get_name());
        // An entry counts as this transducer's only if it is exactly two words, its name and one
        // of its interfaces. find_txif still sees the old interface names here, so this must run
        // before the interfaces are renamed. With "tx0 tx0_1" and new name "dma" the entry becomes
        // "dma tx0_1"; the second word is not touched here.
        if (words.size() == 2 && words[0] == old_name && find_txif(words[1].c_str()) != nullptr) {
          entry->set_name((name + " " + words[1]).c_str());
        }
      }
    }
    if (vyt::arbitable* table = element->get_arbitable_idx(0)) {
      for (int i = 0; vyt::arbprio* entry = table->get_arbprio_idx(i); ++i) {
        // Arbitration entries carry the bare name without an interface, so a plain comparison is
        // enough.
        if (same(entry->get_pename(), old_name.c_str())) entry->set_pename(name.c_str());
      }
    }
  }
  _kiv_tx->set_name(name.c_str());
  // Interfaces <old>_<tail> become <new>_<tail>, their ports with them; a
  // name without "_" stays.
  for (int i = 0; vyt::txif* txif = _kiv_tx->get_txif_idx(i); ++i) {
    const char* if_name = txif->get_name();
    const char* tail = if_name != nullptr ? std::strrchr(if_name, '_') : nullptr;
    if (tail == nullptr) continue;
    // if_name and tail point into text obtained from the interface, so both full names are built
    // before anything is renamed. The tail keeps its underscore: "tx0_1" with new name "dma" gives
    // tail "_1" and "dma_1".
    const std::string old_if = if_name;
    std::string new_if = name + tail;
    if (port* p = getPort(const_cast<char*>(old_if.c_str()))) p->set_port_name(&new_if[0]);
    parent->rename_txif(&new_if[0], const_cast<char*>(old_if.c_str()));
  }
}

// The text lives in a static buffer shared by all transducers, so a caller must neither free nor
// change it. generate_new_port_name builds on it.
char* tx::get_tx_type() {
  static char type[] = "KIVTX";
  return type;
}
void tx::set_tx_type(char*) {}
char* tx::get_db_category() {
  static char category[] = "TX";
  return category;
}
char* tx::get_db_component() {
  static char component[] = "CE";
  return component;
}

int tx::set_xy(int x, int y) { return canvas_position::set_xy(_kiv_tx, x, y); }
int tx::set_xpos(int x) { return canvas_position::set_x(_kiv_tx, x); }
int tx::set_ypos(int y) { return canvas_position::set_y(_kiv_tx, y); }
int tx::get_xy(int* x, int* y) { return canvas_position::get_xy(_kiv_tx, parent != nullptr ? parent->errhandler : nullptr, x, y); }
int tx::get_xpos() { return canvas_position::get_x(_kiv_tx); }
int tx::get_ypos() { return canvas_position::get_y(_kiv_tx); }

vyt::txfifo* tx::first_fifo() { return _kiv_tx != nullptr ? _kiv_tx->get_txfifo_idx(0) : nullptr; }

// Partitions keep their sizes, so afterwards they need not add up to the FIFO size;
// recalculate_fifo_size works the other way round.
int tx::set_fifo_size(int size) {
  if (_kiv_tx == nullptr) return KIV_ERROR_INVALID_ARG;
  for (int i = 0; vyt::txfifo* fifo = _kiv_tx->get_txfifo_idx(i); ++i) {
    fifo->set_size(std::to_string(size).c_str());
  }
  return KIV_ERROR_NO_ERROR;
}

int tx::get_fifo_size() { return first_fifo() != nullptr ? decimal(first_fifo()->get_size()) : 0; }
char* tx::getFifoStyle() { return first_fifo() != nullptr ? first_fifo()->get_partstyle() : nullptr; }

int tx::setFifoStyle(char* style) {
  if (first_fifo() == nullptr) return KIV_ERROR_INVALID_ARG;
  if (kiv_names::has_double_quote(style)) {
    return kiv_names::report_quoted_value(parent != nullptr ? parent->errhandler : nullptr, "partstyle");
  }
  first_fifo()->set_partstyle(style);
  return KIV_ERROR_NO_ERROR;
}

int tx::set_pkt_sched_policy(char* policy) {
  if (_kiv_tx == nullptr) return KIV_ERROR_INVALID_ARG;
  if (kiv_names::has_double_quote(policy)) {
    return kiv_names::report_quoted_value(parent != nullptr ? parent->errhandler : nullptr, "arbpolicy");
  }
  // The interfaces present now all get the policy. A port added later starts with "FCFS" if its
  // interface is new, while get_pkt_sched_policy goes on answering for the first interface only.
  for (int i = 0; vyt::txif* txif = _kiv_tx->get_txif_idx(i); ++i) txif->set_arbpolicy(policy);
  return KIV_ERROR_NO_ERROR;
}

char* tx::get_pkt_sched_policy() {
  vyt::txif* first = _kiv_tx != nullptr ? _kiv_tx->get_txif_idx(0) : nullptr;
  return first != nullptr ? first->get_arbpolicy() : nullptr;
}

// The divisor is the number of routes through the transducer, but partitions are made per channel.
// A FIFO of 128 with 4 routes and 3 channels gets three partitions of 32, together 96.
int tx::set_fifo_partitioned() {
  if (_kiv_tx == nullptr || parent == nullptr) return KIV_ERROR_INVALID_ARG;
  vyt::design* tree = parent->getTreeDS();
  const char* name = _kiv_tx->get_name();
  int routes = 0;
  for (int i = 0; vyt::route* route = tree->get_route_idx(i); ++i) {
    if (stringPresent(route->get_txs(), name)) ++routes;
  }
  for (int f = 0; vyt::txfifo* fifo = _kiv_tx->get_txfifo_idx(f); ++f) {
    // Skipping on zero routes avoids a division by zero and leaves existing partitions in place,
    // as does a FIFO without a size.
    if (fifo->get_size() == nullptr || routes == 0) continue;
    // Index 0 is taken again and again because the next partition moves up after each removal.
    // partition_deleted is told first, while the element still exists.
    while (vyt::partition* old = fifo->get_partition_idx(0)) {
      partn::partition_deleted(old);
      fifo->del_partition_element(0);
    }
    // Integer division drops the remainder: 100 over 3 routes gives 33 each.
    const std::string share = std::to_string(decimal(fifo->get_size()) / routes);
    for (const std::string& channel : channels_through(tree, name)) {
      vyt::partition* part = new vyt::partition;
      part->set_size(share.c_str());
      part->set_channels(channel.c_str());
      fifo->add_partition_element(part);
    }
  }
  return KIV_ERROR_NO_ERROR;
}

kivList<partn>* tx::getPartitions() {
  kivList<partn>* list = new kivList<partn>;
  vyt::txfifo* fifo = first_fifo();
  for (int i = 0; fifo != nullptr && fifo->get_partition_idx(i) != nullptr; ++i) {
    partn* view = new partn(fifo);
    view->set_part(fifo->get_partition_idx(i));
    // A view the list refuses has no owner, so it is deleted here.
    if (list->append(view) != 0) delete view;
  }
  return list;
}

void tx::recalculate_fifo_size() {
  vyt::txfifo* fifo = first_fifo();
  if (fifo == nullptr) return;
  // Partitions of 32, 32 and 64 give a FIFO size of 128; a FIFO without partitions is set to 0.
  long total = 0;
  for (int i = 0; vyt::partition* part = fifo->get_partition_idx(i); ++i) total += decimal(part->get_size());
  fifo->set_size(std::to_string(total).c_str());
}

vyt::txif* tx::find_txif(const char* name) {
  for (int i = 0; _kiv_tx != nullptr && _kiv_tx->get_txif_idx(i) != nullptr; ++i) {
    if (same(_kiv_tx->get_txif_idx(i)->get_name(), name)) return _kiv_tx->get_txif_idx(i);
  }
  return nullptr;
}

// All checks come before the first change, so a refused port leaves the tree and the port list as
// they were.
int tx::addPort(char* port_name) {
  if (_kiv_tx == nullptr || parent == nullptr || port_name == nullptr) return report(KIV_ERROR_INVALID_ARG);
  if (!kiv_names::is_c_identifier(port_name)) {
    return kiv_names::report_invalid_name(parent->errhandler, "port", port_name);
  }
  if (getPort(port_name) != nullptr) return report(KIV_ERROR_PORT_EXISTS);
  vyt::design* tree = parent->getTreeDS();
  // Connection elements belong to the design, so this count covers the ports of all its
  // components, not just this transducer's.
  int conns = 0;
  while (tree->get_conn_idx(conns) != nullptr) ++conns;
  vyt::txif* existing = find_txif(port_name);
  int txifs = 0;
  while (_kiv_tx->get_txif_idx(txifs) != nullptr) ++txifs;
  if (conns >= kiv_names::kMaxPerOwner) {
    return kiv_names::report_full(parent->errhandler, "port", port_name, "the design", "ports");
  }
  // Reusing an interface adds none, so the interface limit matters only when a new one is needed.
  if (existing == nullptr && txifs >= kiv_names::kMaxPerOwner) {
    return kiv_names::report_full(parent->errhandler, "interface", port_name,
                                  std::string("transducer \"") + get_tx_name() + "\"", "interfaces");
  }
  port* made = new port(port_name, KIV_COMPONENT_TX, nullptr, this, KIV_PORT_NONE, KIV_PORTDIR_NONE);
  // The connection element is filled in and put into the design right away, although the port is
  // not connected yet; a rename relies on finding it through the port.
  made->_kiv_conn->set_pe(get_tx_name());
  made->_kiv_conn->set_port(port_name);
  tree->add_conn_element(made->_kiv_conn);
  port_list->append(made);
  if (existing == nullptr) {
    vyt::txif* txif = new vyt::txif;
    txif->set_name(port_name);
    txif->set_arbpolicy("FCFS");
    _kiv_tx->add_txif_element(txif);
  }
  return KIV_ERROR_NO_ERROR;
}

int tx::addPort(port* port_object) {
  // Only a port of this transducer whose connection element the design
  // holds (as a load makes it) is taken.
  if (port_object == nullptr || port_object->get_parent_tx() != this || parent == nullptr ||
      !parent->holds_conn_element(port_object->_kiv_conn) ||
      port_list->exists(port_object)) {
    return report(KIV_ERROR_INVALID_ARG);
  }
  // Only the object is recorded: no interface or connection element is created, unlike in the
  // overload taking a name.
  port_list->append(port_object);
  return KIV_ERROR_NO_ERROR;
}

// Takes the port apart in order: connection, list entry, connection element, object, interface. If
// the connection cannot be deleted, it stops with the port still listed.
int tx::deletePort(char* port_name) {
  if (_kiv_tx == nullptr || parent == nullptr || port_name == nullptr) return report(KIV_ERROR_INVALID_ARG);
  port* target = getPort(port_name);
  if (target == nullptr) return report(KIV_ERROR_PORT_NOT_FOUND);
  // Both names are copied because they are needed until the end, when the port and its connection
  // may be gone.
  const std::string name = port_name;
  const std::string owner = get_tx_name() != nullptr ? get_tx_name() : "";
  char* owner_text = const_cast<char*>(owner.c_str());
  char* name_text = const_cast<char*>(name.c_str());
  // Erasing the connection also deletes the port's CONN element.
  bool element_gone = false;
  if (parent->getConn(owner_text, name_text) != nullptr) {
    if (parent->delConn(owner_text, name_text) != KIV_ERROR_NO_ERROR) {
      return report(KIV_ERROR_CONN_NOT_DELETED);
    }
    // If erasing does not succeed, the flag stays false and the search below removes the element
    // instead.
    element_gone = parent->eraseConn(owner_text, name_text) == KIV_ERROR_NO_ERROR;
  }
  if (port_list->destroy(target) != KIVLIST_ERROR_BASE) return report(KIV_ERROR_PORT_NOT_DELETED);
  vyt::design* tree = parent->getTreeDS();
  for (int i = 0; !element_gone && tree->get_conn_idx(i) != nullptr; ++i) {
    vyt::conn* element = tree->get_conn_idx(i);
    // Compared by address rather than by name, so precisely this port's element is removed.
    if (element == target->_kiv_conn) {
      tree->del_conn_element(i);
      break;
    }
  }
  // The port is handed over only after the search above has read its _kiv_conn.
  parent->bury(target);
  for (int i = 0; vyt::txif* txif = _kiv_tx->get_txif_idx(i); ++i) {
    if (same(txif->get_name(), name.c_str())) {
      _kiv_tx->del_txif_element(i);
      break;
    }
  }
  return KIV_ERROR_NO_ERROR;
}

int tx::deletePort(port* port_object) {
  if (port_object == nullptr) return report(KIV_ERROR_INVALID_ARG);
  // The port object itself must be this transducer's.
  if (!port_list->exists(port_object)) return report(KIV_ERROR_PORT_NOT_FOUND);
  // Copied so that the text passed on does not belong to the port being deleted.
  std::string name = port_object->get_port_name() ? port_object->get_port_name() : "";
  return deletePort(&name[0]);
}

kivList<port>* tx::getPortList() { return port_list; }

// The names are copies, so they do not follow later renames of the ports.
kivList<char>* tx::getPortNames() {
  kivList<char>* names = new kivList<char>(kiv_names::kMaxPerOwner);
  for (int i = 0; i < port_list->kivListSize(); ++i) {
    names->append(copy_string(port_list->get(i)->get_port_name()));
  }
  return names;
}

port* tx::getPort(char* port_name) {
  if (port_name == nullptr) return nullptr;
  for (int i = 0; i < port_list->kivListSize(); ++i) {
    if (same(port_list->get(i)->get_port_name(), port_name)) return port_list->get(i);
  }
  return nullptr;
}

conn* tx::getConn(char* port_name) {
  if (parent == nullptr || _kiv_tx == nullptr || port_name == nullptr) return nullptr;
  return parent->getConn(get_tx_name(), port_name);
}

// Takes the lowest free number: with KIVTX_PORT_0 and KIVTX_PORT_2 present it returns
// KIVTX_PORT_1. Nothing is reserved, so a second call before addPort returns the same name. The
// result is a copy.
char* tx::generate_new_port_name() {
  for (int n = 0;; ++n) {
    std::string name = std::string(get_tx_type()) + "_PORT_" + std::to_string(n);
    if (getPort(&name[0]) == nullptr) return copy_string(name.c_str());
  }
}

char* tx::get_chlist() { return _kiv_tx != nullptr ? _kiv_tx->get_chlist() : nullptr; }

void tx::set_chlist(char* names) {
  if (_kiv_tx == nullptr) return;
  if (kiv_names::has_double_quote(names)) {
    kiv_names::report_quoted_value(parent != nullptr ? parent->errhandler : nullptr, "chlist");
    return;
  }
  _kiv_tx->set_chlist(names);
}

// Rebuilds the list keeping the first occurrence of each word, which also removes older
// duplicates: "a b a" plus "c" becomes "a b c".
void tx::add_to_chlist(char* chname) {
  if (_kiv_tx == nullptr || chname == nullptr) return;
  std::vector<std::string> words = split_blanks(_kiv_tx->get_chlist());
  words.push_back(chname);
  std::vector<std::string> kept;
  for (const std::string& w : words) {
    bool seen = false;
    for (const std::string& k : kept) seen = seen || k == w;
    if (!seen) kept.push_back(w);
  }
  _kiv_tx->set_chlist(join_blanks(kept).c_str());
}

void tx::rem_from_chlist(char* chname) {
  if (_kiv_tx == nullptr || chname == nullptr) return;
  const char* list = _kiv_tx->get_chlist();
  // A quick test that leaves the list untouched when the text occurs nowhere. It also lets "ch1"
  // through for "ch10", but the whole-word comparison below then keeps "ch10".
  if (list == nullptr || std::strstr(list, chname) == nullptr) return;
  std::vector<std::string> kept;
  for (const std::string& w : split_blanks(list)) {
    if (w != chname) kept.push_back(w);
  }
  _kiv_tx->set_chlist(join_blanks(kept).c_str());
}

// Finds the buses through the interfaces, so it has to run while these still exist. Two interfaces
// on the same bus lead to two removals there. The result is true in every case.
bool tx::delTxEntry() {
  if (_kiv_tx == nullptr || parent == nullptr) return true;
  for (int i = 0; vyt::txif* txif = _kiv_tx->get_txif_idx(i); ++i) {
    if (bus* on = parent->getBus(txif->get_bus())) on->remove_tx_entry(get_tx_name());
  }
  return true;
}
