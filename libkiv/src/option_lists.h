// The rule for compiler and linker option lists of a design and its
// processes (tlm_compile_options, tlm_link_options, copts, lopts): they are
// written into the model's Makefile and handed to gcc through make and the
// shell, so each must be a list of options: every word an option beginning
// with '-', or the argument of an option that takes its argument as the
// next word (-I dir, -D name, -include file, -B dir, --param name=value,
// -e symbol, ...), or, in a link option list, a file the linker takes (a
// path ending in .a, .so or .o); no lone "-", and no character make or the
// shell would read as anything but part of a word. The design API's setters
// and the generator's validation hold values to this one rule.
#ifndef KIV_OPTION_LISTS_H
#define KIV_OPTION_LISTS_H

#include <string>

// Why `value` is no sound option list (`link`: a link option list), or ""
// when it is one; "" for NULL.
std::string option_list_problem(const char* value, bool link);

#endif  // KIV_OPTION_LISTS_H
