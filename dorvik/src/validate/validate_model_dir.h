// The validation pass's rule for the names the timed road makes files of:
// every PE's folder of annotated C, which lies in the model directory, must
// be none of the directory's own entries, and no file the road names after
// a PE (that folder, a processor's RTOS header) may pass the file system's
// limit.
#ifndef DORVIK_VALIDATE_MODEL_DIR_H
#define DORVIK_VALIDATE_MODEL_DIR_H

#include <string>
#include <vector>

#include "design_elements.h"

namespace dorvik {

// Nothing for a functional model, which makes no file of a PE's name.
void check_model_dir_names(vyt::design* des, bool timed, std::vector<std::string>& lines);

}  // namespace dorvik

#endif
