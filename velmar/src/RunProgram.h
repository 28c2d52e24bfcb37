// Starting another program directly with an argument vector (no shell), so
// that arguments with blanks, quotes or "$" pass unchanged.
#ifndef VELMAR_RUN_PROGRAM_H
#define VELMAR_RUN_PROGRAM_H

#include <string>
#include <vector>

// Runs argv[0] (found through PATH when it holds no "/") with the arguments
// argv[1..] and waits for it; with a non-empty `workDir` the program runs in
// that directory. Standard output is flushed first, so that what this
// program printed comes before the started program's output. Returns its
// exit status, or -1 when it could not be started or ended by a signal.
int run_program(const std::vector<std::string>& argv, const std::string& workDir = "");

// The program and its arguments joined by blanks, as "cmd is" lines show them.
std::string command_line(const std::vector<std::string>& argv);

#endif
