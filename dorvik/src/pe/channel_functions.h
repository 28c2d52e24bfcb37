// The channel functions a process's C code calls, written into its PE's
// section of "srcs/tlm.cc": send and receive of point-to-point channels
// (inside a PE through a double-handshake channel, across buses packet by
// packet with synchronisation), and the write and read functions of memory
// channels with the wake-ups of the memory's readers.
#ifndef DORVIK_CHANNEL_FUNCTIONS_H
#define DORVIK_CHANNEL_FUNCTIONS_H

#include <map>
#include <string>
#include <vector>

#include "design_elements.h"
#include "emit.h"
#include "generator.h"

namespace dorvik {

// The PE that runs `proc` under an RTOS model: a processor with an RTOS
// element, in a timed model (the last such PE in design order); NULL when
// the process waits and notifies through plain SystemC events.
vyt::pe* rtos_pe_of(generator& gen, const char* proc, bool timed);

// The role of `self` towards `peer` in the synchronisation entries of the
// bus: " UBC_INITIATOR", " UBC_RESETTER", or "0" without an entry.
std::string role_of(vyt::bus* bus, const std::string& self, const std::string& peer);

// True when the first packet table of `bus` has an entry for `channel`.
bool has_packet_size(vyt::bus* bus, const char* channel);

// Why the channel cannot synchronise on the bus: no synchronisation entry
// of type INTERRUPT or POLLING names it there. "" when one does.
std::string sync_type_problem(generator& gen, vyt::bus* bus, const char* channel);

// The validation rules of the channel functions (see validate.h).
void check_channel_functions(vyt::design* des, bool timed, std::vector<std::string>& lines);

class ChannelFunctions {
 public:
  ChannelFunctions(generator& gen, vyt::design* des, const NameList& mem_names,
                   const RouteIdMap& ids, bool timed);

  // Every channel function of `leaf`, a direct process of `pe`; on a
  // processor module the functions of channels inside the PE belong to its
  // RTOS header.
  void emit_for_leaf(Printer& p, vyt::pe* pe, vyt::leaf* leaf, bool processor_module);

  // One end of a channel over its route: `sending` for the writing end,
  // `rsrc` and `rdest` the sending and receiving process.
  struct End {
    vyt::pe* pe = nullptr;
    vyt::leaf* leaf = nullptr;
    bool processor_module = false;
    std::string channel;
    vyt::route* route = nullptr;
    bool sending = false;
    std::string self, rsrc, rdest, bus, type, peer, txid, name;
    bool with_txs = false;
    bool valid = false;  // a transducer request names the route
  };

  // Sets what the route gives an end: its bus (the first one when sending,
  // the last one when receiving) and the bus type, the transducer interface
  // next to the end, the peer of its bus calls, whether a transducer
  // request names the route.
  void fill_route(End& end) const;
  // The computation time `waitfor` accumulated: waited for on a PE that is
  // no processor, then counted as computation (timed models).
  void emit_timing_prologue(Printer& p, vyt::pe* pe, const std::string& self);
  // "p": the module through which the end reaches its ports.
  void emit_module_pointer(Printer& p, const End& end);
  // pktLen: the rest of `size`, at most the channel's packet size on the bus.
  void emit_packet_size(Printer& p, const std::string& bus, const std::string& ch);
  // The loop that moves `size` bytes at pPos packet by packet across the
  // route: transducer request, synchronisation, bus transfer, timing.
  void emit_packet_loop(Printer& p, const End& end);
  // The transfer time of one packet for the end, and on the receiving side
  // the channel's traffic on every bus of the route (timed models).
  void emit_transfer_timing(Printer& p, const End& end);
  // The synchronisation of one packet of the end with its peer. A task of an
  // RTOS model that initiates leaves it without its processor: the bus call
  // that follows needs emit_transfer_end after it (emit_packet_loop writes
  // both; in the FIFO-manager exchanges the manager initiates, and a manager
  // is never a task). A task that resets keeps the id of its interrupt wait
  // in "id", which the text declares unless `declare_id` is false (the
  // caller declared it once for several synchronisations in one scope).
  void emit_synchronisation(Printer& p, const End& end, bool declare_id = true);
  // After the bus call of a packet: a task of an RTOS model that initiated
  // the synchronisation takes its processor back.
  void emit_transfer_end(Printer& p, const End& end);
  // True when the end's synchronisation waits as a task of an RTOS.
  bool waits_in_rtos(const End& end) const;
  // The role of `self` towards `peer` on `bus`: " UBC_INITIATOR",
  // " UBC_RESETTER" or "0".
  std::string role(const std::string& bus, const std::string& self, const std::string& peer) const;

 private:
  // The end is a task of an RTOS model that initiates its pair's
  // synchronisation on the end's bus.
  bool rtos_initiator(const End& end) const;
  void emit_point_to_point(Printer& p, const End& end);
  void emit_memory_channels(Printer& p, vyt::pe* pe, vyt::leaf* leaf);

  generator& gen_;
  vyt::design* des_;
  const NameList& mem_names_;
  const RouteIdMap& ids_;
  bool timed_;
  std::vector<std::string> valid_routes_;                // routes named by transducer requests
};

}  // namespace dorvik

#endif
