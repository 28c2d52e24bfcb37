// Names a design may not give its elements and channel functions: they
// become identifiers of the generated C++ model, so they must not collide
// with the language, names C reserves (a leading underscore), the model's
// own globals, what the headers the model includes declare (asked of the
// compiler at build time) or the C and math libraries the model links. The
// generator refuses them and the design API's platform check reports them
// from this one table.
#ifndef KIV_RESERVED_NAMES_H
#define KIV_RESERVED_NAMES_H

#include <string>

namespace kiv {

// True for a letter or underscore followed by letters, digits, underscores.
bool is_c_identifier(const char* text);

// Why `name` is reserved ("a C or C++ keyword", ...); empty when it is not.
// `rtos_headers`: the model includes the RTOS headers (a timed model with a
// processor), whose names and using-directives then count too.
std::string reserved_reason(const std::string& name, bool rtos_headers = true);

// How the model uses an element's name.
enum class NameUse {
  // Only ever joined with the model's own words (P_<PE>, mem_<memory>,
  // <channel>_port) or pasted by the preprocessor: PEs, memories, channels
  // and interfaces. No outside name can clash with it; what the model
  // makes of it is checked apart.
  joined,
  // Also a class of its own at the model's file scope: buses, transducers
  // and their interfaces and FIFOs.
  bare,
  // A C function the process's own C defines or calls: processes and
  // channel functions.
  c_function,
};

// Why an element whose name the model uses as `use` says may not take
// `name`; empty when it may. Every use refuses the words of the language
// and the names C and SystemC reserve by their form.
std::string reserved_reason_for(const std::string& name, NameUse use, bool rtos_headers);

// Why `name` may not name a process or a channel function; empty when it
// may. These become C functions that the process's own C defines or calls,
// so besides the model's reserved names the macros of the C library's
// headers (which that C may include: <math.h>'s isless, <stdio.h>'s EOF)
// are taken too.
std::string c_function_reserved_reason(const std::string& name, bool rtos_headers = true);

}  // namespace kiv

#endif
