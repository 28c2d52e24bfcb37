// The transducer step's units: the address windows and FIFO macros of
// "incs/tx.h" (tx_header), and in "srcs/tx.cc" the request module of every
// interface (tx_request), the FIFO classes (tx_fifo), the bus-side IO module
// of every interface and the transducer module itself (tx_io). The design
// questions they share live in tx_lookups.
#ifndef DORVIK_TX_PARTS_H
#define DORVIK_TX_PARTS_H

#include <string>
#include <vector>

#include "generator.h"

namespace dorvik {

// What every transducer emitter reads: the design and the run's lists.
struct TxDesign {
  generator& gen;
  vyt::design* des;
  const NameList& proc_names;
  const RouteIdMap& ids;
  bool timed;
};

// --- Lookups (tx_lookups) ---

// The interfaces of `tx` that have at least one request, in order.
std::vector<vyt::txif*> interfaces_with_requests(vyt::tx* tx);
// The requests of `txif`, in order.
std::vector<vyt::txreq*> requests_of(vyt::txif* txif);
// A route whose "busses" list starts with the same bus twice.
bool single_bus_route(vyt::design* des, const char* routename);
// The FIFO channels whose route is `routename`, in design order.
std::vector<vyt::chfifo*> fifo_channels_on(vyt::design* des, const char* routename);
bool shared_fifo(vyt::txfifo* fifo);
// The value of "<fifo>_SIZE": a SHARED FIFO's size text, otherwise the sum
// of its partitions.
std::string fifo_size_text(vyt::txfifo* fifo);
// The "lowaddr" of the TXENTRY of `txif` in the first address table of its
// bus (the entry whose name has the interface as second word); NULL when none.
const char* interface_lowaddr(vyt::design* des, vyt::txif* txif);
// The number of CONN elements of the transducer.
int connections_of(vyt::design* des, vyt::tx* tx);

// The ordered process pair a partition's channel joins.
struct ChannelPair {
  std::string source;
  std::string destination;
};
// The pairs a partition serves, as the FIFO checks them: its point-to-point
// channel's first, then its FIFO channel's (each only when on a route).
std::vector<ChannelPair> partition_pairs(generator& gen, vyt::design* des,
                                         vyt::partition* part);
// The C expression of the most bytes one transfer of `source` to
// `destination` can hold in `fifo`: a SHARED FIFO holds messages below its
// size, a partitioned one as much as the first partition serving the pair,
// "0" when none does.
std::string transfer_capacity(generator& gen, vyt::design* des, vyt::txfifo* fifo,
                              const std::string& source, const std::string& destination);

// How a request is served (decided from the route, the buses and the
// connections).
enum class RequestKind { TakeIn, TakeInPassOn, Deliver, ForwardNext, ReceivePrevious, None };

struct RequestFacts {
  bool send = false;         // type "SEND"
  bool several_txs = false;  // the route crosses several transducers
  bool last_tx = false;      // this transducer is the route's last
  bool local_destination = false;
  bool master_next = false;  // the next hop is master on its bus
  std::string my_bus, destination_bus, next, prev;
  RequestKind kind = RequestKind::None;
};

// The facts and kind of request `req` of interface `txif` of `tx`. Missing
// routes, maps or buses leave the facts false and the kind None.
RequestFacts request_facts(generator& gen, vyt::design* des, const RouteIdMap& ids, vyt::tx* tx,
                           vyt::txif* txif, vyt::txreq* req);
// Whether the first synchronisation entry of bus `bus` that joins the
// interface `itf` and the process `proc` names the process as initiator.
bool process_initiates(vyt::design* des, const std::string& bus, const std::string& itf,
                       const std::string& proc);
// The bus-channel transfer code of a kind ("UBC_SEND", ...).
const char* transfer_code(RequestKind kind);
// The two lines (joined by a line end) after the generator's rb_type error:
// "type=.., txs=.., localdestination=.., lastleg=.." and
// "mybus=.., destbus=.., nexttxif=.., prevtxif=..".
std::string rb_type_facts(const RequestFacts& facts);

// --- "incs/tx.h" (tx_header) ---
void emit_tx_windows(Printer& p, vyt::design* des);
void emit_tx_fifo_macros(Printer& p, vyt::design* des);

// --- "srcs/tx.cc" ---
// The bodies of the remote branches of an interface's proceed.
struct RemoteBlocks {
  std::string send;
  std::string recv;
};
RemoteBlocks emit_tx_request_module(Printer& p, const TxDesign& d, vyt::tx* tx, vyt::txif* txif);
void emit_tx_fifo(Printer& p, const TxDesign& d, vyt::tx* tx, vyt::txfifo* fifo);
void emit_tx_io(Printer& p, vyt::tx* tx, vyt::txif* txif, const RemoteBlocks& blocks);
void emit_tx_module(Printer& p, vyt::design* des, vyt::tx* tx);

}  // namespace dorvik

#endif
