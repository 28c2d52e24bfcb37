// libFuzzer target: any byte string given to the database-file reader must
// end in a result of 0, 1 or 2 without a crash, a leak or undefined
// behaviour, and an accepted tree must be writable.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "qob_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* in = size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "r") : fopen("/dev/null", "r");
  if (in == nullptr) return 0;
  qob_yyin = in;
  qob_yyrestart(in);
  qob_yylineno = 1;
  int result = qob_yyparse();
  if (result == 0) {
    qob::kivdb* root = qob::kivdb_element;
    qob::kivdb_element = nullptr;
    FILE* out = fopen("/dev/null", "w");
    root->print_to_file(out, 0);
    fclose(out);
    delete root;
  } else if (qob::kivdb_element != nullptr) {
    abort();  // a failed parse must leave no result behind
  }
  fclose(in);
  return 0;
}
