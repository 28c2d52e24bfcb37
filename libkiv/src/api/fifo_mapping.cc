// FIFO channel mappings: which mapping types a writer and reader pair
// admits, and the routes each type offers. A PE's own bus and role, where a
// mapping needs one, are those of its last connection.
#include <string>

#include "bus.h"
#include "kiv_ds_api.h"
#include "route_search.h"

namespace {

using route_search::Candidate;
using route_search::Candidates;

std::string text(const char* value) { return value != nullptr ? value : ""; }

// Names FIFO routes between two PEs: each name is the next index, from 0
// upwards and going on from the last one given, that no route of the
// design has.
class FifoRouteNames {
 public:
  FifoRouteNames(route_search::Search& search, std::string writer_pe, std::string reader_pe)
      : search(search), writer_pe(std::move(writer_pe)), reader_pe(std::move(reader_pe)) {}

  std::string next() {
    std::string name;
    do {
      name = "FIFO_RT_" + std::to_string(index++) + "_" + writer_pe + "_" + reader_pe;
    } while (search.registered(name));
    return name;
  }

 private:
  route_search::Search& search;
  std::string writer_pe;
  std::string reader_pe;
  int index = 0;
};

Candidate fifo_route(const std::string& name, const std::string& src, const std::string& dest) {
  Candidate c;
  c.name = name;
  c.src = src;
  c.dest = dest;
  return c;
}

// The routes of a mapping type as candidates; false for a type without
// routes.
bool fifo_candidates(design* d, char* writer, char* reader, int mapping_type, Candidates& out) {
  route_search::Search search(d);
  if (mapping_type == 4) {
    out = route_search::filtered(search.p2p(writer, reader),
                                 [](const Candidate& c) { return !c.txs.empty(); });
    return true;
  }
  if (mapping_type < 1 || mapping_type > 5) return false;
  const std::string writer_pe = text(d->getPEofProc(writer));
  const std::string reader_pe = text(d->getPEofProc(reader));
  if (writer_pe.empty() || reader_pe.empty()) return true;
  FifoRouteNames names(search, writer_pe, reader_pe);
  std::string writer_bus, writer_role, reader_bus, reader_role;
  const bool writer_connected = search.last_connection(writer_pe, writer_bus, writer_role);
  const bool reader_connected = search.last_connection(reader_pe, reader_bus, reader_role);
  if (mapping_type == 1 || mapping_type == 2) {
    // The buffer on one end's PE, reached over the writer's own bus.
    if (!writer_connected) return true;
    Candidate c = fifo_route(names.next(), writer_pe, reader_pe);
    c.buses.push_back(writer_bus);
    out.push_back(c);
  } else if (mapping_type == 5) {
    if (writer_pe == reader_pe) out.push_back(fifo_route(names.next(), writer_pe, reader_pe));
  } else {
    // Shared memory: both PEs reach the memories of one common bus, which a
    // slave cannot.
    if (writer_role == "S" || reader_role == "S") return true;
    if (!writer_connected || !reader_connected || writer_pe == reader_pe) return true;
    if (writer_bus != reader_bus) return true;
    bus* common = d->getBus(const_cast<char*>(writer_bus.c_str()));
    kivList<char>* memories = common != nullptr ? common->getAllmem() : nullptr;
    for (int i = 0; memories != nullptr && i < memories->kivListSize(); ++i) {
      Candidate c = fifo_route(names.next(), writer_pe, reader_pe);
      c.memory = text(memories->get(i));
      c.buses.push_back(writer_bus);
      out.push_back(c);
    }
    delete memories;
  }
  return true;
}

}  // namespace

kivList<route>* design::findRoutesfifo(char* writer_proc_name, char* reader_proc_name,
                                       int* mapping_type) {
  if (mapping_type == nullptr) return nullptr;
  Candidates found;
  if (!fifo_candidates(this, writer_proc_name, reader_proc_name, *mapping_type, found)) {
    return nullptr;
  }
  return route_search::to_routes(found);
}

kivList<route>* design::find_routes_chfifo(char* writer_proc_name, char* reader_proc_name,
                                           int* mapping_type) {
  return findRoutesfifo(writer_proc_name, reader_proc_name, mapping_type);
}

kivList<int>* design::display_chfifo_mapping_types(char* writer_proc_name, char* reader_proc_name) {
  kivList<int>* types = new kivList<int>;
  if (getProc(writer_proc_name) == nullptr || getProc(reader_proc_name) == nullptr) return types;
  if (text(getPEofProc(writer_proc_name)) == text(getPEofProc(reader_proc_name))) {
    types->append(new int(5));
    return types;
  }
  for (int type : {3, 4}) {
    Candidates found;
    fifo_candidates(this, writer_proc_name, reader_proc_name, type, found);
    if (!found.empty()) types->append(new int(type));
  }
  return types;
}
