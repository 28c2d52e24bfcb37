// The rules of the FIFO functions: each end a process with its interface
// and a function of its side; a LOCAL FIFO inside one PE; a FIFO held in a
// PE served by a FIFO manager of that PE over one bus; a shared-memory FIFO
// whose window lies in its memory on a bus both ends reach; a transducer
// FIFO whose route names its transducer.
#include <cstdlib>
#include <string>

#include "diagnostics.h"
#include "fifo/fifo_functions.h"
#include "pe/channel_functions.h"
#include "rtos/rtos_settings.h"
#include "validate_links.h"

namespace dorvik {

namespace {

// Scans by index until get_bus_idx returns null and gives the first bus of that name. A null
// result means the design has no such bus.
vyt::bus* bus_of_name(vyt::design* des, const std::string& name) {
  for (int b = 0; vyt::bus* bus = des->get_bus_idx(b); ++b)
    if (generator::equal(bus->get_name(), name.c_str())) return bus;
  return nullptr;
}

// The PE whose direct leaves hold `proc`, with the leaf.
vyt::pe* direct_pe(vyt::design* des, const char* proc, vyt::leaf** leaf) {
  // Only leaves that sit directly in a PE are searched, so a process nested deeper counts as not
  // found. `leaf` is written only on a match; callers set it to null first. Unlike pe_of_process
  // in validate_links.cc, this also accepts a PE without a name, which is why the messages below
  // pass PE names through text_of.
  for (int p = 0; vyt::pe* pe = des->get_pe_idx(p); ++p)
    for (int l = 0; vyt::leaf* candidate = pe->get_leaf_idx(l); ++l)
      if (generator::equal(candidate->get_name(), proc)) {
        *leaf = candidate;
        return pe;
      }
  return nullptr;
}

// The first and the last bus a PE connects to.
std::pair<std::string, std::string> first_and_last_bus(vyt::design* des, vyt::pe* pe) {
  // Both names stay empty when the PE has no connection. Connections to B1 and then B2 give (B1,
  // B2); a single connection to B1 gives (B1, B1), so equal names are the normal case for
  // check_shared_memory.
  std::pair<std::string, std::string> buses;
  for (int c = 0; vyt::conn* conn = des->get_conn_idx(c); ++c) {
    if (!generator::equal(conn->get_pe(), pe->get_name()) || conn->get_bus() == nullptr) continue;
    if (buses.first.empty()) buses.first = conn->get_bus();
    buses.second = conn->get_bus();
  }
  return buses;
}

std::string hex(unsigned long value) { return hex32(value); }

// A name for the messages; the names rules report an element without one.
std::string text_of(const char* name) { return name != nullptr ? name : "(no name)"; }

// One pass over the design's FIFOs that appends its findings to the caller's list. run() sets
// label_ for a FIFO before any check runs, because problem() puts that label on each line; a check
// called outside that loop has to build its own label, as check_idle_managers does.
class FifoRules {
 public:
  FifoRules(vyt::design* des, bool timed, std::vector<std::string>& lines)
      : des_(des), timed_(timed), lines_(lines) {
    // getRoute is given only a route name, so gen_ must know the design before run() starts.
    gen_.mydesign = des;
  }

  void run() {
    for (int i = 0; vyt::chfifo* fifo = des_->get_chfifo_idx(i); ++i) {
      // Without a name there is nothing to label or to look up in the packet and address tables.
      if (fifo->get_name() == nullptr) continue;
      label_ = element_label("CHFIFO", fifo->get_name(), i + 1,
                             element_label("DESIGN", des_->get_name(), 1));
      // A missing implementation becomes an empty text, which matches none of the kinds tested
      // below.
      const std::string impl = fifo->get_implementation() ? fifo->get_implementation() : "";
      const bool shared_memory = impl == "SM";
      if (fifo->get_memory_id() != nullptr && !shared_memory)
        problem("memory_id", "only an SM FIFO lies in a memory, this one is " + impl);
      // Every transducer FIFO gets its level functions.
      if (impl == "TX") check_levels(fifo, gen_.getRoute(fifo->get_route()));
      // SM and LOCAL FIFOs can do without a route; other kinds stop here when they have none. A TX
      // FIFO is not reported at this point because check_levels has just done so, which is why
      // that call has to come before this test.
      if (fifo->get_route() == nullptr && !shared_memory && impl != "LOCAL") {
        if (impl == "WRITER_PE" || impl == "READER_PE")
          problem("route", "missing (needed by a " + impl + " FIFO)");
        continue;
      }
      // Between two tasks of one RTOS the RTOS rules check the ends.
      if (impl == "LOCAL" && timed_ && rtos_local(fifo)) continue;
      // Both ends are looked up before anything is compared, so one run reports the problems of
      // both. Either result may be null, and the checks below have to allow for that.
      vyt::pe* writer_pe = end_pe(fifo, true, shared_memory);
      vyt::pe* reader_pe = end_pe(fifo, false, shared_memory);
      // May be null even though the FIFO names a route, namely when no route has that name; hence
      // the null tests below.
      vyt::route* route = gen_.getRoute(fifo->get_route());
      if (impl == "LOCAL") {
        // Comparing pointers is enough, since both PEs come from the same design. An end that was
        // not found is not compared.
        if (writer_pe != nullptr && reader_pe != nullptr && writer_pe != reader_pe)
          problem("reader_proc", std::string("a LOCAL FIFO joins two processes of one PE, not ") +
                                     text_of(writer_pe->get_name()) + " and " +
                                     text_of(reader_pe->get_name()));
        if (route != nullptr && route->get_busses() != nullptr)
          problem("route", std::string("a LOCAL FIFO's route names no bus, ") + route->get_name() +
                               " names " + route->get_busses());
      }
      if ((impl == "WRITER_PE" || impl == "READER_PE") && route != nullptr)
        check_manager(fifo, impl == "WRITER_PE", writer_pe, reader_pe, route);
      if (shared_memory) check_shared_memory(fifo, writer_pe, reader_pe);
    }
    // Runs once after the loop, because it starts from the managers and looks for their FIFOs, not
    // the other way round.
    check_idle_managers();
  }

 private:
  void problem(const char* attribute, const std::string& reason) {
    lines_.push_back(problem_line(label_, attribute, reason));
  }

  // The PE is found through the writer alone; joins_two_tasks then decides for the pair. The leaf
  // is needed only to call direct_pe.
  bool rtos_local(vyt::chfifo* fifo) {
    vyt::leaf* leaf = nullptr;
    vyt::pe* pe = direct_pe(des_, fifo->get_writer_proc(), &leaf);
    return pe != nullptr && joins_two_tasks(pe, fifo->get_writer_proc(), fifo->get_reader_proc());
  }

  // The end's process is a direct leaf whose interface exists and names a
  // function of its side; its PE, or NULL.
  vyt::pe* end_pe(vyt::chfifo* fifo, bool writer, bool shared_memory) {
    // The writer's end goes with interface1 and the write functions, the reader's with interface2
    // and the read functions. Null is returned only when the process is missing or unknown. A
    // problem with the interface still returns the PE, so the checks on PEs and buses go on.
    const char* proc = writer ? fifo->get_writer_proc() : fifo->get_reader_proc();
    const char* attribute = writer ? "writer_proc" : "reader_proc";
    if (proc == nullptr) return nullptr;
    vyt::leaf* leaf = nullptr;
    vyt::pe* pe = direct_pe(des_, proc, &leaf);
    if (pe == nullptr) {
      problem(attribute, std::string("names no process directly under a PE: ") + proc);
      return nullptr;
    }
    const char* itf_name = writer ? fifo->get_interface1() : fifo->get_interface2();
    // An end without an interface gets no function.
    if (itf_name == nullptr) return pe;
    vyt::interface* itf = nullptr;
    for (int i = 0; leaf->get_interface_idx(i) != nullptr; ++i)
      if (generator::equal(leaf->get_interface_idx(i)->get_name(), itf_name))
        itf = leaf->get_interface_idx(i);
    if (itf == nullptr) {
      // An unknown interface gives two lines: this one, worded by kind of FIFO, and the attribute
      // line below. For interface i1 of process p1 it reads "No interface i1 of p1 for ..." with
      // shared memory and "Interface :i1 not found. p1 for ..." otherwise.
      lines_.push_back((shared_memory ? std::string("No interface ") + itf_name + " of "
                                      : std::string("Interface :") + itf_name + " not found. ") +
                       proc + " for " + label_);
      problem(writer ? "interface1" : "interface2",
              std::string("names no INTERFACE of process ") + proc + ": " + itf_name);
      return pe;
    }
    // One function of the right side is enough, blocking or not, though the message names the
    // blocking attribute.
    const bool named = writer ? (itf->get_blocking_write() || itf->get_nonblocking_write())
                              : (itf->get_blocking_read() || itf->get_nonblocking_read());
    if (!named)
      lines_.push_back(problem_line(
          element_label("INTERFACE", itf_name, 0, element_label("LEAF", proc)),
          writer ? "blocking_write" : "blocking_read",
          std::string("names no ") + (writer ? "write" : "read") + " function for " + label_));
    return pe;
  }

  // The FIFO lies in the holder's PE, and the process at the other end reaches it through the
  // manager. For a WRITER_PE FIFO from p1 in PE A to p2 in PE B, the holder is A, the other PE is
  // B and the remote process is p2; READER_PE swaps the roles.
  void check_manager(vyt::chfifo* fifo, bool writer_pe, vyt::pe* wpe, vyt::pe* rpe,
                     vyt::route* route) {
    vyt::pe* holder = writer_pe ? wpe : rpe;
    vyt::pe* other = writer_pe ? rpe : wpe;
    const char* fm = fifo->get_fifo_manager();
    if (holder == nullptr || other == nullptr || fm == nullptr) return;
    // The process name cannot be null here: end_pe returns a PE only for an end that names its
    // process, and both PEs were tested above.
    const std::string remote = writer_pe ? fifo->get_reader_proc() : fifo->get_writer_proc();
    vyt::leaf* manager = nullptr;
    for (int l = 0; holder->get_leaf_idx(l) != nullptr; ++l)
      if (generator::equal(holder->get_leaf_idx(l)->get_name(), fm))
        manager = holder->get_leaf_idx(l);
    // The manager must be a direct leaf of the holder; one in another PE counts as missing.
    if (manager == nullptr || !generator::equal(manager->get_category(), "FM"))
      problem("fifo_manager", "names no process of category FM of PE " +
                                  text_of(holder->get_name()) + ": " + fm);
    // Two FIFOs sharing a manager are each reported, as each finds the other. A FIFO of another
    // kind that names the same manager does not count.
    for (int i = 0; vyt::chfifo* another = des_->get_chfifo_idx(i); ++i)
      if (another != fifo && generator::equal(another->get_fifo_manager(), fm) &&
          (generator::equal(another->get_implementation(), "WRITER_PE") ||
           generator::equal(another->get_implementation(), "READER_PE")))
        problem("fifo_manager", std::string(fm) + " also manages CHFIFO \"" +
                                    (another->get_name() ? another->get_name() : "") + "\"");
    if (timed_ && generator::is_processor(holder))
      problem("fifo_manager", "a FIFO manager on the processor " + text_of(holder->get_name()) +
                                  " of a timed model has no process module");
    const std::vector<std::string> buses = names_of(route->get_busses());
    // The remaining checks all need the one bus, so they are skipped when the route has none,
    // several, or a transducer.
    if (buses.size() != 1 || route->get_txs() != nullptr) {
      problem("route", std::string("a FIFO manager's route names one bus and no transducer: ") +
                           route->get_name());
      return;
    }
    vyt::bus* bus = bus_of_name(des_, buses.front());
    if (bus == nullptr) return problem("route", "its route names no bus " + buses.front());
    check_packet_size(fifo, bus, true);
    // The literal starts with a blank and the whole text is compared, so a role spelled without it
    // would not count as the initiator.
    if (role_of(bus, fm, remote) != " UBC_INITIATOR")
      problem("fifo_manager", std::string("the FIFO manager ") + fm + " is not the initiator of " +
                                  remote + " in a synchronisation entry of bus " + buses.front());
    check_connected(holder, other, buses.front());
    // A timed exchange synchronises every word and packet.
    if (timed_) {
      const std::string sync = sync_type_problem(gen_, bus, fifo->get_name());
      if (!sync.empty()) problem("route", sync);
    }
  }

  // The request and response words travel as one packet.
  void check_packet_size(vyt::chfifo* fifo, vyt::bus* bus, bool words) {
    // Only the bus's first packet table is consulted. A bus without a table ends in the same
    // report as a table without an entry for this FIFO.
    vyt::pkttable* table = bus->get_pkttable_idx(0);
    vyt::pktentry* entry = nullptr;
    for (int e = 0; table != nullptr && table->get_pktentry_idx(e) != nullptr; ++e)
      if (generator::equal(table->get_pktentry_idx(e)->get_chname(), fifo->get_name()))
        entry = table->get_pktentry_idx(e);
    if (entry == nullptr)
      return problem("name", std::string("no packet size entry on bus ") + bus->get_name());
    // Only sizes fixed at compile time can be judged here: 3 is reported, 4 passes, and text that
    // is no number reads as 0 and is reported. Shared-memory FIFOs pass `words` as false and need
    // only the entry.
    if (words && generator::equal(entry->get_pktsizing(), "COMPILE_TIME") &&
        entry->get_pktsize() != nullptr && std::atol(entry->get_pktsize()) < 4)
      problem("name", std::string("the packet size ") + entry->get_pktsize() + " on bus " +
                          bus->get_name() + " is below 4, the size of a request word");
  }

  // A null PE is skipped, since a shared-memory FIFO may arrive here with an end that was not
  // found.
  void check_connected(vyt::pe* a, vyt::pe* b, const std::string& bus) {
    for (vyt::pe* pe : {a, b})
      if (pe != nullptr && !connects(des_, pe, bus))
        problem("route", "PE " + text_of(pe->get_name()) + " does not connect to bus " + bus);
  }

  // Each step feeds the next: memory, its PE, that PE's first bus, the memory's window on it, then
  // the FIFO's own entry. A step that fails returns at once, as the later ones would have nothing
  // to compare.
  void check_shared_memory(vyt::chfifo* fifo, vyt::pe* wpe, vyt::pe* rpe) {
    const char* mem = fifo->get_memory_id();
    // Without a memory the FIFO gets no functions.
    if (mem == nullptr) return;
    vyt::pe* mem_pe = nullptr;
    for (int p = 0; vyt::pe* pe = des_->get_pe_idx(p); ++p)
      for (int m = 0; pe->get_memory_idx(m) != nullptr; ++m)
        if (generator::equal(pe->get_memory_idx(m)->get_name(), mem)) mem_pe = pe;
    if (mem_pe == nullptr) return problem("memory_id", std::string("names no memory: ") + mem);
    const std::pair<std::string, std::string> served = first_and_last_bus(des_, mem_pe);
    if (served.first.empty())
      return problem("memory_id", std::string("the memory ") + mem + " is on no bus");
    // This does not return: the remaining checks still use the first bus, over which the FIFO is
    // reached.
    if (served.first != served.second)
      problem("memory_id", std::string("the memory ") + mem + " is served on bus " + served.second +
                               ", its FIFO is reached over bus " + served.first);
    vyt::bus* bus = bus_of_name(des_, served.first);
    unsigned long low = 0, high = 0, fifo_low = 0;
    if (!memory_window(bus, mem, low, high))
      return problem("memory_id",
                     std::string("the memory ") + mem + " has no entry on bus " + served.first);
    vyt::bus* entry_bus = shared_fifo_place(des_, fifo, fifo_low);
    if (entry_bus == nullptr) return problem("name", "no FIFO entry in an address table");
    if (entry_bus != bus)
      return problem("name", std::string("its FIFO entry lies on bus ") + entry_bus->get_name() +
                                 ", not on the memory's bus " + served.first);
    const unsigned long size =
        fifo->get_fifo_size() != nullptr ? std::strtoul(fifo->get_fifo_size(), nullptr, 10) : 0;
    // Both bounds are inclusive. In a window 0x1000..0x1fff, a FIFO of size 256 at 0x1f00 ends at
    // 0x1fff and fits; at 0x1f04 it would end at 0x2003 and is reported. A missing or unreadable
    // size counts as 0 and skips the test, which also keeps `size - 1` from wrapping around.
    if (size != 0 && (fifo_low < low || fifo_low + size - 1 > high))
      problem("name", "the FIFO's window " + hex(fifo_low) + ".." + hex(fifo_low + size - 1) +
                          " lies outside the window " + hex(low) + ".." + hex(high) +
                          " of memory " + mem);
    check_packet_size(fifo, bus, false);
    check_connected(wpe, rpe, served.first);
  }

  // The level functions read the registers of the transducer the route names.
  void check_levels(vyt::chfifo* fifo, vyt::route* route) {
    const std::vector<std::string> txs = names_of(route != nullptr ? route->get_txs() : nullptr);
    if (txs.empty()) {
      // The transducer rules report a route without transducer between two
      // ends; here the FIFO that lacks its route or an end.
      if (route == nullptr || fifo->get_writer_proc() == nullptr ||
          fifo->get_reader_proc() == nullptr) {
        lines_.push_back("No tx on route. " + label_);
        if (route == nullptr)
          problem("route", fifo->get_route() == nullptr
                               ? "missing (a TX FIFO lies in the transducer of its route)"
                               : "names no route");
        else
          problem("route", std::string("its route ") + route->get_name() +
                               " names no transducer (a TX FIFO lies in one)");
      }
      // Past this point the route is not null, since the transducer names came from it.
      return;
    }
    // The writer sends into the first transducer and the reader receives from the last. With "T1
    // T2" the SEND request is looked for on T1 and the RECV request on T2; with one transducer
    // both are looked for on it. Only type and route are matched here; check_requests in
    // validate_links.cc also compares the processes and the bus.
    for (const char* type : {"SEND", "RECV"}) {
      const std::string& tx_name = std::string(type) == "SEND" ? txs.front() : txs.back();
      bool found = false;
      for (int t = 0; vyt::tx* tx = des_->get_tx_idx(t); ++t) {
        if (!generator::equal(tx->get_name(), tx_name.c_str())) continue;
        for (int f = 0; vyt::txif* txif = tx->get_txif_idx(f); ++f)
          for (int q = 0; vyt::txreq* req = txif->get_txreq_idx(q); ++q)
            found = found || (generator::equal(req->get_type(), type) &&
                              generator::equal(req->get_routes(), route->get_name()));
      }
      // A name that belongs to no transducer of the design also ends here, as nothing was found
      // for it.
      if (!found)
        problem("route", "the transducer " + tx_name + " has no interface with a " + type +
                             " request for route " + route->get_name());
    }
    // Each end synchronises with its transducer through the FIFO's entry on
    // its bus: the writer's on the route's first bus, the reader's on its
    // last.
    std::vector<std::string> end_buses = names_of(route->get_busses());
    // Keeps only the outer buses: "B1 B2 B3" becomes B1 and B3.
    if (end_buses.size() > 2) end_buses.erase(end_buses.begin() + 1, end_buses.end() - 1);
    // A route that leaves and enters by the same bus would otherwise report the same entry twice.
    if (end_buses.size() == 2 && end_buses.front() == end_buses.back()) end_buses.pop_back();
    for (const std::string& end_bus : end_buses) {
      vyt::bus* bus = bus_of_name(des_, end_bus);
      // LinkRules::check_routes already reports a route that names an unknown bus.
      if (bus == nullptr) continue;
      const std::string sync = sync_type_problem(gen_, bus, fifo->get_name());
      if (!sync.empty()) problem("route", sync);
    }
  }

  // Every FIFO manager serves one FIFO held in a PE.
  void check_idle_managers() {
    // Lines get a LEAF label built here, because label_ still holds the last FIFO's.
    for (int p = 0; vyt::pe* pe = des_->get_pe_idx(p); ++p)
      for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l) {
        if (!generator::equal(leaf->get_category(), "FM") || leaf->get_name() == nullptr) continue;
        bool serves = false;
        for (int i = 0; vyt::chfifo* fifo = des_->get_chfifo_idx(i); ++i)
          serves = serves || (generator::equal(fifo->get_fifo_manager(), leaf->get_name()) &&
                              (generator::equal(fifo->get_implementation(), "WRITER_PE") ||
                               generator::equal(fifo->get_implementation(), "READER_PE")));
        if (!serves)
          lines_.push_back(problem_line(element_label("LEAF", leaf->get_name()), "category",
                                        "a FIFO manager that manages no WRITER_PE or READER_PE "
                                        "FIFO"));
      }
  }

  vyt::design* des_;
  bool timed_;
  // Refers to the caller's list, which must outlive this object.
  std::vector<std::string>& lines_;
  generator gen_;
  std::string label_;
};

}  // namespace

// Appends to `lines` and leaves what is already there; a design without problems adds nothing. The
// rules object lives only for this call.
void check_fifo_channels(vyt::design* des, bool timed, std::vector<std::string>& lines) {
  FifoRules(des, timed, lines).run();
}

}  // namespace dorvik
