// The RTOS headers of a timed model: one "incs/rtos_<PE>.h" per processor PE.
#ifndef DORVIK_RTOS_GEN_H
#define DORVIK_RTOS_GEN_H

#include "design_elements.h"

class kivRTOS {
 public:
  explicit kivRTOS(vyt::design* des) : des_(des) {}
  // Writes the header of every processor PE into "incs" of the current
  // directory (the model directory after a run).
  void generate_rtos();

 private:
  vyt::design* des_;
};

#endif
