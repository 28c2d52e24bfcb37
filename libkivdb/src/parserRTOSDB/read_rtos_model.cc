#include "read_rtos_model.h"

#include "model_file.h"

namespace qob_rtos {

rtos_model* read_rtos_model(const char* path) {
  // Each parse restarts the scanner on the stream and counts lines from 1.
  return kiv::read_model_file(path, "RTOS latency file", qob_rtos_yyin, qob_rtos_yyparse,
                              rtos_model_element);
}

}  // namespace qob_rtos
