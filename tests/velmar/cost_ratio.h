// How a piece of work grows with its size, told without trusting the clock
// or the caches of a loaded machine: callgrind counts the instructions the
// work executes on the whole size and on a tenth of it, and the guard sets
// the count of the whole against ten times that of the tenth. The counts
// are the same on every machine and under any load: work linear in the
// size gives 1, quadratic work up to 10, as far as its part of the whole
// exceeds that of the linear work beside it.
//
// Each count is taken in a child: this test program again, under callgrind,
// running only the current test up to the call of cost_against_tenths that
// asked for it, which then does the work twice, the second time inside
// counted_work (the only function callgrind counts), and ends the child.
#ifndef KIV_TESTS_VELMAR_COST_RATIO_H
#define KIV_TESTS_VELMAR_COST_RATIO_H

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// The child runs uninstrumented (several times faster under valgrind) but
// for the counted work, where the header that switches callgrind's
// instrumentation on and off is at hand.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VELMAR_INSTRUMENTATION_AT_START "--instr-atstart=no"
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define VELMAR_INSTRUMENTATION_AT_START "--instr-atstart=yes"
#endif

namespace velmar_test {

// Linear work gives 1 within a few percent; a from-head walk per operation
// beside the scheduler's linear work gives 3 at the sizes the guards use.
constexpr double kLinearCostRatio = 1.6;

// The work whose instructions callgrind counts.
__attribute__((noinline)) inline void counted_work(const std::function<void(int)>& work, int size) {
  work(size);
}

// counted_work under callgrind's instrumentation.
inline void instrumented_work(const std::function<void(int)>& work, int size) {
  CALLGRIND_START_INSTRUMENTATION;
  counted_work(work, size);
  CALLGRIND_STOP_INSTRUMENTATION;
}

// The instructions counted_work executes on `size` in the child for call
// number `call` of the current test; -1 when the child failed, -2 when
// valgrind could not be started.
inline long long instructions_of(int call, int size) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string filter =
      std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  const std::filesystem::path counts =
      std::filesystem::temp_directory_path() /
      ("velmar_counts." + std::to_string(getpid()) + "." + std::to_string(call) + "." +
       std::to_string(size));
  const std::string out_file = "--callgrind-out-file=" + counts.string();
  std::vector<const char*> argv = {"valgrind", "--tool=callgrind", VELMAR_INSTRUMENTATION_AT_START,
                                   out_file.c_str(),
                                   "--toggle-collect=*counted_work*", program.c_str(),
                                   filter.c_str(), nullptr};
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("VELMAR_COUNTED_CALL", std::to_string(call).c_str(), 1);
    setenv("VELMAR_COUNTED_SIZE", std::to_string(size).c_str(), 1);
    execvp(argv[0], const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  if (WEXITSTATUS(status) == 127) return -2;
  long long total = -1;
  std::ifstream in(counts);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("totals: ", 0) == 0) total = std::stoll(line.substr(8));
  std::filesystem::remove(counts);
  return WEXITSTATUS(status) == 0 ? total : -1;
}

// The instructions of work(size) against ten times those of
// work(size / 10). The test is skipped where callgrind cannot count
// (valgrind missing, or a sanitized build, which valgrind does not run).
inline double cost_against_tenths(int size, const std::function<void(int)>& work) {
  // The calls are numbered within each test, as the child sees them.
  static std::string test;
  static int calls = 0;
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string current = std::string(info->test_suite_name()) + "." + info->name();
  if (current != test) test = current, calls = 0;
  const int call = calls++;
  if (const char* counted = std::getenv("VELMAR_COUNTED_CALL")) {
    // The child: only the call it was started for does the work, once
    // uncounted, so that what the counted run clears up after the one
    // before it is of its own size too.
    if (std::atoi(counted) != call) return 0;
    const int counted_size = std::atoi(std::getenv("VELMAR_COUNTED_SIZE"));
    work(counted_size);
    instrumented_work(work, counted_size);
    std::fflush(nullptr);
    _exit(0);
  }
  auto skip = [](const char* why) { GTEST_SKIP() << why; };
#if defined(__SANITIZE_ADDRESS__)
  skip("instructions are counted under valgrind, which does not run a sanitized program");
  return 0;
#endif
  const long long whole = instructions_of(call, size);
  if (whole == -2) {
    skip("instructions are counted by valgrind's callgrind, and valgrind is missing");
    return 0;
  }
  const long long tenth = instructions_of(call, size / 10);
  EXPECT_GT(whole, 0) << "callgrind counted nothing for size " << size;
  EXPECT_GT(tenth, 0) << "callgrind counted nothing for size " << size / 10;
  if (whole <= 0 || tenth <= 0) return 0;
  return static_cast<double>(whole) / (10.0 * static_cast<double>(tenth));
}

}  // namespace velmar_test

#endif
