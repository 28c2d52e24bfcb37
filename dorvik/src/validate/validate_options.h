// The validation pass's rule for compiler and linker options: the design's
// tlm_compile_options and tlm_link_options (other than "NONE", which stands
// for none) and a process's copts and lopts are written into the model
// Makefile and handed to gcc through make and the shell, so each must be a
// list of options: every word an option beginning with '-', or the
// argument of an option that takes its argument as the next word (-I dir,
// -D name, -include file, -B dir, --param name=value, -e symbol, ...), or,
// in the link options, a file the linker takes (a path ending in .a, .so
// or .o); no lone "-" or "--", and no character make or the shell would read as
// anything but part of a word. Anything else would reach gcc as an input
// file or change the command.
#ifndef DORVIK_VALIDATE_OPTIONS_H
#define DORVIK_VALIDATE_OPTIONS_H

#include <string>
#include <vector>

#include "design_elements.h"

namespace dorvik {

void check_options(vyt::design* des, std::vector<std::string>& lines);

}  // namespace dorvik

#endif
