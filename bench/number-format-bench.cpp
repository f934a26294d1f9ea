// Reading numbers out of text beside strtod, and writing them under a
// numberFormat beside std::to_chars, the two steps behind every conversion
// of a script's typeless values.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/bench-support.h"
#include "engine/runtime/number-format.h"
#include "foundation/memory.h"

namespace {

const KrBenchFoundation s_started;

constexpr size_t kCount = 1024;

// Small integers, as scripts mostly hold, and doubles with decimals.
std::vector<double> MakeNumbers(bool integers) {
  std::mt19937_64 random(20261221);
  std::vector<double> numbers;
  for (size_t i = 0; i < kCount; ++i) {
    numbers.push_back(integers ? static_cast<double>(random() % 100000)
                               : std::uniform_real_distribution<double>(-1e6, 1e6)(random));
  }
  return numbers;
}

std::vector<std::string> MakeTexts(bool integers) {
  std::vector<std::string> texts;
  for (double number : MakeNumbers(integers)) {
    char text[64];
    texts.emplace_back(text, std::to_chars(text, text + sizeof text, number).ptr);
  }
  return texts;
}

void BM_NumberParse(benchmark::State &state) {
  const std::vector<std::string> texts = MakeTexts(state.range(0) != 0);
  size_t i = 0, j = 0;
  KrBenchBesideBaseline(
      state,
      [&] {
        const std::string &text = texts[i++ % kCount];
        double number;
        benchmark::DoNotOptimize(
            KrCStringViewToNumber(KrCStringView(text.data(), static_cast<uint32_t>(text.size())), number, false));
        benchmark::DoNotOptimize(number);
      },
      [&] {
        char *end;
        benchmark::DoNotOptimize(std::strtod(texts[j++ % kCount].c_str(), &end));
      });
}
BENCHMARK(BM_NumberParse)->ArgName("integers")->Arg(1)->Arg(0);

// The default numberFormat (width 8, precision 6, none required) beside the
// fixed form with six decimals.
void BM_NumberFormat(benchmark::State &state) {
  const std::vector<double> numbers = MakeNumbers(state.range(0) != 0);
  char *buffer = nullptr;
  uint32_t capacity = 0;
  size_t i = 0, j = 0;
  KrBenchBesideBaseline(
      state,
      [&] { benchmark::DoNotOptimize(KrNumberFormatCString(buffer, capacity, numbers[i++ % kCount], 8, 6, 0)); },
      [&] {
        char text[64];
        benchmark::DoNotOptimize(
            std::to_chars(text, text + sizeof text, numbers[j++ % kCount], std::chars_format::fixed, 6).ptr);
      });
  KrMemoryDeallocate(buffer);
}
BENCHMARK(BM_NumberFormat)->ArgName("integers")->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
