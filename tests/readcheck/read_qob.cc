#include "qob_reader.h"
#include "readers.h"

int read_qob(FILE* in, bool dump) {
  qob_yyin = in;
  qob_yyrestart(in);
  qob_yylineno = 1;
  int result = qob_yyparse();
  if (result == 0) {
    qob::kivdb* root = qob::kivdb_element;
    qob::kivdb_element = nullptr;
    if (dump)
      root->do_check();
    else
      root->print_to_file(stdout, 0);
    delete root;
  }
  return result;
}
