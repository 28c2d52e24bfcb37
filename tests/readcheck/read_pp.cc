#include "perfparam_reader.h"
#include "readers.h"

int read_pp(FILE* in, bool dump) {
  pp_yyin = in;
  pp_yyrestart(in);
  int result = pp_yyparse();
  if (result == 0) {
    pp_perf_est_param* root = pp_perf_est_param_element;
    pp_perf_est_param_element = nullptr;
    if (dump)
      root->do_check();
    else
      root->print_to_file(stdout, 0);
    delete root;
  }
  return result;
}
