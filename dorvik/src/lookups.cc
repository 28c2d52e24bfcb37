// The questions every generation step asks of the design: which PE holds a
// process, which bus a process or memory is on, whether a route crosses a
// bus, how a channel synchronises. None of them changes the design.
//
// Child lists are walked by position (get_*_idx): the lists' cursors are
// shared, and a lookup called inside another walk must not move them.
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "diagnostics.h"
#include "generator.h"
#include "utils.h"

using dorvik::NameList;

// Splits the list at spaces and copies each token into the result, so "a b" gives two names in
// list order.
std::vector<std::string> dorvik::names_of(const char* list) {
  std::vector<std::string> names;
  str_handler tokens(list, ' ');
  while (char* name = tokens.get_next()) {
    names.emplace_back(name);
    // The token is a heap block this loop owns; emplace_back has copied its text, so it can go
    // before the next one is fetched.
    std::free(name);
  }
  return names;
}

void generator::init_mem(vyt::design* des, NameList& mem_names) {
  for (int p = 0; vyt::pe* pe = des->get_pe_idx(p); ++p) {
    for (int m = 0; vyt::memory* mem = pe->get_memory_idx(m); ++m) {
      // The label passes no memory name, as that is the value being checked, and gives positions
      // counted from 1 instead.
      const char* name = dorvik::required(
          mem->get_name(),
          dorvik::element_label("MEMORY", nullptr, m + 1,
                                dorvik::element_label("PE", pe->get_name(), p + 1)),
          "name");
      std::cout << "Memory module=" << name << std::endl;
      // Pushing at the front leaves the names in reverse: memories M1 and M2, walked in that
      // order, end up as M2, M1.
      mem_names.push_front(name);
    }
  }
}

bool generator::ismem(const char* name, const NameList& memlist) {
  // This test must come first: comparing a std::string with a null pointer is undefined.
  if (name == nullptr) return false;
  for (const std::string& mem : memlist) {
    if (mem == name) return true;
  }
  return false;
}

// NULL equals nothing, not even another NULL. The lookups here depend on that: they pass optional
// attributes unchecked, and an absent attribute never matches an absent name.
bool generator::equal(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

bool generator::is_processor(vyt::pe* pe) { return equal(pe->get_category(), "PROCESSOR"); }

// Walks mydesign, which openfile sets, so it needs a design in place first. Only leaves are
// searched, so a memory's name gives NULL; get_bus searches both.
vyt::pe* generator::getPE(const char* leafname) {
  for (int p = 0; vyt::pe* pe = mydesign->get_pe_idx(p); ++p) {
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l) {
      if (equal(leaf->get_name(), leafname)) return pe;
    }
  }
  return nullptr;
}

vyt::route* generator::getRoute(const char* routename) {
  for (int r = 0; vyt::route* route = mydesign->get_route_idx(r); ++r) {
    if (equal(route->get_name(), routename)) return route;
  }
  return nullptr;
}

namespace {

// The bus of the first connection of the PE named `pe_name`; NULL when none.
const char* first_connection_bus(vyt::design* des, const char* pe_name) {
  for (int c = 0; vyt::conn* conn = des->get_conn_idx(c); ++c) {
    if (generator::equal(conn->get_pe(), pe_name)) return conn->get_bus();
  }
  return nullptr;
}

}  // namespace

const char* generator::get_bus(vyt::design* des, const char* proc_mem) {
  for (int p = 0; vyt::pe* pe = des->get_pe_idx(p); ++p) {
    bool holds = false;
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l) {
      // Once true, holds stays true, so a later leaf or memory with another name cannot undo the
      // match.
      holds = holds || equal(leaf->get_name(), proc_mem);
    }
    for (int m = 0; vyt::memory* mem = pe->get_memory_idx(m); ++m) {
      holds = holds || equal(mem->get_name(), proc_mem);
    }
    if (!holds) continue;
    // A PE that holds the name but has no connection with a bus does not end the search; later PEs
    // are still tried.
    if (const char* bus = first_connection_bus(des, pe->get_name())) return bus;
  }
  return nullptr;
}

// An unknown process is a failed assertion here, where get_bus returns NULL. A known process whose
// PE has no connection still gives NULL, so callers must allow for it.
const char* generator::getbusname(const char* procname) {
  vyt::pe* myPE = getPE(procname);
  // The message names the check as the generator has always printed it.
  if (myPE == nullptr)
    dorvik::assertion_failed("myPE!=NULL", __LINE__, "lookups", "PE is not defined");
  return first_connection_bus(mydesign, myPE->get_name());
}

// Reads only the bus's first arbitration table. A missing table or policy gives "0", while a
// policy text that matches none of the known words gives NULL, so the two cases stay distinct.
const char* generator::getPolicy(vyt::bus* bus) {
  vyt::arbitable* table = bus->get_arbitable_idx(0);
  const char* policy = table == nullptr ? nullptr : table->get_policy();
  if (policy == nullptr) return "0";
  // The design API's own words for priority and round robin ("PRIORITY",
  // "ROUND ROBIN") name the same arbitrations as the short forms.
  if (equal(policy, "FCFS")) return "1";
  if (equal(policy, "PRIO") || equal(policy, "PRIORITY")) return "2";
  if (equal(policy, "RR") || equal(policy, "ROUND ROBIN")) return "3";
  return nullptr;
}

vyt::chfifo* generator::get_ch_fifo(const char* routename) {
  for (int i = 0; vyt::chfifo* fifo = mydesign->get_chfifo_idx(i); ++i) {
    if (equal(fifo->get_route(), routename)) return fifo;
  }
  return nullptr;
}

// Compares the first two names of the route's bus list: "B1 B1" is true, "B1 B2" and a lone "B1"
// are false. An unknown route or one without busses is false too.
bool generator::oneBusConn(const char* routename) {
  vyt::route* route = getRoute(routename);
  if (route == nullptr || route->get_busses() == nullptr) return false;
  str_handler buses(route->get_busses(), ' ');
  char* first = buses.get_next();
  char* second = buses.get_next();
  // The comparison has to be finished before the two tokens are freed; free accepts the NULL of a
  // short list.
  const bool one_bus = first != nullptr && second != nullptr && std::strcmp(first, second) == 0;
  std::free(first);
  std::free(second);
  return one_bus;
}

// A route is local when it exists and has no bus list. An unknown name is therefore not local, and
// connectedProc counts a channel on it as leaving the PE.
bool generator::localRoute(const char* routename) {
  for (int r = 0; vyt::route* route = mydesign->get_route_idx(r); ++r) {
    if (equal(route->get_name(), routename) && route->get_busses() == nullptr) return true;
  }
  return false;
}

bool generator::connectedProc(const char* procname) {
  for (int i = 0; vyt::chp2p* ch = mydesign->get_chp2p_idx(i); ++i) {
    if ((equal(ch->get_proc1(), procname) || equal(ch->get_proc2(), procname)) &&
        ch->get_routes() != nullptr && !localRoute(ch->get_routes()))
      return true;
  }
  // For a memory channel only proc1 is compared with the process; the other two channel kinds test
  // both ends.
  for (int i = 0; vyt::chmem* ch = mydesign->get_chmem_idx(i); ++i) {
    if (equal(ch->get_proc1(), procname) && ch->get_routes() != nullptr &&
        !localRoute(ch->get_routes()))
      return true;
  }
  for (int i = 0; vyt::chfifo* ch = mydesign->get_chfifo_idx(i); ++i) {
    if ((equal(ch->get_writer_proc(), procname) || equal(ch->get_reader_proc(), procname)) &&
        ch->get_route() != nullptr && !localRoute(ch->get_route()))
      return true;
  }
  return false;
}

// The type is part of the key, so an entry for the same channel with another type is passed over.
vyt::syncentry* generator::find_sync_entry(const char* busname, const char* chname,
                                           const char* type) {
  for (int b = 0; vyt::bus* bus = mydesign->get_bus_idx(b); ++b) {
    if (!equal(bus->get_name(), busname)) continue;
    vyt::synctable* table = bus->get_synctable_idx(0);
    // A bus without a table is skipped, not taken as the final answer.
    if (table == nullptr) continue;
    for (int e = 0; vyt::syncentry* entry = table->get_syncentry_idx(e); ++e) {
      if (equal(entry->get_chname(), chname) && equal(entry->get_type(), type)) return entry;
    }
  }
  return nullptr;
}

bool generator::interrupt_channel(const char* busname, const char* chname) {
  return find_sync_entry(busname, chname, "INTERRUPT") != nullptr;
}

bool generator::polling_channel(const char* busname, const char* chname) {
  return find_sync_entry(busname, chname, "POLLING") != nullptr;
}

// NULL means the channel has no polling entry on this bus; an entry that gives no frequency yields
// the default "10".
const char* generator::get_polling_freq(const char* busname, const char* chname) {
  vyt::syncentry* entry = find_sync_entry(busname, chname, "POLLING");
  if (entry == nullptr) return nullptr;
  return entry->get_pollfreq() != nullptr ? entry->get_pollfreq() : "10";
}
