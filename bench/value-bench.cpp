// The value core's hot paths beside plain C++: making and dropping a cell
// against new/delete, retain/release against a shared_ptr copy, and the hash
// functions against std::hash. Each pair reports the ratio of their times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

#include "foundation/foundation.h"

namespace {

struct Started {
  Started() { KrInitialize(); }
  ~Started() { KrFinalize(); }
};
const Started s_started;

// Runs the body for the benchmark's iterations and reports nanoseconds per
// iteration, so that a pair's ratio can be set on the foundation side.
template <typename Body>
double NanosPerIteration(benchmark::State &state, Body body) {
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) body();
  auto elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  return state.iterations() ? elapsed / static_cast<double>(state.iterations()) : 0.0;
}

// Times the baseline for as many iterations and sets the ratio counter.
template <typename Body>
void ReportRatio(benchmark::State &state, double ours, Body baseline) {
  const int64_t n = state.iterations() > 0 ? state.iterations() : 1;
  auto start = std::chrono::steady_clock::now();
  for (int64_t i = 0; i < n; ++i) baseline();
  double theirs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / n;
  state.counters["baseline_ns"] = theirs;
  state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}

struct Plain {
  uint32_t references, flags;
  uint64_t payload;
};

void BM_ValueCreateRelease(benchmark::State &state) {
  double ours = NanosPerIteration(state, [] {
    __KrValue *value;
    KrValueCreate(kKrValueTypeCodeNumber, 16, value);
    benchmark::DoNotOptimize(value);
    KrValueRelease(value);
  });
  ReportRatio(state, ours, [] {
    Plain *p = new Plain{1, 0, 0};
    benchmark::DoNotOptimize(p);
    delete p;
  });
}
BENCHMARK(BM_ValueCreateRelease);

void BM_ValueRetainRelease(benchmark::State &state) {
  __KrValue *value = kKrTrue;
  double ours = NanosPerIteration(state, [value] {
    benchmark::DoNotOptimize(KrValueRetain(value));
    KrValueRelease(value);
  });
  auto shared = std::make_shared<Plain>();
  ReportRatio(state, ours, [&shared] {
    std::shared_ptr<Plain> copy = shared;
    benchmark::DoNotOptimize(copy);
  });
}
BENCHMARK(BM_ValueRetainRelease);

void BM_HashInteger(benchmark::State &state) {
  int32_t i = 0;
  double ours = NanosPerIteration(state, [&i] { benchmark::DoNotOptimize(KrHashInteger(i++)); });
  ReportRatio(state, ours, [&i] { benchmark::DoNotOptimize(std::hash<int32_t>{}(i++)); });
}
BENCHMARK(BM_HashInteger);

void BM_HashDouble(benchmark::State &state) {
  double d = 0.5;
  double ours = NanosPerIteration(state, [&d] { benchmark::DoNotOptimize(KrHashDouble(d += 1.25)); });
  ReportRatio(state, ours, [&d] { benchmark::DoNotOptimize(std::hash<double>{}(d += 1.25)); });
}
BENCHMARK(BM_HashDouble);

constexpr char kText[] = "a reasonably long piece of text that a script might hash as a key";
constexpr char16_t kUnits[] = u"a reasonably long piece of text that a script might hash as a key";

void BM_HashBytes(benchmark::State &state) {
  double ours = NanosPerIteration(state, [] { benchmark::DoNotOptimize(KrHashBytes(kText, sizeof(kText) - 1)); });
  ReportRatio(state, ours, [] {
    benchmark::DoNotOptimize(std::hash<std::string_view>{}(std::string_view(kText, sizeof(kText) - 1)));
  });
}
BENCHMARK(BM_HashBytes);

void BM_HashChars(benchmark::State &state) {
  const size_t n = sizeof(kUnits) / sizeof(kUnits[0]) - 1;
  double ours = NanosPerIteration(state, [n] { benchmark::DoNotOptimize(KrHashChars(kUnits, n)); });
  ReportRatio(state, ours, [n] { benchmark::DoNotOptimize(std::hash<std::u16string_view>{}(std::u16string_view(kUnits, n))); });
}
BENCHMARK(BM_HashChars);

void BM_HashNativeChars(benchmark::State &state) {
  const auto *text = reinterpret_cast<const unsigned char *>(kText);
  double ours = NanosPerIteration(state, [text] { benchmark::DoNotOptimize(KrHashNativeChars(text, sizeof(kText) - 1)); });
  ReportRatio(state, ours, [] {
    benchmark::DoNotOptimize(std::hash<std::string_view>{}(std::string_view(kText, sizeof(kText) - 1)));
  });
}
BENCHMARK(BM_HashNativeChars);

}  // namespace

BENCHMARK_MAIN();
