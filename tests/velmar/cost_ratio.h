// How a piece of work grows with its size, told without trusting the clock
// of a loaded machine: the processor time this thread spends on the whole
// size is set against the time it spends on the same work done a hundred
// times on a hundredth of the size, both measured in turn in this process,
// each the least of a few rounds. Time spent waiting for the processor does
// not count, and the machine's speed cancels out: work linear in the size
// gives about 1 (a few times that where the small pieces stay in a busy
// machine's caches and the whole does not), quadratic work about 100.
#ifndef KIV_TESTS_VELMAR_COST_RATIO_H
#define KIV_TESTS_VELMAR_COST_RATIO_H

#include <time.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace velmar_test {

// A bound with room for caches, logarithmic lookups and a busy machine, well
// below what quadratic work gives.
constexpr double kLinearCostRatio = 25.0;

// work(size) once on `size` against work(size / 100) a hundred times.
inline double cost_against_hundredths(int size, const std::function<void(int)>& work) {
  auto seconds_of = [](const std::function<void()>& body) {
    auto now = [] {
      timespec t;
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
      return t.tv_sec + t.tv_nsec * 1e-9;
    };
    const double start = now();
    body();
    return now() - start;
  };
  double whole = std::numeric_limits<double>::max();
  double hundredths = std::numeric_limits<double>::max();
  for (int round = 0; round < 5; ++round) {
    whole = std::min(whole, seconds_of([&] { work(size); }));
    hundredths = std::min(hundredths, seconds_of([&] {
                            for (int i = 0; i < 100; ++i) work(size / 100);
                          }));
  }
  return whole / hundredths;
}

}  // namespace velmar_test

#endif
