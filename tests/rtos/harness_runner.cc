/*
 * Launches the harness as a child process for each test case, collects its output and the way it
 * ended, and compares them with the case. Standard error is not compared; it only explains a
 * failed check of the signal or exit code.
 */
#include "harness_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace harness_runner {

// Runs the harness with args; stdout through a pipe, stderr into a file.
Outcome run_harness(const std::vector<std::string>& args) {
  Outcome outcome;
  char err_path[] = "/tmp/rtos_harness_err_XXXXXX";
  const int err_fd = mkstemp(err_path);
  int out_pipe[2];
  if (err_fd < 0 || pipe(out_pipe) != 0) {
    ADD_FAILURE() << "cannot set up the harness's output";
    return outcome;
  }
  const pid_t child = fork();
  if (child == 0) {
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_fd, STDERR_FILENO);
    close(out_pipe[0]);
    close(out_pipe[1]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(RTOS_HARNESS));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(RTOS_HARNESS, argv.data());
    std::perror("execv " RTOS_HARNESS);
    // Reached only if execv fails; _exit leaves stdio buffers inherited from the parent unflushed,
    // so their text is not printed twice.
    _exit(127);
  }
  // The parent must drop its own write end, or read would never see end of file after the child
  // exits.
  close(out_pipe[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = read(out_pipe[0], buffer, sizeof buffer)) > 0) outcome.out.append(buffer, n);
  close(out_pipe[0]);
  int status = 0;
  // Waiting comes after the pipe is drained, because a child blocked on a full pipe would never
  // exit.
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  std::ifstream err_file(err_path);
  std::stringstream err_text;
  err_text << err_file.rdbuf();
  outcome.err = err_text.str();
  close(err_fd);
  unlink(err_path);
  return outcome;
}


TEST_P(ScenarioTest, PrintsExpectedOutput) {
  const Case& c = GetParam();
  setenv("SYSTEMC_DISABLE_COPYRIGHT_MESSAGE", "1", 0);
  const Outcome outcome = run_harness(c.args);
  EXPECT_EQ(outcome.out, c.expected);
  if (c.signal != 0) {
    EXPECT_EQ(outcome.signal, c.signal) << "standard error:\n" << outcome.err;
  } else {
    EXPECT_EQ(outcome.signal, 0) << "standard error:\n" << outcome.err;
    EXPECT_EQ(outcome.exit_code, c.exit_code) << "standard error:\n" << outcome.err;
  }
}

}  // namespace harness_runner
