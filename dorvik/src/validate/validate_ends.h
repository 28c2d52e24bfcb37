// The validation pass's rules that every channel the design accepts gets
// the functions its processes call and that the model's identifiers are
// its own: each channel has the ends, interfaces, route and memory its
// functions are made from, no process gets one function from two channel
// ends, and no identifier the model makes by joining design names with its
// own words equals another one, a design name or a reserved word.
#ifndef DORVIK_VALIDATE_ENDS_H
#define DORVIK_VALIDATE_ENDS_H

#include <string>
#include <utility>
#include <vector>

#include "design_elements.h"

namespace dorvik {

// The channel functions an interface names, as (attribute, name) pairs in
// the order of the attributes; a name may be null.
std::vector<std::pair<const char*, const char*>> interface_functions(vyt::interface* itf);

// Ends, interfaces and routes every channel needs for its functions, and
// one definition of each channel function of a process (`timed`: the
// model is a timed one, whose RTOS joins its tasks without routes).
void check_channel_ends(vyt::design* des, bool timed, std::vector<std::string>& lines);

// The identifiers the functional and the timed model make from design
// names: each made once, none a design name, none reserved. A timed run
// (`timed`) leaves the RTOS headers' names to the RTOS settings' check.
void check_made_names(vyt::design* des, bool timed, std::vector<std::string>& lines);

}  // namespace dorvik

#endif
