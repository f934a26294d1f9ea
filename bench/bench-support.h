// What every benchmark program shares: the foundation started for the whole
// run, and the timing of a hot path beside its plain C++ baseline.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "foundation/foundation.h"

// A foundation call that a benchmark cannot go on without: its failure ends
// the program, since the timings would measure nothing.
inline void KrBenchCheck(bool succeeded) {
  if (!succeeded) std::abort();
}

struct KrBenchFoundation {
  KrBenchFoundation() { KrBenchCheck(KrInitialize()); }
  ~KrBenchFoundation() { KrFinalize(); }
};

// Times `ours` over the benchmark's iterations and `baseline` for as many,
// the two taking turns in sixteen rounds so that a change of load on the
// machine falls on both alike. Reports the baseline's time per iteration,
// the ratio of the two totals (ours / baseline) and the best round's ratio.
template <typename Ours, typename Baseline>
void KrBenchBesideBaseline(benchmark::State &state, Ours ours, Baseline baseline) {
  using Clock = std::chrono::steady_clock;
  const int64_t total = state.max_iterations > 0 ? static_cast<int64_t>(state.max_iterations) : 1;
  const int64_t round = total / 16 > 0 ? total / 16 : 1;
  double ours_ns = 0, baseline_ns = 0, best_ratio = 0;
  int64_t done = 0, in_round = 0;
  auto round_start = Clock::now();
  for (auto _ : state) {
    ours();
    ++done;
    if (++in_round < round && done < total) continue;
    const double round_ours = std::chrono::duration<double, std::nano>(Clock::now() - round_start).count();
    state.PauseTiming();
    const auto baseline_start = Clock::now();
    for (int64_t i = 0; i < in_round; ++i) baseline();
    const double round_baseline = std::chrono::duration<double, std::nano>(Clock::now() - baseline_start).count();
    state.ResumeTiming();
    ours_ns += round_ours;
    baseline_ns += round_baseline;
    if (round_baseline > 0 && (best_ratio == 0 || round_ours / round_baseline < best_ratio))
      best_ratio = round_ours / round_baseline;
    in_round = 0;
    round_start = Clock::now();
  }
  const int64_t count = done > 0 ? done : 1;
  state.counters["baseline_ns"] = baseline_ns / static_cast<double>(count);
  state.counters["ratio"] = baseline_ns > 0 ? ours_ns / baseline_ns : 0;
  state.counters["best_round_ratio"] = best_ratio;
}

// Times `ours` and `baseline` one call each in turn, for every iteration of
// the benchmark, and reports the medians of the single calls: `median_ns`,
// `baseline_median_ns` and `ratio`, ours over the baseline's. For round
// trips whose times spread widely, where a mean would follow the outliers.
template <typename Ours, typename Baseline>
void KrBenchMedianBesideBaseline(benchmark::State &state, Ours ours, Baseline baseline) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> ours_ns, baseline_ns;
  for (auto _ : state) {
    const auto start = Clock::now();
    ours();
    const auto middle = Clock::now();
    baseline();
    const auto end = Clock::now();
    ours_ns.push_back(std::chrono::duration<double, std::nano>(middle - start).count());
    baseline_ns.push_back(std::chrono::duration<double, std::nano>(end - middle).count());
    state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
  }
  auto median = [](std::vector<double> &times) {
    if (times.empty()) return 0.0;
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
  };
  const double ours_median = median(ours_ns), baseline_median = median(baseline_ns);
  state.counters["median_ns"] = ours_median;
  state.counters["baseline_median_ns"] = baseline_median;
  state.counters["ratio"] = baseline_median > 0 ? ours_median / baseline_median : 0;
}
