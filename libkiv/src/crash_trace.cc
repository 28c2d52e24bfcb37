/*
 * Ends the process on a fatal signal with a banner, a stack trace and one last call into the
 * program. The install functions store the caller's pointers in file-level globals before they
 * register a handler, because the handler itself is passed only the signal number. The crash path
 * prints through write_all, sends the trace to dump.log and reads that file back for standard
 * output. The stop path uses a hook of its own and none of the crash state. Both end by raising
 * the same signal again under its default action.
 */
#include "crash_trace.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

namespace kiv {
namespace {

const char *g_banner = "";
void (*g_last_words)() = nullptr;
volatile sig_atomic_t g_in_handler = 0;

void write_all(int fd, const char *text, size_t len) {
  while (len > 0) {
    // A short write continues with the remaining bytes; an error or a zero result drops the rest,
    // as a handler has nowhere to report it.
    ssize_t n = write(fd, text, len);
    if (n <= 0) return;
    text += n;
    len -= static_cast<size_t>(n);
  }
}

void write_text(int fd, const char *text) { write_all(fd, text, strlen(text)); }

// Decimal text of a small non-negative number without stdio.
void write_number(int fd, int value) {
  char digits[16];
  int pos = sizeof digits;
  unsigned v = value < 0 ? 0u : static_cast<unsigned>(value);
  // Fills the buffer from its end, and runs at least once so that 0 prints a digit. For 11 the
  // digits land at positions 15 and 14, and two bytes are written from there.
  do {
    digits[--pos] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0 && pos > 0);
  write_all(fd, digits + pos, sizeof digits - pos);
}

void write_backtrace_file() {
  int fd = open("dump.log", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  void *frames[64];
  int depth = backtrace(frames, 64);
  backtrace_symbols_fd(frames, depth, fd);
  close(fd);
}

void show_first_lines_of_dump() {
  int fd = open("dump.log", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char buf[4096];
  int lines = 0;
  ssize_t n;
  while (lines < kCrashTraceShownLines && (n = read(fd, buf, sizeof buf)) > 0) {
    ssize_t end = 0;
    while (end < n && lines < kCrashTraceShownLines) {
      // Only newlines count, so a line longer than the buffer passes in pieces and counts once.
      // The scan stops just behind the last wanted newline and cuts the chunk there.
      if (buf[end++] == '\n') ++lines;
    }
    write_all(STDOUT_FILENO, buf, static_cast<size_t>(end));
  }
  close(fd);
}

void crash_handler(int sig) {
  if (g_in_handler) {
    signal(sig, SIG_DFL);
    raise(sig);
    return;
  }
  g_in_handler = 1;
  if (sig != SIGSEGV) {
    write_text(STDOUT_FILENO, "Fatal signal ");
    write_number(STDOUT_FILENO, sig);
    write_text(STDOUT_FILENO, " detected.\n");
  }
  write_text(STDOUT_FILENO, g_banner);
  write_backtrace_file();
  show_first_lines_of_dump();
  if (g_last_words != nullptr) {
    alarm(10);
    g_last_words();
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

void (*g_stop_last_words)(int) = nullptr;

void stop_handler(int sig) {
  g_stop_last_words(sig);
  // Ended by the signal itself, as without this handler.
  struct sigaction standard;
  memset(&standard, 0, sizeof standard);
  standard.sa_handler = SIG_DFL;
  sigaction(sig, &standard, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
  _exit(128 + sig);
}

}  // namespace

void install_stop_signal_handlers(void (*last_words)(int signal)) {
  constexpr int kStopSignals[] = {SIGHUP, SIGINT, SIGTERM};
  // stop_handler calls this without a null test, so it must be a real function, and it must be set
  // before the first handler is registered.
  g_stop_last_words = last_words;
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = stop_handler;
  sigemptyset(&action.sa_mask);
  for (int sig : kStopSignals) sigaddset(&action.sa_mask, sig);
  for (int sig : kStopSignals) {
    struct sigaction current;
    if (sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaction(sig, &action, nullptr);
  }
}

void install_crash_trace(const int *signals, std::size_t count,
                         const char *banner, void (*last_words)()) {
  g_banner = banner != nullptr ? banner : "";
  g_last_words = last_words;
  // backtrace() loads libgcc on its first call, which is not safe inside a
  // handler: call it once now.
  void *warmup[1];
  backtrace(warmup, 1);
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = crash_handler;
  sigemptyset(&action.sa_mask);
  // The handler may itself fault (a broken tree in last_words): a nested
  // signal is let through and ends the process with the default action.
  action.sa_flags = SA_NODEFER;
  for (std::size_t i = 0; i < count; ++i) sigaction(signals[i], &action, nullptr);
}

}  // namespace kiv
