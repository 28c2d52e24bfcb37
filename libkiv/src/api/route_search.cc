/*
 * Finds the paths by which one PE can reach another over the design's buses and transducers. A
 * Search copies the connections into links once, mkRoute follows them recursively from bus to bus,
 * and the process, memory and channel searches resolve names to PEs, then name and direct the
 * paths found. The results are plain candidates, which to_routes turns into route objects that
 * belong to no design yet. The design methods at the end make a new Search per call and return
 * null where a search sets ok to false, but an empty list where there is merely no path.
 */
#include "route_search.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "conn.h"
#include "design_elements.h"
#include "kiv_ds_api.h"
#include "pe.h"
#include "route.h"
#include "tx.h"

namespace route_search {

namespace {

std::string text(const char* value) { return value != nullptr ? value : ""; }

// Null equals nothing, not even another null.
bool same(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

std::vector<std::string> reversed(const std::vector<std::string>& names) {
  return std::vector<std::string>(names.rbegin(), names.rend());
}

void append_all(Candidates& to, const Candidates& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// The names of a PE's child elements of one kind (processes, memories),
// in tree order.
template <class Element>
std::vector<std::string> names_of(pe* owner, Element* (vyt::pe::*get)(int)) {
  // Elements without a name are left out, and a PE without a tree element gives no names.
  std::vector<std::string> names;
  vyt::pe* element = owner->getTreeDS();
  for (int i = 0; element != nullptr && (element->*get)(i) != nullptr; ++i) {
    if (const char* name = (element->*get)(i)->get_name()) names.push_back(name);
  }
  return names;
}

std::vector<std::string> leaf_names(pe* owner) { return names_of(owner, &vyt::pe::get_leaf_idx); }
std::vector<std::string> memory_names(pe* owner) {
  return names_of(owner, &vyt::pe::get_memory_idx);
}

// A candidate going back: the reverse name, the ends swapped, the lists
// reversed.
Candidate reverse_of(const Candidate& forward, const std::string& reverse_name) {
  // Reversing both lists keeps transducer i between bus i and bus i+1: b1 b2 b3 with t1 t2 becomes
  // b3 b2 b1 with t2 t1.
  Candidate back;
  back.name = reverse_name;
  back.src = forward.dest;
  back.dest = forward.src;
  back.buses = reversed(forward.buses);
  back.txs = reversed(forward.txs);
  return back;
}

// A candidate without buses stands for access inside one PE, which route displays as "LOCAL
// ACCESS".
Candidate named(const std::string& name, const std::string& src, const std::string& dest) {
  Candidate c;
  c.name = name;
  c.src = src;
  c.dest = dest;
  return c;
}

// The caller deletes the list.
kivList<char>* name_list(const std::vector<std::string>& names) {
  kivList<char>* list = new kivList<char>(static_cast<int>(names.size()) + MAX_KIVLIST_SIZE);
  for (const std::string& name : names) list->append(const_cast<char*>(name.c_str()));
  return list;
}

// The API takes char*, so the const is cast away; the string must outlive the call.
char* arg(const std::string& value) { return const_cast<char*>(value.c_str()); }

// The first channel element of a kind with that name; null for none.
template <class Element>
Element* first_named(vyt::design* tree, Element* (vyt::design::*get)(int), const std::string& name) {
  for (int i = 0; (tree->*get)(i) != nullptr; ++i) {
    if (same((tree->*get)(i)->get_name(), name.c_str())) return (tree->*get)(i);
  }
  return nullptr;
}

}  // namespace

// Anything but "M" and "S", null included, gives 2, which mkRoute accepts opposite every role.
int role_code(const char* role) {
  if (same(role, "M")) return 0;
  if (same(role, "S")) return 1;
  return 2;
}

// The links are a snapshot, so connections made later are not seen by this Search. Their order is
// that of the connection list and decides the order of the candidates and which connection of a PE
// counts as its first.
Search::Search(design* owner) : d(owner) {
  kivList<conn>* conns = d->getConnList();
  for (int i = 0; i < conns->kivListSize(); ++i) {
    conn* c = conns->get(i);
    // A connection lacking either end cannot be part of a path.
    if (c->get_pe_tx_name() == nullptr || c->get_bus_name() == nullptr) continue;
    links.push_back(Link{c->get_pe_tx_name(), c->get_bus_name(), role_code(c->get_conn_type()),
                         text(c->get_conn_type())});
  }
}

bool Search::is_tx(const std::string& name) { return d->getTX(arg(name)) != nullptr; }

// One connection with the role is enough, so a PE can have both "M" and "S".
bool Search::has_role(const std::string& pe_name, const char* role) {
  for (const Link& link : links) {
    if (link.name == pe_name && link.role == role) return true;
  }
  return false;
}

// Later links overwrite earlier ones, so the last connection wins. Without a connection bus and
// role keep the caller's values.
bool Search::last_connection(const std::string& pe_name, std::string& bus, std::string& role) {
  bool found = false;
  for (const Link& link : links) {
    if (link.name != pe_name) continue;
    bus = link.bus;
    role = link.role;
    found = true;
  }
  return found;
}

// The loop does not stop at a match: when several PEs have a process of that name, the last one in
// the list counts. An unknown or null name gives "".
std::string Search::last_pe_of_proc(const char* proc_name) {
  std::string found;
  kivList<pe>* pes = d->getPEList();
  for (int i = 0; proc_name != nullptr && i < pes->kivListSize(); ++i) {
    if (pes->get(i)->getProc(const_cast<char*>(proc_name)) != nullptr) {
      found = text(pes->get(i)->get_name());
    }
  }
  return found;
}

bool Search::is_process_name(const char* name) {
  kivList<pe>* pes = d->getPEList();
  for (int i = 0; name != nullptr && i < pes->kivListSize(); ++i) {
    for (const std::string& leaf : leaf_names(pes->get(i))) {
      if (leaf == name) return true;
    }
  }
  return false;
}

// The tree is read at each call, so routes added since the Search was made are seen too.
bool Search::registered(const std::string& route_name) {
  vyt::design* tree = d->getTreeDS();
  for (int i = 0; tree != nullptr && tree->get_route_idx(i) != nullptr; ++i) {
    if (same(tree->get_route_idx(i)->get_name(), route_name.c_str())) return true;
  }
  return false;
}

std::string Search::route_name(int index, const std::string& s, const std::string& dest) {
  return "RT_" + std::to_string(index) + "_" + s + "_" + dest;
}

// The index must be free in both directions, because a search may name a forward and a reverse
// route with it. With RT_0_P1_P2 registered, a search from P2 to P1 finds that name as its reverse
// and moves on to 1. The forms ending in _F and _B block an index as well. The loop ends because
// the design holds finitely many routes.
int Search::free_index(const std::string& s, const std::string& dest) {
  for (int i = 0;; ++i) {
    const std::string forward = route_name(i, s, dest);
    const std::string reverse = route_name(i, dest, s);
    const std::string names[] = {forward,        reverse,        forward + "_F",
                                 reverse + "_B", reverse + "_F", forward + "_B"};
    if (std::none_of(std::begin(names), std::end(names),
                     [this](const std::string& name) { return registered(name); })) {
      return i;
    }
  }
}

// Returns the paths from bus_name to dest_pe for a sender with role pe_role on that bus. Each
// result starts with bus_name and holds only buses and transducers; the callers fill in name and
// ends. Since crossed grows by one transducer per level and none is entered twice, the recursion
// ends even when buses form a ring.
Candidates Search::mkRoute(int pe_role, const std::string& bus_name,
                           const std::vector<std::string>& crossed, const std::string& dest_pe) {
  Candidates result;
  for (const Link& at : links) {
    if (at.bus != bus_name) continue;
    if (is_tx(at.name) &&
        std::find(crossed.begin(), crossed.end(), at.name) == crossed.end()) {
      // Each branch gets its own copy, so a transducer crossed here stays available to paths that
      // do not use it.
      std::vector<std::string> with_tx = crossed;
      with_tx.push_back(at.name);
      // The transducer may be left through any of its connections, the one
      // it was entered by included.
      for (const Link& leave : links) {
        // A connection with the sender's own role is passed over, unless that role is 2. For
        // example, P1 is "M" on b1, T is "S" on b1 and b2, and P2 is "M" on b2. From P1 with role
        // 0, T may be left on b2 with role 1, where P2 answers with 0, giving buses b1 b2 and
        // transducer T.
        if (leave.name != at.name || (leave.code == pe_role && leave.code != 2)) continue;
        for (const Candidate& rest : mkRoute(leave.code, leave.bus, with_tx, dest_pe)) {
          Candidate c;
          // This bus and transducer go in front of what the deeper call found, which keeps the
          // lists in travel order.
          c.buses.push_back(bus_name);
          c.buses.insert(c.buses.end(), rest.buses.begin(), rest.buses.end());
          c.txs.push_back(at.name);
          c.txs.insert(c.txs.end(), rest.txs.begin(), rest.txs.end());
          result.push_back(c);
        }
      }
    } else if (at.name == dest_pe) {
      // The destination answers with the role of its first connection,
      // whichever bus that is on.
      auto first = std::find_if(links.begin(), links.end(),
                                [&](const Link& link) { return link.name == dest_pe; });
      // The link at hand names dest_pe itself, so a first connection exists. Two equal roles, such
      // as two masters, do not meet here, while role 2 fits any sender.
      if (first->code != pe_role || first->code == 2) {
        Candidate c;
        c.buses.push_back(bus_name);
        result.push_back(c);
      }
    }
  }
  return result;
}

// Each connection of the source starts a walk of its own, so a PE on two buses can yield paths
// from both.
Candidates Search::from_pe(const std::string& src_pe, const std::string& dest_pe) {
  Candidates found;
  for (const Link& link : links) {
    if (link.name == src_pe) append_all(found, mkRoute(link.code, link.bus, {}, dest_pe));
  }
  return found;
}

// The candidate must have at least one bus. Both callers pass one without transducers, which
// therefore has exactly one bus.
Candidate Search::master_to_master(const Candidate& bare) {
  Candidate replacement = named(bare.name, bare.src, bare.dest);
  replacement.buses = reversed(bare.buses);
  const std::string last_bus = bare.buses.back();
  kivList<tx>* txs = d->getTXList();
  // Transducers are taken from the end of the list, and each connection to the bus adds one
  // crossing and the bus again. With T1 and T2 on b1 the result is buses b1 b1 b1 and transducers
  // T2 T1. Without a transducer on the bus the candidate stays a direct one.
  for (int i = txs->kivListSize() - 1; i >= 0; --i) {
    const std::string tx_name = text(txs->get(i)->get_tx_name());
    for (const Link& link : links) {
      if (link.name != tx_name || link.bus != last_bus) continue;
      replacement.txs.push_back(tx_name);
      replacement.buses.push_back(last_bus);
    }
  }
  return replacement;
}

Candidates Search::p2p(const char* src_proc, const char* dest_proc) {
  // Two open ends, or a process paired with itself, give no candidates.
  if (src_proc == nullptr && dest_proc == nullptr) return {};
  if (same(src_proc, dest_proc)) return {};
  kivList<pe>* pes = d->getPEList();
  if (src_proc == nullptr || dest_proc == nullptr) {
    // Every process of every PE on the open side, the named one excepted;
    // kept are the routes that end (or start) at the named process's PE.
    const char* fixed = src_proc != nullptr ? src_proc : dest_proc;
    // If the named process has no PE, fixed_pe is empty and the filter below drops everything.
    const std::string fixed_pe = text(d->getPEofProc(const_cast<char*>(fixed)));
    Candidates all;
    for (int i = 0; i < pes->kivListSize(); ++i) {
      for (const std::string& other : leaf_names(pes->get(i))) {
        if (other == fixed) continue;
        append_all(all, src_proc == nullptr ? p2p(other.c_str(), dest_proc)
                                            : p2p(src_proc, other.c_str()));
      }
    }
    return filtered(all, [&](const Candidate& c) {
      return !fixed_pe.empty() && (src_proc == nullptr ? c.dest : c.src) == fixed_pe;
    });
  }
  const std::string src_pe = last_pe_of_proc(src_proc);
  const std::string dest_pe = last_pe_of_proc(dest_proc);
  if (src_pe.empty() || dest_pe.empty()) return {};
  // One "S" connection on each side is enough to refuse the pair, whatever other roles the PEs
  // have. As this comes before the one-PE case, two processes on a single PE with an "S"
  // connection get nothing either.
  if (has_role(src_pe, "S") && has_role(dest_pe, "S")) return {};
  // All paths of this search share the one name, so the candidates differ only in their buses and
  // transducers.
  const std::string forward = route_name(free_index(src_pe, dest_pe), src_pe, dest_pe);
  if (src_pe == dest_pe) return {named(forward, src_pe, dest_pe)};
  const bool both_masters = has_role(src_pe, "M") && has_role(dest_pe, "M");
  Candidates result;
  for (Candidate c : from_pe(src_pe, dest_pe)) {
    c.name = forward;
    c.src = src_pe;
    c.dest = dest_pe;
    result.push_back(c);
    // Only what was gathered so far is replaced; paths found later in the loop are still appended.
    if (!c.buses.empty() && c.txs.empty() && both_masters) {
      // Two masters cannot talk over the bus directly: the route goes
      // through the bus's transducers instead, and replaces what came
      // before.
      result.clear();
      result.push_back(master_to_master(c));
    }
  }
  return result;
}

Candidates Search::p2p_channel(const char* ch_name, bool& ok) {
  ok = true;
  vyt::design* tree = d->getTreeDS();
  const std::string base = text(ch_name);
  vyt::chp2p* channel =
      ch_name != nullptr ? first_named(tree, &vyt::design::get_chp2p_idx, base) : nullptr;
  // A name that is no channel may stand for a pair of channels ending in _F and _B. The _F half
  // must exist, or ok becomes false.
  if (channel == nullptr) {
    if (ch_name == nullptr || first_named(tree, &vyt::design::get_chp2p_idx, base + "_F") == nullptr) {
      ok = false;
      return {};
    }
    // The halves report into a flag of their own that is not read, so a missing _B half adds
    // nothing and the search still succeeds.
    bool half_ok = true;
    Candidates both = p2p_channel((base + "_F").c_str(), half_ok);
    append_all(both, p2p_channel((base + "_B").c_str(), half_ok));
    return both;
  }
  const std::string name = channel->get_name();
  const bool bidirectional = same(channel->get_type(), "BIDIRECTIONAL");
  std::string src_pe, dest_pe;
  pe* src_owner = nullptr;
  proc* src_proc = nullptr;
  kivList<pe>* pes = d->getPEList();
  for (int i = 0; i < pes->kivListSize(); ++i) {
    pe* candidate = pes->get(i);
    proc* anchored = candidate->findProc(arg(name));
    if (anchored == nullptr) continue;
    const bool sends = candidate->isChSend(arg(name));
    // A bidirectional channel takes the first PE anchoring it as source and the second as
    // destination, while for others isChSend decides. A PE that finds its place taken, such as a
    // third one or a second sender, makes the search fail.
    if (src_pe.empty() && (bidirectional || sends)) {
      src_pe = text(candidate->get_name());
      src_owner = candidate;
      src_proc = anchored;
    } else if (dest_pe.empty() && (bidirectional || !sends)) {
      dest_pe = text(candidate->get_name());
    } else {
      ok = false;
      return {};
    }
  }
  // A channel not anchored at a sender has no routes, but this is no failure: ok stays true and
  // the caller gets an empty list.
  if (src_pe.empty()) return {};
  if (dest_pe.empty()) {
    // With a single PE the channel needs another process there; source and destination are then
    // the same PE.
    if (src_owner->findNextProc(arg(name), src_proc) == nullptr) return {};
    dest_pe = src_pe;
  }
  const bool one_pe = src_pe == dest_pe;
  // One index serves both directions, giving pairs such as RT_0_P1_P2 and RT_0_P2_P1.
  const int index = free_index(src_pe, dest_pe);
  const std::string forward = route_name(index, src_pe, dest_pe);
  const std::string reverse = route_name(index, dest_pe, src_pe);
  const bool both_masters = has_role(src_pe, "M") && has_role(dest_pe, "M");
  Candidates result;
  for (Candidate c : from_pe(src_pe, dest_pe)) {
    c.name = forward;
    c.src = src_pe;
    c.dest = dest_pe;
    result.push_back(c);
    if (c.txs.empty() && both_masters) {
      // The clearing also removes reverse routes added in earlier rounds. Because c itself is
      // replaced, the reverse made below mirrors the new path and not the refused direct one.
      c = one_pe ? named(forward, src_pe, dest_pe) : master_to_master(c);
      result.clear();
      result.push_back(c);
    }
    if (bidirectional) {
      result.push_back(one_pe ? named(reverse, dest_pe, src_pe) : reverse_of(c, reverse));
    }
  }
  return result;
}

// Finds out which of the two names is the process and calls mem_pair with it first. Direction 2
// means the process is the source, 1 that it is the destination, and 0 asks for both.
Candidates Search::mem_dispatch(const char* source, const char* destination, bool& ok) {
  ok = true;
  if (source != nullptr && same(source, destination)) return mem_pair(source, destination, 0);
  kivList<pe>* pes = d->getPEList();
  // The first PE running either name decides, and within a PE the source is tested before the
  // destination.
  for (int i = 0; i < pes->kivListSize(); ++i) {
    const std::vector<std::string> leaves = leaf_names(pes->get(i));
    auto runs = [&](const char* name) {
      return name != nullptr && std::find(leaves.begin(), leaves.end(), name) != leaves.end();
    };
    if (runs(source)) return mem_pair(source, destination, 2);
    if (runs(destination)) return mem_pair(destination, source, 1);
  }
  // Neither name is a process, which also covers two nulls. The caller then gets null instead of
  // an empty list.
  std::fputs("ERROR: findRoutesmem\n", stdout);
  std::fflush(stdout);
  ok = false;
  return {};
}

Candidates Search::mem_pair(const char* proc_name, const char* mem_name, int direction) {
  kivList<pe>* pes = d->getPEList();
  bool ok = true;
  // An open process side tries the processes of every PE, and only candidates ending at the
  // memory's PE are kept.
  if (proc_name == nullptr) {
    const std::string mem_pe = text(d->getPEofMem(const_cast<char*>(mem_name)));
    Candidates all;
    for (int i = 0; i < pes->kivListSize(); ++i) {
      for (const std::string& process : leaf_names(pes->get(i))) {
        append_all(all, mem_dispatch(process.c_str(), mem_name, ok));
      }
    }
    return filtered(all, [&](const Candidate& c) { return !mem_pe.empty() && c.dest == mem_pe; });
  }
  // An open memory side tries the memories of every PE, and only candidates starting at the
  // process's PE are kept.
  if (mem_name == nullptr) {
    const std::string proc_pe = text(d->getPEofProc(const_cast<char*>(proc_name)));
    Candidates all;
    for (int i = 0; i < pes->kivListSize(); ++i) {
      for (const std::string& memory : memory_names(pes->get(i))) {
        // A memory named like the process is skipped, since mem_dispatch treats equal names as a
        // case of its own.
        if (memory != proc_name) append_all(all, mem_dispatch(proc_name, memory.c_str(), ok));
      }
    }
    return filtered(all, [&](const Candidate& c) { return !proc_pe.empty() && c.src == proc_pe; });
  }
  const std::string src_pe = last_pe_of_proc(proc_name);
  const std::string dest_pe = text(d->getPEofMem(const_cast<char*>(mem_name)));
  if (src_pe.empty() || dest_pe.empty()) return {};
  const std::string forward = route_name(free_index(src_pe, dest_pe), src_pe, dest_pe);
  // Within one PE there is a single candidate without buses, whatever the direction.
  if (src_pe == dest_pe) return {named(forward, src_pe, dest_pe)};
  return mem_candidates(src_pe, dest_pe, direction);
}

// Paths are searched from the process's PE to the memory's PE in each case, and direction selects
// what is kept: 2 the path as found, 1 only its reverse, 0 both in turn. A path from P1 over b1 to
// P2 with direction 1 gives only RT_0_P2_P1 from P2 to P1.
Candidates Search::mem_candidates(const std::string& src_pe, const std::string& dest_pe,
                                  int direction) {
  const int index = free_index(src_pe, dest_pe);
  const std::string forward = route_name(index, src_pe, dest_pe);
  const std::string reverse = route_name(index, dest_pe, src_pe);
  Candidates result;
  for (Candidate c : from_pe(src_pe, dest_pe)) {
    c.name = forward;
    c.src = src_pe;
    c.dest = dest_pe;
    if (direction == 0 || direction == 2) result.push_back(c);
    if (direction == 0 || direction == 1) result.push_back(reverse_of(c, reverse));
  }
  return result;
}

Candidates Search::mem_channel(const char* ch_name, bool& ok) {
  // ok stays false until the channel is found and its type is known, so both failures end in null.
  ok = false;
  vyt::chmem* channel =
      ch_name != nullptr ? first_named(d->getTreeDS(), &vyt::design::get_chmem_idx, text(ch_name))
                         : nullptr;
  if (channel == nullptr) return {};
  const char* type = channel->get_type();
  int direction = 0;
  if (same(type, "RW")) {
    // Reading moves data from the memory to the process, so "RD" selects the reversed paths.
    direction = 0;
  } else if (same(type, "RD")) {
    direction = 1;
  } else if (same(type, "WR")) {
    direction = 2;
  } else {
    std::printf("Error in memory channel type:%s\n", text(type).c_str());
    std::fflush(stdout);
    return {};
  }
  ok = true;
  const std::string src_pe = text(d->getPEofProc(channel->get_proc1()));
  const std::string dest_pe = text(d->getPEofMem(channel->get_memory()));
  // Unlike mem_pair, a channel within one PE gives no candidate here, and ok remains true.
  if (src_pe.empty() || dest_pe.empty() || src_pe == dest_pe) return {};
  return mem_candidates(src_pe, dest_pe, direction);
}

// The caller gets a new list of routes that own their elements and have no design.
kivList<route>* to_routes(const Candidates& candidates) {
  const int n = static_cast<int>(candidates.size());
  kivList<route>* list = new kivList<route>(n > MAX_KIVLIST_SIZE ? n : MAX_KIVLIST_SIZE);
  for (const Candidate& c : candidates) {
    // A transducer list is passed even when it is empty, so each route counts as given one and
    // lists_transducers returns true.
    kivList<char>* buses = name_list(c.buses);
    kivList<char>* txs = name_list(c.txs);
    // Null and not an empty name marks a route without memory, because the display name tests for
    // null.
    list->append(new route(arg(c.name), arg(c.src), arg(c.dest),
                           c.memory.empty() ? nullptr : arg(c.memory), buses, txs));
    // The route has stored the names as joined texts by now and no longer needs the lists.
    delete buses;
    delete txs;
  }
  return list;
}

}  // namespace route_search

// The design's search operations: each runs one search over the design as
// it stands and hands the candidates over as route objects.

kivList<route>* design::findRoutesp2p(char* src_proc_name, char* dest_proc_name) {
  // This form does not return null: unknown processes give an empty list.
  route_search::Search search(this);
  return route_search::to_routes(search.p2p(src_proc_name, dest_proc_name));
}

kivList<route>* design::findRoutesp2p(char* ch_name) {
  route_search::Search search(this);
  bool ok = true;
  route_search::Candidates found = search.p2p_channel(ch_name, ok);
  // Null means an unknown channel or one whose anchors do not fit two ends.
  return ok ? route_search::to_routes(found) : nullptr;
}

kivList<route>* design::findRoutesmem(char* source, char* destination) {
  route_search::Search search(this);
  bool ok = true;
  route_search::Candidates found = search.mem_dispatch(source, destination, ok);
  return ok ? route_search::to_routes(found) : nullptr;
}

kivList<route>* design::findRoutesmem(char* proc_name, char* mem_name, int direction) {
  // The caller states the direction here (0 both, 1 from the memory, 2 to the memory), so
  // proc_name must be the process.
  route_search::Search search(this);
  return route_search::to_routes(search.mem_pair(proc_name, mem_name, direction));
}

kivList<route>* design::findRoutesmem(char* ch_name) {
  route_search::Search search(this);
  bool ok = true;
  route_search::Candidates found = search.mem_channel(ch_name, ok);
  // Null means an unknown channel or an unknown type; an empty list means that no path is needed
  // or found.
  return ok ? route_search::to_routes(found) : nullptr;
}
