// libFuzzer target: any byte string given to the bus model reader must end
// in a result of 0, 1 or 2 without a crash, a leak or undefined behaviour,
// a failed parse must leave no bus behind, and an accepted bus must be
// writable.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "busdb_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* in = size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "r") : fopen("/dev/null", "r");
  if (in == nullptr) return 0;
  // The reader restarts its scanner on the stream and counts from line 1.
  qob_bus_yyin = in;
  int result = qob_bus_yyparse();
  if (result == 0) {
    qob_bus::bus* root = qob_bus::bus_element;
    qob_bus::bus_element = nullptr;
    FILE* out = fopen("/dev/null", "w");
    root->print_to_file(out, 0);
    fclose(out);
    delete root;
  } else if (qob_bus::bus_element != nullptr || result > 2) {
    abort();  // a failed parse must leave no result behind
  }
  qob_bus_yyin = nullptr;
  fclose(in);
  return 0;
}
