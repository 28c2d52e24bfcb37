// One reading function per file format: reads one file from `in` with the
// format's reader and, when it is accepted, writes the tree on standard
// output in file form (with `dump`: its debug dump) and releases it.
// Returns the parse result (0, 1 or 2).
#ifndef KIV_READCHECK_READERS_H
#define KIV_READCHECK_READERS_H

#include <cstdio>

// Takes the tree of an accepted parse out of the reader's result global,
// shows it (file form, or the debug dump) and releases it; passes the parse
// result on.
template <class Root>
int show_tree(int result, Root*& global, bool dump) {
  if (result != 0) return result;
  Root* root = global;
  global = nullptr;
  if (dump)
    root->do_check();
  else
    root->print_to_file(stdout, 0);
  delete root;
  return result;
}

int read_design(FILE* in, bool dump);
int read_pum(FILE* in, bool dump);
int read_pp(FILE* in, bool dump);
int read_qob(FILE* in, bool dump);
int read_bus(FILE* in, bool dump);
int read_rtos(FILE* in, bool dump);

#endif
