// The RTOS headers of a timed model: one "incs/rtos_<PE>.h" per PE whose
// category is exactly "PROCESSOR", in design order.
#ifndef DORVIK_RTOS_GEN_H
#define DORVIK_RTOS_GEN_H

#include <memory>
#include <string>

#include "dblib.h"
#include "design_elements.h"

class kivRTOS {
 public:
  // Works on its own copy of `design`; `db` is the component database the
  // run has loaded once (the validation pass checked every processor's
  // latency file in it); the headers go into `incs_dir`.
  kivRTOS(vyt::design* design, DBTop& db, std::string incs_dir);

  // Writes the header of every processor PE into the model's "incs". Every PE's settings and
  // latency file are read before the first header is written; a problem
  // is printed and ends the program with status 1, with no header written.
  void generate_rtos();

 private:
  std::unique_ptr<vyt::design> _design;
  const std::string outputPath;
  DBTop& dbTop;
};

#endif
