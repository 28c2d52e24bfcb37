// How the estimator ends a run on an error in its input (a processing-unit
// model, the component database, the code it estimates).
#ifndef VELMAR_RUN_EXIT_H
#define VELMAR_RUN_EXIT_H

#include <string>

// Prints `message` (one or more lines) and a line end on standard output,
// flushes it and ends the program with status 1.
[[noreturn]] void end_run(const std::string& message);

#endif
