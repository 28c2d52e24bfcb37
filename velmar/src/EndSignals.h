// The signals that end the estimator from outside (SIGHUP, SIGINT, SIGTERM):
// the program it is waiting for gets the same signal and is waited for, the
// private directory and the files to be removed at exit are removed, and the
// estimator ends by that signal.
#ifndef VELMAR_END_SIGNALS_H
#define VELMAR_END_SIGNALS_H

#include <signal.h>

void install_end_signal_handlers();

// Holds those signals back for the life of the object (one that comes
// meanwhile is handled when it ends): what the handlers read is changed
// only while they cannot run, and what they are to remove is noted before
// they can run.
class EndSignalsHeld {
 public:
  EndSignalsHeld();
  ~EndSignalsHeld();
  EndSignalsHeld(const EndSignalsHeld&) = delete;
  EndSignalsHeld& operator=(const EndSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

#endif
