// Strings beside plain C++: making a string from UTF-8 against ICU decoding
// the same bytes into a std::u16string, from native text against std::string
// construction, and KrStringFormat against snprintf. Each
// benchmark times the foundation side and then the baseline for as many
// iterations, and reports the ratio of the two.
#include <benchmark/benchmark.h>

#include <unicode/ustring.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench-support.h"

namespace {

const KrBenchFoundation s_started;

// Text of the given length: plain ASCII, or with one non-ASCII letter in
// eight (é, which stays native) or a Greek letter in eight (which does not).
enum TextKind { kAscii, kLatin, kGreek };

std::string MakeUtf8(int64_t length, int64_t kind) {
  static const char *const kExtra[] = {"a", "\xC3\xA9", "\xCE\xB1"};
  std::string text;
  for (int64_t i = 0; i < length; ++i) text += (i % 8 == 7) ? kExtra[kind] : std::string(1, 'a' + i % 26);
  return text;
}

// The decoding of UTF-8 into a string: count the units, fill a temporary
// buffer, then make the string from the units.
void BM_StringFromUtf8(benchmark::State &state) {
  const std::string text = MakeUtf8(state.range(0), state.range(1));
  const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text.data());
  std::vector<char16_t> units;
  KrBenchBesideBaseline(
      state,
      [&] {
        size_t count = KrUtf8ToUtf16(bytes, text.size(), nullptr, 0);
        units.resize(count);
        KrUtf8ToUtf16(bytes, text.size(), units.data(), count);
        __KrString *string;
        KrBenchCheck(KrStringCreateWithChars(units.data(), static_cast<uint32_t>(count), string));
        benchmark::DoNotOptimize(string);
        KrValueRelease(string);
      },
      [&] {
        // The same decoding done by ICU: count the units, then fill a string.
        UErrorCode status = U_ZERO_ERROR;
        int32_t count = 0;
        u_strFromUTF8(nullptr, 0, &count, text.data(), static_cast<int32_t>(text.size()), &status);
        std::u16string decoded(static_cast<size_t>(count), u'\0');
        status = U_ZERO_ERROR;
        u_strFromUTF8(decoded.data(), count, nullptr, text.data(), static_cast<int32_t>(text.size()), &status);
        benchmark::DoNotOptimize(decoded.data());
      });
}
BENCHMARK(BM_StringFromUtf8)
    ->ArgsProduct({{16, 256}, {kAscii, kLatin, kGreek}})
    ->ArgNames({"length", "kind"});

void BM_StringFromNative(benchmark::State &state) {
  const std::string text(static_cast<size_t>(state.range(0)), 'n');
  KrBenchBesideBaseline(
      state,
      [&] {
        __KrString *string;
        KrBenchCheck(KrStringCreateWithNativeChars(text.data(), static_cast<uint32_t>(text.size()), string));
        benchmark::DoNotOptimize(string);
        KrValueRelease(string);
      },
      [&] {
        std::string copy(text.data(), text.size());
        benchmark::DoNotOptimize(copy.data());
      });
}
BENCHMARK(BM_StringFromNative)->Arg(8)->Arg(64)->Arg(1024)->ArgName("length");

void BM_StringFormatNumbers(benchmark::State &state) {
  KrBenchBesideBaseline(
      state,
      [] {
        __KrString *string;
        KrBenchCheck(KrStringFormat(string, "%d items at %.2f each: %s", 42, 3.14159, "total"));
        benchmark::DoNotOptimize(string);
        KrValueRelease(string);
      },
      [] {
        char buffer[64];
        int length = std::snprintf(buffer, sizeof buffer, "%d items at %.2f each: %s", 42, 3.14159, "total");
        std::string text(buffer, static_cast<size_t>(length));
        benchmark::DoNotOptimize(text.data());
      });
}
BENCHMARK(BM_StringFormatNumbers);

// A value directive splits the format into two runs of the C formatter.
void BM_StringFormatValue(benchmark::State &state) {
  __KrString *name;
  KrBenchCheck(KrStringCreateWithCString("someone", name));
  KrBenchBesideBaseline(
      state,
      [name] {
        __KrString *string;
        KrBenchCheck(KrStringFormat(string, "hello %@, you are %d", name, 7));
        benchmark::DoNotOptimize(string);
        KrValueRelease(string);
      },
      [] {
        char buffer[64];
        int length = std::snprintf(buffer, sizeof buffer, "hello %s, you are %d", "someone", 7);
        std::string text(buffer, static_cast<size_t>(length));
        benchmark::DoNotOptimize(text.data());
      });
  KrValueRelease(name);
}
BENCHMARK(BM_StringFormatValue);

}  // namespace

BENCHMARK_MAIN();
