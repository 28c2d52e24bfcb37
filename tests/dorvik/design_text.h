// Designs for the generator's unit tests, read from text with the design
// reader as the program reads a file.
#ifndef KIV_TESTS_DORVIK_DESIGN_TEXT_H
#define KIV_TESTS_DORVIK_DESIGN_TEXT_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "design_from_text.h"

namespace kiv_test {

// The design that `text` holds; fails the test when it does not read.
inline std::unique_ptr<vyt::design> read_design(const std::string& text) {
  FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  EXPECT_NE(in, nullptr);
  int result = 0;
  std::unique_ptr<vyt::design> design = read_design_stream(in, &result);
  EXPECT_EQ(result, 0) << text;
  return design;
}

// A design named "d" around `body`.
inline std::unique_ptr<vyt::design> design_of(const std::string& body) {
  return read_design("<DESIGN name = \"d\">\n" + body + "</DESIGN>\n");
}

// Death tests match standard error: a child that reports on standard output
// calls this first.
inline void stdout_to_stderr() {
  std::fflush(stdout);
  dup2(2, 1);
}

}  // namespace kiv_test

#endif
