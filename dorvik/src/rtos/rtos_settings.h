// What the RTOS header of a processor PE is made of, read from the design:
// the configuration of its RTOS element, its tasks with their priorities
// and the channels between two of its tasks. The validation pass reads the
// settings to check them, the header writer to write them; both get the
// same problems for the same design.
#ifndef DORVIK_RTOS_SETTINGS_H
#define DORVIK_RTOS_SETTINGS_H

#include <string>
#include <vector>

#include "design_elements.h"

namespace dorvik {

// A process directly under the PE; its task id is its position.
struct RtosTask {
  std::string name;
  std::string priority;  // as the design writes it; "0" when no priority applies
};

// A channel between two tasks of the PE, defined by the PE's header through
// the RTOS library's macros.
struct LocalChannel {
  bool fifo = false;  // a FIFO, else a double handshake
  std::string name;
  std::string from;  // the sending or writing process
  std::string to;    // the receiving or reading process
  // The functions the process code calls: send and receive, or blocking
  // and non-blocking write, blocking and non-blocking read.
  std::vector<std::string> functions;
  // Those the design does not name, made from the other of their pair.
  std::vector<std::string> made_functions;
  std::string size;  // the FIFO's fifo_size
};

struct RtosSettings {
  std::string pe;
  bool has_rtos = false;  // the PE has an RTOS element
  // Of the RTOS element: type ("TINYKERNEL" when absent) and policy in upper
  // case, the time slice (10000 for 0, none or no number).
  std::string type;
  std::string policy;
  int slice = 0;
  std::vector<RtosTask> tasks;
  std::vector<LocalChannel> channels;  // PE with an RTOS element only
};

// True for a PE whose processes a timed model runs as the tasks of an RTOS
// model: its category is exactly "PROCESSOR".
bool runs_rtos(vyt::pe* pe);

// True when `from` and `to` are two distinct processes directly under `pe`,
// a processor with an RTOS element: in a timed model a channel between them
// is a channel of the RTOS, which the PE's header defines.
bool joins_two_tasks(vyt::pe* pe, const char* from, const char* to);

// The settings of processor `pe`, labelled `pe_label` in messages. Appends
// one problem line per requirement that does not hold; the settings are
// complete only when none was added. Processes and PEs without a name are
// passed over: the design's own rules report them.
RtosSettings read_rtos_settings(vyt::design* des, vyt::pe* pe, const std::string& pe_label,
                                std::vector<std::string>& problems);

}  // namespace dorvik

#endif
