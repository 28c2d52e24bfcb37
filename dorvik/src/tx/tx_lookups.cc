// The design questions of the transducer step: which interfaces serve
// requests, where their windows start, which pairs a FIFO partition serves
// and how each request is served.
#include <cstdlib>
#include <sstream>

#include "tx_parts.h"

namespace dorvik {

// Answers questions by walking the design's indexed lists until a getter returns null and matching
// elements by name. Nothing is cached, so each call sees the design as it stands, and list order
// decides between elements of the same name. The answers come together in request_facts, which
// combines the route, the buses and the neighbouring hops into one request kind; transfer_code
// then turns that kind into the bus code. transfer_capacity likewise builds on partition_pairs to
// find the space open to a pair of processes.
std::vector<vyt::txif*> interfaces_with_requests(vyt::tx* tx) {
  std::vector<vyt::txif*> found;
  for (int i = 0; vyt::txif* txif = tx->get_txif_idx(i); ++i)
    if (txif->get_txreq_idx(0) != nullptr) found.push_back(txif);
  return found;
}

std::vector<vyt::txreq*> requests_of(vyt::txif* txif) {
  std::vector<vyt::txreq*> found;
  for (int q = 0; vyt::txreq* req = txif->get_txreq_idx(q); ++q) found.push_back(req);
  return found;
}

// The first route of that name settles the answer. Buses "B1 B1" give true and "B1 B2" false; an
// unknown route or one with fewer than two buses also gives false.
bool single_bus_route(vyt::design* des, const char* routename) {
  for (int r = 0; vyt::route* route = des->get_route_idx(r); ++r) {
    if (!generator::equal(route->get_name(), routename)) continue;
    const std::vector<std::string> buses = names_of(route->get_busses());
    return buses.size() >= 2 && buses[0] == buses[1];
  }
  return false;
}

// A null route name gives an empty list, so a request without a route gets no status words, even
// if a channel has no route either. The order matters to status_channel, which looks only at the
// first entry.
std::vector<vyt::chfifo*> fifo_channels_on(vyt::design* des, const char* routename) {
  std::vector<vyt::chfifo*> found;
  for (int i = 0; vyt::chfifo* ch = des->get_chfifo_idx(i); ++i)
    if (routename != nullptr && generator::equal(ch->get_route(), routename)) found.push_back(ch);
  return found;
}

bool shared_fifo(vyt::txfifo* fifo) { return generator::equal(fifo->get_partstyle(), "SHARED"); }

// A shared FIFO's size is passed on as text, not evaluated, with "0" when absent. Otherwise
// partition sizes are added as decimal numbers, a missing one counting as zero: 100 and 50 give
// "150".
std::string fifo_size_text(vyt::txfifo* fifo) {
  if (shared_fifo(fifo)) return fifo->get_size() != nullptr ? fifo->get_size() : "0";
  long long sum = 0;
  for (int k = 0; vyt::partition* part = fifo->get_partition_idx(k); ++k)
    sum += part->get_size() != nullptr ? std::strtoll(part->get_size(), nullptr, 10) : 0;
  return std::to_string(sum);
}

// An entry name needs at least two words to match, the second being the interface. A matching
// entry is final even if its address is null, so the caller has to test the result.
const char* interface_lowaddr(vyt::design* des, vyt::txif* txif) {
  for (int b = 0; vyt::bus* bus = des->get_bus_idx(b); ++b) {
    if (!generator::equal(bus->get_name(), txif->get_bus())) continue;
    vyt::addrtable* table = bus->get_addrtable_idx(0);
    for (int e = 0; table != nullptr && table->get_txentry_idx(e) != nullptr; ++e) {
      vyt::txentry* entry = table->get_txentry_idx(e);
      const std::vector<std::string> words = names_of(entry->get_name());
      if (words.size() >= 2 && words[1] == txif->get_name()) return entry->get_lowaddr();
    }
    // The first bus with the right name ends the search; later buses are not tried when its table
    // has no matching entry.
    return nullptr;
  }
  return nullptr;
}

// A result of 1 means the transducer has no other side to pass requests to, and both the
// declaration and the binding of the RBport members are then dropped. Zero does not count as that
// case.
int connections_of(vyt::design* des, vyt::tx* tx) {
  int count = 0;
  for (int c = 0; vyt::conn* conn = des->get_conn_idx(c); ++c)
    if (generator::equal(conn->get_pe(), tx->get_name())) ++count;
  return count;
}

// The result holds at most two pairs. A channel with the right name but without a known route or
// without one of its processes is passed over, and the search goes on to later channels of that
// name.
std::vector<ChannelPair> partition_pairs(generator& gen, vyt::design* des,
                                         vyt::partition* part) {
  std::vector<ChannelPair> pairs;
  const char* channel = part->get_channels();
  for (int i = 0; vyt::chp2p* ch = des->get_chp2p_idx(i); ++i) {
    if (!generator::equal(ch->get_name(), channel) || ch->get_routes() == nullptr ||
        gen.getRoute(ch->get_routes()) == nullptr || ch->get_proc1() == nullptr ||
        ch->get_proc2() == nullptr)
      continue;
    pairs.push_back({ch->get_proc1(), ch->get_proc2()});
    // Only the first usable point-to-point channel counts; the FIFO channels are searched
    // regardless.
    break;
  }
  for (int i = 0; vyt::chfifo* ch = des->get_chfifo_idx(i); ++i) {
    if (!generator::equal(ch->get_name(), channel) || ch->get_route() == nullptr ||
        gen.getRoute(ch->get_route()) == nullptr || ch->get_writer_proc() == nullptr ||
        ch->get_reader_proc() == nullptr)
      continue;
    pairs.push_back({ch->get_writer_proc(), ch->get_reader_proc()});
    break;
  }
  return pairs;
}

// The text is built from the macros of the generated header, so it is evaluated when the generated
// code is compiled. A shared FIFO of size 100 gives 99, while a partition from 100 to 149 gives
// 50. The pair is ordered: a partition serving A to B does not serve B to A. With "0", every
// request of positive size fails the capacity test in the generated CheckReady.
std::string transfer_capacity(generator& gen, vyt::design* des, vyt::txfifo* fifo,
                              const std::string& source, const std::string& destination) {
  const std::string name = fifo->get_name();
  if (shared_fifo(fifo)) return "(" + name + "_SIZE-1)";
  for (int k = 0; vyt::partition* part = fifo->get_partition_idx(k); ++k) {
    for (const ChannelPair& pair : partition_pairs(gen, des, part)) {
      if (pair.source != source || pair.destination != destination) continue;
      const std::string x = name + "_" + part->get_channels();
      return "(" + x + "_HIGH-" + x + "_LOW+1)";
    }
  }
  return "0";
}

namespace {

// The bus on which the request's destination process is reached: the
// route's last bus, where its PE connects to that bus (a PE on several
// buses is reached over the one the route names, whatever the order of its
// connections), else its PE's first bus. NULL for an unknown process.
const char* destination_bus(generator& gen, vyt::design* des, vyt::route* route,
                            const char* process) {
  vyt::pe* pe = process != nullptr ? gen.getPE(process) : nullptr;
  if (pe == nullptr) return nullptr;
  const std::vector<std::string> buses = names_of(route != nullptr ? route->get_busses() : nullptr);
  if (!buses.empty())
    for (int c = 0; vyt::conn* conn = des->get_conn_idx(c); ++c)
      if (generator::equal(conn->get_pe(), pe->get_name()) &&
          generator::equal(conn->get_bus(), buses.back().c_str()))
        return conn->get_bus();
  // Reached when the route names no bus or the process's PE has no connection to the route's last
  // one.
  return gen.getbusname(process);
}

}  // namespace

// Facts are gathered first and the kind is chosen from them at the end. Facts found before an
// early return are still filled in, so rb_type_facts can report them when the kind stays None.
RequestFacts request_facts(generator& gen, vyt::design* des, const RouteIdMap& ids, vyt::tx* tx,
                           vyt::txif* txif, vyt::txreq* req) {
  RequestFacts f;
  // A type other than SEND is treated below as a request for outgoing data.
  f.send = generator::equal(req->get_type(), "SEND");
  const char* routename = req->get_routes();
  vyt::route* route = routename != nullptr ? gen.getRoute(routename) : nullptr;
  const std::vector<std::string> txs = names_of(route != nullptr ? route->get_txs() : nullptr);
  f.several_txs = txs.size() > 1;
  f.last_tx = !txs.empty() && txs.back() == tx->get_name();
  // Called without a route, the lookup supplies the interface's bus. Further down the same
  // function is called with the route, where the third argument picks the next hop (true) or the
  // previous one (false).
  const char* my_bus = generator::get_ids(nullptr, txif->get_name(), false, ids, true);
  f.my_bus = my_bus != nullptr ? my_bus : "";
  const char* dst = req->get_destprocs();
  const char* dest_bus = destination_bus(gen, des, route, dst);
  f.destination_bus = dest_bus != nullptr ? dest_bus : "";
  // Both buses must be known. Comparing the strings alone would make two missing buses, both
  // stored as empty text, look like a local destination.
  f.local_destination = my_bus != nullptr && dest_bus != nullptr && f.my_bus == f.destination_bus;
  const char* next = generator::get_ids(routename, txif->get_name(), true, ids, false);
  const char* prev = generator::get_ids(routename, txif->get_name(), false, ids, false);
  f.next = next != nullptr ? next : "";
  f.prev = prev != nullptr ? prev : "";
  // A request taken in goes on to the transducer's own interface, which is
  // master on its bus when connected "M" or "MS"; a request forwarded to
  // another transducer counts only "MS" there.
  for (int c = 0; vyt::conn* conn = des->get_conn_idx(c); ++c)
    if (conn->get_perole() != nullptr && next != nullptr &&
        generator::equal(conn->get_port(), next))
      f.master_next = f.master_next || generator::equal(conn->get_perole(), "MS") ||
                      (f.send && generator::equal(conn->get_perole(), "M"));
  // Without a route through transducers and both neighbouring hops no kind applies, so it stays
  // None and the request module's emitter ends the run.
  if (route == nullptr || route->get_txs() == nullptr || next == nullptr || prev == nullptr)
    return f;
  const bool T = f.send, X = f.several_txs, G = f.last_tx, L = f.local_destination,
             M = f.master_next;
  // The conditions exclude one another, so their order does not affect the result. For a SEND on a
  // route over T1 and T2 with a remote destination and no master next, T1 gets TakeInPassOn and
  // T2, being last, gets ReceivePrevious. If the next hop is master, a SEND becomes TakeInPassOn
  // whatever the other facts are. Combinations not listed stay None, such as a RECV at the last
  // transducer whose destination is on another bus.
  if (T && !X && !L && G && !M)
    f.kind = RequestKind::TakeIn;
  else if (T && X && !L && !G && !M)
    f.kind = RequestKind::TakeInPassOn;
  else if (!T && L && G)
    f.kind = RequestKind::Deliver;
  else if (!T && X && !L && !G && !M)
    f.kind = RequestKind::ForwardNext;
  else if (T && X && !L && G && !M)
    f.kind = RequestKind::ReceivePrevious;
  else if (T && !X && L && G && !M)
    f.kind = RequestKind::TakeIn;
  else if (T && M)
    f.kind = RequestKind::TakeInPassOn;
  return f;
}

// Entries that join other partners are passed over, and the first one that joins these two
// decides. False covers both an interface that initiates and a missing bus or entry; the request
// module then lets the interface initiate.
bool process_initiates(vyt::design* des, const std::string& bus, const std::string& itf,
                       const std::string& proc) {
  for (int b = 0; vyt::bus* element = des->get_bus_idx(b); ++b) {
    if (!generator::equal(element->get_name(), bus.c_str())) continue;
    vyt::synctable* table = element->get_synctable_idx(0);
    for (int e = 0; table != nullptr && table->get_syncentry_idx(e) != nullptr; ++e) {
      vyt::syncentry* entry = table->get_syncentry_idx(e);
      if (generator::equal(entry->get_initiator(), itf.c_str()) &&
          generator::equal(entry->get_resettor(), proc.c_str()))
        return false;
      if (generator::equal(entry->get_initiator(), proc.c_str()) &&
          generator::equal(entry->get_resettor(), itf.c_str()))
        return true;
    }
    return false;
  }
  return false;
}

// TakeInPassOn and ReceivePrevious share a code because both receive from the previous hop in the
// same remote branch of proceed. The code also selects the request in ClearRequest, so it has to
// be the same in both places. None gives empty text, but such a request never gets as far as being
// emitted.
const char* transfer_code(RequestKind kind) {
  switch (kind) {
    case RequestKind::TakeIn:
      return "UBC_SEND";
    case RequestKind::Deliver:
      return "UBC_RECV";
    case RequestKind::ForwardNext:
      return "UBC_REMOTE_SEND";
    case RequestKind::TakeInPassOn:
    case RequestKind::ReceivePrevious:
      return "UBC_REMOTE_RECV";
    case RequestKind::None:
      break;
  }
  return "";
}

// The flags print as 0 or 1, so a SEND request starts the text with "type=1".
std::string rb_type_facts(const RequestFacts& f) {
  std::ostringstream text;
  text << "type=" << f.send << ", txs=" << f.several_txs << ", localdestination="
       << f.local_destination << ", lastleg=" << f.last_tx << "\nmybus=" << f.my_bus
       << ", destbus=" << f.destination_bus << ", nexttxif=" << f.next << ", prevtxif=" << f.prev;
  return text.str();
}

}  // namespace dorvik
