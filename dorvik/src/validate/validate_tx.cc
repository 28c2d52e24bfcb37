// The rules of channels through transducers (see validate_tx.h).
#include "validate_tx.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "bus/bus_models.h"
#include "bus/ubc_files.h"
#include "diagnostics.h"
#include "reserved_names.h"
#include "tx/tx_parts.h"

namespace dorvik {

namespace {

// One channel whose route crosses transducers.
struct TxChannel {
  // The element label as messages print it; name is the bare channel name used for lookups.
  std::string label;
  std::string name;
  // Names of the sending and receiving process; for a FIFO channel these are the writer and the
  // reader.
  std::string source, destination;
  // Not null: collect_channels drops channels whose route is not found.
  vyt::route* route;
  bool fifo;  // a FIFO channel through transducers
};

// A request buffer's address range [low, high) on its bus.
struct Window {
  std::string label;
  std::string bus;
  // 64 bits wide because high may be 0x100000000, one past the last 32-bit address.
  unsigned long long low, high;
};

vyt::tx* transducer_named(vyt::design* des, const std::string& name) {
  for (int t = 0; vyt::tx* tx = des->get_tx_idx(t); ++t)
    if (generator::equal(tx->get_name(), name.c_str())) return tx;
  return nullptr;
}

vyt::bus* bus_named(vyt::design* des, const char* name) {
  for (int b = 0; vyt::bus* bus = des->get_bus_idx(b); ++b)
    if (generator::equal(bus->get_name(), name)) return bus;
  return nullptr;
}

// The prefix is optional, so "1000" counts as hexadecimal too. One to eight digits are allowed,
// which keeps the value within 32 bits; "0x" alone has no digits and fails.
bool is_hex_lowaddr(const char* text) {
  if (text == nullptr) return false;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
  const std::size_t digits = std::strlen(text);
  if (digits == 0 || digits > 8) return false;
  for (const char* c = text; *c != '\0'; ++c)
    if (!std::isxdigit(static_cast<unsigned char>(*c))) return false;
  return true;
}

// The packet size text of `channel` on `bus` ("size" for whole messages);
// empty without an entry.
std::string packet_size(vyt::bus* bus, const std::string& channel) {
  // Just the bus's first packet table is read, and in it the first entry for the channel decides.
  vyt::pkttable* table = bus != nullptr ? bus->get_pkttable_idx(0) : nullptr;
  for (int e = 0; table != nullptr && table->get_pktentry_idx(e) != nullptr; ++e) {
    vyt::pktentry* entry = table->get_pktentry_idx(e);
    if (!generator::equal(entry->get_chname(), channel.c_str())) continue;
    // Any sizing other than COMPILE_TIME counts as whole messages. A COMPILE_TIME entry without a
    // size gives the empty text, which callers treat like a missing entry.
    if (!generator::equal(entry->get_pktsizing(), "COMPILE_TIME")) return "size";
    return entry->get_pktsize() != nullptr ? entry->get_pktsize() : "";
  }
  return "";
}

// Collects the channels that cross transducers, then checks each channel, each transducer with its
// interfaces and requests, and last the address ranges. Problems are gathered in lines_, and a
// failed check gives up just the steps that depend on it.
class TransducerRules {
 public:
  TransducerRules(vyt::design* des, std::vector<std::string>& lines) : des_(des), lines_(lines) {
    gen_.mydesign = des;
    // The route map's builder reports routes without transducers; that
    // belongs to the generation, not to this pass.
    std::ostringstream quiet;
    // std::cout is redirected for the whole program while the map is built. It must get its old
    // buffer back before quiet is destroyed, or later output would go to a dead buffer.
    std::streambuf* saved = std::cout.rdbuf(quiet.rdbuf());
    gen_.init_routes(des, ids_);
    std::cout.rdbuf(saved);
  }

  // The order matters: check_channel and channels_on read channels_, and check_windows compares
  // the windows_ that check_transducer fills.
  void run() {
    collect_channels();
    for (const TxChannel& ch : channels_) check_channel(ch);
    for (int t = 0; vyt::tx* tx = des_->get_tx_idx(t); ++t) check_transducer(tx, t);
    check_windows();
  }

 private:
  void problem(const std::string& element, const char* attribute, const std::string& reason) {
    lines_.push_back(problem_line(element, attribute, reason));
  }

  void collect_channels() {
    for (int i = 0; vyt::chp2p* ch = des_->get_chp2p_idx(i); ++i) {
      vyt::route* route = ch->get_routes() ? gen_.getRoute(ch->get_routes()) : nullptr;
      // A channel with a missing end, name or route, or with a route that lists no transducers, is
      // passed over without a message here.
      if (route == nullptr || route->get_txs() == nullptr || ch->get_proc1() == nullptr ||
          ch->get_proc2() == nullptr || ch->get_name() == nullptr)
        continue;
      channels_.push_back({element_label("CHP2P", ch->get_name()), ch->get_name(),
                           ch->get_proc1(), ch->get_proc2(), route, false});
    }
    for (int i = 0; vyt::chfifo* ch = des_->get_chfifo_idx(i); ++i) {
      // FIFO channels with another implementation do not pass through a transducer and are not
      // collected.
      if (!generator::equal(ch->get_implementation(), "TX") || ch->get_name() == nullptr)
        continue;
      vyt::route* route = ch->get_route() ? gen_.getRoute(ch->get_route()) : nullptr;
      // A FIFO without its ends is reported by the FIFO rules.
      if (route == nullptr || ch->get_writer_proc() == nullptr || ch->get_reader_proc() == nullptr)
        continue;
      if (names_of(route->get_txs()).empty()) {
        // This case adds two entries, a plain line and one in the usual form, and the channel is
        // then left out of channels_.
        lines_.push_back(std::string("No tx on route. CHFIFO \"") + ch->get_name() +
                         "\", route \"" + route->get_name() + "\"");
        problem(element_label("CHFIFO", ch->get_name()), "route",
                std::string("its route ") + route->get_name() +
                    " names no transducer (a TX FIFO lies in one)");
        continue;
      }
      channels_.push_back({element_label("CHFIFO", ch->get_name()), ch->get_name(),
                           ch->get_writer_proc(), ch->get_reader_proc(), route, true});
    }
  }

  // The transducers of the channel's route hold a place for it that its
  // packets fit.
  void check_channel(const TxChannel& ch) {
    for (const std::string& tx_name : names_of(ch.route->get_txs())) {
      vyt::tx* tx = transducer_named(des_, tx_name);
      // A point-to-point channel passes names that are no transducer
      // straight to its partner; a FIFO channel needs the transducer.
      if (tx == nullptr) {
        if (ch.fifo)
          problem(element_label("ROUTE", ch.route->get_name()), "txs",
                  "names no transducer " + tx_name + ", needed by " + ch.label);
        continue;
      }
      const std::string tx_label = element_label("TX", tx->get_name());
      // The key is transducer, source and destination. With c1 and c2 both from p1 to p2 through
      // tx1, c2 finds "tx1 p1 p2" taken and the message names c1. A channel from p2 to p1 has its
      // own key and is fine.
      auto [first, fresh] =
          pairs_.emplace(tx_name + " " + ch.source + " " + ch.destination, ch.name);
      if (!fresh)
        problem(tx_label, "name",
                "the channels " + first->second + " and " + ch.name + " both join " + ch.source +
                    " to " + ch.destination + " through it (its requests are kept per pair)");
      // Channel data is looked for in the transducer's first TXFIFO; further ones are checked by
      // check_fifo but hold no place for a channel here.
      vyt::txfifo* fifo = tx->get_txfifo_idx(0);
      if (fifo == nullptr) {
        problem(tx_label, "name", "has no TXFIFO for the channel " + ch.name);
        continue;
      }
      check_packets(ch, tx, fifo);
    }
  }

  // Works out how many bytes the FIFO can hold for the channel, then compares that with the
  // channel's packets on each route bus this transducer serves. An unreadable size ends the check
  // quietly, as check_fifo reports it.
  void check_packets(const TxChannel& ch, vyt::tx* tx, vyt::txfifo* fifo) {
    const std::string fifo_label = element_label("TXFIFO", fifo->get_name());
    long long capacity = 0;
    if (shared_fifo(fifo)) {
      if (!is_plain_decimal(fifo->get_size(), 2, 0x7fffffff)) return;  // reported below
      // A shared FIFO holds one byte less than its size, so size 1024 gives 1023. The lower limit
      // of 2 thus leaves room for at least one byte.
      capacity = std::strtoll(fifo->get_size(), nullptr, 10) - 1;
    } else {
      vyt::partition* found = nullptr;
      // The first partition whose channel matches is taken; a second one for the same channel is
      // reported by check_fifo.
      for (int k = 0; vyt::partition* part = fifo->get_partition_idx(k); ++k)
        if (found == nullptr && generator::equal(part->get_channels(), ch.name.c_str()))
          found = part;
      if (found == nullptr) {
        problem(fifo_label, "partstyle",
                "not SHARED and no PARTITION for the channel " + ch.name);
        return;
      }
      if (!is_plain_decimal(found->get_size(), 1, 0x7fffffff)) return;  // reported below
      capacity = std::strtoll(found->get_size(), nullptr, 10);
    }
    // The first packet size found and its bus, against which later buses are compared when the
    // FIFO is shared.
    std::string shared_packet, shared_bus;
    for (const std::string& bus_name : names_of(ch.route->get_busses())) {
      // The route may also run over buses that belong to other transducers; those without an
      // interface here are skipped.
      bool served = false;
      for (int i = 0; vyt::txif* txif = tx->get_txif_idx(i); ++i)
        served = served || generator::equal(txif->get_bus(), bus_name.c_str());
      if (!served) continue;
      const std::string packet = packet_size(bus_named(des_, bus_name.c_str()), ch.name);
      if (packet.empty()) continue;
      // Whole messages have no number to compare at this point. For a shared FIFO of size 2048 the
      // capacity is 2047, so packets of "2048" are reported and "2047" pass.
      if (packet != "size" && std::strtoll(packet.c_str(), nullptr, 10) > capacity)
        problem(fifo_label, shared_fifo(fifo) ? "size" : "partstyle",
                "the packets of " + packet + " bytes of the channel " + ch.name + " on bus " +
                    bus_name + " exceed the " + std::to_string(capacity) +
                    " bytes the FIFO can hold for it");
      // Partitions may serve packets of different sizes on their two sides, so the comparison
      // below is for shared FIFOs.
      if (!shared_fifo(fifo)) continue;
      if (shared_packet.empty()) {
        shared_packet = packet;
        shared_bus = bus_name;
      } else if (packet != shared_packet) {
        problem(fifo_label, "partstyle",
                "SHARED hands out whole messages, but the channel " + ch.name + " has packets of " +
                    shared_packet + " on bus " + shared_bus + " and of " + packet + " on bus " +
                    bus_name);
      }
    }
  }

  // Runs for every transducer of the design, also one that no channel crosses. Interfaces without
  // requests are not checked further.
  void check_transducer(vyt::tx* tx, int t) {
    const std::string tx_label = element_label("TX", tx->get_name(), t + 1);
    for (int f = 0; vyt::txfifo* fifo = tx->get_txfifo_idx(f); ++f) check_fifo(fifo, f, tx_label);
    const std::vector<vyt::txif*> served = interfaces_with_requests(tx);
    if (!served.empty() && tx->get_txfifo_idx(0) == nullptr)
      problem(tx_label, "name", "has requests but no TXFIFO to hold their data");
    for (vyt::txif* txif : served) check_interface(tx, txif, tx_label);
  }

  void check_fifo(vyt::txfifo* fifo, int f, const std::string& tx_label) {
    const std::string label = element_label("TXFIFO", fifo->get_name(), f + 1, tx_label);
    if (shared_fifo(fifo)) {
      if (!is_plain_decimal(fifo->get_size(), 2, 0x7fffffff))
        problem(label, "size", "not a decimal number from 2 to 2147483647 (needed by SHARED)");
      return;
    }
    // Wider than int, so that adding several sizes of up to 2147483647 cannot overflow before the
    // limit is tested.
    long long total = 0;
    std::set<std::string> channels;
    for (int k = 0; vyt::partition* part = fifo->get_partition_idx(k); ++k) {
      const std::string part_label = element_label("PARTITION", nullptr, k + 1, label);
      // The channel name must be a single identifier, since the lookup in check_packets compares
      // the whole text with one name. Insertion into the set fails for a name already seen, which
      // reveals the duplicate.
      if (part->get_channels() == nullptr || !is_c_identifier(part->get_channels()))
        problem(part_label, "channels", "not one channel name");
      else if (!channels.insert(part->get_channels()).second)
        problem(part_label, "channels",
                std::string("a second partition for the channel ") + part->get_channels());
      if (!is_plain_decimal(part->get_size(), 1, 0x7fffffff))
        problem(part_label, "size", "not a decimal number from 1 to 2147483647");
      else
        total += std::strtoll(part->get_size(), nullptr, 10);
    }
    // Two partitions of 1073741824 bytes add up to 2147483648 and are reported, though each passes
    // alone. Partitions with an invalid size are not in the sum.
    if (total > 0x7fffffff) problem(label, "size", "its partitions exceed 2147483647 bytes");
  }

  // The connection's PE attribute is compared with any name passed in; check_interface passes a
  // transducer's.
  bool connected(const char* pe, const char* bus) const {
    for (int c = 0; vyt::conn* conn = des_->get_conn_idx(c); ++c)
      if (generator::equal(conn->get_pe(), pe) && generator::equal(conn->get_bus(), bus))
        return true;
    return false;
  }

  void check_interface(vyt::tx* tx, vyt::txif* txif, const std::string& tx_label) {
    const std::string label = element_label("TXIF", txif->get_name(), 0, tx_label);
    // Ends the check, because the steps below, check_synchronised and check_windows all use the
    // bus without testing for null.
    if (bus_named(des_, txif->get_bus()) == nullptr) {
      problem(label, "bus", "names no bus");
      return;
    }
    // The transducer's side of the bus is generated from its connection.
    if (tx->get_name() != nullptr && !connected(tx->get_name(), txif->get_bus()))
      problem(label, "bus",
              std::string("the transducer ") + tx->get_name() + " has no connection to bus " +
                  txif->get_bus());
    // Length of the request buffer in words: one for each request, and one more for each FIFO
    // channel on that request's route.
    int words = 0;
    bool kinds_known = true;
    for (int q = 0; vyt::txreq* req = txif->get_txreq_idx(q); ++q) {
      ++words;
      words += static_cast<int>(fifo_channels_on(des_, req->get_routes()).size());
      // check_request stands on the left so that it still runs after an earlier request has
      // failed; the other way round, && would skip the remaining requests.
      kinds_known = check_request(tx, txif, req, q, label) && kinds_known;
    }
    const char* low = interface_lowaddr(des_, txif);
    if (!is_hex_lowaddr(low)) {
      problem(label, "name",
              std::string("needs a TXENTRY \"") + (tx->get_name() ? tx->get_name() : "") + " " +
                  txif->get_name() + "\" with a hexadecimal lowaddr in the first ADDRTABLE of bus " +
                  txif->get_bus());
      return;
    }
    const unsigned long long start = std::strtoull(low, nullptr, 16);
    // Four bytes a word: three requests, one of them with two FIFO channels on its route, make 5
    // words, so a start of 0x1000 gives the range 0x1000 up to but not including 0x1014.
    const unsigned long long end = start + 4ULL * static_cast<unsigned long long>(words);
    // An end of exactly 0x100000000 is allowed, as the last address used is then 0xffffffff. From
    // 0xfffffff0, four words fit and five do not.
    if (end > 0x100000000ULL) {
      problem(label, "name", "its request buffer would pass the address 0xffffffff");
      return;
    }
    // With a faulty request the window is not recorded, and overlaps of this interface are not
    // reported until its requests are in order.
    if (kinds_known) windows_.push_back({label, txif->get_bus(), start, end});
  }

  // The request's processes and route exist and it has a kind; a request
  // that talks to a process on the bus needs their synchronisation entry.
  bool check_request(vyt::tx* tx, vyt::txif* txif, vyt::txreq* req, int q,
                     const std::string& txif_label) {
    const std::string label = element_label("TXREQ", req->get_name(), q + 1, txif_label);
    bool ok = true;
    // Both ends and the route are tested before giving up, so one run can report all three.
    for (auto [attribute, value] : {std::pair<const char*, const char*>{"srcprocs", req->get_srcprocs()},
                                    {"destprocs", req->get_destprocs()}}) {
      if (value == nullptr || gen_.getPE(value) == nullptr) {
        problem(label, attribute, "names no process");
        ok = false;
      }
    }
    if (req->get_routes() == nullptr || gen_.getRoute(req->get_routes()) == nullptr) {
      problem(label, "routes", "names no route");
      ok = false;
    }
    // request_facts is asked only about a request whose processes and route were found.
    if (!ok) return false;
    const RequestFacts facts = request_facts(gen_, des_, ids_, tx, txif, req);
    if (facts.destination_bus.empty()) {
      problem(label, "destprocs", "the process's PE connects to no bus");
      return false;
    }
    // A connection to an unknown bus is reported by the connection rules.
    if (bus_named(des_, facts.destination_bus.c_str()) == nullptr) return false;
    // A request on a route that does not cross its transducer has no kind:
    // the route is what is wrong.
    const std::vector<std::string> txs = names_of(gen_.getRoute(req->get_routes())->get_txs());
    if (std::find(txs.begin(), txs.end(), std::string(tx->get_name())) == txs.end()) {
      problem(label, "routes",
              std::string("its route ") + req->get_routes() + " does not cross the transducer " +
                  tx->get_name());
      return false;
    }
    if (facts.kind == RequestKind::None) {
      problem(label, "type",
              std::string("no way to serve this ") + (facts.send ? "SEND" : "RECV") +
                  " request on bus " + facts.my_bus + " towards bus " + facts.destination_bus);
      return false;
    }
    // From here the kind is known, so the result stays true even if these checks report something:
    // the buffer's address range is still valid and must be compared.
    if (facts.kind == RequestKind::TakeInPassOn && facts.master_next)
      check_pass_on_to_master(txif, req, facts, label);
    // A packet taken in comes from the source process and a delivered one goes to the destination
    // process, so that is the partner the entry must name. Other kinds are not checked for an
    // entry.
    if (facts.kind == RequestKind::TakeIn)
      check_synchronised(txif, req->get_srcprocs(), label);
    else if (facts.kind == RequestKind::Deliver)
      check_synchronised(txif, req->get_destprocs(), label);
    return true;
  }

  // A request taken in and passed on to an interface that is master of its
  // bus: that interface sends the packet as it came in, so the channel's
  // packets must be equal on both buses. Otherwise the model hangs.
  void check_pass_on_to_master(vyt::txif* txif, vyt::txreq* req, const RequestFacts& facts,
                               const std::string& label) {
    vyt::txif* next = interface_named(facts.next);
    // Without the next interface or its bus there is nothing to compare, and the check ends
    // quietly.
    if (next == nullptr || bus_named(des_, next->get_bus()) == nullptr) return;
    for (const std::string& channel : channels_on(req->get_routes())) {
      const std::string here = packet_size(bus_named(des_, txif->get_bus()), channel);
      const std::string there = packet_size(bus_named(des_, next->get_bus()), channel);
      // A side without a packet entry is skipped. The texts are compared, so "size" on both buses
      // passes, while "size" against "64" is reported as whole messages against 64 bytes.
      if (here.empty() || there.empty() || here == there) continue;
      problem(label, "routes",
              "passes the packets of the channel " + channel + " on from bus " +
                  txif->get_bus() + " (" + packet_text(here) + ") to bus " + next->get_bus() +
                  " (" + packet_text(there) + ") unchanged, so they must be the same size");
    }
  }

  // Searches every transducer, because the next interface need not lie in the one being checked.
  vyt::txif* interface_named(const std::string& name) const {
    for (int t = 0; vyt::tx* tx = des_->get_tx_idx(t); ++t)
      for (int i = 0; vyt::txif* txif = tx->get_txif_idx(i); ++i)
        if (generator::equal(txif->get_name(), name.c_str())) return txif;
    return nullptr;
  }

  // The channels through transducers whose route is `route`.
  std::vector<std::string> channels_on(const char* route) const {
    // Reads channels_, so collect_channels must have run; channels left out there are missing here
    // too.
    std::vector<std::string> names;
    for (const TxChannel& ch : channels_)
      if (generator::equal(ch.route->get_name(), route)) names.push_back(ch.name);
    return names;
  }

  static std::string packet_text(const std::string& packet) {
    return packet == "size" ? "whole messages" : packet + " bytes";
  }

  // A synchronisation entry of the interface's bus joins the interface and
  // the process: either may initiate (the transducer resets where the
  // process does).
  void check_synchronised(vyt::txif* txif, const char* proc, const std::string& label) {
    vyt::bus* bus = bus_named(des_, txif->get_bus());
    // The bus was found by check_interface before this call. Just its first synchronisation table
    // is searched, and without a table the problem below is reported.
    vyt::synctable* table = bus->get_synctable_idx(0);
    for (int e = 0; table != nullptr && table->get_syncentry_idx(e) != nullptr; ++e) {
      vyt::syncentry* entry = table->get_syncentry_idx(e);
      const bool forward = generator::equal(entry->get_initiator(), txif->get_name()) &&
                           generator::equal(entry->get_resettor(), proc);
      const bool backward = generator::equal(entry->get_initiator(), proc) &&
                            generator::equal(entry->get_resettor(), txif->get_name());
      if (forward || backward) return;
    }
    problem(label, "name",
            std::string("no synchronisation entry joins ") + proc + " and " + txif->get_name() +
                " on bus " + txif->get_bus());
  }

  // Request buffers, memories and bus pairs each answer their own addresses.
  void check_windows() {
    const std::vector<PairAddress> pairs = pair_addresses(des_);
    for (std::size_t i = 0; i < windows_.size(); ++i) {
      const Window& w = windows_[i];
      auto range = [](unsigned long long low, unsigned long long high) {
        std::ostringstream text;
        text << std::hex << "0x" << low << "..0x" << high;
        return text.str();
      };
      // Taking k below i compares each pair of windows once, and the later one gets the message.
      // As high is exclusive, 0x1000 to 0x1014 and a window starting at 0x1014 do not overlap.
      for (std::size_t k = 0; k < i; ++k)
        if (windows_[k].bus == w.bus && w.low < windows_[k].high && windows_[k].low < w.high)
          problem(w.label, "name",
                  "its request buffer " + range(w.low, w.high - 1) + " overlaps that of " +
                      windows_[k].label + " on bus " + w.bus);
      vyt::bus* bus = bus_named(des_, w.bus.c_str());
      vyt::addrtable* table = bus->get_addrtable_idx(0);
      for (int e = 0; table != nullptr && table->get_mementry_idx(e) != nullptr; ++e) {
        vyt::mementry* mem = table->get_mementry_idx(e);
        if (mem->get_lowaddr() == nullptr || mem->get_highaddr() == nullptr) continue;
        // Base 0 lets the prefix decide: "0x1000" is hexadecimal and "4096" decimal, unlike the
        // window's lowaddr, which is read as hexadecimal either way.
        const unsigned long long low = std::strtoull(mem->get_lowaddr(), nullptr, 0);
        const unsigned long long high = std::strtoull(mem->get_highaddr(), nullptr, 0);
        // The memory's high address is its last one, hence <= here: a window at 0x1000 is clear of
        // a memory ending at 0xfff but overlaps one ending at 0x1000.
        if (w.low <= high && low < w.high)
          problem(w.label, "name",
                  "its request buffer " + range(w.low, w.high - 1) + " overlaps the memory " +
                      (mem->get_name() ? mem->get_name() : "") + " on bus " + w.bus);
      }
      // A pair answers a single address, so it is enough to test whether that number lies inside
      // the window.
      for (const PairAddress& pair : pairs)
        if (pair.bus == bus && pair.number >= w.low && pair.number < w.high)
          problem(w.label, "name",
                  "its request buffer " + range(w.low, w.high - 1) + " holds the address " +
                      std::to_string(pair.number) + " of the pair " + pair.first + " " +
                      pair.second);
    }
  }

  vyt::design* des_;
  std::vector<std::string>& lines_;
  generator gen_;
  // Filled by init_routes in the constructor and handed to request_facts for each request.
  RouteIdMap ids_;
  std::vector<TxChannel> channels_;
  std::map<std::string, std::string> pairs_;  // "<tx> <src> <dst>" -> channel
  std::vector<Window> windows_;
};

}  // namespace

void check_transducers(vyt::design* des, std::vector<std::string>& lines) {
  TransducerRules(des, lines).run();
}

}  // namespace dorvik
