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
std::string reserved_reason(const std::string& name);

}  // namespace kiv

#endif
