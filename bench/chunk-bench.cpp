// Chunk marking beside plain C++ doing the same walk: item 500 and the last
// item of 1,000 comma-separated items, and word 500 and words 200 to 800 of
// 1,000 words between runs of spaces, each marked in the whole text as a
// chunk expression asks (default, caseless comparison) and found by a loop
// over the same UTF-16 units.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench-support.h"
#include "engine/script/chunk.h"

namespace {

const KrBenchFoundation s_started;

constexpr int kChunks = 1000;

std::u16string MakeText(char16_t separator, int spaces) {
  std::u16string text;
  for (int i = 0; i < kChunks; ++i) {
    if (i > 0) text.append(separator == u',' ? 1 : 1 + i % spaces, separator);
    text += u"chunk";
    for (char c : std::to_string(i)) text += char16_t(c);
  }
  return text;
}

struct Text {
  std::u16string units;
  __KrString *string = nullptr;

  explicit Text(std::u16string text) : units(std::move(text)) {
    if (!KrStringCreateWithChars(units.data(), uint32_t(units.size()), string)) std::abort();
  }
  ~Text() { KrValueRelease(string); }
};

const Text kItems(MakeText(u',', 1));
const Text kWords(MakeText(u' ', 3));

void Check(uint32_t ours, size_t theirs) {
  if (ours != theirs) {
    std::fprintf(stderr, "chunk ends differ: %u against %zu\n", ours, theirs);
    std::abort();
  }
}

// The end of item `last` of the units (one-based; -1 for the last), as a
// loop over them finds it: the last is counted first, as the engine does.
size_t ItemEnd(const std::u16string &units, int last) {
  if (last < 0) {
    int commas = 0;
    for (char16_t unit : units) commas += unit == u',';
    last = commas + 1;
  }
  size_t pos = 0;
  for (int i = 1; i < last; ++i) {
    pos = units.find(u',', pos);
    if (pos == std::u16string::npos) return units.size();
    ++pos;
  }
  const size_t end = units.find(u',', pos);
  return end == std::u16string::npos ? units.size() : end;
}

// The end of word `last` of the units: runs of non-spaces.
size_t WordEnd(const std::u16string &units, int last) {
  size_t pos = 0;
  const size_t size = units.size();
  for (int word = 1;; ++word) {
    while (pos < size && units[pos] == u' ') ++pos;
    while (pos < size && units[pos] != u' ') ++pos;
    if (word == last || pos >= size) return pos;
  }
}

// Marks chunks first to last of the type in the text beside the loop that
// finds where chunk `last` ends.
void MarkChunks(benchmark::State &state, const Text &text, KrChunkType type, int first, int last,
                size_t (*baseline_end)(const std::u16string &units, int last)) {
  KrExecContext context(nullptr, nullptr, nullptr);
  KrTextMark mark;
  auto ours = [&] {
    mark.setAndRelease(KrValueRetain(text.string));
    benchmark::DoNotOptimize(KrStringsMarkTextChunkByRange(context, type, first, last, false, false, false, mark));
  };
  auto baseline = [&] { benchmark::DoNotOptimize(baseline_end(text.units, last)); };
  ours();
  Check(mark.finish, baseline_end(text.units, last));
  KrBenchBesideBaseline(state, ours, baseline);
}

void BM_ItemMiddle(benchmark::State &state) { MarkChunks(state, kItems, kKrChunkItem, 500, 500, ItemEnd); }
void BM_ItemLast(benchmark::State &state) { MarkChunks(state, kItems, kKrChunkItem, -1, -1, ItemEnd); }
void BM_WordMiddle(benchmark::State &state) { MarkChunks(state, kWords, kKrChunkWord, 500, 500, WordEnd); }
void BM_WordRun(benchmark::State &state) { MarkChunks(state, kWords, kKrChunkWord, 200, 800, WordEnd); }

BENCHMARK(BM_ItemMiddle);
BENCHMARK(BM_ItemLast);
BENCHMARK(BM_WordMiddle);
BENCHMARK(BM_WordRun);

}  // namespace

BENCHMARK_MAIN();
