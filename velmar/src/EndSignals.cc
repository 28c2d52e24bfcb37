#include "EndSignals.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "RunProgram.h"
#include "ScratchFiles.h"

namespace {

constexpr int kEndSignals[] = {SIGHUP, SIGINT, SIGTERM};

void on_end_signal(int signal) {
  const pid_t child = running_program();
  if (child > 0) {
    kill(child, signal);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  remove_scratch_files_now();
  // Ended by the signal itself, as without this handler.
  struct sigaction standard = {};
  standard.sa_handler = SIG_DFL;
  sigaction(signal, &standard, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);
}

}  // namespace

void install_end_signal_handlers() {
  struct sigaction action = {};
  action.sa_handler = on_end_signal;
  sigemptyset(&action.sa_mask);
  for (int signal : kEndSignals) sigaddset(&action.sa_mask, signal);
  for (int signal : kEndSignals) {
    // A signal ignored when the program started (nohup) stays ignored.
    struct sigaction current;
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}
