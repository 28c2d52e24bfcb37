// libFuzzer target: any byte string given to the RTOS latency reader must
// end in a result of 0, 1 or 2 without a crash, a leak or undefined
// behaviour, a failed parse must leave no tree behind, and an accepted tree
// must be writable and copyable.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "rtosdb_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* in = size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "r") : fopen("/dev/null", "r");
  if (in == nullptr) return 0;
  // The reader restarts its scanner on the stream and counts from line 1.
  qob_rtos_yyin = in;
  int result = qob_rtos_yyparse();
  if (result == 0) {
    qob_rtos::rtos_model* root = qob_rtos::rtos_model_element;
    qob_rtos::rtos_model_element = nullptr;
    qob_rtos::rtos_model copy(root);
    FILE* out = fopen("/dev/null", "w");
    root->print_to_file(out, 0);
    copy.print_to_file(out, 0);
    fclose(out);
    delete root;
  } else if (qob_rtos::rtos_model_element != nullptr || result > 2) {
    abort();  // a failed parse must leave no result behind
  }
  qob_rtos_yyin = nullptr;
  fclose(in);
  return 0;
}
