// Tests of the crash trace: a child process installs the handler, crashes,
// and the parent checks what it printed, the dump file, the last-words hook
// and that the process still ends by its signal.
#include "crash_trace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "scratch_dir.h"

namespace fs = std::filesystem;

namespace {

void leave_a_note() {
  int fd = open("last_words.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    (void)!write(fd, "saved\n", 6);
    close(fd);
  }
}

struct CrashOutcome {
  std::string out;
  int status = 0;
};

// Runs a child in `dir` that installs the handler for SIGSEGV and SIGFPE
// and then raises `sig` after printing a line through stdio.
CrashOutcome crash_child(const fs::path &dir, int sig, bool with_hook) {
  int pipefd[2];
  EXPECT_EQ(pipe(pipefd), 0);
  fflush(stdout);  // nothing of the parent's buffer may reach the child
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], STDOUT_FILENO);
    close(pipefd[0]);
    if (chdir(dir.c_str()) != 0) _exit(99);
    static const int signals[] = {SIGSEGV, SIGFPE};
    kiv::install_crash_trace(signals, 2, "Banner one.\nBanner two:\n",
                             with_hook ? leave_a_note : nullptr);
    // Programs flush standard output per line; so does this one.
    printf("before the crash\n");
    fflush(stdout);
    raise(sig);
    _exit(0);
  }
  close(pipefd[1]);
  CrashOutcome result;
  char buf[4096];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) result.out.append(buf, n);
  close(pipefd[0]);
  waitpid(pid, &result.status, 0);
  return result;
}

int count_lines(const std::string &text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

using CrashTrace = kiv_test::ScratchDir;

TEST_F(CrashTrace, SegfaultPrintsBannerDumpsTraceAndEndsBySignal) {
  CrashOutcome r = crash_child(dir_, SIGSEGV, true);
  ASSERT_TRUE(WIFSIGNALED(r.status)) << r.out;
  EXPECT_EQ(WTERMSIG(r.status), SIGSEGV);
  const std::string head = "before the crash\nBanner one.\nBanner two:\n";
  ASSERT_EQ(r.out.substr(0, head.size()), head);
  ASSERT_TRUE(fs::exists(dir_ / "dump.log"));
  std::ifstream dump(dir_ / "dump.log");
  std::stringstream all;
  all << dump.rdbuf();
  ASSERT_GT(all.str().size(), 0u);
  // What follows the banner is the start of dump.log, at most 15 lines.
  std::string shown = r.out.substr(head.size());
  EXPECT_EQ(all.str().compare(0, shown.size(), shown), 0);
  EXPECT_LE(count_lines(shown), kiv::kCrashTraceShownLines);
  EXPECT_TRUE(fs::exists(dir_ / "last_words.txt"));
}

TEST_F(CrashTrace, OtherSignalsAreNamedFirstAndNoHookIsFine) {
  CrashOutcome r = crash_child(dir_, SIGFPE, false);
  ASSERT_TRUE(WIFSIGNALED(r.status)) << r.out;
  EXPECT_EQ(WTERMSIG(r.status), SIGFPE);
  const std::string head = "before the crash\nFatal signal 8 detected.\nBanner one.\n";
  EXPECT_EQ(r.out.substr(0, head.size()), head);
  EXPECT_FALSE(fs::exists(dir_ / "last_words.txt"));
}

}  // namespace
