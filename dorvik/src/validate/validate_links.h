// The validation pass's rules for what refers to what: every route's PEs
// and buses exist and a name is given once; every channel end is a process
// directly under a PE with the interface the channel names, its route
// starts and ends at the channel's PEs over buses they connect to, and
// each transducer on the route holds the requests that carry the channel;
// every memory size is a number the model can use; every process file
// has a plain name (is_plain_file_name) and is a C file the compiler takes
// as such, and the headers a process is built with are the ones it names.
#ifndef DORVIK_VALIDATE_LINKS_H
#define DORVIK_VALIDATE_LINKS_H

#include <string>
#include <vector>

#include "design_elements.h"

namespace dorvik {

// Reads a size as the design API writes it: decimal digits, or "0x" and
// hexadecimal digits, below 2^32. False for anything else.
bool read_size(const char* text, unsigned long long& value);

// Checks every MEMORY's size and writes each valid one back as plain
// decimal text, the form every emitter reads.
void take_memory_sizes(vyt::design* des, std::vector<std::string>& lines);

// True when a CONN joins `pe` to `bus`.
bool connects(vyt::design* des, vyt::pe* pe, const std::string& bus);

// Routes and the routes, ends and interfaces of the channels.
void check_links(vyt::design* des, std::vector<std::string>& lines);

// The names of `cfiles` and `hfiles`, and `hfiles` against the process's h_files
// directory below <design>_srcs (where the estimator reads headers).
void check_process_files(vyt::design* des, bool timed, std::vector<std::string>& lines);

}  // namespace dorvik

#endif
