/*
 * Works out which channels and routes hang on a process, a PE or a connection and deletes them
 * through the design's own calls. Each cascade first copies names out of the tree, then deletes by
 * name, asking just before each deletion whether the name still resolves, since an earlier one may
 * have taken it along. Deletion objects share one set of keys, by which a deletion that comes
 * round to itself is recognised. rename_party deletes nothing and edits names in place.
 */
#include "cascades.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "api_strings.h"
#include "bus.h"
#include "chfifo.h"
#include "chmem.h"
#include "chp2p.h"
#include "conn.h"
#include "design_elements.h"
#include "kiv_ds_api.h"
#include "pe.h"
#include "proc.h"
#include "route.h"
#include "tx.h"

namespace cascades {

namespace {

// One set serves all designs in the program, which is why a key carries its owner's address as
// well as kind and name.
std::set<std::string>& under_way() {
  static std::set<std::string> keys;
  return keys;
}

std::string text(const char* value) { return value != nullptr ? value : ""; }
// The result points into value's own buffer, so it is good only while that string lives and is
// unchanged.
char* arg(const std::string& value) { return const_cast<char*>(value.c_str()); }

bool same(const char* a, const std::string& b) { return a != nullptr && b == a; }

// The linear search keeps the order of first appearance, which decides the order of deletion; a
// std::set would sort the names instead.
void add_once(std::vector<std::string>& names, const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

// Names of the elements of one kind in the design tree that match.
template <class Element, class Match>
std::vector<std::string> names_where(vyt::design* tree, Element* (vyt::design::*get)(int),
                                     Match match) {
  // The names are copied out and the index walk is over before the caller deletes anything, so no
  // index can slip. Elements without a name are left out, as they could not be looked up later.
  std::vector<std::string> names;
  for (int i = 0; (tree->*get)(i) != nullptr; ++i) {
    Element* element = (tree->*get)(i);
    if (element->get_name() != nullptr && match(element)) names.push_back(element->get_name());
  }
  return names;
}

// The channel names the ports of a process's leaf are anchored to.
std::vector<std::string> anchors_of(proc* process) {
  // One port's anchor text may hold several names, and each becomes an entry of its own. Repeats
  // stay in the list, so callers must cope with a name whose channel is already gone. A null
  // process or one without a leaf gives an empty list.
  std::vector<std::string> anchors;
  vyt::leaf* leaf = process != nullptr ? process->getTreeDS() : nullptr;
  for (int i = 0; leaf != nullptr && leaf->get_port_idx(i) != nullptr; ++i) {
    for (const std::string& name : split_blanks(leaf->get_port_idx(i)->get_anchor())) {
      anchors.push_back(name);
    }
  }
  return anchors;
}

std::vector<std::string> process_names(pe* owner) {
  std::vector<std::string> names;
  kivList<proc>* procs = owner->getProcList();
  for (int i = 0; i < procs->kivListSize(); ++i) names.push_back(text(procs->get(i)->get_proc_name()));
  return names;
}

// The routes that go with a channel when one of its processes goes: all of
// a p2p or memory channel's, a FIFO channel's whole route text.
std::vector<std::string> routes_of_channel(design* d, const std::string& ch) {
  // The kinds are tried in turn and the first that knows the name decides; a name of no channel
  // gives an empty list.
  if (chp2p* c = d->getChp2p(arg(ch))) return split_blanks(c->getTreeDS()->get_routes());
  if (chfifo* f = d->getChfifo(arg(ch))) {
    const char* whole = f->getTreeDS()->get_route();
    return whole != nullptr ? std::vector<std::string>{whole} : std::vector<std::string>{};
  }
  if (chmem* m = d->getChmem(arg(ch))) return split_blanks(m->getTreeDS()->get_routes());
  return {};
}

// Deletes routes by name; those gone meanwhile are passed over.
void delete_routes(design* d, const std::vector<std::string>& routes) {
  for (const std::string& r : routes) {
    if (d->getRoute(arg(r)) != nullptr) d->delRoute(arg(r));
  }
}

}  // namespace

// For an owner at address 4096, kind "x" and name "p1" the key is "4096 x p1". insert answers
// false in second when the key is already there, which makes this object nested. key must stay
// declared before nested_ in the class, because members are built in that order and nested_ reads
// key.
Deletion::Deletion(const void* owner, const char* kind, const std::string& name)
    : key(std::to_string(reinterpret_cast<uintptr_t>(owner)) + " " + kind + " " + name),
      nested_(!under_way().insert(key).second) {}

Deletion::~Deletion() {
  // Only the object that entered the key takes it out. If a nested one did so, the outer deletion
  // would lose its mark while still running.
  if (!nested_) under_way().erase(key);
}

void delete_routes_of_connection(design* d, conn* undone) {
  const std::string owner = text(undone->get_pe_tx_name());
  std::vector<std::string> routes;
  // The owner's name is looked up as a transducer first and as a PE only when that fails; a name
  // that is neither deletes nothing.
  if (tx* t = d->getTX(arg(owner))) {
    vyt::tx* element = t->getTreeDS();
    for (int i = 0; element != nullptr && element->get_txif_idx(i) != nullptr; ++i) {
      vyt::txif* txif = element->get_txif_idx(i);
      if (txif->get_bus() == nullptr) continue;
      for (int j = 0; txif->get_txreq_idx(j) != nullptr; ++j) {
        if (const char* r = txif->get_txreq_idx(j)->get_routes()) add_once(routes, r);
      }
    }
  } else if (pe* p = d->getPE(arg(owner))) {
    // Repeats are kept: a route already gone is passed over.
    for (const std::string& process : process_names(p)) {
      for (const std::string& ch : anchors_of(p->getProc(arg(process)))) {
        for (const std::string& r : routes_of_channel(d, ch)) routes.push_back(r);
      }
    }
  }
  // Deleting waits until the walks above are finished, so they never index a tree that is
  // changing.
  delete_routes(d, routes);
}

void delete_channels_of_pe(design* d, const std::string& pe_name) {
  pe* p = d->getPE(arg(pe_name));
  if (p == nullptr) return;
  // The process names are copied once and serve both the search by channel ends and the on_pe test
  // for memory channels.
  const std::vector<std::string> procs = process_names(p);
  vyt::design* tree = d->getTreeDS();
  auto on_pe = [&](const char* process) {
    return process != nullptr && std::find(procs.begin(), procs.end(), process) != procs.end();
  };
  // Process order, then channel order; a channel with both ends on the PE
  // comes twice and the second deletion finds nothing.
  std::vector<std::string> p2p, fifo, mem;
  for (const std::string& process : procs) {
    // For processes a and b the order is a as first end, a as second end, then b likewise. For a
    // FIFO channel the writer is the first end.
    for (const std::string& end : {std::string("1"), std::string("2")}) {
      for (const std::string& ch : names_where(tree, &vyt::design::get_chp2p_idx, [&](vyt::chp2p* c) {
             return same(end == "1" ? c->get_proc1() : c->get_proc2(), process);
           })) {
        p2p.push_back(ch);
      }
      for (const std::string& ch : names_where(tree, &vyt::design::get_chfifo_idx, [&](vyt::chfifo* c) {
             return same(end == "1" ? c->get_writer_proc() : c->get_reader_proc(), process);
           })) {
        fifo.push_back(ch);
      }
    }
  }
  kivList<char>* memories = p->getMemList();
  for (int i = 0; memories != nullptr && i < memories->kivListSize(); ++i) {
    const std::string memory = text(memories->get(i));
    for (const std::string& ch : names_where(tree, &vyt::design::get_chmem_idx,
                                             [&](vyt::chmem* c) { return same(c->get_memory(), memory); })) {
      mem.push_back(ch);
    }
  }
  delete memories;  // its names are the tree's own
  // Memory channels from the PE's processes go as its other channels do.
  for (const std::string& ch : names_where(tree, &vyt::design::get_chmem_idx,
                                           [&](vyt::chmem* c) { return on_pe(c->get_proc1()); })) {
    // A channel from one of the PE's processes into one of its own memories is already listed from
    // the loop above, so it is added only if new.
    add_once(mem, ch);
  }
  for (const std::string& ch : p2p) {
    if (d->getChp2p(arg(ch)) != nullptr) d->delChp2p(arg(ch));
  }
  for (const std::string& ch : fifo) {
    if (d->getChfifo(arg(ch)) != nullptr) d->delChfifo(arg(ch));
  }
  for (const std::string& ch : mem) {
    if (d->getChmem(arg(ch)) != nullptr) {
      // The routes go while the channel still exists, because their names are read from it.
      // Deleting them may take the channel along, hence the second lookup before delChmem.
      delete_routes(d, routes_of_channel(d, ch));
      if (d->getChmem(arg(ch)) != nullptr) d->delChmem(arg(ch));
    }
  }
}

void delete_routes_naming(design* d, const std::string& name) {
  // Source and destination are compared whole, while the bus and transducer texts are searched for
  // the name.
  std::vector<std::string> doomed =
      names_where(d->getTreeDS(), &vyt::design::get_route_idx, [&](vyt::route* r) {
        return same(r->get_srcpe(), name) || same(r->get_destpe(), name) ||
               stringPresent(r->get_busses(), name.c_str()) ||
               stringPresent(r->get_txs(), name.c_str());
      });
  delete_routes(d, doomed);
}

// Only fields equal to the whole old name are rewritten. Route ends and route names are not
// touched here; channel_links::rename_pe_in_routes does that for a PE.
void rename_party(design* d, const std::string& old_name, const std::string& new_name) {
  vyt::design* tree = d->getTreeDS();
  for (int t = 0; vyt::tx* element = tree->get_tx_idx(t); ++t) {
    for (int i = 0; vyt::txif* txif = element->get_txif_idx(i); ++i) {
      for (int r = 0; vyt::txreq* request = txif->get_txreq_idx(r); ++r) {
        if (same(request->get_srcprocs(), old_name)) request->set_srcprocs(new_name.c_str());
        if (same(request->get_destprocs(), old_name)) request->set_destprocs(new_name.c_str());
      }
    }
  }
  for (int b = 0; vyt::bus* element = tree->get_bus_idx(b); ++b) {
    if (same(element->get_parked_pe(), old_name)) element->set_parked_pe(new_name.c_str());
    // Only the first synchronisation table of a bus is read, and a bus without one is passed over.
    vyt::synctable* table = element->get_synctable_idx(0);
    for (int i = 0; table != nullptr && table->get_syncentry_idx(i) != nullptr; ++i) {
      vyt::syncentry* entry = table->get_syncentry_idx(i);
      if (same(entry->get_flaglocation(), old_name)) entry->set_flaglocation(new_name.c_str());
    }
  }
  for (int i = 0; vyt::chfifo* ch = tree->get_chfifo_idx(i); ++i) {
    if (same(ch->get_fifo_manager(), old_name)) ch->set_fifo_manager(new_name.c_str());
  }
}

}  // namespace cascades

void pe::delProcDep(proc* deleted) {
  design* d = parent;
  if (d == nullptr || deleted == nullptr) return;
  // The name is copied because a deletion below may come back to this process; from here on the
  // process is found by name and not through deleted.
  const std::string name = cascades::text(deleted->get_proc_name());
  vyt::design* tree = d->getTreeDS();
  // A FIFO channel managed by this process goes first, as it does when one
  // of its ends goes.
  for (const std::string& ch : cascades::names_where(tree, &vyt::design::get_chfifo_idx,
                                                     [&](vyt::chfifo* c) {
                                                       return cascades::same(c->get_fifo_manager(), name);
                                                     })) {
    if (d->getChfifo(cascades::arg(ch)) != nullptr) d->delChfifo(cascades::arg(ch));
  }
  // The process is looked up again after the FIFO deletions. If it is gone, the anchor list is
  // empty and the loop does nothing.
  for (const std::string& ch : cascades::anchors_of(getProc(cascades::arg(name)))) {
    cascades::delete_routes(d, cascades::routes_of_channel(d, ch));
    // The kind is determined only after the routes are deleted, so a channel that went with its
    // routes matches no branch.
    if (d->getChp2p(cascades::arg(ch)) != nullptr) {
      d->delChp2p(cascades::arg(ch));
    } else if (d->getChfifo(cascades::arg(ch)) != nullptr) {
      d->delChfifo(cascades::arg(ch));
    } else if (d->getChmem(cascades::arg(ch)) != nullptr) {
      d->delChmem(cascades::arg(ch));
    }
  }
  kivList<bus>* buses = d->getBusList();
  // A PE connected to a bus twice has two entries of each process there.
  for (int i = 0; i < buses->kivListSize(); ++i) {
    // The call is repeated until it reports nothing removed: with two entries it runs three times,
    // the last one ending the loop.
    while (buses->get(i)->remove_proc_entry(name.c_str())) {
    }
  }
}
