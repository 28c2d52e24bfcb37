#include "design_reader.h"
#include "readers.h"

int read_design(FILE* in, bool dump) {
  vyt_yyin = in;
  vyt_yyrestart(in);
  int result = vyt_yyparse();
  if (result == 0) {
    vyt::design* root = vyt::design_element;
    vyt::design_element = nullptr;
    if (dump)
      root->do_check();
    else
      root->print_to_file(stdout, 0);
    delete root;
  }
  return result;
}
