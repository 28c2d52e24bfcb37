// The macros a written model defines, checked before the model is put in
// place (the checks before generation know the model's words by their
// forms; these are the macros it actually emitted for the design). A name
// the model uses as an identifier of its own (a process, a channel
// function, a bus, a transducer, its interface or FIFO) that one of them
// equals would be replaced by the macro's body, and a macro defined twice
// with two bodies silently takes the second: two names of the design
// joined into one (ADDR_<bus>_<p>_<q>). Each is a problem line.
#ifndef DORVIK_MODEL_MACROS_H
#define DORVIK_MODEL_MACROS_H

#include <string>
#include <vector>

#include "design_elements.h"

namespace dorvik {

// The problem lines of the macros in the model written below `model_dir`
// (its incs/ and srcs/).
std::vector<std::string> check_model_macros(vyt::design* des, const std::string& model_dir);

}  // namespace dorvik

#endif
