// The rules that every accepted channel gets its functions and that the
// model's joined identifiers are its own (see validate_ends.h).
#include "validate_ends.h"

#include <map>
#include <set>

#include "diagnostics.h"
#include "generator.h"
#include "reserved_names.h"
#include "rtos/rtos_settings.h"

namespace dorvik {

// Checks two groups of rules on a design and appends one line per problem to the caller's vector.
// EndRules resolves the ends of each named channel to process, PE and leaf, checks routes and
// interfaces, and remembers which channel gives which function. MadeNames first collects the names
// the design gives, then builds the identifiers the model joins from them, and reports those that
// are reserved, made by two elements or equal to a given name. Both classes gather state in maps
// while they walk, so the two functions at the end build a fresh object for each check. The
// attribute and function pairs returned here feed the collection of given names.
std::vector<std::pair<const char*, const char*>> interface_functions(vyt::interface* itf) {
  return {{"send", itf->get_send()},
          {"receive", itf->get_receive()},
          {"write", itf->get_write()},
          {"read", itf->get_read()},
          {"blocking_write", itf->get_blocking_write()},
          {"nonblocking_write", itf->get_nonblocking_write()},
          {"blocking_read", itf->get_blocking_read()},
          {"nonblocking_read", itf->get_nonblocking_read()}};
}

namespace {

// The loop condition tests the leaf first, so a null leaf is a valid argument and yields null, as
// does a name that no interface of the leaf has. The first match wins.
vyt::interface* interface_of(vyt::leaf* leaf, const char* name) {
  for (int i = 0; leaf != nullptr && leaf->get_interface_idx(i) != nullptr; ++i)
    if (generator::equal(leaf->get_interface_idx(i)->get_name(), name))
      return leaf->get_interface_idx(i);
  return nullptr;
}

// Building a std::string from a null pointer is undefined, so names that may be missing pass
// through here before they are joined into a message.
std::string text_of(const char* name) { return name != nullptr ? name : "(no name)"; }

// One end of a channel: its process, the process's PE and leaf.
struct End {
  // Borrowed, like the other two pointers: the string passed to end_of() must outlive the End.
  const char* proc = nullptr;
  vyt::pe* pe = nullptr;
  vyt::leaf* leaf = nullptr;
};

// Resolves channel ends and keeps two records across channels: the functions already given and the
// route problems already reported. Because of them the walk order decides which channel a
// duplicate is blamed on: the later one is reported and the earlier one named in the reason.
class EndRules {
 public:
  // `lines` is held by reference and must outlive the object. The design's label is built once
  // here, as the parent that check_route() passes for every route.
  EndRules(vyt::design* des, bool timed, std::vector<std::string>& lines)
      : des_(des), timed_(timed), lines_(lines),
        design_(element_label("DESIGN", des->get_name(), 1)) {
    // The generator gets its design here, before run() makes the first getPE() or getRoute()
    // lookup.
    gen_.mydesign = des;
  }

  // A channel without a name is skipped in all three loops. With this order, a function given by
  // both a CHP2P and a CHMEM is reported on the CHMEM.
  void run() {
    for (int i = 0; vyt::chp2p* ch = des_->get_chp2p_idx(i); ++i)
      if (ch->get_name() != nullptr) check_chp2p(ch, element_label("CHP2P", ch->get_name()));
    for (int i = 0; vyt::chfifo* ch = des_->get_chfifo_idx(i); ++i)
      if (ch->get_name() != nullptr) check_chfifo(ch, element_label("CHFIFO", ch->get_name()));
    for (int i = 0; vyt::chmem* ch = des_->get_chmem_idx(i); ++i)
      if (ch->get_name() != nullptr) check_chmem(ch, element_label("CHMEM", ch->get_name()));
    // Makes its own pass over the memory channels, because several of them can serve one interface
    // and only their sum shows which functions are given.
    check_memory_functions_given();
  }

 private:
  void problem(const std::string& element, const char* attribute, const std::string& reason) {
    lines_.push_back(problem_line(element, attribute, reason));
  }

  // Leaves pe and leaf null for a null process, and leaf null when the PE has no direct leaf of
  // that name. Callers must expect either; define() copes through interface_of().
  End end_of(const char* proc) {
    End end;
    end.proc = proc;
    end.pe = proc != nullptr ? gen_.getPE(proc) : nullptr;
    for (int l = 0; end.pe != nullptr && end.pe->get_leaf_idx(l) != nullptr; ++l)
      if (generator::equal(end.pe->get_leaf_idx(l)->get_name(), proc))
        end.leaf = end.pe->get_leaf_idx(l);
    return end;
  }

  // False for an unresolved end as well as for two ends in one PE. A caller that needs "same PE"
  // must test both pointers itself, as check_chp2p() does.
  static bool two_pes(const End& a, const End& b) {
    return a.pe != nullptr && b.pe != nullptr && a.pe != b.pe;
  }

  // Dereferences both PEs, so call it only after two_pes() has returned true.
  static std::string pes_text(const End& a, const End& b) {
    return "PE " + text_of(a.pe->get_name()) + " to PE " + text_of(b.pe->get_name());
  }

  // The route of a channel names its PEs, and buses where it joins two.
  void check_route(vyt::route* route, const std::string& channel, const End& from, const End& to,
                   bool needs_buses) {
    // Finds the route's position by comparing pointers, so `route` must be an element of this
    // design. Labels count from 1: the third route has index 2 and is labelled with position 3.
    int index = 0;
    while (des_->get_route_idx(index) != route) ++index;
    const std::string label = element_label("ROUTE", route->get_name(), index + 1, design_);
    // A route that names buses passes here; the source and destination PE are demanded only from
    // one without.
    if (route->get_busses() != nullptr) return;
    // This report does not end the check: a route with no buses, no srcpe and no destpe gives
    // three lines when it joins two PEs.
    if (needs_buses && two_pes(from, to))
      once(label, "busses", "missing (the route carries " + channel + " from " +
                                pes_text(from, to) + ")");
    // A route without buses stays inside the PE it starts and ends at.
    for (auto [attribute, value] : {std::pair<const char*, const char*>{"srcpe", route->get_srcpe()},
                                    {"destpe", route->get_destpe()}})
      if (value == nullptr)
        once(label, attribute, "missing (the route carries " + channel + " and names no bus)");
  }

  // Several channels can share a route, and check_route() runs for each of them. The key is
  // element and attribute without the reason, so a route lacking its buses is reported for the
  // first channel only.
  void once(const std::string& label, const char* attribute, const std::string& reason) {
    if (reported_.insert(label + " " + attribute).second) problem(label, attribute, reason);
  }

  // A function a channel end gives its process: made once.
  void define(const End& end, const char* interface_name,
              std::initializer_list<char* (vyt::interface::*)()> attributes,
              const std::string& channel, const char* interface_attribute) {
    // An end that did not resolve, or an interface the leaf does not have, registers nothing and
    // reports nothing here.
    vyt::interface* itf = interface_of(end.leaf, interface_name);
    if (itf == nullptr) return;
    // The caller picks the functions by passing member pointers to the getters, so one loop serves
    // sends, receives, reads and writes. A function the interface leaves unnamed is skipped.
    for (auto attribute : attributes) {
      const char* name = (itf->*attribute)();
      if (name == nullptr) continue;
      // emplace() keeps the first entry. If CHMEM m1 and m2 both write through an interface whose
      // write function is w, m1 is stored for w, the insert for m2 fails, and the problem is put
      // on m2 with m1 named as the giver. The key is the bare function name, so equal names in
      // different processes collide too.
      auto [first, fresh] = defined_.emplace(name, channel);
      if (!fresh)
        problem(channel, interface_attribute,
                "the interface " + std::string(interface_name) + " of " + end.proc +
                    " would get the function " + name + " a second time, as " + first->second +
                    " gives it");
    }
  }

  void check_chp2p(vyt::chp2p* ch, const std::string& label) {
    const End from = end_of(ch->get_proc1());
    const End to = end_of(ch->get_proc2());
    // Without a route there are three outcomes: ends in two PEs are reported, ends in one PE are
    // reported unless the model is timed and joins_two_tasks() accepts them, and an unresolved end
    // is passed over.
    if (ch->get_routes() == nullptr) {
      // Only the RTOS of a timed model joins two of its tasks without one.
      if (two_pes(from, to))
        problem(label, "routes", "missing (the channel joins " + pes_text(from, to) + ")");
      else if (from.pe != nullptr && to.pe != nullptr &&
               !(timed_ && joins_two_tasks(from.pe, from.proc, to.proc)))
        problem(label, "routes", "missing (only two tasks of one RTOS in a timed model need none)");
      // The interface checks and define() below apply to routed channels only.
      return;
    }
    vyt::route* route = gen_.getRoute(ch->get_routes());
    if (route == nullptr) return;  // the route rules name it
    // Demanded only when the process was found in a PE, so an unresolved process does not cause a
    // second line about its interface.
    if (from.pe != nullptr && ch->get_interface1() == nullptr)
      problem(label, "interface1", "missing (it names the interface of the send function)");
    if (to.pe != nullptr && ch->get_interface2() == nullptr)
      problem(label, "interface2", "missing (it names the interface of the receive function)");
    // Buses are always needed here once the two ends lie in different PEs; a FIFO makes that
    // depend on its implementation.
    check_route(route, label, from, to, true);
    define(from, ch->get_interface1(), {&vyt::interface::get_send}, label, "interface1");
    define(to, ch->get_interface2(), {&vyt::interface::get_receive}, label, "interface2");
  }

  void check_chfifo(vyt::chfifo* ch, const std::string& label) {
    const End writer = end_of(ch->get_writer_proc());
    const End reader = end_of(ch->get_reader_proc());
    const bool shared_memory = generator::equal(ch->get_implementation(), "SM");
    // An SM FIFO's functions are made in its memory: one whose ends name
    // interfaces needs it.
    if (shared_memory && ch->get_memory_id() == nullptr &&
        (ch->get_interface1() != nullptr || ch->get_interface2() != nullptr))
      problem(label, "memory_id", "missing (an SM FIFO with interfaces lies in a memory)");
    // A route that is not found skips only the route check; the functions of both ends are still
    // registered below.
    vyt::route* route = gen_.getRoute(ch->get_route());
    // A LOCAL FIFO's route is checked with the FIFO rules; a shared-memory
    // FIFO does not use its route.
    if (route != nullptr && !shared_memory)
      check_route(route, label, writer, reader,
                  !generator::equal(ch->get_implementation(), "LOCAL"));
    // Each end can give two functions, blocking and nonblocking. If the interface names just one
    // of them, only that one is registered.
    define(writer, ch->get_interface1(),
           {&vyt::interface::get_blocking_write, &vyt::interface::get_nonblocking_write}, label,
           "interface1");
    define(reader, ch->get_interface2(),
           {&vyt::interface::get_blocking_read, &vyt::interface::get_nonblocking_read}, label,
           "interface2");
  }

  // A memory is served on the bus of its PE's last connection, and a
  // channel from another PE reaches it over the PE's first one.
  void check_memory_bus(vyt::chmem* ch, const std::string& label, const End& end) {
    // The search does not stop at a match, so the last PE with a memory of this name becomes the
    // holder.
    vyt::pe* holder = nullptr;
    for (int p = 0; vyt::pe* pe = des_->get_pe_idx(p); ++p)
      for (int m = 0; vyt::memory* mem = pe->get_memory_idx(m); ++m)
        if (generator::equal(mem->get_name(), ch->get_memory())) holder = pe;
    // A process in the PE that holds the memory does not come over that PE's connections, so the
    // bus comparison does not apply to it.
    if (holder == nullptr || holder == end.pe) return;
    std::string first, last;
    for (int c = 0; vyt::conn* conn = des_->get_conn_idx(c); ++c) {
      if (!generator::equal(conn->get_pe(), holder->get_name()) || conn->get_bus() == nullptr)
        continue;
      // Connections without a bus were skipped above, so an empty `first` means none has counted
      // yet. It is set once, while `last` is overwritten each time.
      if (first.empty()) first = conn->get_bus();
      last = conn->get_bus();
    }
    // Only the two outer connections count: buses b1, b2 give first b1 and last b2 and are
    // reported, while b1, b2, b1 pass. A holder with no connection leaves both empty and passes as
    // well.
    if (first != last)
      problem(label, "memory",
              std::string("the memory ") + ch->get_memory() + " is served on bus " + last +
                  ", the channel reaches it over bus " + first);
  }

  void check_chmem(vyt::chmem* ch, const std::string& label) {
    // The steps below all start from this process, so its absence ends the check; a missing route
    // is reported and the check goes on.
    if (ch->get_proc1() == nullptr) {
      problem(label, "proc1", "missing (the process that calls the channel's functions)");
      return;
    }
    if (ch->get_routes() == nullptr)
      problem(label, "routes", "missing (the channel's functions follow its route)");
    const End end = end_of(ch->get_proc1());
    check_memory_bus(ch, label, end);
    // RW satisfies both conditions below, so such a channel registers its write and its read
    // function. Another type registers one of them or, if it is none of the three, nothing.
    const bool all = generator::equal(ch->get_type(), "RW");
    if (all || generator::equal(ch->get_type(), "WR"))
      define(end, ch->get_interface1(), {&vyt::interface::get_write}, label, "interface1");
    if (all || generator::equal(ch->get_type(), "RD"))
      define(end, ch->get_interface1(), {&vyt::interface::get_read}, label, "interface1");
  }

  // An interface of memory channels that names a read or write function
  // none of them gives (a write-only channel's interface naming a read
  // function): the process's C would call a function the model lacks.
  void check_memory_functions_given() {
    // What all memory channels of one process and interface give together. It is local to this
    // function and distinct from the Given that MadeNames uses.
    struct Given {
      bool read = false;
      bool write = false;
      std::string channels;
    };
    std::map<std::pair<std::string, std::string>, Given> served;  // process, interface
    for (int i = 0; vyt::chmem* ch = des_->get_chmem_idx(i); ++i) {
      // The process and interface become std::string keys below, which must not be built from
      // null.
      if (ch->get_name() == nullptr || ch->get_proc1() == nullptr || ch->get_interface1() == nullptr)
        continue;
      // The first channel of a pair creates the entry with both flags false; later ones add to it.
      // Channel a of type WR and channel b of type RD on one interface end with both flags true,
      // so the interface may name both functions. With a alone, a named read function is reported
      // and the reason lists a with its type.
      Given& given = served[{ch->get_proc1(), ch->get_interface1()}];
      const bool all = generator::equal(ch->get_type(), "RW");
      given.read = given.read || all || generator::equal(ch->get_type(), "RD");
      given.write = given.write || all || generator::equal(ch->get_type(), "WR");
      given.channels += std::string(given.channels.empty() ? "" : ", ") + "CHMEM \"" +
                        ch->get_name() + "\" is of type " + text_of(ch->get_type());
    }
    for (const auto& [key, given] : served) {
      // The End made here points into the map's key, which stays in place for the whole loop.
      vyt::interface* itf = interface_of(end_of(key.first.c_str()).leaf, key.second.c_str());
      if (itf == nullptr) continue;
      const std::string label = element_label("INTERFACE", itf->get_name());
      // Only a named function that nobody gives is a problem. A channel type whose function the
      // interface does not name is not reported.
      if (itf->get_read() != nullptr && !given.read)
        problem(label, "read", std::string("names the function ") + itf->get_read() +
                                   ", which none of its memory channels gives (" + given.channels + ")");
      if (itf->get_write() != nullptr && !given.write)
        problem(label, "write", std::string("names the function ") + itf->get_write() +
                                    ", which none of its memory channels gives (" + given.channels + ")");
    }
  }

  vyt::design* des_;
  generator gen_;
  bool timed_;
  std::vector<std::string>& lines_;
  std::string design_;
  // Element label and attribute joined by a space, as once() builds them.
  std::set<std::string> reported_;
  std::map<std::string, std::string> defined_;  // function -> the channel that gives it
};

// A name the design gives: the element and attribute that give it.
struct Given {
  std::string label;
  // Only the pointer is kept, so it must refer to text that outlives the checks; the callers here
  // pass string literals.
  const char* attribute;
};

// Works in three phases over shared maps: given names are collected, made identifiers are added
// and compared with each other, and finally the two sets are compared.
class MadeNames {
 public:
  // Whether the RTOS headers count is settled before run(), since both give() and add() ask for
  // reserved names with it. It takes a timed model and at least one processor PE.
  MadeNames(vyt::design* des, bool timed, std::vector<std::string>& lines)
      : des_(des), timed_(timed), rtos_headers_(timed && has_processor(des)), lines_(lines) {}

  void run() {
    // Must come first: it fills refused_, and usable() would otherwise let identifiers be built
    // from names that are already refused.
    collect_given();
    for (int p = 0; vyt::pe* pe = des_->get_pe_idx(p); ++p) {
      const std::string label = element_label("PE", pe->get_name());
      // The timed model's statistics of a PE too.
      make(label, pe->get_name(), {"P_", "ptr_", "delay_", "computation_", "idle_"},
           {"_instance"});
      // Only the leaves directly in the PE; those inside hierarchies follow through make_hier().
      for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l) make_leaf(leaf);
      // What the RTOS header of a processor declares in the timed model: a
      // timed run checks it with the RTOS settings, a functional run here,
      // so that a design that builds functionally builds timed too.
      if (!timed_ && generator::is_processor(pe) && pe->get_rtos_idx(0) != nullptr)
        make_rtos(pe, label);
      for (int h = 0; vyt::hier* hier = pe->get_hier_idx(h); ++h) make_hier(hier);
      for (int m = 0; vyt::memory* mem = pe->get_memory_idx(m); ++m)
        make(element_label("MEMORY", mem->get_name()), mem->get_name(), {"mem_"},
             {"_thread", "_LOW"});
    }
    for (int b = 0; vyt::bus* bus = des_->get_bus_idx(b); ++b) {
      const std::string label = element_label("BUS", bus->get_name());
      // The suffixes are appended as written: a bus b makes bbusport without an underscore, but
      // b_instance with one.
      make(label, bus->get_name(),
           {"stores_", "loads_", "instructions_", "data_transfer_", "pd_access_"},
           {"busport", "_instance", "graph", "graphPlot"});
      // The bus model's macros, one set per bus type.
      make(label, bus->get_type(),
           {"BUS_WIDTH_", "MAX_BW_", "TRANSACTION1_DELAY_", "TRANSACTION2_DELAY_",
            "SET_FLAG_DELAY_", "RESET_FLAG_DELAY_", "READ_FLAG_DELAY_", "BUS_CYCLE_DELAY_",
            "ARB_REQ_DELAY_", "ARB_RELS_DELAY_"},
           {});
      vyt::pkttable* table = bus->get_pkttable_idx(0);
      for (int e = 0; table != nullptr && table->get_pktentry_idx(e) != nullptr; ++e) {
        const char* channel = table->get_pktentry_idx(e)->get_chname();
        // Both parts are tested here because the joined text goes to the std::string overload of
        // make(), which tests nothing. Bus b with channel c makes b_c_PKTSIZE.
        if (usable(bus->get_name()) && usable(channel))
          make(label, std::string(bus->get_name()) + "_" + channel, {}, {"_PKTSIZE"});
      }
      // The timed model counts the data every channel moves on every bus.
      if (usable(bus->get_name()))
        for (const std::string& channel : all_channel_names())
          make(label, channel + "_dt_" + bus->get_name(), {}, {""});
    }
    for (int t = 0; vyt::tx* tx = des_->get_tx_idx(t); ++t) {
      make(element_label("TX", tx->get_name()), tx->get_name(), {"fifo_rw_", "fifo_check_"},
           {"_instance"});
      for (int i = 0; vyt::txif* txif = tx->get_txif_idx(i); ++i)
        make(element_label("TXIF", txif->get_name()), txif->get_name(), {"P_ID_"},
             {"_port", "_request", "_MEM_LOW", "_MEM_HIGH"});
      for (int f = 0; vyt::txfifo* fifo = tx->get_txfifo_idx(f); ++f)
        make(element_label("TXFIFO", fifo->get_name()), fifo->get_name(), {},
             {"_SIZE", "_LOW", "_HIGH"});
    }
    for (int i = 0; vyt::chp2p* ch = des_->get_chp2p_idx(i); ++i)
      make(element_label("CHP2P", ch->get_name()), ch->get_name(), {}, {"_port", "_ch"});
    for (int i = 0; vyt::chmem* ch = des_->get_chmem_idx(i); ++i)
      make(element_label("CHMEM", ch->get_name()), ch->get_name(), {}, {"_event", "_modified"});
    for (int i = 0; vyt::chfifo* ch = des_->get_chfifo_idx(i); ++i) {
      const std::string label = element_label("CHFIFO", ch->get_name());
      make(label, ch->get_name(), {"fifo_"},
           {"_in", "_out", "_FIFO_LOW", "_FIFO_HIGH", "_read_event", "_write_event"});
      // The calls below build strings from the name and use the overload of make() without a
      // usable() test, so a null or refused name has to stop here.
      if (!usable(ch->get_name())) continue;
      const std::string name = ch->get_name();
      // For a FIFO f this makes SIZE_f_fifo and ADDR_f_fifo; the next call extends the second to
      // ADDR_f_fifo_start, ADDR_f_fifo_end and so on.
      for (const char* made : {"SIZE_", "ADDR_"})
        make(label, made + name, {}, {"_fifo"});
      make(label, "ADDR_" + name + "_fifo", {}, {"_testandset", "_start", "_end", "_base"});
      // A FIFO held in a PE: its FIFO manager's own functions.
      if (generator::equal(ch->get_implementation(), "WRITER_PE") ||
          generator::equal(ch->get_implementation(), "READER_PE"))
        make(label, name, {"send_", "recv_", "respond_", "fifo_level_", "fifo_change_"}, {});
    }
    // Must come last, when made_ holds the identifiers of all elements.
    check_against_given();
  }

 private:
  // A name that is no identifier, reserved where its element uses it or
  // given twice is reported by the names rules, once: nothing is made of it.
  bool usable(const char* name) const {
    // The null test has to come first, since the other two read the string.
    return name != nullptr && is_c_identifier(name) && refused_.count(name) == 0;
  }

  // For a PE cpu with a leaf t1 this makes, among others, KIV_ptr_cpu, rtos_cpu_H, waitfor_cpu_t1
  // and pid_t1. The PE name is tested once at the top, because it is joined as a std::string from
  // then on.
  void make_rtos(vyt::pe* pe, const std::string& label) {
    if (!usable(pe->get_name())) return;
    const std::string name = pe->get_name();
    make(label, name, {"KIV_ptr_", "KIV_RTOS_TOP_"}, {});
    make(label, "rtos_" + name, {}, {"_H"});
    // Covers each usable CHP2P and CHFIFO of the design, whether or not it touches this PE; memory
    // channels are left out.
    for (const std::string& channel : channel_names()) make(label, name + "_" + channel, {}, {""});
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l) {
      if (!usable(leaf->get_name())) continue;
      const std::string leaf_label = element_label("LEAF", leaf->get_name());
      make(leaf_label, name + "_" + leaf->get_name(), {"KIV_ptr_", "waitfor_"}, {});
      make(leaf_label, std::string(leaf->get_name()), {"pid_"}, {});
      // A FIFO between two tasks makes the missing one of a pair of
      // functions from the other.
      for (int i = 0; vyt::interface* itf = leaf->get_interface_idx(i); ++i) {
        // An interface that names blocking_write put and no nonblocking_write makes nb_put; with
        // only the nonblocking one named put it makes b_put. A pair that is complete or wholly
        // absent makes nothing.
        const std::pair<const char*, const char*> pairs[] = {
            {itf->get_blocking_write(), itf->get_nonblocking_write()},
            {itf->get_blocking_read(), itf->get_nonblocking_read()}};
        for (auto [blocking, nonblocking] : pairs) {
          if (blocking != nullptr && nonblocking == nullptr) make(leaf_label, blocking, {"nb_"}, {});
          if (blocking == nullptr && nonblocking != nullptr) make(leaf_label, nonblocking, {"b_"}, {});
        }
      }
    }
  }

  // Adds the memory channels to channel_names(), for the per-bus data counters; make_rtos() uses
  // the shorter list.
  std::vector<std::string> all_channel_names() const {
    std::vector<std::string> names = channel_names();
    for (int i = 0; vyt::chmem* ch = des_->get_chmem_idx(i); ++i)
      if (usable(ch->get_name())) names.push_back(ch->get_name());
    return names;
  }

  // Unusable names are dropped here, so callers can join the results without testing them again.
  std::vector<std::string> channel_names() const {
    std::vector<std::string> names;
    for (int i = 0; vyt::chp2p* ch = des_->get_chp2p_idx(i); ++i)
      if (usable(ch->get_name())) names.push_back(ch->get_name());
    for (int i = 0; vyt::chfifo* ch = des_->get_chfifo_idx(i); ++i)
      if (usable(ch->get_name())) names.push_back(ch->get_name());
    return names;
  }

  void give(const std::string& label, const char* attribute, const char* name,
            kiv::NameUse use) {
    if (name == nullptr) return;
    // Stored before the reserved test, so a refused name is still compared with the made
    // identifiers at the end. The multimap keeps a name given by several elements once for each of
    // them.
    given_.emplace(name, Given{label, attribute});
    // Only valid identifiers need an entry, as usable() rejects the others itself. The set holds
    // bare names: one refused in one use is refused for every element that bears it.
    if (is_c_identifier(name) && !kiv::reserved_reason_for(name, use, rtos_headers_).empty())
      refused_.insert(name);
  }

  void give_leaf(vyt::leaf* leaf) {
    const std::string label = element_label("LEAF", leaf->get_name());
    give(label, "name", leaf->get_name(), kiv::NameUse::c_function);
    for (int i = 0; vyt::interface* itf = leaf->get_interface_idx(i); ++i) {
      const std::string itf_label = element_label("INTERFACE", itf->get_name(), 0, label);
      for (auto [attribute, name] : interface_functions(itf))
        give(itf_label, attribute, name, kiv::NameUse::c_function);
    }
  }

  // Recurses so that leaves at any depth are collected; make_hier() walks the same tree when
  // identifiers are made.
  void give_hier(vyt::hier* hier) {
    for (int l = 0; vyt::leaf* leaf = hier->get_leaf_idx(l); ++l) give_leaf(leaf);
    for (int h = 0; vyt::hier* inner = hier->get_hier_idx(h); ++h) give_hier(inner);
  }

  // The names of the elements and channel functions, which the model uses
  // as they stand.
  void collect_given() {
    // The NameUse passed with each name selects what it is checked against in
    // reserved_reason_for(), so a new kind of element needs the use that fits how the model writes
    // its name.
    for (int p = 0; vyt::pe* pe = des_->get_pe_idx(p); ++p) {
      give(element_label("PE", pe->get_name()), "name", pe->get_name(), kiv::NameUse::joined);
      for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l) give_leaf(leaf);
      for (int h = 0; vyt::hier* hier = pe->get_hier_idx(h); ++h) give_hier(hier);
      for (int m = 0; vyt::memory* mem = pe->get_memory_idx(m); ++m)
        give(element_label("MEMORY", mem->get_name()), "name", mem->get_name(),
             kiv::NameUse::joined);
    }
    for (int b = 0; vyt::bus* bus = des_->get_bus_idx(b); ++b)
      give(element_label("BUS", bus->get_name()), "name", bus->get_name(), kiv::NameUse::bare);
    for (int t = 0; vyt::tx* tx = des_->get_tx_idx(t); ++t) {
      give(element_label("TX", tx->get_name()), "name", tx->get_name(), kiv::NameUse::bare);
      for (int i = 0; vyt::txif* txif = tx->get_txif_idx(i); ++i)
        give(element_label("TXIF", txif->get_name()), "name", txif->get_name(),
             kiv::NameUse::bare);
      for (int f = 0; vyt::txfifo* fifo = tx->get_txfifo_idx(f); ++f)
        give(element_label("TXFIFO", fifo->get_name()), "name", fifo->get_name(),
             kiv::NameUse::bare);
    }
    for (int i = 0; vyt::chp2p* ch = des_->get_chp2p_idx(i); ++i)
      give(element_label("CHP2P", ch->get_name()), "name", ch->get_name(),
           kiv::NameUse::joined);
    for (int i = 0; vyt::chmem* ch = des_->get_chmem_idx(i); ++i)
      give(element_label("CHMEM", ch->get_name()), "name", ch->get_name(),
           kiv::NameUse::joined);
    for (int i = 0; vyt::chfifo* ch = des_->get_chfifo_idx(i); ++i)
      give(element_label("CHFIFO", ch->get_name()), "name", ch->get_name(),
           kiv::NameUse::joined);
  }

  // For a leaf t this makes P_proc_t, main_t, t_datatransfer and the rest. timed_ is not
  // consulted, so a functional run checks the same set as a timed one.
  void make_leaf(vyt::leaf* leaf) {
    make(element_label("LEAF", leaf->get_name()), leaf->get_name(),
         {"P_proc_", "ptr_", "P_ID_", "delay_", "computation_", "communication_", "idle_",
          "start_idle_", "main_", "proc_"},
         {"_datatransfer", "_arbitration", "_synchronization"});
  }

  void make_hier(vyt::hier* hier) {
    for (int l = 0; vyt::leaf* leaf = hier->get_leaf_idx(l); ++l) make_leaf(leaf);
    for (int h = 0; vyt::hier* inner = hier->get_hier_idx(h); ++h) make_hier(inner);
  }

  // The identifiers `maker` gives the model: each prefix and each suffix
  // joined with `name`.
  void make(const std::string& maker, const char* name, std::initializer_list<const char*> before,
            std::initializer_list<const char*> after) {
    if (!usable(name)) return;
    // The first element to use a name as a base owns it. For two buses of one type, the first
    // makes the macros and the call for the second returns here, so shared macros are not taken
    // for a clash. The same maker may come back with the name and add more identifiers.
    auto [first, fresh] = bases_.emplace(name, maker);
    if (!fresh && first->second != maker) return;
    make(maker, std::string(name), before, after);
  }

  // Takes the name as it is, without usable() or bases_, so callers must have tested its parts. An
  // empty suffix adds the name itself: channel c on bus b gives c_dt_b.
  void make(const std::string& maker, const std::string& name,
            std::initializer_list<const char*> before, std::initializer_list<const char*> after) {
    for (const char* prefix : before) add(maker, prefix + name);
    for (const char* suffix : after) add(maker, name + suffix);
  }

  void add(const std::string& maker, const std::string& made) {
    const std::string reason = reserved_reason(made, rtos_headers_);
    if (!reason.empty()) {
      // A reserved identifier is not entered in made_, so it yields this one line and no clash
      // later.
      problem(maker, "name", "makes the model's identifier " + made + ", reserved (" + reason + ")");
      return;
    }
    // Making the same identifier twice for one element is harmless; a second element is reported.
    // A PE proc_a makes P_proc_a, and so does a leaf a, so whichever comes later gets the line.
    auto [first, fresh] = made_.emplace(made, maker);
    if (!fresh && first->second != maker)
      problem(maker, "name",
              "makes the model's identifier " + made + ", as " + first->second + " does");
  }

  // Catches a given name that equals a made one: a PE named proc_a collides with the proc_a made
  // for a leaf a. The problem goes to the element that gives the name, once for each such element,
  // in the sort order of the names.
  void check_against_given() {
    for (const auto& [name, given] : given_) {
      auto made = made_.find(name);
      if (made != made_.end())
        problem(given.label, given.attribute,
                "the model makes the identifier " + name + " for " + made->second);
    }
  }

  void problem(const std::string& element, const char* attribute, const std::string& reason) {
    lines_.push_back(problem_line(element, attribute, reason));
  }

  static bool has_processor(vyt::design* des) {
    for (int p = 0; vyt::pe* pe = des->get_pe_idx(p); ++p)
      if (generator::is_processor(pe)) return true;
    return false;
  }

  vyt::design* des_;
  bool timed_;
  // The model includes the RTOS headers, whose names are then taken too.
  bool rtos_headers_;
  std::set<std::string> refused_;  // given names the names rules refuse
  std::vector<std::string>& lines_;
  std::multimap<std::string, Given> given_;
  std::map<std::string, std::string> made_;  // identifier -> the element that makes it
  // Filled only by the make() overload that takes a plain C string.
  std::map<std::string, std::string> bases_;  // design name -> the element that makes from it
};

}  // namespace

// Appends to `lines` and leaves earlier entries alone, so several checks can share one vector.
void check_channel_ends(vyt::design* des, bool timed, std::vector<std::string>& lines) {
  EndRules(des, timed, lines).run();
}

void check_made_names(vyt::design* des, bool timed, std::vector<std::string>& lines) {
  MadeNames(des, timed, lines).run();
}

}  // namespace dorvik
