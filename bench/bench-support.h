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

// Times `ours` over the benchmark's iterations, then `baseline` for as many,
// and reports the baseline's time per iteration and the ratio ours / baseline.
template <typename Ours, typename Baseline>
void KrBenchBesideBaseline(benchmark::State &state, Ours ours, Baseline baseline) {
  auto ours_start = std::chrono::steady_clock::now();
  for (auto _ : state) ours();
  double ours_ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - ours_start).count();
  const int64_t count = state.iterations() > 0 ? state.iterations() : 1;
  auto baseline_start = std::chrono::steady_clock::now();
  for (int64_t i = 0; i < count; ++i) baseline();
  double baseline_ns =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - baseline_start).count();
  state.counters["baseline_ns"] = baseline_ns / static_cast<double>(count);
  state.counters["ratio"] = baseline_ns > 0 ? ours_ns / baseline_ns : 0;
}
