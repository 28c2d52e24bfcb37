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

 private:
  struct End;  // one end of a point-to-point channel over a route
  void emit_point_to_point(Printer& p, const End& end);
  void emit_memory_channels(Printer& p, vyt::pe* pe, vyt::leaf* leaf);
  void emit_synchronisation(Printer& p, const End& end);

  generator& gen_;
  vyt::design* des_;
  const NameList& mem_names_;
  const RouteIdMap& ids_;
  bool timed_;
  std::vector<std::string> valid_routes_;                // routes named by transducer requests
  std::map<std::string, vyt::chp2p*> channel_of_route_;  // the first channel on each route
};

}  // namespace dorvik

#endif
