// Arrays keyed by names beside std::unordered_map keyed by the same name
// pointers: filling a fresh array, and fetching existing keys exactly and
// caselessly; and arrays keyed by integers, which make no names, beside
// std::unordered_map keyed by the same integers.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench-support.h"

namespace {

const KrBenchFoundation s_started;

// Names shaped like script array keys, kept alive for the whole run.
const std::vector<__KrName *> &Keys(size_t count) {
  static std::vector<__KrName *> keys;
  while (keys.size() < count) {
    std::string text = "key" + std::to_string(keys.size()) + "Value";
    __KrName *name;
    KrBenchCheck(KrNameCreateWithNativeChars(text.data(), static_cast<uint32_t>(text.size()), name));
    keys.push_back(name);
  }
  return keys;
}

void BM_ArrayFill(benchmark::State &state) {
  const size_t count = static_cast<size_t>(state.range(0));
  const std::vector<__KrName *> &keys = Keys(count);
  KrBenchBesideBaseline(
      state,
      [&] {
        __KrArray *array;
        KrBenchCheck(KrArrayCreateMutable(array));
        for (size_t i = 0; i < count; ++i) KrBenchCheck(KrArrayStoreValue(array, false, keys[i], kKrTrue));
        benchmark::DoNotOptimize(array);
        KrValueRelease(array);
      },
      [&] {
        std::unordered_map<const void *, const void *> map;
        for (size_t i = 0; i < count; ++i) map[keys[i]] = kKrTrue;
        benchmark::DoNotOptimize(map);
      });
}
BENCHMARK(BM_ArrayFill)->Arg(16)->Arg(1000);

template <bool kCaseSensitive>
void BM_ArrayFetch(benchmark::State &state) {
  const size_t count = static_cast<size_t>(state.range(0));
  const std::vector<__KrName *> &keys = Keys(count);
  __KrArray *array;
  KrBenchCheck(KrArrayCreateMutable(array));
  std::unordered_map<const void *, const void *> map;
  for (size_t i = 0; i < count; ++i) {
    KrBenchCheck(KrArrayStoreValue(array, false, keys[i], kKrTrue));
    map[keys[i]] = kKrTrue;
  }
  size_t i = 0, j = 0;
  KrBenchBesideBaseline(
      state,
      [&] {
        __KrValue *value;
        benchmark::DoNotOptimize(KrArrayFetchValue(array, kCaseSensitive, keys[i++ % count], value));
      },
      [&] { benchmark::DoNotOptimize(map.find(keys[j++ % count])); });
  KrValueRelease(array);
}
BENCHMARK_TEMPLATE(BM_ArrayFetch, true)->Arg(16)->Arg(1000);
BENCHMARK_TEMPLATE(BM_ArrayFetch, false)->Arg(16)->Arg(1000);

// Storing the integer keys 1 to count into a fresh array and reading each
// back, as a script's loop over a counter does.
void BM_ArrayIndexKeys(benchmark::State &state) {
  const int32_t count = static_cast<int32_t>(state.range(0));
  KrBenchBesideBaseline(
      state,
      [&] {
        __KrArray *array;
        KrBenchCheck(KrArrayCreateMutable(array));
        for (int32_t i = 1; i <= count; ++i) KrBenchCheck(KrArrayStoreValueAtIndex(array, i, kKrTrue));
        __KrValue *value = nullptr;
        for (int32_t i = 1; i <= count; ++i) KrBenchCheck(KrArrayFetchValueAtIndex(array, i, value));
        benchmark::DoNotOptimize(value);
        KrValueRelease(array);
      },
      [&] {
        std::unordered_map<int32_t, const void *> map;
        for (int32_t i = 1; i <= count; ++i) map[i] = kKrTrue;
        const void *value = nullptr;
        for (int32_t i = 1; i <= count; ++i) value = map.find(i)->second;
        benchmark::DoNotOptimize(value);
      });
}
BENCHMARK(BM_ArrayIndexKeys)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
