// Reading a bus model file.
#ifndef KIV_BUS_READ_BUS_MODEL_H
#define KIV_BUS_READ_BUS_MODEL_H

#include "busdb_reader.h"

namespace qob_bus {

// Opens the bus model file `path`, reads it with the bus model reader and
// closes it. Returns the bus, which then belongs to the caller, and leaves
// bus_element NULL. When the file cannot be opened (a directory included),
// is rejected by the reader or cannot be closed, writes one line on standard
// error naming the file and what failed (after the reader's own diagnostic)
// and returns NULL, so that no half-read or earlier bus is ever used.
bus* read_bus_model(const char* path);

}  // namespace qob_bus

#endif
