// A design read from a stream with the design reader, as the programs read a
// file: for the tests and the fuzz targets (no test framework needed).
#ifndef KIV_TESTS_DESIGN_FROM_TEXT_H
#define KIV_TESTS_DESIGN_FROM_TEXT_H

#include <cstdio>
#include <memory>

#include "design_reader.h"

namespace kiv_test {

// Reads `in` (and closes it) with the reader's line count from 1. `result`
// gets the reader's result; the design is NULL unless it read.
inline std::unique_ptr<vyt::design> read_design_stream(FILE* in, int* result) {
  vyt_yyin = in;
  vyt_yyrestart(in);
  vyt_yylineno = 1;
  *result = vyt_yyparse();
  std::unique_ptr<vyt::design> design(vyt::design_element);
  vyt::design_element = nullptr;
  vyt_yyin = nullptr;
  std::fclose(in);
  if (*result != 0) design.reset();
  return design;
}

}  // namespace kiv_test

#endif
