#include "read_model.h"
#include "readers.h"

int read_pum(FILE* in, bool dump) {
  // Counts lines from 1 for every file, as every reader of model files does.
  return show_tree(kiv_pum::read_model(in), kiv_pum::procunitmodel_element, dump);
}
