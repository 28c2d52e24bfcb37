/*
 * Builds the error texts and ends the program through std::exit, which still runs exit handlers
 * but does not unwind the callers' local objects. A missing attribute passes from required()
 * through problem_line() to fail().
 */
#include "diagnostics.h"

#include <cstdlib>
#include <iostream>

namespace dorvik {

void assertion_failed(const char* expression, int line, const char* unit, const char* message) {
  std::cout << "ERROR: Assertion " << expression << " failed\n"
            << " on line " << line << "\n"
            << " in file " << unit << "\n"
            << " MSG: \"" << message << "\"" << std::endl;
  std::exit(1);
}

void fail(const std::string& line) {
  std::cout << line << std::endl;
  std::exit(1);
}

const char* required(const char* value, const std::string& element, const char* attribute) {
  if (value == nullptr) fail(problem_line(element, attribute, "missing"));
  return value;
}

std::string element_label(const char* kind, const char* name, int position,
                          const std::string& parent) {
  if (name != nullptr) return std::string(kind) + " \"" + name + "\"";
  // Without a name, kind PORT at position 2 with parent PE "a" gives PORT 2 in PE "a"; an empty
  // parent leaves just PORT 2.
  std::string label = std::string(kind) + " " + std::to_string(position);
  if (!parent.empty()) label += " in " + parent;
  return label;
}

std::string problem_line(const std::string& element, const char* attribute,
                         const std::string& reason) {
  return "ERROR: " + element + ", attribute " + attribute + ": " + reason;
}

}  // namespace dorvik
