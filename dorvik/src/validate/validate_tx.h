// The validation pass's rules for channels through transducers: the
// transducers they cross hold a FIFO place for them, every request can be
// served, and every interface's request buffer has a window of its own on
// its bus.
#ifndef DORVIK_VALIDATE_TX_H
#define DORVIK_VALIDATE_TX_H

#include <string>
#include <vector>

#include "design_elements.h"

namespace dorvik {

// Appends one line per problem to `lines`.
void check_transducers(vyt::design* des, std::vector<std::string>& lines);

}  // namespace dorvik

#endif
