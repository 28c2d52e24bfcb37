// libFuzzer target: any byte string given to the design-file reader must
// end in a result of 0, 1 or 2 without a crash, a leak or undefined
// behaviour, and an accepted tree must be writable.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "design_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* in = size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "r") : fopen("/dev/null", "r");
  if (in == nullptr) return 0;
  vyt_yyin = in;
  vyt_yyrestart(in);
  vyt_yylineno = 1;
  int result = vyt_yyparse();
  if (result == 0) {
    vyt::design* root = vyt::design_element;
    vyt::design_element = nullptr;
    FILE* out = fopen("/dev/null", "w");
    root->print_to_file(out, 0);
    fclose(out);
    delete root;
  } else if (vyt::design_element != nullptr) {
    abort();  // a failed parse must leave no result behind
  }
  fclose(in);
  return 0;
}
