// The bus object: attributes, rename, and the arbitration, synchronisation
// and packet tables. The address table is in bus_addr_table.cc.
#include "bus.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "addr_space.h"
#include "api_strings.h"
#include "canvas_position.h"
#include "conn.h"
#include "design_elements.h"
#include "kiv_ds_api.h"
#include "kiv_errors.h"
#include "names.h"
#include "chmem.h"
#include "tree_adopt.h"

namespace {

// Null equals nothing, not even another null, so an unset attribute does not match a null
// argument.
bool same(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

int decimal(const char* text) { return text != nullptr ? std::atoi(text) : 0; }

// The getters return char*, so this is a writable static buffer shared by all callers; it must not
// be freed or changed.
char* none_text() {
  static char none[] = "NONE";
  return none;
}

// The words of text without those equal to word, joined by single blanks.
std::string without_word(const char* text, const char* word) {
  std::vector<std::string> kept;
  for (const std::string& w : split_blanks(text)) {
    if (w != word) kept.push_back(w);
  }
  return join_blanks(kept);
}

// False for null too, so the setters that accept null test for it before they call this.
bool one_of(const char* text, std::initializer_list<const char*> values) {
  for (const char* value : values) {
    if (same(text, value)) return true;
  }
  return false;
}

// A plain decimal number from 1 to 2147483647: digits only, no leading zero.
bool is_packet_size(const char* text) {
  // Refuses the empty text, a sign and a leading zero at once: "", "+5", "0" and "007" all fail
  // here.
  if (text[0] < '1' || text[0] > '9') return false;
  long long value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
    value = value * 10 + (*c - '0');
    // Testing after each digit keeps value small enough that the next multiplication by ten cannot
    // overflow, however long the text is. "2147483648" fails at its last digit.
    if (value > 2147483647LL) return false;
  }
  return true;
}

}  // namespace

// A new bus belongs to no design and has no tree element until the setters supply them; until then
// most methods return null, an error code or do nothing.
bus::bus() : parent(nullptr), _kiv_bus(nullptr), _addr_space(new addr_space) {
  // Takes addresses 0 to 255 out of the first-fit search: the next block reserved starts at 256,
  // so one of size 16 gets 256 to 271.
  _addr_space->reserve(256);
}

bus::~bus() {
  // Frees the address space with its ranges. The design and the tree element are merely let go, as
  // the bus does not own them.
  delete _addr_space;
  parent = nullptr;
  _kiv_bus = nullptr;
}

design* bus::getParent() { return parent; }
void bus::setParent(design* d) { parent = d; }
vyt::bus* bus::getTreeDS() { return _kiv_bus; }
void bus::setTreeDS(vyt::bus* element) { _kiv_bus = element; }
addr_space* bus::getAddrSpace() { return _addr_space; }

errorHandler* bus::handler() { return parent != nullptr ? parent->errhandler : nullptr; }

// Without a design there is no error handler, and the code goes back to the caller unreported.
int bus::report(int code) { return parent != nullptr ? parent->errhandler->singleError(code) : code; }

char* bus::get_name() { return _kiv_bus != nullptr ? _kiv_bus->get_name() : nullptr; }

// Other elements refer to a bus by its name, so a rename has to rewrite those references along
// with the name itself. A missing element, an empty or unchanged name and a bus of type MEMORY end
// it silently; an invalid or taken name is reported. These checks all come before the first write,
// so a refused rename changes nothing.
void bus::set_name(char* bus_name) {
  if (_kiv_bus == nullptr || bus_name == nullptr || bus_name[0] == '\0') return;
  const std::string old_name = _kiv_bus->get_name() != nullptr ? _kiv_bus->get_name() : "";
  if (old_name == bus_name || same(_kiv_bus->get_type(), "MEMORY")) return;
  if (!kiv_names::is_c_identifier(bus_name)) {
    kiv_names::report_invalid_name(handler(), "bus", bus_name);
    return;
  }
  // Outside a design there are no connections, routes or transducers to update and no other names
  // to clash with.
  if (parent == nullptr) {
    _kiv_bus->set_name(bus_name);
    return;
  }
  if (parent->name_taken(bus_name)) {
    report(KIV_ERROR_EXIST_BUS);
    return;
  }
  // Both names are held as own strings, so the loops below do not depend on the caller's buffer or
  // on the element's current text.
  const std::string new_name = bus_name;
  kivList<conn>* conns = parent->getConnList();
  for (int i = 0; i < conns->kivListSize(); ++i) {
    vyt::conn* element = conns->get(i)->getTreeDS();
    if (element != nullptr && same(element->get_bus(), old_name.c_str())) {
      element->set_bus(new_name.c_str());
    }
  }
  vyt::design* tree = parent->getTreeDS();
  for (int i = 0; vyt::route* route = tree->get_route_idx(i); ++i) {
    if (route->get_busses() != nullptr) {
      // A route holds a blank-separated list of buses, so the name is replaced word by word:
      // renaming "b1" to "x" turns "b1 b10" into "x b10".
      route->set_busses(replace_word(route->get_busses(), old_name, new_name).c_str());
    }
  }
  for (int t = 0; vyt::tx* tx = tree->get_tx_idx(t); ++t) {
    for (int i = 0; vyt::txif* txif = tx->get_txif_idx(i); ++i) {
      if (same(txif->get_bus(), old_name.c_str())) txif->set_bus(new_name.c_str());
    }
  }
  for (int i = 0; vyt::chfifo* fifo = tree->get_chfifo_idx(i); ++i) {
    // Writer and reader side are tested separately, since one FIFO may name this bus on both.
    if (same(fifo->get_writer_bus(), old_name.c_str())) fifo->set_writer_bus(new_name.c_str());
    if (same(fifo->get_reader_bus(), old_name.c_str())) fifo->set_reader_bus(new_name.c_str());
  }
  _kiv_bus->set_name(new_name.c_str());
}

char* bus::get_type() { return _kiv_bus != nullptr ? _kiv_bus->get_type() : nullptr; }

void bus::set_type(char* type) {
  if (_kiv_bus == nullptr) return;
  if (kiv_names::has_double_quote(type)) {
    kiv_names::report_quoted_value(handler(), "type");
    return;
  }
  _kiv_bus->set_type(type);
}

void bus::setPlot(bool on) {
  if (_kiv_bus != nullptr) _kiv_bus->set_plot(on ? "TRUE" : "FALSE");
}

// Anything but the exact text "TRUE", an unset attribute included, reads as off.
bool bus::isPlot() { return _kiv_bus != nullptr && same(_kiv_bus->get_plot(), "TRUE"); }

void bus::setParked(char* pe_name) {
  if (_kiv_bus == nullptr) return;
  if (kiv_names::has_double_quote(pe_name)) {
    kiv_names::report_quoted_value(handler(), "parked_pe");
    return;
  }
  _kiv_bus->set_parked_pe(pe_name);
}

char* bus::getParked() { return _kiv_bus != nullptr ? _kiv_bus->get_parked_pe() : nullptr; }
char* bus::get_db_category() { return _kiv_bus != nullptr ? _kiv_bus->get_category() : nullptr; }

char* bus::get_db_component() {
  static char comm[] = "COMM";
  return comm;
}

int bus::set_xy(int x, int y) { return canvas_position::set_xy(_kiv_bus, x, y); }
int bus::set_xpos(int x) { return canvas_position::set_x(_kiv_bus, x); }
int bus::set_ypos(int y) { return canvas_position::set_y(_kiv_bus, y); }
int bus::get_xy(int* x, int* y) { return canvas_position::get_xy(_kiv_bus, handler(), x, y); }
int bus::get_xpos() { return canvas_position::get_x(_kiv_bus); }
int bus::get_ypos() { return canvas_position::get_y(_kiv_bus); }

// Each table: the first child of its kind, made on demand for writers.
#define KIV_BUS_TABLE(method, kind)                              \
  vyt::kind* bus::method(bool create) {                          \
    if (_kiv_bus == nullptr) return nullptr;                     \
    vyt::kind* table = _kiv_bus->get_##kind##_idx(0);            \
    if (table == nullptr && create) {                            \
      table = new vyt::kind;                                     \
      _kiv_bus->add_##kind##_element(table);                     \
    }                                                            \
    return table;                                                \
  }
// The four methods generated here return null without a tree element, even when create is true.
// With create false they also return null for a table that does not exist yet, so readers test the
// result and leave the tree unchanged.
KIV_BUS_TABLE(sync_table, synctable)
KIV_BUS_TABLE(pkt_table, pkttable)
KIV_BUS_TABLE(arbi_table, arbitable)
KIV_BUS_TABLE(addr_table, addrtable)
#undef KIV_BUS_TABLE

char* bus::get_policy() {
  // Gives null, not the "NONE" text of the synchronisation and packet getters, when the bus has no
  // arbitration table.
  vyt::arbitable* table = arbi_table(false);
  return table != nullptr ? table->get_policy() : nullptr;
}

// The checks run before the table is made, so a refused policy leaves no empty table behind. A
// null policy skips the spelling check and is handed on to the table. The comparison is exact:
// "rr" is refused.
int bus::set_policy(char* policy) {
  if (_kiv_bus == nullptr) return KIV_ERROR_INVALID_ARG;
  if (kiv_names::has_double_quote(policy)) return kiv_names::report_quoted_value(handler(), "policy");
  // The arbitrations the generator's bus models know, as it spells them.
  if (policy != nullptr && !one_of(policy, {"FCFS", "PRIO", "PRIORITY", "RR", "ROUND ROBIN"})) {
    return kiv_names::report_refusal(handler(), std::string("Invalid arbitration policy \"") + policy +
                                                    "\": FCFS, PRIO, PRIORITY, RR or ROUND ROBIN");
  }
  arbi_table(true)->set_policy(policy);
  return KIV_ERROR_NO_ERROR;
}

kivList<char>* bus::getAllMasterPEs() {
  vyt::arbitable* table = arbi_table(false);
  int n = 0;
  while (table != nullptr && table->get_arbprio_idx(n) != nullptr) ++n;
  // The capacity grows beyond the usual maximum when the table has more entries, so the list has
  // room for each master. Without a table the caller gets an empty list.
  kivList<char>* names = new kivList<char>(n > MAX_KIVLIST_SIZE ? n : MAX_KIVLIST_SIZE);
  for (int i = 0; i < n; ++i) names->append(table->get_arbprio_idx(i)->get_pename());
  return names;
}

// Returns -1 for a processing element without an entry; an entry whose number is unset or not
// numeric reads as 0.
int bus::get_PE_priority(char* pe_name) {
  vyt::arbitable* table = arbi_table(false);
  for (int i = 0; table != nullptr && table->get_arbprio_idx(i) != nullptr; ++i) {
    vyt::arbprio* entry = table->get_arbprio_idx(i);
    if (same(entry->get_pename(), pe_name)) return decimal(entry->get_prionumber());
  }
  return -1;
}

// Changes an existing entry and does not make one: add_master has to come first, otherwise the
// missing entry is reported.
int bus::set_PE_priority(char* pe_name, int number) {
  if (_kiv_bus == nullptr) return KIV_ERROR_INVALID_ARG;
  vyt::arbitable* table = arbi_table(false);
  for (int i = 0; table != nullptr && table->get_arbprio_idx(i) != nullptr; ++i) {
    vyt::arbprio* entry = table->get_arbprio_idx(i);
    if (same(entry->get_pename(), pe_name)) {
      entry->set_prionumber(std::to_string(number).c_str());
      return KIV_ERROR_NO_ERROR;
    }
  }
  return report(KIV_ERROR_NOEXIST_PRIOENTRY);
}

// Adding a master twice leaves the first entry and its priority as they are. A new one starts at
// priority 0 until set_PE_priority changes it.
void bus::add_master(const char* pe_name) {
  vyt::arbitable* table = arbi_table(true);
  if (table == nullptr || pe_name == nullptr) return;
  for (int i = 0; vyt::arbprio* entry = table->get_arbprio_idx(i); ++i) {
    if (same(entry->get_pename(), pe_name)) return;
  }
  vyt::arbprio* entry = new vyt::arbprio;
  entry->set_pename(pe_name);
  entry->set_prionumber("0");
  adopt(table, &vyt::arbitable::add_arbprio_element, entry);
}

void bus::remove_master(const char* pe_name) {
  vyt::arbitable* table = arbi_table(false);
  for (int i = 0; table != nullptr && table->get_arbprio_idx(i) != nullptr; ++i) {
    if (same(table->get_arbprio_idx(i)->get_pename(), pe_name)) {
      table->del_arbprio_element(i);
      // Stops after one deletion, which is enough because add_master keeps one entry per name.
      return;
    }
  }
}

bool bus::is_memory_channel(const char* chname) {
  return parent != nullptr && parent->getChmem(const_cast<char*>(chname)) != nullptr;
}

// Records that init starts and reset ends the synchronisation of a channel, and gives the channel
// a packet entry as well. True means the entry is there afterwards, also when it already existed
// and that was reported; false means an argument or the tree element is missing.
bool bus::addSyncEntry(const char* ch_name, char* init, char* reset) {
  if (_kiv_bus == nullptr || ch_name == nullptr || init == nullptr || reset == nullptr) return false;
  vyt::synctable* table = sync_table(true);
  int count = 0;
  bool pair_seen = false;
  for (; vyt::syncentry* entry = table->get_syncentry_idx(count); ++count) {
    // Once the pair has been seen, later entries are passed over but still counted: count must
    // reach the end of the table because it becomes the new entry's syncid. After three entries
    // the new one gets "3".
    if (pair_seen || !same(entry->get_initiator(), init) || !same(entry->get_resettor(), reset)) {
      continue;
    }
    pair_seen = true;
    if (same(entry->get_chname(), ch_name)) {
      report(KIV_ERROR_EXIST_SYNCENTRY);
      return true;
    }
  }
  vyt::syncentry* entry = new vyt::syncentry;
  entry->set_syncid(std::to_string(count).c_str());
  entry->set_chname(ch_name);
  entry->set_initiator(init);
  entry->set_resettor(reset);
  // The flag lies with the resettor; make_initiator keeps to the same rule when it turns an entry
  // round.
  entry->set_flaglocation(reset);
  entry->set_flagsetmethod("SIGNAL");
  adopt(table, &vyt::synctable::add_syncentry_element, entry);
  // An existing packet entry stays untouched, so packet settings made earlier survive.
  addPktEntry(ch_name);
  return true;
}

// The pair serves as a condition: unless some entry has this initiator and resettor, nothing
// changes and the result is false. The packet entry of the channel is left in place; delPktEntry
// removes that.
bool bus::delSyncEntry(const char* ch_name, char* init, char* reset) {
  if (ch_name == nullptr || init == nullptr || reset == nullptr) return false;
  vyt::synctable* table = sync_table(false);
  if (table == nullptr) return false;
  bool found = false;
  for (int i = 0; vyt::syncentry* entry = table->get_syncentry_idx(i); ++i) {
    if (same(entry->get_initiator(), init) && same(entry->get_resettor(), reset)) {
      found = true;
      break;
    }
  }
  if (!found) return false;
  // The first entry of the pair is one of those the walk below reaches: the
  // channel leaves every entry of the table.
  for (int i = 0; vyt::syncentry* entry = table->get_syncentry_idx(i);) {
    const char* names = entry->get_chname();
    if (same(names, ch_name)) {
      table->del_syncentry_element(i);
      // The next entry has moved to index i, so advancing here would skip it.
      continue;
    }
    // The substring test is a quick filter and may match too much: "ch1" is found in "ch10 ch2",
    // but without_word compares whole words and keeps both.
    if (names != nullptr && std::strstr(names, ch_name) != nullptr) {
      entry->set_chname(without_word(names, ch_name).c_str());
    }
    ++i;
  }
  return true;
}

// Makes init the initiator and reset the resettor of a channel. The first loop looks for an entry
// that already says so, and the second deals with those in the opposite direction. With two
// entries A to B and a call for B to A, the first is turned round and the second deleted.
void bus::make_initiator(const char* ch_name, char* init, char* reset) {
  vyt::synctable* table = sync_table(false);
  bool joined = false;
  for (int i = 0; table != nullptr && table->get_syncentry_idx(i) != nullptr; ++i) {
    vyt::syncentry* entry = table->get_syncentry_idx(i);
    joined = joined || (same(entry->get_chname(), ch_name) && same(entry->get_initiator(), init) &&
                        same(entry->get_resettor(), reset));
  }
  // The first entry the other way round turns round unless one joins them
  // already; the others go.
  for (int i = 0; table != nullptr && table->get_syncentry_idx(i) != nullptr;) {
    vyt::syncentry* entry = table->get_syncentry_idx(i);
    if (!same(entry->get_chname(), ch_name) || !same(entry->get_initiator(), reset) ||
        !same(entry->get_resettor(), init)) {
      ++i;
    } else if (joined) {
      table->del_syncentry_element(i);
    } else {
      // Turning the entry in place keeps its syncid, type, polling frequency and sensitivity,
      // which a new entry would lose.
      entry->set_initiator(init);
      entry->set_resettor(reset);
      entry->set_flaglocation(reset);
      joined = true;
      ++i;
    }
  }
  // Reached when the channel had no entry for the two in either direction; this also makes the
  // table if need be.
  if (!joined) addSyncEntry(ch_name, init, reset);
}

// Shared by the three getters below, which pass the attribute to read as a member pointer. The
// first entry of the channel answers for it; "NONE" stands for no entry.
char* bus::get_sync(char* chname, char* (vyt::syncentry::*get)()) {
  vyt::synctable* table = sync_table(false);
  for (int i = 0; table != nullptr && table->get_syncentry_idx(i) != nullptr; ++i) {
    vyt::syncentry* entry = table->get_syncentry_idx(i);
    if (same(entry->get_chname(), chname)) return (entry->*get)();
  }
  return none_text();
}

// Shared writer of the synchronisation attributes. With every set it writes to all entries of the
// channel, otherwise to the first one. The name must equal the entry's whole channel text, so an
// entry listing "ch1 ch2" is not matched by "ch1".
int bus::set_sync(char* chname, char* value, void (vyt::syncentry::*set)(const char*), bool every) {
  if (_kiv_bus == nullptr) return KIV_ERROR_INVALID_ARG;
  // For a memory channel the call succeeds without writing, and before the value is looked at.
  if (is_memory_channel(chname)) return KIV_ERROR_NO_ERROR;
  if (kiv_names::has_double_quote(value)) return kiv_names::report_quoted_value(handler(), "value");
  vyt::synctable* table = sync_table(false);
  bool written = false;
  for (int i = 0; table != nullptr && table->get_syncentry_idx(i) != nullptr; ++i) {
    vyt::syncentry* entry = table->get_syncentry_idx(i);
    if (!same(entry->get_chname(), chname)) continue;
    (entry->*set)(value);
    written = true;
    if (!every) break;
  }
  return written ? KIV_ERROR_NO_ERROR : report(KIV_ERROR_NOEXIST_SYNCENTRY);
}

char* bus::getSyncType(char* chname) { return get_sync(chname, &vyt::syncentry::get_type); }
char* bus::getPollFreq(char* chname) { return get_sync(chname, &vyt::syncentry::get_pollfreq); }
char* bus::getSensitivity(char* chname) { return get_sync(chname, &vyt::syncentry::get_sensitivity); }

// The refusal is limited to cases set_sync would go on to write: a missing element, a memory
// channel or a value with a double quote falls through, so that set_sync gives its own answer for
// it.
int bus::setSyncType(char* chname, char* type) {
  // A channel synchronises by interrupt or by polling: the model has no
  // other way, and the generator refuses a design that names one.
  if (_kiv_bus != nullptr && type != nullptr && !same(type, "INTERRUPT") && !same(type, "POLLING") &&
      !kiv_names::has_double_quote(type) && !is_memory_channel(chname)) {
    return kiv_names::report_refusal(handler(), std::string("Invalid synchronisation type \"") + type +
                                                    "\": INTERRUPT or POLLING");
  }
  return set_sync(chname, type, &vyt::syncentry::set_type, true);
}
int bus::setPollFreq(char* chname, char* freq) {
  return set_sync(chname, freq, &vyt::syncentry::set_pollfreq, true);
}
int bus::setSensitivity(char* chname, char* level) {
  // Unlike type and polling frequency, this goes to the first entry of the channel, the same one
  // getSensitivity reads.
  return set_sync(chname, level, &vyt::syncentry::set_sensitivity, false);
}

vyt::pktentry* bus::find_pkt(const char* chname) {
  vyt::pkttable* table = pkt_table(false);
  for (int i = 0; table != nullptr && table->get_pktentry_idx(i) != nullptr; ++i) {
    if (same(table->get_pktentry_idx(i)->get_chname(), chname)) return table->get_pktentry_idx(i);
  }
  return nullptr;
}

// True when the channel has an entry afterwards, whether new or old, which keeps it to one entry
// per channel; a new entry has just the name set.
bool bus::addPktEntry(const char* ch_name) {
  if (_kiv_bus == nullptr || ch_name == nullptr) return false;
  if (find_pkt(ch_name) == nullptr) {
    vyt::pktentry* entry = new vyt::pktentry;
    entry->set_chname(ch_name);
    adopt(pkt_table(true), &vyt::pkttable::add_pktentry_element, entry);
  }
  return true;
}

bool bus::delPktEntry(const char* ch_name) {
  vyt::pkttable* table = pkt_table(false);
  for (int i = 0; table != nullptr && table->get_pktentry_idx(i) != nullptr; ++i) {
    if (same(table->get_pktentry_idx(i)->get_chname(), ch_name)) {
      table->del_pktentry_element(i);
      return true;
    }
  }
  return false;
}

char* bus::get_pkt(char* chname, char* (vyt::pktentry::*get)()) {
  // As with the synchronisation getters, a channel without an entry reads as "NONE".
  vyt::pktentry* entry = find_pkt(chname);
  return entry != nullptr ? (entry->*get)() : none_text();
}

// Shared writer of the packet attributes. It does not create an entry: a channel that addPktEntry
// has not seen is reported. Memory channels get no special treatment here, unlike in set_sync.
int bus::set_pkt(char* chname, char* value, void (vyt::pktentry::*set)(const char*)) {
  if (_kiv_bus == nullptr) return KIV_ERROR_INVALID_ARG;
  if (kiv_names::has_double_quote(value)) return kiv_names::report_quoted_value(handler(), "value");
  vyt::pktentry* entry = find_pkt(chname);
  if (entry == nullptr) return report(KIV_ERROR_NOEXIST_PKTENTRY);
  (entry->*set)(value);
  return KIV_ERROR_NO_ERROR;
}

char* bus::getPacketization(char* chname) { return get_pkt(chname, &vyt::pktentry::get_pktsizing); }
int bus::setPacketization(char* chname, char* pkt) {
  // The generator sizes packets at run time or at compile time, spelled so.
  if (_kiv_bus != nullptr && pkt != nullptr && !one_of(pkt, {"RUNTIME", "COMPILE_TIME"}) &&
      !kiv_names::has_double_quote(pkt)) {
    return kiv_names::report_refusal(handler(), std::string("Invalid packetization \"") + pkt +
                                                    "\": RUNTIME or COMPILE_TIME");
  }
  // A null value skips the spelling check above and goes on to the entry's setter; setPacketSize
  // treats null the same way.
  return set_pkt(chname, pkt, &vyt::pktentry::set_pktsizing);
}
char* bus::getTransferType(char* chname) { return get_pkt(chname, &vyt::pktentry::get_transfertype); }
int bus::setTransferType(char* chname, char* type) {
  // The transfer type has no fixed list of spellings here; what set_pkt refuses is a double quote.
  return set_pkt(chname, type, &vyt::pktentry::set_transfertype);
}
char* bus::getPacketSize(char* chname) { return get_pkt(chname, &vyt::pktentry::get_pktsize); }
int bus::setPacketSize(char* chname, char* size) {
  // A packet size the generator takes: a plain decimal number from 1 to
  // 2147483647 (no sign, no leading zero).
  if (_kiv_bus != nullptr && size != nullptr && !is_packet_size(size) && !kiv_names::has_double_quote(size)) {
    return kiv_names::report_refusal(handler(), std::string("Invalid packet size \"") + size +
                                                    "\": a decimal number from 1 to 2147483647");
  }
  // The size is stored as the text given, not as a number, which is why its exact spelling is
  // checked first.
  return set_pkt(chname, size, &vyt::pktentry::set_pktsize);
}
