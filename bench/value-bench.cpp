// The value core's hot paths beside plain C++: making and dropping a cell
// against new/delete, retain/release against a shared_ptr copy, and the hash
// functions against std::hash (for integers, whose std::hash is the identity,
// against a multiplicative hash of the magnitude written out). Each pair
// reports the ratio of their times.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string_view>

#include "bench/bench-support.h"

namespace {

const KrBenchFoundation s_started;

// Two 4-byte fields and an 8-byte one make 16 bytes, allocated and freed by the baseline in each
// iteration.
struct Plain {
  uint32_t references, flags;
  uint64_t payload;
};

void BM_ValueCreateRelease(benchmark::State &state) {
  KrBenchBesideBaseline(
      state,
      [] {
        __KrValue *value;
        KrBenchCheck(KrValueCreate(kKrValueTypeCodeNumber, 16, value));
        benchmark::DoNotOptimize(value);
        KrValueRelease(value);
      },
      [] {
        Plain *p = new Plain{1, 0, 0};
        benchmark::DoNotOptimize(p);
        delete p;
      });
}
BENCHMARK(BM_ValueCreateRelease);

void BM_ValueRetainRelease(benchmark::State &state) {
  // The value is not created here, so each retain must be paired with one release to leave its
  // count as it was found.
  __KrValue *value = kKrTrue;
  auto shared = std::make_shared<Plain>();
  KrBenchBesideBaseline(
      state,
      [value] {
        benchmark::DoNotOptimize(KrValueRetain(value));
        // Releases the reference taken on the line before; the baseline's copy drops its own when
        // it goes out of scope.
        KrValueRelease(value);
      },
      [&shared] {
        std::shared_ptr<Plain> copy = shared;
        benchmark::DoNotOptimize(copy);
      });
}
BENCHMARK(BM_ValueRetainRelease);

// Fibonacci hashing: the magnitude times the golden ratio's 32-bit fraction.
uint32_t MultiplicativeHash(int32_t value) {
  // The negation is done in unsigned arithmetic because negating the lowest int32_t would
  // overflow; it gives 2147483648 here. A number and its negative get the same hash.
  const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  // The product wraps at 32 bits: 1 gives 2654435769 and 2 gives 1013904242.
  return magnitude * 2654435769u;
}

void BM_HashInteger(benchmark::State &state) {
  // Both sides advance the same counter, so each call hashes a new number and the compiler cannot
  // reuse an earlier result. The baseline goes on from where the first side stopped.
  int32_t i = 0;
  KrBenchBesideBaseline(
      state, [&i] { benchmark::DoNotOptimize(KrHashInteger(i++)); },
      [&i] { benchmark::DoNotOptimize(MultiplicativeHash(i++)); });
}
BENCHMARK(BM_HashInteger);

void BM_HashDouble(benchmark::State &state) {
  // Advanced before each hash, so the first value hashed is 1.75 and the next 3.0.
  double d = 0.5;
  KrBenchBesideBaseline(
      state, [&d] { benchmark::DoNotOptimize(KrHashDouble(d += 1.25)); },
      [&d] { benchmark::DoNotOptimize(std::hash<double>{}(d += 1.25)); });
}
BENCHMARK(BM_HashDouble);

constexpr char kText[] = "a reasonably long piece of text that a script might hash as a key";
constexpr char16_t kUnits[] = u"a reasonably long piece of text that a script might hash as a key";
// Leaves out the terminating null. The length also serves kUnits, so the two literals must stay
// the same text.
constexpr size_t kTextLength = sizeof(kText) - 1;
const std::string_view kTextView(kText, kTextLength);

void BM_HashBytes(benchmark::State &state) {
  KrBenchBesideBaseline(
      state, [] { benchmark::DoNotOptimize(KrHashBytes(kText, kTextLength)); },
      [] { benchmark::DoNotOptimize(std::hash<std::string_view>{}(kTextView)); });
}
BENCHMARK(BM_HashBytes);

// The baseline hashes the UTF-16 units, which are twice as many bytes as the same text takes in
// BM_HashBytes.
void BM_HashChars(benchmark::State &state) {
  const std::u16string_view units(kUnits, kTextLength);
  KrBenchBesideBaseline(
      state, [] { benchmark::DoNotOptimize(KrHashChars(kUnits, kTextLength)); },
      [units] { benchmark::DoNotOptimize(std::hash<std::u16string_view>{}(units)); });
}
BENCHMARK(BM_HashChars);

// The baseline is the same as that of BM_HashBytes, so the two ratios can be set side by side.
void BM_HashNativeChars(benchmark::State &state) {
  const auto *text = reinterpret_cast<const unsigned char *>(kText);
  KrBenchBesideBaseline(
      state, [text] { benchmark::DoNotOptimize(KrHashNativeChars(text, kTextLength)); },
      [] { benchmark::DoNotOptimize(std::hash<std::string_view>{}(kTextView)); });
}
BENCHMARK(BM_HashNativeChars);

}  // namespace

BENCHMARK_MAIN();
