// What assigning routes to a channel writes on the buses and into the
// transducers it crosses, and what taking them away removes; the check
// that a route can be travelled; whether a channel synchronises.
//
// On every bus of a route two parties meet: A upstream, B downstream. Their
// roles on the bus pick the writes from one table: the party on the slave
// side initiates the synchronisation, the master side resets it; where both
// are master and slave both directions are written.
#include <cstring>
#include <string>
#include <vector>

#include "api_strings.h"
#include "bus.h"
#include "chfifo.h"
#include "chmem.h"
#include "chp2p.h"
#include "conn.h"
#include "design_elements.h"
#include "kiv_ds_api.h"
#include "name_lists.h"
#include "partn.h"
#include "route.h"
#include "route_updates.h"
#include "tx.h"

namespace route_updates {

namespace {

// Null never matches, not even another null, so a request without routes or a partition without
// channels is left alone by remove_transducer_entries.
bool same(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// The const is cast away because the bus and design calls take char*. The pointer is only good
// while the string lives, so pass named strings or elements of a live vector, not the result of a
// temporary that is used later.
char* text(const std::string& s) { return const_cast<char*>(s.c_str()); }

// One write of the table: a synchronisation entry (x initiates, y resets)
// or an address entry for the pair (p, q) with initiator i.
const Write kOnlyDown[] = {{Write::kSync, kB, kA, kA}, {Write::kAddr, kA, kB, kB}};
// The mirror of kOnlyDown: A sits on the slave side, so A initiates and B resets. The address pair
// stays (A, B) in both tables; only its initiator changes. In a kSync row the third field is
// filled in but apply does not read it.
const Write kOnlyUp[] = {{Write::kSync, kA, kB, kA}, {Write::kAddr, kA, kB, kA}};
// Equal to kMiddleDown followed by kOnlyUp: the entry initiated by B is addressed as (B, A), the
// one initiated by A as (A, B). The order inside a pair matters, since apply hands it on to
// setAddress and unSetAddress as it stands.
const Write kOnlyBoth[] = {{Write::kSync, kB, kA, kA}, {Write::kAddr, kB, kA, kB},
                           {Write::kSync, kA, kB, kA}, {Write::kAddr, kA, kB, kA}};
// Equal to kOnlyDown followed by kOnlyUp, so both address entries use the pair (A, B). That is the
// one difference from kOnlyBoth, whose first address pair is (B, A).
const Write kFirstBoth[] = {{Write::kSync, kB, kA, kA}, {Write::kAddr, kA, kB, kB},
                            {Write::kSync, kA, kB, kA}, {Write::kAddr, kA, kB, kA}};
// On a bus between two transducers the address pair is turned round to (B, A), while the
// synchronisation row is the same as in kOnlyDown.
const Write kMiddleDown[] = {{Write::kSync, kB, kA, kA}, {Write::kAddr, kB, kA, kB}};
// Same synchronisation as kOnlyUp, with the address pair again turned round to (B, A) and A as its
// initiator.
const Write kMiddleUp[] = {{Write::kSync, kA, kB, kA}, {Write::kAddr, kB, kA, kA}};
// Equal to kMiddleUp followed by kMiddleDown, so the upward direction is written first here,
// unlike in kOnlyBoth and kFirstBoth.
const Write kLateBoth[] = {{Write::kSync, kA, kB, kA}, {Write::kAddr, kB, kA, kA},
                           {Write::kSync, kB, kA, kA}, {Write::kAddr, kB, kA, kB}};

std::vector<Write> cell(const Write* first, size_t n) { return std::vector<Write>(first, first + n); }
// The argument must be one of the arrays themselves: with a pointer the sizeof quotient would no
// longer be the number of rows.
#define KIV_CELL(array) cell(array, sizeof(array) / sizeof(array[0]))

}  // namespace

// A party that is both master and slave takes whichever side the other leaves open: "MS" against
// "S" acts as master, "MS" against "M" as slave. Two pure masters, two pure slaves, an unknown
// role or a missing one give kNoWrites, so an unconnected end, whose role is "", has no rows in
// the table.
RoleClass role_class(const char* upstream, const char* downstream) {
  const std::string a = upstream == nullptr ? "" : upstream;
  const std::string b = downstream == nullptr ? "" : downstream;
  if ((a == "M" && (b == "MS" || b == "S")) || (a == "MS" && b == "S")) return kSlaveDownstream;
  if ((b == "M" && (a == "MS" || a == "S")) || (a == "S" && b == "MS")) return kSlaveUpstream;
  if (a == "MS" && b == "MS") return kBoth;
  return kNoWrites;
}

// Picks the rows for one bus from its place in the route and the roles met there. The same call
// serves writing and removing, so a change to a row changes both sides together; entries already
// stored under the old row would then no longer match on removal.
std::vector<Write> writes(HopKind hop, RoleClass roles) {
  if (roles == kNoWrites) return {};
  switch (hop) {
    case kOnly:
      if (roles == kSlaveDownstream) return KIV_CELL(kOnlyDown);
      if (roles == kSlaveUpstream) return KIV_CELL(kOnlyUp);
      return KIV_CELL(kOnlyBoth);
    case kFirst:
      if (roles == kSlaveDownstream) return KIV_CELL(kOnlyDown);
      if (roles == kSlaveUpstream) return KIV_CELL(kOnlyUp);
      return KIV_CELL(kFirstBoth);
    case kMiddle:
      if (roles == kSlaveDownstream) return KIV_CELL(kMiddleDown);
      if (roles == kSlaveUpstream) return KIV_CELL(kMiddleUp);
      return KIV_CELL(kLateBoth);
    // The last bus shares the one-way rows of a single-bus route, but for two "MS" parties it
    // takes the rows of a middle bus.
    case kLast:
      if (roles == kSlaveDownstream) return KIV_CELL(kOnlyDown);
      if (roles == kSlaveUpstream) return KIV_CELL(kOnlyUp);
      return KIV_CELL(kLateBoth);
  }
  return {};
}
#undef KIV_CELL

// The single-bus test must come first, because index 0 of one bus would otherwise count as kFirst.
// With three buses the indexes 0, 1 and 2 give kFirst, kMiddle and kLast.
HopKind hop_kind(size_t index, size_t buses) {
  if (buses == 1) return kOnly;
  if (index == 0) return kFirst;
  if (index + 1 == buses) return kLast;
  return kMiddle;
}

// Builds one hop per bus, in route order. For buses "B1 B2" and transducer "T1", hop 0 runs from
// source to T1's interface on B1, and hop 1 from T1's interface on B2 to destination. The route
// must have its tree element. A bus the design does not know leaves hop.on null, which the users
// of the list have to test.
std::vector<Hop> hops(design* d, route* r, const char* source, const char* destination) {
  std::vector<Hop> result;
  const std::vector<std::string> busses = split_blanks(r->getTreeDS()->get_busses());
  const std::vector<std::string> txs = split_blanks(r->getTreeDS()->get_txs());
  for (size_t i = 0; i < busses.size(); ++i) {
    Hop hop;
    hop.kind = hop_kind(i, busses.size());
    hop.on = d->getBus(text(busses[i]));
    // Upstream: the source, or the transducer that entered this bus.
    if (i == 0) {
      hop.a = source == nullptr ? "" : source;
      // The name and the role of an end come from different places: hop.a is the source given by
      // the caller, usually a process, while the connection is looked up for the route's source
      // PE. The connected flag is kept apart from the role because a connection without a type
      // also gives "".
      conn* c = d->isConnected(r->get_src(), text(busses[i]));
      hop.role_a = c == nullptr ? "" : (c->get_conn_type() ? c->get_conn_type() : "");
      hop.a_connected = c != nullptr;
    } else {
      // Bus i is entered through transducer i - 1. The bound covers a route that lists too few
      // transducers for its buses; the party then stays nameless and unconnected.
      conn* c = i - 1 < txs.size() ? d->isConnected(text(txs[i - 1]), text(busses[i])) : nullptr;
      // Transducers take part under the name of their port interface on this bus, not under their
      // own name, so one transducer appears under a different party name on each side if its
      // interfaces are named differently.
      hop.a = c == nullptr || c->get_port_if_name() == nullptr ? "" : c->get_port_if_name();
      hop.role_a = c == nullptr || c->get_conn_type() == nullptr ? "" : c->get_conn_type();
      hop.a_connected = c != nullptr;
    }
    if (i + 1 == busses.size()) {
      hop.b = destination == nullptr ? "" : destination;
      conn* c = d->isConnected(r->get_dest(), text(busses[i]));
      hop.role_b = c == nullptr || c->get_conn_type() == nullptr ? "" : c->get_conn_type();
      hop.b_connected = c != nullptr;
    } else {
      // Bus i is left through transducer i, which is the same transducer that enters bus i + 1 in
      // the next round.
      conn* c = i < txs.size() ? d->isConnected(text(txs[i]), text(busses[i])) : nullptr;
      hop.b = c == nullptr || c->get_port_if_name() == nullptr ? "" : c->get_port_if_name();
      hop.role_b = c == nullptr || c->get_conn_type() == nullptr ? "" : c->get_conn_type();
      hop.b_connected = c != nullptr;
    }
    result.push_back(hop);
  }
  return result;
}

// Turns the A and B of the rows into the hop's party names and carries out each row on the bus, in
// table order. Removal has to be given the same party names that were used for writing, since they
// are passed on to find the entries.
void apply(bus* on, const char* ch_name, const Hop& hop, const std::vector<Write>& list, bool remove) {
  if (on == nullptr) return;
  for (const Write& w : list) {
    const std::string& x = w.first == kA ? hop.a : hop.b;
    const std::string& y = w.second == kA ? hop.a : hop.b;
    const std::string& i = w.initiator == kA ? hop.a : hop.b;
    if (w.kind == Write::kSync) {
      if (remove) {
        on->delSyncEntry(ch_name, text(x), text(y));
        // A packet entry of the channel goes along with its synchronisation. This is how the entry
        // that write_bus_entries makes for two masters of a FIFO is taken away again, although no
        // table row describes it.
        on->delPktEntry(ch_name);
      } else {
        on->addSyncEntry(ch_name, text(x), text(y));
      }
    } else if (remove) {
      on->unSetAddress(text(x), text(y), text(i));
    } else {
      on->setAddress(const_cast<char*>(ch_name), text(x), text(y), text(i), 1);
    }
  }
}

void write_bus_entries(design* d, const char* ch_name, route* r, const char* source,
                       const char* destination, bool fifo) {
  std::vector<Hop> list = hops(d, r, source, destination);
  for (const Hop& hop : list) {
    const RoleClass roles = role_class(hop.role_a.c_str(), hop.role_b.c_str());
    // Two masters on a single bus fall under kNoWrites, so the table would write nothing. A FIFO
    // gets a packet entry there instead; a point-to-point channel (fifo false) goes on to the
    // empty row list and leaves the bus as it is.
    if (fifo && hop.kind == kOnly && hop.role_a == "M" && hop.role_b == "M") {
      if (hop.on != nullptr) hop.on->addPktEntry(ch_name);
      continue;
    }
    apply(hop.on, ch_name, hop, writes(hop.kind, roles), false);
  }
}

// Works from the connections as they are now, not as they were when the entries were written. Ends
// that have since been disconnected have lost their role, so they are handled before the table is
// asked.
void remove_bus_entries(design* d, const char* ch_name, route* r, const char* source,
                        const char* destination, bool fifo) {
  std::vector<Hop> list = hops(d, r, source, destination);
  for (const Hop& hop : list) {
    const RoleClass roles = role_class(hop.role_a.c_str(), hop.role_b.c_str());
    if (hop.kind == kFirst && !hop.a_connected) {
      // The source's PE left the first bus: only its synchronisation goes.
      apply(hop.on, ch_name, hop, {{Write::kSync, kB, kA, kA}}, true);
      break;
    }
    if (hop.kind == kLast && !hop.b_connected) {
      apply(hop.on, ch_name, hop, {{Write::kSync, kA, kB, kA}}, true);
      continue;
    }
    // The table has no rows for these roles, so an explicit synchronisation removal stands in.
    // Through apply it also drops the packet entry, which is what a FIFO between two masters "M"
    // and "M" has on its single bus.
    if (roles == kNoWrites && (hop.kind == kOnly || hop.kind == kFirst)) {
      apply(hop.on, ch_name, hop, {{Write::kSync, kB, kA, kA}}, true);
    } else {
      apply(hop.on, ch_name, hop, writes(hop.kind, roles), true);
    }
  }
  // The address entries go from every bus of the route: unSetAddress finds
  // nothing behind a transducer.
  for (const Hop& hop : list) {
    if (hop.on == nullptr) continue;
    if (fifo) hop.on->delChfifoEntry(ch_name); else hop.on->delChp2pEntry(ch_name);
  }
}

namespace {

// Returns the first interface whose bus has this name. Interfaces without a bus are passed over,
// and a null element gives null, so callers can pass on a failed lookup.
vyt::txif* txif_on(vyt::tx* element, const std::string& bus_name) {
  for (int i = 0; element != nullptr && element->get_txif_idx(i) != nullptr; ++i) {
    vyt::txif* txif = element->get_txif_idx(i);
    if (txif->get_bus() != nullptr && bus_name == txif->get_bus()) return txif;
  }
  return nullptr;
}

// Adds one request to an interface. The name is put together from its parts: interface "IF0" with
// prev "P1", next "P2" and type "SEND" gives "IF0_req_P1_P2_SEND". The route name stored here is
// what remove_transducer_entries later searches for.
void add_request(vyt::txif* at, const std::string& prev, const std::string& next, const char* type,
                 const char* route_name, const char* role) {
  vyt::txreq* request = new vyt::txreq;
  const std::string name = std::string(at->get_name() ? at->get_name() : "") + "_req_" + prev + "_" +
                           next + "_" + type;
  request->set_name(name.c_str());
  request->set_type(type);
  request->set_srcprocs(prev.c_str());
  request->set_destprocs(next.c_str());
  request->set_routes(route_name);
  request->set_txrole(role);
  request->set_storagesize("4");
  request->set_place("LOCAL");
  vyt::pktsizebits* bits = new vyt::pktsizebits;
  bits->set_lsb("8");
  bits->set_msb("31");
  // The new object belongs to the element that accepts it; only when the add is refused does it
  // have to be deleted here. The same holds for the request below and for the partitions in
  // write_transducer_entries.
  if (!request->add_pktsizebits_element(bits)) delete bits;
  if (!at->add_txreq_element(request)) delete request;
}

}  // namespace

// Walks the transducers from source to destination, carrying the previous party along in prev. For
// buses "B1 B2 B3" and "T1 T2", T1 gets a SEND on its B1 interface and a RECV on its B2 interface,
// with first_prev before it and T2's B2 interface after it. T2 then has T1's B2 interface before
// it and last_next after it.
void write_transducer_entries(design* d, const char* ch_name, route* r, const char* first_prev,
                              const char* last_next, const char* partition_size, bool resize) {
  const std::vector<std::string> busses = split_blanks(r->getTreeDS()->get_busses());
  const std::vector<std::string> txs = split_blanks(r->getTreeDS()->get_txs());
  std::string prev = first_prev == nullptr ? "" : first_prev;
  // A transducer needs a bus on both sides, so one listed after the last bus is ignored.
  for (size_t i = 0; i < txs.size() && i + 1 < busses.size(); ++i) {
    tx* t = d->getTX(text(txs[i]));
    if (t == nullptr) continue;
    conn* cin = d->isConnected(text(txs[i]), text(busses[i]));
    conn* cout = d->isConnected(text(txs[i]), text(busses[i + 1]));
    std::string next = last_next == nullptr ? "" : last_next;
    if (i + 1 < txs.size()) {
      tx* following = d->getTX(text(txs[i + 1]));
      // The next party is the interface through which the following transducer is entered, so it
      // is looked up on the bus the two share, busses[i + 1].
      vyt::txif* entry = following == nullptr ? nullptr : txif_on(following->getTreeDS(), busses[i + 1]);
      next = entry == nullptr || entry->get_name() == nullptr ? "" : entry->get_name();
    }
    vyt::txif* fin = txif_on(t->getTreeDS(), busses[i]);
    vyt::txif* fout = txif_on(t->getTreeDS(), busses[i + 1]);
    // Both interfaces are needed before anything is written, so a transducer never gets a SEND
    // without its RECV.
    if (fin == nullptr || fout == nullptr) continue;
    add_request(fin, prev, next, "SEND", r->get_route_name(), cin ? cin->get_conn_type() : nullptr);
    add_request(fout, prev, next, "RECV", r->get_route_name(), cout ? cout->get_conn_type() : nullptr);
    // The channel's share goes into the transducer's first FIFO only. The requests do not depend
    // on it and are kept when the transducer has no FIFO.
    vyt::txfifo* fifo = t->getTreeDS()->get_txfifo_idx(0);
    if (fifo != nullptr) {
      vyt::partition* share = new vyt::partition;
      share->set_channels(ch_name);
      share->set_size(partition_size);
      if (!fifo->add_partition_element(share)) delete share;
      if (resize) t->recalculate_fifo_size();
    }
    // The next transducer sees this one through the interface on the outgoing bus.
    prev = fout->get_name() == nullptr ? "" : fout->get_name();
  }
}

// Requests are found by the route's name and partitions by the channel's name, the keys under
// which write_transducer_entries stored them. All interfaces and all FIFOs of the transducer are
// searched.
void remove_transducer_entries(design* d, const char* ch_name, route* r) {
  const char* route_name = r->get_route_name();
  for (const std::string& tx_name : split_blanks(r->getTreeDS()->get_txs())) {
    tx* t = d->getTX(text(tx_name));
    if (t == nullptr) continue;
    vyt::tx* element = t->getTreeDS();
    for (int i = 0; vyt::txif* txif = element->get_txif_idx(i); ++i) {
      // The index moves on only when nothing was deleted: the following request drops into slot j,
      // and advancing as well would skip it. The partition loop below works the same way.
      for (int j = 0; vyt::txreq* request = txif->get_txreq_idx(j);) {
        if (same(request->get_routes(), route_name)) txif->del_txreq_element(j); else ++j;
      }
    }
    for (int i = 0; vyt::txfifo* fifo = element->get_txfifo_idx(i); ++i) {
      for (int j = 0; vyt::partition* share = fifo->get_partition_idx(j);) {
        if (!same(share->get_channels(), ch_name)) {
          ++j;
          continue;
        }
        // Must come before the deletion, while the partition can still be reached through share.
        partn::partition_deleted(share);
        fifo->del_partition_element(j);
      }
    }
  }
}

}  // namespace route_updates

using route_updates::remove_bus_entries;
using route_updates::remove_transducer_entries;
using route_updates::write_bus_entries;
using route_updates::write_transducer_entries;

namespace {

// The design's routes of the given names, once each, in order.
std::vector<route*> routes_named(design* d, kivList<char>* names) {
  std::vector<route*> found;
  for (int i = 0; names != nullptr && i < names->kivListSize(); ++i) {
    route* r = d->getRoute(names->get(i));
    if (r != nullptr && r->getTreeDS() != nullptr) found.push_back(r);
  }
  return found;
}

bool same_text(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

bool crosses_transducer(route* r) { return r->getTreeDS()->get_txs() != nullptr; }

}  // namespace

// Each route is written with the channel's two process names as its ends. Transducer shares get
// the fixed size "256", and the FIFO size of the transducer is not recalculated for them.
void design::setChp2pRouteDep(chp2p* ch, kivList<char>* route_names) {
  const std::vector<route*> routes = routes_named(this, route_names);
  for (route* r : routes) write_bus_entries(this, ch->get_name(), r, ch->get_proc1(), ch->get_proc2(), false);
  for (route* r : routes) {
    if (crosses_transducer(r)) {
      write_transducer_entries(this, ch->get_name(), r, ch->get_proc1(), ch->get_proc2(), "256", false);
    }
  }
}

void design::unSetChp2pRouteDep(chp2p* ch, kivList<char>* route_names) {
  const std::vector<route*> routes = routes_named(this, route_names);
  for (route* r : routes) remove_bus_entries(this, ch->get_name(), r, ch->get_proc1(), ch->get_proc2(), false);
  for (route* r : routes) remove_transducer_entries(this, ch->get_name(), r);
}

// Bus entries come first under the writer's and reader's names, then the manager's change to the
// initiator, then the transducers. The manager step relies on the channel's bus entries having
// been written before it.
void design::setChfifoRouteDep(chfifo* ch, kivList<char>* route_names) {
  const std::vector<route*> routes = routes_named(this, route_names);
  const char* writer = ch->get_writer_proc_name();
  const char* reader = ch->get_reader_proc_name();
  for (route* r : routes) write_bus_entries(this, ch->get_name(), r, writer, reader, true);
  // A FIFO manager standing in for the writer (reader) serves the process
  // at the other end: it initiates their synchronisation on the route's bus,
  // whatever the roles of the two PEs.
  int* type = ch->get_mapping_type();
  // get_mapping_type hands over an int that the caller has to delete, so the value is copied out
  // first. Null counts as no mapping.
  const int mapping = type == nullptr ? KIV_FIFO_MAPPING_NONE : *type;
  delete type;
  const char* manager = ch->get_fifo_manager();
  // The mapping alone is not enough: the channel must also report the manager as its writer, or as
  // its reader on the next line. Both tests fail when there is no manager, since same_text does
  // not match null.
  const bool writer_pe = mapping == KIV_FIFO_MAPPING_WRITER_PE && same_text(writer, manager);
  const bool reader_pe = mapping == KIV_FIFO_MAPPING_READER_PE && same_text(reader, manager);
  if (writer_pe || reader_pe) {
    for (route* r : routes) {
      const std::vector<std::string> buses = split_blanks(r->getTreeDS()->get_busses());
      // Only a route of exactly one bus is changed, because only there do the manager and the
      // process at the other end meet directly.
      bus* on = buses.size() == 1 ? getBus(const_cast<char*>(buses.front().c_str())) : nullptr;
      if (on != nullptr) {
        on->make_initiator(ch->get_name(), const_cast<char*>(manager),
                           const_cast<char*>(writer_pe ? reader : writer));
      }
    }
  }
  // Unlike the other channel kinds, a FIFO takes its own size as its share of the transducer, "0"
  // when it has none, and has the transducer's FIFO size recalculated.
  const char* size = ch->get_size() == nullptr ? "0" : ch->get_size();
  for (route* r : routes) {
    if (crosses_transducer(r)) write_transducer_entries(this, ch->get_name(), r, writer, reader, size, true);
  }
}

void design::unSetChfifoRouteDep(chfifo* ch, kivList<char>* route_names) {
  const std::vector<route*> routes = routes_named(this, route_names);
  const char* writer = ch->get_writer_proc_name();
  const char* reader = ch->get_reader_proc_name();
  // A FIFO manager stood in for the writer or the reader when the entries
  // were written: they name it.
  int* type = ch->get_mapping_type();
  const int mapping = type == nullptr ? KIV_FIFO_MAPPING_NONE : *type;
  delete type;
  // The end names must be those under which the entries were written, so the manager replaces the
  // side it stood in for. For a writer-side mapping with manager "F" and reader "P2" the entries
  // are searched between "F" and "P2".
  if (ch->get_fifo_manager() != nullptr && mapping == KIV_FIFO_MAPPING_WRITER_PE) writer = ch->get_fifo_manager();
  if (ch->get_fifo_manager() != nullptr && mapping == KIV_FIFO_MAPPING_READER_PE) reader = ch->get_fifo_manager();
  for (route* r : routes) remove_bus_entries(this, ch->get_name(), r, writer, reader, true);
  // The manager's own entry, written whatever the roles.
  const bool managed = ch->get_fifo_manager() != nullptr &&
                       (mapping == KIV_FIFO_MAPPING_WRITER_PE || mapping == KIV_FIFO_MAPPING_READER_PE);
  for (route* r : routes) {
    for (const std::string& name : split_blanks(r->getTreeDS()->get_busses())) {
      bus* on = managed ? getBus(const_cast<char*>(name.c_str())) : nullptr;
      if (on == nullptr) continue;
      const bool writer_side = mapping == KIV_FIFO_MAPPING_WRITER_PE;
      // The manager's name comes first and the other process second, the same order in which
      // setChfifoRouteDep passes them to make_initiator. The table rows depend on the roles and
      // may name the two the other way round, hence this extra removal.
      on->delSyncEntry(ch->get_name(), const_cast<char*>(writer_side ? writer : reader),
                       const_cast<char*>(writer_side ? reader : writer));
    }
  }
  for (route* r : routes) remove_transducer_entries(this, ch->get_name(), r);
}

// Memory channels use no role table: every bus of the route gets a packet entry, whatever is
// connected to it. The ends named in the transducers are the route's source and destination PE,
// not processes.
void design::setChmemRouteDep(chmem* ch, kivList<char>* route_names) {
  const std::vector<route*> routes = routes_named(this, route_names);
  for (route* r : routes) {
    for (const std::string& name : split_blanks(r->getTreeDS()->get_busses())) {
      bus* on = getBus(const_cast<char*>(name.c_str()));
      if (on != nullptr) on->addPktEntry(ch->get_name());
    }
  }
  for (route* r : routes) {
    if (crosses_transducer(r)) {
      write_transducer_entries(this, ch->get_name(), r, r->get_src(), r->get_dest(), "256", false);
    }
  }
}

// Undoes setChmemRouteDep bus by bus, then clears the transducers of the channel's partitions and
// the routes' requests.
void design::unSetChmemRouteDep(chmem* ch, kivList<char>* route_names) {
  const std::vector<route*> routes = routes_named(this, route_names);
  for (route* r : routes) {
    for (const std::string& name : split_blanks(r->getTreeDS()->get_busses())) {
      bus* on = getBus(const_cast<char*>(name.c_str()));
      if (on != nullptr) on->delPktEntry(ch->get_name());
    }
  }
  for (route* r : routes) remove_transducer_entries(this, ch->get_name(), r);
}

// Checks in order that the elements exist, that the roles of the two ends go together, and that
// each bus is connected to its neighbours on both sides. It only reads the design, so it can be
// asked before a route is made.
bool design::chkRoute(char* src, char* dest, kivList<char>* busses, kivList<char>* txs) {
  if (src == nullptr || dest == nullptr) return false;
  // A route without bus stays on one PE, which must be there, and crosses
  // no transducer.
  if (busses == nullptr || busses->kivListSize() == 0) {
    return std::strcmp(src, dest) == 0 && getPE(src) != nullptr && (txs == nullptr || txs->kivListSize() == 0);
  }
  // Every transducer and bus must be in the design before the connection checks use their names.
  for (int i = 0; txs != nullptr && i < txs->kivListSize(); ++i) {
    if (getTX(txs->get(i)) == nullptr) return false;
  }
  for (int i = 0; i < busses->kivListSize(); ++i) {
    if (getBus(busses->get(i)) == nullptr) return false;
  }
  char* first = busses->get(0);
  char* last = busses->get(busses->kivListSize() - 1);
  // The roles come from the last matching connection.
  const char* src_role = nullptr;
  const char* dest_role = nullptr;
  for (int i = 0; i < conn_list->kivListSize(); ++i) {
    conn* c = conn_list->get(i);
    // There is no early exit, so a later connection of the same PE and bus overrides an earlier
    // one. The role pointers stay null when nothing matches, which refuses the route below.
    if (same_text(c->get_pe_tx_name(), src) && same_text(c->get_bus_name(), first)) src_role = c->get_conn_type();
    if (same_text(c->get_pe_tx_name(), dest) && same_text(c->get_bus_name(), last)) dest_role = c->get_conn_type();
  }
  if (src_role == nullptr || dest_role == nullptr) return false;
  const std::string a = src_role;
  const std::string b = dest_role;
  if (same_text(first, last) && a == "M" && b == "M" && txs == nullptr) return false;
  // Two slaves are refused however many buses and transducers lie between them, since neither end
  // could act as master.
  if (a == "S" && b == "S") return false;
  // Lines up the parties so that bus i joins chain[i] and chain[i + 1]. With source "P1",
  // transducer "T1" and destination "P2" the chain has three entries: the first bus must reach P1
  // and T1, the second T1 and P2.
  std::vector<char*> chain = {src};
  for (int i = 0; txs != nullptr && i < txs->kivListSize(); ++i) chain.push_back(txs->get(i));
  chain.push_back(dest);
  for (int i = 0; i < busses->kivListSize(); ++i) {
    // Too many buses for the transducers: three buses with one transducer would need chain[3], but
    // the chain ends at index 2.
    if (static_cast<size_t>(i + 1) >= chain.size()) return false;
    if (isConnected(chain[i], busses->get(i)) == nullptr) return false;
    if (isConnected(chain[i + 1], busses->get(i)) == nullptr) return false;
  }
  return true;
}

// Point-to-point channels always synchronise and memory channels never do. A FIFO does unless it
// is mapped to shared memory, so one without a mapping type counts as synchronising. A name that
// belongs to no channel gives false.
bool design::get_sync_enabled(char* ch_name) {
  if (getChp2p(ch_name) != nullptr) return true;
  if (getChmem(ch_name) != nullptr) return false;
  chfifo* fifo = getChfifo(ch_name);
  if (fifo == nullptr) return false;
  int* type = fifo->get_mapping_type();
  const bool shared = type != nullptr && *type == KIV_FIFO_MAPPING_SHARED_MEMORY;
  delete type;
  return !shared;
}
