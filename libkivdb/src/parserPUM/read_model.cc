/*
 * Resets the scanner onto the caller's stream, then parses one model.
 */
#include "read_model.h"

namespace kiv_pum {

int read_model(FILE* in) {
  kiv_pum_yyin = in;
  kiv_pum_yyrestart(in);
  kiv_pum_yylineno = 1;
  return kiv_pum_yyparse();
}

}  // namespace kiv_pum
