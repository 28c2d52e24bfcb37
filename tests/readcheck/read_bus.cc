#include "busdb_reader.h"
#include "readers.h"

int read_bus(FILE* in, bool dump) {
  // Every parse restarts the scanner on the stream and counts from line 1.
  qob_bus_yyin = in;
  return show_tree(qob_bus_yyparse(), qob_bus::bus_element, dump);
}
