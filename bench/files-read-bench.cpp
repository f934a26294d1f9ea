// Reading an open file line by line, as scripts read text files, beside
// plain C++ splitting the same bytes at line feeds into UTF-16 lines: 2,000
// lines of about 40 characters each, as UTF-8 text and as native text, and
// the same bytes read as 4-byte integers beside a loop copying them out.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/bench-support.h"
#include "engine/exec/files.h"
#include "engine/script/exec-context.h"

namespace {

const KrBenchFoundation s_started;

constexpr int kLines = 2000;

std::string MakeText() {
  std::string text;
  for (int i = 0; i < kLines; ++i) {
    text += "line " + std::to_string(i) + " of the file, with some words in it";
    if (i % 7 == 0) text += " and caf\xC3\xA9";
    text += "\r\n";
  }
  return text;
}

const std::string kText = MakeText();

// What a script's loop does: read a line until the end of the data comes.
size_t ReadLines(uint32_t encoding) {
  KrExecContext context(nullptr, nullptr, nullptr);
  KrMemoryStream *stream = KrMemoryStreamCreateWithData(kText.data(), uint32_t(kText.size()));
  KrBenchCheck(stream != nullptr);
  size_t lines = 0;
  for (;;) {
    __KrValue *value = nullptr;
    KrFilesReadStatus status =
        KrFilesReadFor(context, stream, kKrFilesNoProcess, 1, kKrFileUnitLine, 0, 0, encoding, value);
    if (value != nullptr && KrStringGetLength(reinterpret_cast<__KrString *>(value)) != 0) lines += 1;
    KrValueRelease(value);
    if (status != kKrFilesReadOk) break;
  }
  KrStreamClose(stream);
  return lines;
}

// The baseline: each line's bytes widened to UTF-16, two-byte UTF-8
// sequences decoded, the carriage return dropped.
size_t SplitLines() {
  size_t lines = 0, start = 0;
  std::u16string line;
  while (start < kText.size()) {
    size_t end = kText.find('\n', start);
    if (end == std::string::npos) end = kText.size();
    line.clear();
    for (size_t i = start; i < end; ++i) {
      const unsigned char byte = static_cast<unsigned char>(kText[i]);
      if (byte >= 0xC0 && i + 1 < end) {
        line += char16_t(((byte & 0x1F) << 6) | (kText[++i] & 0x3F));
      } else if (byte != '\r') {
        line += char16_t(byte);
      }
    }
    line += u'\n';
    benchmark::DoNotOptimize(line.data());
    lines += 1;
    start = end + 1;
  }
  return lines;
}

void Check(size_t ours, size_t theirs) {
  if (ours != theirs) {
    std::fprintf(stderr, "line counts differ: %zu against %zu\n", ours, theirs);
    std::abort();
  }
}

void BM_ReadUtf8Lines(benchmark::State &state) {
  Check(ReadLines(kKrFileEncodingUtf8), SplitLines());
  KrBenchBesideBaseline(
      state, [] { benchmark::DoNotOptimize(ReadLines(kKrFileEncodingUtf8)); },
      [] { benchmark::DoNotOptimize(SplitLines()); });
}

void BM_ReadNativeLines(benchmark::State &state) {
  Check(ReadLines(kKrFileEncodingNative), SplitLines());
  KrBenchBesideBaseline(
      state, [] { benchmark::DoNotOptimize(ReadLines(kKrFileEncodingNative)); },
      [] { benchmark::DoNotOptimize(SplitLines()); });
}

// All the bytes as one counted read of 4-byte integers beside a loop that
// prints each with "%d".
void BM_ReadInt4(benchmark::State &state) {
  const uint32_t count = uint32_t(kText.size() / 4);
  auto ours = [count] {
    KrExecContext context(nullptr, nullptr, nullptr);
    KrMemoryStream *stream = KrMemoryStreamCreateWithData(kText.data(), uint32_t(kText.size()));
    __KrValue *value = nullptr;
    double timeout = kKrFilesNoTimeout;
    KrFilesReadBinaryFor(context, stream, kKrFilesNoProcess, kKrFileUnitInt4, count, timeout, kKrFileEncodingBinary,
                         value);
    benchmark::DoNotOptimize(value);
    KrValueRelease(value);
    KrStreamClose(stream);
  };
  auto baseline = [count] {
    std::string numbers;
    char buffer[16];
    for (uint32_t i = 0; i < count; ++i) {
      int32_t number;
      std::memcpy(&number, kText.data() + 4 * size_t(i), sizeof number);
      std::snprintf(buffer, sizeof buffer, "%d", number);
      if (i != 0) numbers += ',';
      numbers += buffer;
    }
    benchmark::DoNotOptimize(numbers.data());
  };
  KrBenchBesideBaseline(state, ours, baseline);
}

BENCHMARK(BM_ReadUtf8Lines);
BENCHMARK(BM_ReadNativeLines);
BENCHMARK(BM_ReadInt4);

}  // namespace

BENCHMARK_MAIN();
