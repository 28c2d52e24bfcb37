// The functions of FIFO channels, written into the PE sections of
// "srcs/tlm.cc": the blocking and non-blocking write and read functions a
// process calls (a FIFO object inside one PE, a FIFO on the caller's own PE,
// a FIFO on the other PE reached through its FIFO manager, a FIFO inside a
// transducer, a ring in a shared memory), the FIFO managers that serve the
// remote end of a FIFO held in a PE, and the functions that read a
// transducer FIFO's fill levels.
#ifndef DORVIK_FIFO_FUNCTIONS_H
#define DORVIK_FIFO_FUNCTIONS_H

#include <string>
#include <vector>

#include "design_elements.h"
#include "emit.h"
#include "generator.h"
#include "pe/channel_functions.h"

namespace dorvik {

// The rules the FIFO functions rely on (see validate.h).
void check_fifo_channels(vyt::design* des, bool timed, std::vector<std::string>& lines);

// In the constructor of the module of `pe`, after the memory `mem` is
// cleared: the lock byte and the two offsets of every shared-memory FIFO
// whose window lies in `mem`, wherever in the memory the window starts.
void emit_fifo_control_clears(Printer& p, generator& gen, vyt::design* des, vyt::memory* mem);

// The bus address window of memory `mem` on `bus`; false without an entry.
bool memory_window(vyt::bus* bus, const char* mem, unsigned long& low, unsigned long& high);

// The low address of the FIFO's entry and the bus holding it, as "tlm.h"
// takes them (the last bus whose first address table places the FIFO);
// NULL when no bus places it.
vyt::bus* fifo_entry_bus(vyt::design* des, const char* fifo, unsigned long& low);

// Where a FIFO's window starts and the bus it is reached over: its entry in
// an address table when a bus places it (fifo_entry_bus); else, for a FIFO
// in a shared memory between two masters, whose route writes no address
// entry, the start of the memory's window, behind the memory's earlier
// FIFOs that no entry places (in design order). NULL when neither holds.
vyt::bus* shared_fifo_place(vyt::design* des, vyt::chfifo* fifo, unsigned long& low);

class FifoFunctions {
 public:
  FifoFunctions(generator& gen, vyt::design* des, ChannelFunctions& blocks,
                const NameList& mem_names, bool timed);

  // The FIFO functions of `leaf`, a direct process of `pe`: for every route
  // whose channel is a FIFO channel the ends it writes or reads, then the
  // functions of its shared-memory FIFOs.
  void emit_for_leaf(Printer& p, vyt::pe* pe, vyt::leaf* leaf, bool processor_module);

  // The functions of the FIFO managers of the FIFOs that `pe` holds.
  void emit_managers(Printer& p, vyt::pe* pe, bool processor_module);

  // After all PE sections: the used and free space of every FIFO channel
  // held in a transducer, read from the transducer's registers.
  void emit_levels(Printer& p);

 private:
  enum class Kind { BlockingWrite, NonblockingWrite, BlockingRead, NonblockingRead };
  using End = ChannelFunctions::End;

  void emit_route_ends(Printer& p, vyt::chfifo* fifo, End& end);
  void emit_head(Printer& p, vyt::chfifo* fifo, const End& end, Kind kind, bool remote);
  void emit_prologue(Printer& p, const End& end);
  void emit_local(Printer& p, vyt::chfifo* fifo, Kind kind);
  void emit_manager_exchange(Printer& p, vyt::chfifo* fifo, const End& end, Kind kind);
  void emit_level_wait(Printer& p, const End& end, bool rtos, const Vars& vars);
  void emit_transducer(Printer& p, vyt::chfifo* fifo, const End& end, Kind kind);
  void emit_shared_memory(Printer& p, vyt::chfifo* fifo, const End& end, Kind kind);
  void emit_manager(Printer& p, vyt::chfifo* fifo, bool writer_pe);
  void emit_level(Printer& p, vyt::chfifo* fifo, bool used);

  generator& gen_;
  vyt::design* des_;
  ChannelFunctions& blocks_;
  const NameList& mem_names_;
  bool timed_;
};

}  // namespace dorvik

#endif
