#include "read_bus_model.h"

#include "model_file.h"

namespace qob_bus {

bus* read_bus_model(const char* path) {
  // Each parse restarts the scanner on the stream and counts lines from 1.
  return kiv::read_model_file(path, "bus model file", qob_bus_yyin, qob_bus_yyparse, bus_element);
}

}  // namespace qob_bus
