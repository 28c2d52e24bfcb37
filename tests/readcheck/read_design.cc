/*
 * Parses one design stream after dropping scanner input buffered from an earlier file.
 */
#include "design_reader.h"
#include "readers.h"

int read_design(FILE* in, bool dump) {
  vyt_yyin = in;
  vyt_yyrestart(in);
  return show_tree(vyt_yyparse(), vyt::design_element, dump);
}
