// How the generator reports what stops a run: its own internal checks (the
// assertion block), attributes an emitter needs but the design lacks, and
// plain one-line errors. Each prints on standard output and ends the
// program with status 1.
#ifndef DORVIK_DIAGNOSTICS_H
#define DORVIK_DIAGNOSTICS_H

#include <string>

namespace dorvik {

// Prints, each on its own line, "ERROR: Assertion <expression> failed",
// " on line <line>", " in file <unit>" and " MSG: "<message>"", then ends
// the program with status 1.
[[noreturn]] void assertion_failed(const char* expression, int line, const char* unit,
                                   const char* message);

// Checks an internal invariant of the generator, naming the unit.
#define DORVIK_CHECK(condition, unit, message) \
  ((condition) ? (void)0 : ::dorvik::assertion_failed(#condition, __LINE__, unit, message))

// Prints `line` and a newline, then ends the program with status 1.
[[noreturn]] void fail(const std::string& line);

// The attribute value an emitter needs: `value` itself when present; when
// it is NULL prints
//   ERROR: <kind> "<name>", attribute <attribute>: missing
// (the element named by kind and position when it has no name) and ends the
// program with status 1. Never returns NULL.
const char* required(const char* value, const std::string& element, const char* attribute);

// How the messages name an element: `KIND "name"`, or, for an element
// without a name, `KIND <position> in <parent>` (position from 1 among the
// parent's children of that kind).
std::string element_label(const char* kind, const char* name, int position = 0,
                          const std::string& parent = "");

// One problem line: `ERROR: <element>, attribute <attribute>: <reason>`.
std::string problem_line(const std::string& element, const char* attribute,
                         const std::string& reason);

}  // namespace dorvik

#endif
