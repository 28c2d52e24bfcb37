#include "qob_reader.h"
#include "readers.h"

int read_qob(FILE* in, bool dump) {
  // The database loader counts the lines of every file from 1.
  qob_yyin = in;
  qob_yyrestart(in);
  qob_yylineno = 1;
  return show_tree(qob_yyparse(), qob::kivdb_element, dump);
}
