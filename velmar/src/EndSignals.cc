/*
 * Passes an end signal on to the running child program, then clears the scratch files, and lets
 * other code hold such signals back for a while.
 */
#include "EndSignals.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "RunProgram.h"
#include "ScratchFiles.h"
#include "crash_trace.h"

namespace {

// The program velmar runs gets the signal too, and the private directory
// goes.
void on_end_signal(int signal) {
  const pid_t child = running_program();
  if (child > 0) {
    kill(child, signal);
    // Waits until the child is gone before files are removed; an interrupted wait is repeated.
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  remove_scratch_files_now();
}

}  // namespace

void install_end_signal_handlers() { kiv::install_stop_signal_handlers(on_end_signal); }

EndSignalsHeld::EndSignalsHeld() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&signals, signal);
  sigprocmask(SIG_BLOCK, &signals, &before_);
}

// Restores the saved mask rather than unblocking, so an inner hold does not end an outer one.
EndSignalsHeld::~EndSignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
