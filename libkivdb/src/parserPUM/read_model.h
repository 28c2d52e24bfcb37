// Reading a processing-unit model file.
#ifndef KIV_PUM_READ_MODEL_H
#define KIV_PUM_READ_MODEL_H

#include <cstdio>

#include "pum_reader.h"

namespace kiv_pum {

// Reads one processing-unit model file from `in`, which the caller opened and
// closes. The reader is used on several files in one process, so this first
// makes the scanner read from `in` (discarding anything left of an earlier,
// unfinished parse) and counts lines from 1, so that diagnostics carry the
// line numbers of this file. Returns the parse result: 0 when the file was
// accepted, the root then being in procunitmodel_element and belonging to the
// caller; 1 after a syntax error; 2 when the parse stack was exhausted.
int read_model(FILE* in);

}  // namespace kiv_pum

#endif
