// The signals that end the estimator from outside (SIGHUP, SIGINT, SIGTERM):
// the program it is waiting for gets the same signal and is waited for, the
// private directory and the files to be removed at exit are removed, and the
// estimator ends by that signal.
#ifndef VELMAR_END_SIGNALS_H
#define VELMAR_END_SIGNALS_H

void install_end_signal_handlers();

#endif
