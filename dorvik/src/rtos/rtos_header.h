// The text of a processor's RTOS header "rtos_<PE>.h": guard and includes,
// the RTOS and task pointers, the process entries, the local channels
// through the RTOS library's macros, the timing wrappers and the start-up
// module KIV_RTOS_TOP_<PE> that configures the RTOS and creates the tasks
// and channels.
#ifndef DORVIK_RTOS_HEADER_H
#define DORVIK_RTOS_HEADER_H

#include "emit.h"
#include "rtos_settings.h"

namespace dorvik {

// Writes the header of a PE with an RTOS element, or, without one, of its
// empty RTOS with the single task.
void write_rtos_header(const RtosSettings& settings, TextSink& sink);

}  // namespace dorvik

#endif
