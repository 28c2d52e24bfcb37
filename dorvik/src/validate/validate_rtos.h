// The validation pass's rules for the RTOS headers of a timed model: every
// processor PE's settings and latency file, and the names its header
// declares, which must not clash with the design's names or each other.
#ifndef DORVIK_VALIDATE_RTOS_H
#define DORVIK_VALIDATE_RTOS_H

#include <string>
#include <vector>

#include "dblib.h"
#include "design_elements.h"

namespace dorvik {

// Appends one entry per problem to `lines` (a latency-file message may hold
// several lines) and returns the number of problems; nothing for a
// functional model.
int check_rtos(vyt::design* des, bool timed, DBTop& db, std::vector<std::string>& lines);

}  // namespace dorvik

#endif
