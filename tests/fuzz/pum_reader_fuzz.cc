// libFuzzer target: any byte string given to the processing-unit model
// reader must end in a result of 0, 1 or 2 without a crash, a leak or
// undefined behaviour, and an accepted tree must be copyable and writable.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "read_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* in = size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "r") : fopen("/dev/null", "r");
  if (in == nullptr) return 0;
  int result = kiv_pum::read_model(in);
  if (result == 0) {
    kiv_pum::procunitmodel* root = kiv_pum::procunitmodel_element;
    kiv_pum::procunitmodel_element = nullptr;
    kiv_pum::procunitmodel copy(root);
    FILE* out = fopen("/dev/null", "w");
    root->print_to_file(out, 0);
    copy.print_to_file(out, 0);
    fclose(out);
    delete root;
  } else if (result != 1 && result != 2) {
    abort();
  } else if (kiv_pum::procunitmodel_element != nullptr) {
    abort();  // a failed parse must leave no result behind
  }
  fclose(in);
  return 0;
}
