// Paired timing: the baseline and then the subject in every iteration, so that a machine busy
// with other work slows both alike. Reports the median of the per-iteration ratios ("ratio",
// subject time over baseline time) and each one's median time per item ("subject_ns",
// "baseline_ns"); Google Benchmark's own time is that of the pair.
#ifndef KIV_BENCH_PAIRED_H
#define KIV_BENCH_PAIRED_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <type_traits>
#include <vector>

namespace kiv::bench {

inline double median(std::vector<double>& values) {
  if (values.empty()) return 0.0;
  std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// Passes that leave nothing to clear between pairs, so the timer is never paused.
struct NothingBetween {
  void operator()() const {}
};

// `between` runs untimed after each pair: clearing what the subject made, warming the
// baseline's input again. `items` is how many items one pass handles.
template <class Subject, class Baseline, class Between = NothingBetween>
void runPaired(benchmark::State& state, double items, Subject subject, Baseline baseline,
               Between between = Between()) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> ratios;
  std::vector<double> subjects;
  std::vector<double> baselines;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    baseline();
    const Clock::time_point middle = Clock::now();
    subject();
    const Clock::time_point end = Clock::now();
    const double baselineNs = std::chrono::duration<double, std::nano>(middle - start).count();
    const double subjectNs = std::chrono::duration<double, std::nano>(end - middle).count();
    ratios.push_back(subjectNs / baselineNs);
    subjects.push_back(subjectNs / items);
    baselines.push_back(baselineNs / items);
    if constexpr (!std::is_same_v<Between, NothingBetween>) {
      state.PauseTiming();
      between();
      state.ResumeTiming();
    }
  }
  state.counters["ratio"] = median(ratios);
  state.counters["subject_ns"] = median(subjects);
  state.counters["baseline_ns"] = median(baselines);
}

}  // namespace kiv::bench

#endif
