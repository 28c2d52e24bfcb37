/*
 * Checks, before routes are assigned, whether the entries they would add still fit into the
 * design's bus tables, transducer interfaces and FIFOs. It walks the buses and transducers of each
 * route, adds up the demand per element, and then compares the sums with the limit in the order
 * the elements were first met. Nothing in the design is changed.
 */
#include "route_capacity.h"

#include <map>

#include "api_strings.h"
#include "bus.h"
#include "design_elements.h"
#include "kiv_ds_api.h"
#include "names.h"
#include "route.h"
#include "tx.h"

namespace route_capacity {

namespace {

// Children an element already holds plus those the routes add.
struct Need {
  // Counted when the element is first met and not again, while added grows with each further use.
  int held = 0;
  int added = 0;
  std::string label;
};

template <class Parent, class Child>
int count(Parent* parent, Child* (Parent::*at)(int)) {
  // Children are probed from index 0 until the accessor returns null; a null parent counts as 0.
  int n = 0;
  while (parent != nullptr && (parent->*at)(n) != nullptr) ++n;
  return n;
}

// The map is sorted by address, so order records the sequence of first meetings, which makes the
// reported element predictable.
void need(std::map<const void*, Need>& needs, std::vector<const void*>& order, const void* element,
          int held, int added, const std::string& label) {
  if (element == nullptr) return;
  auto found = needs.find(element);
  if (found == needs.end()) {
    needs[element] = Need{held, added, label};
    order.push_back(element);
  } else {
    // Two routes over one bus add 2 + 2 synchronisation entries: a table holding 197 would reach
    // 201 and is full.
    found->second.added += added;
  }
}

}  // namespace

std::string first_full(design* d, const std::vector<route*>& routes, bool fifo) {
  std::map<const void*, Need> needs;
  std::vector<const void*> order;
  for (route* r : routes) {
    // Each route must have an element. A bus named twice in one route is charged twice, and a name
    // the design does not know is skipped.
    for (const std::string& name : split_blanks(r->getTreeDS()->get_busses())) {
      bus* on = d->getBus(const_cast<char*>(name.c_str()));
      if (on == nullptr) continue;
      vyt::bus* element = on->getTreeDS();
      const std::string of_bus = " of bus \"" + name + "\"";
      vyt::synctable* sync = element->get_synctable_idx(0);
      need(needs, order, sync, count(sync, &vyt::synctable::get_syncentry_idx), 2,
           "the synchronisation table" + of_bus);
      vyt::pkttable* pkt = element->get_pkttable_idx(0);
      need(needs, order, pkt, count(pkt, &vyt::pkttable::get_pktentry_idx), 1, "the packet table" + of_bus);
      vyt::addrtable* addr = element->get_addrtable_idx(0);
      // Only address entries of the channel kind being assigned count as held.
      const int held = fifo ? count(addr, &vyt::addrtable::get_chfifoentry_idx)
                            : count(addr, &vyt::addrtable::get_chp2pentry_idx);
      need(needs, order, addr, held, 2, "the address table" + of_bus);
    }
    for (const std::string& name : split_blanks(r->getTreeDS()->get_txs())) {
      tx* crossed = d->getTX(const_cast<char*>(name.c_str()));
      if (crossed == nullptr) continue;
      vyt::tx* element = crossed->getTreeDS();
      // Each interface of the transducer is charged one request, whichever of them the route
      // passes.
      for (int i = 0; vyt::txif* txif = element->get_txif_idx(i); ++i) {
        need(needs, order, txif, count(txif, &vyt::txif::get_txreq_idx), 1,
             "interface \"" + std::string(txif->get_name() ? txif->get_name() : "") + "\" of transducer \"" +
                 name + "\"");
      }
      vyt::txfifo* fifo_element = element->get_txfifo_idx(0);
      need(needs, order, fifo_element, count(fifo_element, &vyt::txfifo::get_partition_idx), 1,
           "the FIFO of transducer \"" + name + "\"");
    }
  }
  for (const void* element : order) {
    const Need& n = needs[element];
    // Exactly 200 still fits: 198 held plus 2 added passes, one more entry does not.
    if (n.held + n.added > kiv_names::kMaxPerOwner) return n.label;
  }
  return "";
}

}  // namespace route_capacity
