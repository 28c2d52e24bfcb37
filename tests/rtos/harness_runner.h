// Runs rtos_harness scenarios, one process per scenario, and compares each
// run's standard output (texts and simulated times) and its exit status with
// the expectation. Each test file instantiates ScenarioTest with its table.
#ifndef KIV_RTOS_HARNESS_RUNNER_H
#define KIV_RTOS_HARNESS_RUNNER_H

#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>
#include <string>
#include <vector>

namespace harness_runner {

struct Outcome {
  std::string out;
  std::string err;
  int exit_code = -1;  // when the process exited
  int signal = 0;      // when a signal ended it
};

// Runs the harness with args; stdout through a pipe, stderr into a file.
Outcome run_harness(const std::vector<std::string>& args);

struct Case {
  const char* label;
  std::vector<std::string> args;
  std::string expected;
  int exit_code;  // expected exit status, or
  int signal;     // the expected terminating signal
};

// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

const int ABORTED = SIGABRT;

class ScenarioTest : public testing::TestWithParam<Case> {};

inline std::string case_name(const testing::TestParamInfo<Case>& info) {
  return std::string(info.param.label);
}

}  // namespace harness_runner

#endif
