// The entries that routes of a channel leave on buses and in transducers:
// the table of writes per hop and roles, and the passes that write and
// remove them. The design's route operations call these.
#ifndef KIV_API_ROUTE_UPDATES_H
#define KIV_API_ROUTE_UPDATES_H

#include <string>
#include <vector>

class bus;
class design;
class route;

namespace route_updates {

// Where a bus lies on its route.
enum HopKind { kOnly, kFirst, kMiddle, kLast };
// The roles of the upstream party A and the downstream party B on a bus:
// the slave side downstream ((M, MS), (M, S), (MS, S)), upstream ((MS, M),
// (S, M), (S, MS)), both master and slave, or any other pair.
enum RoleClass { kSlaveDownstream, kSlaveUpstream, kBoth, kNoWrites };
enum Party { kA, kB };

// A synchronisation entry (first initiates, second resets) or an address
// entry for the pair (first, second) with its initiator.
struct Write {
  enum Kind { kSync, kAddr };
  Kind kind;
  Party first;
  Party second;
  Party initiator;
};

// One bus of a route with its two parties: the names written into
// entries, their roles ("" when not connected) and whether their PE or
// transducer is connected to the bus.
struct Hop {
  HopKind kind = kOnly;
  bus* on = nullptr;
  std::string a;
  std::string b;
  std::string role_a;
  std::string role_b;
  bool a_connected = false;
  bool b_connected = false;
};

RoleClass role_class(const char* upstream, const char* downstream);
// The writes of one hop in order; none for kNoWrites. Removal runs the
// same list, each entry taken away instead.
std::vector<Write> writes(HopKind hop, RoleClass roles);
HopKind hop_kind(size_t index, size_t buses);
// The hops of a route of the design carrying a channel from source to
// destination (process names).
std::vector<Hop> hops(design* d, route* r, const char* source, const char* destination);
void apply(bus* on, const char* ch_name, const Hop& hop, const std::vector<Write>& list, bool remove);

// Pass 1: synchronisation and address entries of a point-to-point or FIFO
// channel on every bus of the route, and their removal.
void write_bus_entries(design* d, const char* ch_name, route* r, const char* source,
                       const char* destination, bool fifo);
void remove_bus_entries(design* d, const char* ch_name, route* r, const char* source,
                        const char* destination, bool fifo);
// Pass 2: transducer requests and FIFO partitions of size partition_size;
// resize sums the transducer's partitions again.
void write_transducer_entries(design* d, const char* ch_name, route* r, const char* first_prev,
                              const char* last_next, const char* partition_size, bool resize);
void remove_transducer_entries(design* d, const char* ch_name, route* r);

}  // namespace route_updates

#endif  // KIV_API_ROUTE_UPDATES_H
