/*
 * Spawns a program, waits for it and reports its exit status or ending signal in a ProgramEnd.
 * While it runs, its id stands in runningPid, which signal handlers read through running_program.
 * The end signals are blocked around the spawn, so a handler cannot run between the start and the
 * noting of the id. Failures before or during the spawn return the default ProgramEnd, whose
 * status is -1 and signal 0.
 */
#include "RunProgram.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

extern char** environ;

namespace {

volatile sig_atomic_t runningPid = 0;

// The signals that end this program with its scratch directory removed;
// held back from the moment a program is started until its id is noted.
sigset_t end_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&signals, signal);
  return signals;
}

}  // namespace

std::string ProgramEnd::signal_note(const std::string& program) const {
  if (signal == 0) return "";
  // The result is null for a number without a known name; the note then gives the number alone.
  const char* abbreviation = sigabbrev_np(signal);
  return ": " + program + " ended by signal " + std::to_string(signal) +
         (abbreviation != nullptr ? std::string(" (SIG") + abbreviation + ")" : "");
}

int running_program() { return runningPid; }

ProgramEnd run_program(const std::vector<std::string>& argv, const std::string& workDir) {
  ProgramEnd end;
  if (argv.empty()) return end;
  std::cout.flush();
  std::fflush(stdout);
  std::vector<char*> args;
  // The pointers refer to the strings in argv, which must stay unchanged until the spawn; the
  // closing null marks the end of the list.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return end;
  if (!workDir.empty() && posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str()) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return end;
  }
  // The program starts with this program's signal mask; its id is noted
  // before an ending signal can be handled.
  const sigset_t signals = end_signals();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &signals, &before);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Without this the program would inherit the blocked end signals.
  posix_spawnattr_setsigmask(&attributes, &before);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid;
  const int spawned = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned == 0) runningPid = pid;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (spawned != 0) return end;
  int status;
  // A handled signal can interrupt the wait, so EINTR means waiting again; any other error gives
  // up with status still -1.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) {
      runningPid = 0;
      return end;
    }
  runningPid = 0;
  // An exit with 3 gives status 3 and signal 0; an end by signal 9 leaves status at -1 and sets
  // signal to 9.
  if (WIFEXITED(status)) end.status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

std::string command_line(const std::vector<std::string>& argv) {
  std::string line;
  // Nothing is quoted, so "cc" and "a b" give "cc a b": text for display, not for a shell.
  for (const std::string& arg : argv) line += (line.empty() ? "" : " ") + arg;
  return line;
}
