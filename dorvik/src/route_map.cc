// The route id map: for every node of every routed channel, the node before
// and after it on the channel's route, and for every transducer interface
// with requests, its bus. Channel functions and transducers look up where a
// packet goes next from here.
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "generator.h"
#include "utils.h"

using dorvik::RouteIdMap;

namespace {

// The first interface of `tx` that has a request and sits on bus `bus`.
vyt::txif* interface_on_bus(vyt::tx* tx, const std::string& bus) {
  for (int i = 0; vyt::txif* txif = tx->get_txif_idx(i); ++i) {
    if (txif->get_txreq_idx(0) != nullptr && generator::equal(txif->get_bus(), bus.c_str()))
      return txif;
  }
  return nullptr;
}

vyt::tx* transducer_named(vyt::design* des, const std::string& name) {
  for (int t = 0; vyt::tx* tx = des->get_tx_idx(t); ++t) {
    if (generator::equal(tx->get_name(), name.c_str())) return tx;
  }
  return nullptr;
}

// Inserts the neighbour entries of a channel's node list; keys already in
// the map keep their first value.
void insert_neighbours(const std::string& route, const std::vector<const char*>& nodes,
                       RouteIdMap& ids) {
  // A channel without one of its ends has no node list (the validation pass
  // refuses it before this runs).
  for (const char* node : nodes) {
    if (node == nullptr) return;
  }
  std::string prev = "none";
  for (const char* node : nodes) {
    ids.emplace(route + "=" + node + "_PREV", prev);
    prev = node;
  }
  std::string next = "none";
  for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
    ids.emplace(route + "=" + *node + "_NEXT", next);
    next = *node;
  }
}

}  // namespace

void generator::append_route_interfaces(vyt::route* r, std::vector<const char*>& nodes) {
  for (const std::string& bus : dorvik::names_of(r->get_busses())) {
    if (r->get_txs() == nullptr) {
      std::cout << "no transducers in route:" << r->get_name() << std::endl;
      return;
    }
    for (const std::string& tx_name : dorvik::names_of(r->get_txs())) {
      vyt::tx* tx = transducer_named(mydesign, tx_name);
      if (tx == nullptr) continue;
      if (vyt::txif* txif = interface_on_bus(tx, bus)) nodes.push_back(txif->get_name());
    }
  }
}

void generator::init_routes(vyt::design* des, RouteIdMap& ids) {
  mydesign = des;
  for (int i = 0; vyt::chp2p* ch = des->get_chp2p_idx(i); ++i) {
    if (ch->get_routes() == nullptr) continue;
    vyt::route* r = getRoute(ch->get_routes());
    if (r == nullptr) continue;
    std::vector<const char*> nodes{ch->get_proc1()};
    append_route_interfaces(r, nodes);
    nodes.push_back(ch->get_proc2());
    insert_neighbours(r->get_name(), nodes, ids);
  }
  for (int i = 0; vyt::chfifo* ch = des->get_chfifo_idx(i); ++i) {
    const char* impl = ch->get_implementation();
    if (ch->get_route() == nullptr || equal(impl, "LOCAL")) continue;
    vyt::route* r = getRoute(ch->get_route());
    if (r == nullptr) continue;
    const bool writer_pe = equal(impl, "WRITER_PE");
    const bool reader_pe = equal(impl, "READER_PE");
    // Any other implementation has no defined ends (the validation pass
    // refuses it before this runs).
    if (!writer_pe && !reader_pe && !equal(impl, "TX") && !equal(impl, "SM")) continue;
    std::vector<const char*> nodes{writer_pe ? ch->get_fifo_manager() : ch->get_writer_proc()};
    append_route_interfaces(r, nodes);
    nodes.push_back(reader_pe ? ch->get_fifo_manager() : ch->get_reader_proc());
    insert_neighbours(r->get_name(), nodes, ids);
  }
  for (int t = 0; vyt::tx* tx = des->get_tx_idx(t); ++t) {
    for (int i = 0; vyt::txif* txif = tx->get_txif_idx(i); ++i) {
      if (txif->get_txreq_idx(0) != nullptr && txif->get_name() != nullptr &&
          txif->get_bus() != nullptr)
        ids.emplace(txif->get_name(), txif->get_bus());
    }
  }
}

const char* generator::get_ids(const char* routename, const char* myid, bool direction,
                               const RouteIdMap& ids, bool getbus) {
  if (myid == nullptr || (!getbus && routename == nullptr)) return nullptr;
  const std::string key =
      getbus ? std::string(myid)
             : std::string(routename) + "=" + myid + (direction ? "_NEXT" : "_PREV");
  auto found = ids.find(key);
  return found == ids.end() ? nullptr : found->second.c_str();
}
