#include "readers.h"
#include "rtosdb_reader.h"

int read_rtos(FILE* in, bool dump) {
  // Every parse restarts the scanner on the stream and counts from line 1.
  qob_rtos_yyin = in;
  return show_tree(qob_rtos_yyparse(), qob_rtos::rtos_model_element, dump);
}
