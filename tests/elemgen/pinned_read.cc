// pinned_read shelf|crate FILE...
// Reads each file in turn, in one process, with the reader generated from
// shelf.schema or crate.schema. On an accepted file it writes the tree in
// file form on standard output, then a deep copy of it (so the copy
// constructor runs too); for crate it also checks that every item knows the
// crate that took it. The shelf reader is restarted on each file here; the
// crate reader restarts itself. Exits with the last file's parse result (0,
// 1 or 2), 1 when a file cannot be opened, 3 for a wrong parent.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "crate_reader.h"
#include "shelf_reader.h"

namespace {

int read_shelf(FILE* in) {
  shelf_yyin = in;
  shelf_yyrestart(in);
  shelf_yylineno = 1;
  const int result = shelf_yyparse();
  if (result != 0) return result;
  shelfdb::shelf* root = shelfdb::shelf_element;
  shelfdb::shelf_element = nullptr;
  root->print_to_file(stdout, 0);
  shelfdb::shelf copy(root);
  delete root;
  copy.print_to_file(stdout, 0);
  return 0;
}

// Every item of crate has crate as its parent.
bool parents_right(cr_crate* crate) {
  crate->set_item_index(0);
  while (cr_item* item = crate->get_item_next())
    if (item->get_parent() != crate) return false;
  return true;
}

int read_crate(FILE* in) {
  cr_yyin = in;
  const int result = cr_yyparse();
  if (result != 0) return result;
  cr_crate* root = cr_crate_element;
  cr_crate_element = nullptr;
  root->print_to_file(stdout, 0);
  cr_crate copy(root);
  const bool right = parents_right(root) && parents_right(&copy);
  delete root;
  copy.print_to_file(stdout, 0);
  if (!right) {
    fprintf(stderr, "pinned_read: an item does not know its crate\n");
    return 3;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int (*read)(FILE*) = nullptr;
  if (argc >= 3 && strcmp(argv[1], "shelf") == 0) read = read_shelf;
  if (argc >= 3 && strcmp(argv[1], "crate") == 0) read = read_crate;
  if (read == nullptr) {
    fprintf(stderr, "usage: pinned_read shelf|crate FILE...\n");
    return 1;
  }
  int result = 0;
  for (int i = 2; i < argc; ++i) {
    FILE* in = fopen(argv[i], "r");
    if (in == nullptr) {
      fprintf(stderr, "pinned_read: cannot open %s: %s\n", argv[i], strerror(errno));
      result = 1;
      continue;
    }
    fflush(stdout);
    result = read(in);
    fflush(stdout);
    fclose(in);
  }
  return result;
}
