// One reading function per file format: reads one file from `in` with the
// format's reader and, when it is accepted, writes the tree on standard
// output in file form (with `dump`: its debug dump) and releases it.
// Returns the parse result (0, 1 or 2).
#ifndef KIV_READCHECK_READERS_H
#define KIV_READCHECK_READERS_H

#include <cstdio>

int read_design(FILE* in, bool dump);
int read_pum(FILE* in, bool dump);
int read_pp(FILE* in, bool dump);
int read_qob(FILE* in, bool dump);

#endif
