// Sorting a million lines, numerically and as exact text, through the sort
// of values that the sort command uses, beside std::stable_sort over the
// same keys (the same number conversion, the same exact comparison). The
// whole-process comparison with the system's sort is sort-process.py's,
// which runs sort-lines.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench-support.h"
#include "engine/script/exec-context.h"
#include "engine/script/sort.h"

namespace {

// Constructed during static initialisation, before main runs, and destroyed after it returns, so
// it outlives every Lines and context, which are locals of the benchmark bodies.
const KrBenchFoundation kFoundation;

constexpr uint32_t kLines = 1000000;

// The lines as string values, released at the end.
class Lines {
 public:
  explicit Lines(bool numeric) {
    // The fixed seed repeats the same generator sequence for each Lines, so repeated calls of a
    // benchmark sort the same input.
    std::mt19937 random(1867);
    std::uniform_real_distribution<double> reals(-1e6, 1e6);
    const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    char line[32];
    for (uint32_t index = 0; index < kLines; ++index) {
      int length;
      if (numeric) {
        length = std::snprintf(line, sizeof line, "%.6f", reals(random));
      } else {
        // Gives 3 to 16 letters. They get no terminating NUL, so the string is made from the
        // explicit length; modulo 52 also keeps kLetters' own NUL out.
        length = static_cast<int>(3 + random() % 14);
        for (int at = 0; at < length; ++at) line[at] = kLetters[random() % 52];
      }
      __KrString *value = nullptr;
      KrBenchCheck(KrStringCreateWithNativeChars(line, static_cast<uint32_t>(length), value));
      values.push_back(value);
    }
  }
  // A copy would hold the same pointers, and both destructors would release them.
  Lines(const Lines &) = delete;
  Lines &operator=(const Lines &) = delete;
  ~Lines() {
    for (__KrValue *value : values) KrValueRelease(value);
  }
  std::vector<__KrValue *> values;
};

// Compares pointers, not contents, so the order of ties counts too: two equal lines held by
// different values must come out in input order, as std::stable_sort leaves them.
void CheckSame(const std::vector<__KrValue *> &ours, const std::vector<__KrValue *> &baseline) {
  KrBenchCheck(ours == baseline);
}

void BM_SortLinesNumericallyBesideStableSort(benchmark::State &state) {
  Lines lines(true);
  KrExecContext context(nullptr, nullptr, nullptr);
  std::vector<__KrValue *> ours, baseline;
  auto sort_ours = [&] {
    KrStringsSortValues(context, false, kKrSortTypeNumeric, lines.values.data(), kLines, nullptr, ours);
  };
  auto sort_baseline = [&] {
    // Built inside the timed lambda, so the baseline also pays for conversion, once per line
    // rather than at each comparison.
    std::vector<std::pair<double, uint32_t>> keys(kLines);
    for (uint32_t index = 0; index < kLines; ++index) {
      keys[index].second = index;
      KrBenchCheck(context.convertToReal(lines.values[index], keys[index].first));
    }
    // The index is no tie-breaker; stability alone orders ties. Keys (2.5, 0), (1, 1), (2.5, 2)
    // give the indices 1, 0, 2.
    std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    baseline.resize(kLines);
    for (uint32_t index = 0; index < kLines; ++index) baseline[index] = lines.values[keys[index].second];
  };
  sort_ours();
  sort_baseline();
  CheckSame(ours, baseline);
  KrBenchBesideBaseline(state, sort_ours, sort_baseline);
}
BENCHMARK(BM_SortLinesNumericallyBesideStableSort)->Unit(benchmark::kMillisecond);

void BM_SortLinesAsTextBesideStableSort(benchmark::State &state) {
  Lines lines(false);
  KrExecContext context(nullptr, nullptr, nullptr);
  context.setStringOptions(kKrStringOptionCompareExact);
  std::vector<__KrValue *> ours, baseline;
  auto sort_ours = [&] {
    KrStringsSortValues(context, false, kKrSortTypeText, lines.values.data(), kLines, nullptr, ours);
  };
  auto sort_baseline = [&] {
    // Copies only the pointers, without retaining them. Every pass thus starts from the unsorted
    // order, and lines, declared first and so destroyed last, remains the owner.
    baseline = lines.values;
    std::stable_sort(baseline.begin(), baseline.end(), [](__KrValue *a, __KrValue *b) {
      return KrStringCompareTo(static_cast<__KrString *>(a), static_cast<__KrString *>(b),
                               kKrStringOptionCompareExact) < 0;
    });
  };
  sort_ours();
  sort_baseline();
  CheckSame(ours, baseline);
  KrBenchBesideBaseline(state, sort_ours, sort_baseline);
}
BENCHMARK(BM_SortLinesAsTextBesideStableSort)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
