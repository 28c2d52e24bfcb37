/*
 * Parses one stream; the root global, bound by reference, is read only afterwards.
 */
#include "perfparam_reader.h"
#include "readers.h"

int read_pp(FILE* in, bool dump) {
  pp_yyin = in;
  pp_yyrestart(in);
  return show_tree(pp_yyparse(), pp_perf_est_param_element, dump);
}
