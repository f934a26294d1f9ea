// What every benchmark program shares: the foundation started for the whole
// run, and the timing of a hot path beside its plain C++ baseline.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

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
