// The validation pass: before anything is written or removed, every rule
// the generation steps rely on is checked on the design and every problem
// reported, one line each on standard output:
//   ERROR: <KIND> "<name>", attribute <attr>: <reason>
// (an element without a name: KIND, position among its kind, parent). A
// design with problems ends the run with status 1; a valid one passes
// silently. Each later area adds its rules here.
#ifndef DORVIK_VALIDATE_H
#define DORVIK_VALIDATE_H

#include <string>
#include <vector>

#include "bus/bus_models.h"
#include "design_elements.h"

namespace dorvik {

// The rules of the bus channel classes (bus_channel).
void check_bus_channels(vyt::design* des, std::vector<std::string>& lines);

// The rules of the Makefile (makefile): options on one line.
void check_makefile(vyt::design* des, std::vector<std::string>& lines);

// Every C and header file of a process exists where the Makefile takes it
// from, relative to the current directory.
void check_sources(vyt::design* des, bool timed, std::vector<std::string>& lines);

// The problem lines of the design's own rules (no database access).
std::vector<std::string> check_design(vyt::design* des, bool timed);

// The whole pass: the design's rules, the process sources, KIV_SYSTEMC set (the Makefile needs
// it) and, for a timed model with a processor, KIV_PROJECT_ROOT (the RTOS
// library lies below it), then the component database (loaded
// into `models` from `db_file`) and every bus model. Prints the problems and
// ends the program with status 1 when there are any.
void validate(vyt::design* des, bool timed, const std::string& db_file, BusModels& models);

}  // namespace dorvik

#endif
