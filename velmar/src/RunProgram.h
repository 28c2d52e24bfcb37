// Starting another program directly with an argument vector (no shell), so
// that arguments with blanks, quotes or "$" pass unchanged.
#ifndef VELMAR_RUN_PROGRAM_H
#define VELMAR_RUN_PROGRAM_H

#include <string>
#include <vector>

// Runs argv[0] (found through PATH when it holds no "/") with the arguments
// argv[1..] and waits for it. Returns its exit status, or -1 when it could
// not be started or ended by a signal.
int run_program(const std::vector<std::string>& argv);

#endif
