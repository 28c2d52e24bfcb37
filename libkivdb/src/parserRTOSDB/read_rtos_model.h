// Reading an RTOS latency file.
#ifndef KIV_RTOS_READ_RTOS_MODEL_H
#define KIV_RTOS_READ_RTOS_MODEL_H

#include "rtosdb_reader.h"

namespace qob_rtos {

// Opens the RTOS latency file `path`, reads it with the RTOS latency reader
// and closes it. Returns the complete tree, which then belongs to the caller,
// and leaves rtos_model_element NULL. When the file cannot be opened (a
// directory included), is rejected by the reader or cannot be closed, writes
// one line on standard error naming the file and what failed (after the
// reader's own diagnostic) and returns NULL, so that no half-read tree (a
// root without its children) or earlier tree is ever used.
rtos_model* read_rtos_model(const char* path);

}  // namespace qob_rtos

#endif
