// The pieces of the universal bus channel files: "incs/ubc.h" (process ids,
// operation codes, address table, bus delays, packet sizes, the interface
// i_ubc) and the frame of "srcs/ubc.cc" (the shared classes around the
// per-bus channel classes). Each writes through a Printer and sees neither
// paths nor the current directory.
#ifndef DORVIK_UBC_FILES_H
#define DORVIK_UBC_FILES_H

#include <string>
#include <vector>

#include "bus_models.h"
#include "design_elements.h"
#include "emit.h"
#include "generator.h"

namespace dorvik {

// --- ubc.h (ubc_header) ---
// The number of an address-table pair on its bus: from 10 over all buses,
// each pair of a bus once, in either order of its names.
struct PairAddress {
  vyt::bus* bus;
  std::string first, second;
  unsigned number;
};
std::vector<PairAddress> pair_addresses(vyt::design* des);

// "#ifndef UBC" ... and, for a timed model, the prototypes of the timing
// callbacks.
void emit_ubc_header_open(Printer& p, bool timed);
// "P_ID_<name>" for every process name, then every transducer interface;
// returns the number of ids.
int emit_process_ids(Printer& p, vyt::design* des, const NameList& proc_names);
void emit_operation_codes(Printer& p);
// ADDR_NONE, the pair addresses of every bus and the memory windows' low
// addresses.
void emit_address_table(Printer& p, vyt::design* des);
// The delay block of every bus, named by its type, with the width of its
// bus model.
void emit_bus_delays(Printer& p, vyt::design* des, BusModels& models);
// TS_DELAY and the packet size of every entry of every bus's packet table.
void emit_packet_sizes(Printer& p, vyt::design* des);
void emit_max_processes(Printer& p, int count);
void emit_ubc_interface(Printer& p);
void emit_ubc_header_close(Printer& p);

// --- ubc.cc (ubc_shared) ---
// Includes, parked, prio and its ordering, and the comment the bus classes
// follow.
void emit_ubc_source_head(Printer& p);
// i_channel and Dh_channel, after the bus classes.
void emit_ubc_source_tail(Printer& p);

}  // namespace dorvik

#endif
