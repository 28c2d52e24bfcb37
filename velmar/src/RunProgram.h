// Starting another program directly with an argument vector (no shell), so
// that arguments with blanks, quotes or "$" pass unchanged.
#ifndef VELMAR_RUN_PROGRAM_H
#define VELMAR_RUN_PROGRAM_H

#include <string>
#include <vector>

// How a started program ended.
struct ProgramEnd {
  int status = -1;  // its exit status; -1 when it was not started or a signal ended it
  int signal = 0;   // the signal that ended it, else 0

  bool ok() const { return status == 0; }
  // ": <program> ended by signal <n> (SIG<NAME>)" when a signal ended it,
  // else empty: for the end of the line that reports the failure.
  std::string signal_note(const std::string& program) const;
};

// Runs argv[0] (found through PATH when it holds no "/") with the arguments
// argv[1..] and waits for it; with a non-empty `workDir` the program runs in
// that directory. Standard output is flushed first, so that what this
// program printed comes before the started program's output.
ProgramEnd run_program(const std::vector<std::string>& argv, const std::string& workDir = "");

// The process id of the program run_program is waiting for, else 0; read by
// signal handlers.
int running_program();

// The program and its arguments joined by blanks, as "cmd is" lines show them.
std::string command_line(const std::vector<std::string>& argv);

#endif
