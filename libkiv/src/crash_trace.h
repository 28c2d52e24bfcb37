// Crash trace shared by the generator and the design API.
//
// When the process receives one of the signals handed to
// install_crash_trace, the handler, using async-signal-safe calls only:
//   1. writes "Fatal signal <n> detected.\n" to standard output when the
//      signal is not SIGSEGV, then the caller's banner text as it stands;
//   2. writes a backtrace of the crashing thread into "dump.log" in the
//      current directory (backtrace_symbols_fd) and copies its first 15 lines
//      to standard output;
//   3. calls the caller's last_words hook, if any (the design API saves its
//      open design there), after arming alarm(10) so a hook that hangs
//      cannot keep the process alive;
//   4. restores the default action of the signal and raises it again, so the
//      process ends with the signal's own status (128 + n in a shell), never 0.
// A crash inside the handler itself (a second signal) ends the process at
// once with the default action.
#ifndef KIV_CRASH_TRACE_H
#define KIV_CRASH_TRACE_H

#include <cstddef>

namespace kiv {

// Installs the handler for each of the `count` signals in `signals`.
// `banner` must stay valid for the life of the process (a string literal).
// `last_words` may be null.
void install_crash_trace(const int *signals, std::size_t count,
                         const char *banner, void (*last_words)());

// Has SIGHUP, SIGINT and SIGTERM end the process after `last_words(signal)`
// (which must be async-signal-safe): the signal's default action then ends
// it, so its status is the signal's own. One handler runs at a time; a
// signal ignored when this is called (nohup) stays ignored.
void install_stop_signal_handlers(void (*last_words)(int signal));

// Number of dump.log lines the handler copies to standard output.
constexpr int kCrashTraceShownLines = 15;

}  // namespace kiv

#endif
