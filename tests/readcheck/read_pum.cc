#include "read_model.h"
#include "readers.h"

int read_pum(FILE* in, bool dump) {
  // Counts lines from 1 for every file, as every reader of model files does.
  int result = kiv_pum::read_model(in);
  if (result == 0) {
    kiv_pum::procunitmodel* root = kiv_pum::procunitmodel_element;
    kiv_pum::procunitmodel_element = nullptr;
    if (dump)
      root->do_check();
    else
      root->print_to_file(stdout, 0);
    delete root;
  }
  return result;
}
