// The names a design may not give its elements and channel functions: the
// table is libkiv's, shared with the design API's platform check.
#ifndef DORVIK_RESERVED_NAMES_H
#define DORVIK_RESERVED_NAMES_H

#include "reserved_names_table.h"

namespace dorvik {

using kiv::c_function_reserved_reason;
using kiv::is_c_identifier;
using kiv::reserved_reason;

}  // namespace dorvik

#endif
