// String search beside ICU and the standard library: a needle near the end
// of a text of 1 MB, found caselessly beside ICU's collation search (usearch
// at secondary strength, which ignores case) and beside std::search over the
// text as ICU folds it, and found exactly beside std::u16string::find. The
// text is native, or UTF-16 when one word in eight is Greek.
#include <benchmark/benchmark.h>
#include <unicode/ucol.h>
#include <unicode/usearch.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench-support.h"

namespace {

const KrBenchFoundation s_started;

enum TextKind { kNative, kUtf16 };

constexpr size_t kTextUnits = 1 << 20;

// Words in random case, none of them holding the needle's 'z' or 'g'.
std::u16string MakeText(int64_t kind, const std::u16string &planted) {
  static const char16_t *const kWords[] = {u"the", u"quick", u"brown", u"fox", u"jumps", u"over", u"a",
                                           u"sleepy", u"cat", u"and", u"then", u"there", u"were", u"three"};
  uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  std::u16string text;
  while (text.size() < kTextUnits - planted.size() - 64) {
    std::u16string word = (kind == kUtf16 && next() % 8 == 0) ? u"\u03B1\u03BB\u03C6\u03B1" : kWords[next() % 14];
    for (char16_t &unit : word)
      if (next() % 3 == 0) unit = static_cast<char16_t>(u_toupper(unit));
    text += word;
    text += u' ';
  }
  text += planted;
  text += std::u16string(64, u'.');
  return text;
}

const std::u16string kPlanted = u"The Lazy Dog";
const std::u16string kCaselessNeedle = u"tHE lAZY dOG";

struct Texts {
  std::u16string text;
  __KrString *string = nullptr;
  __KrString *caseless_needle = nullptr;
  __KrString *exact_needle = nullptr;

  explicit Texts(int64_t kind) : text(MakeText(kind, kPlanted)) {
    auto make = [](const std::u16string &units, __KrString *&r_string) {
      if (!KrStringCreateWithChars(units.data(), static_cast<uint32_t>(units.size()), r_string)) std::abort();
    };
    make(text, string);
    make(kCaselessNeedle, caseless_needle);
    make(kPlanted, exact_needle);
  }
  ~Texts() {
    KrValueRelease(string);
    KrValueRelease(caseless_needle);
    KrValueRelease(exact_needle);
  }
  uint32_t Find(__KrString *needle, KrStringOptions options) const {
    uint32_t index = 0;
    if (!KrStringFirstIndexOf(string, needle, 0, options, index)) std::abort();
    return index;
  }
};

// Both sides must find the planted needle at the same place.
void Check(size_t ours, size_t theirs) {
  if (ours != theirs) {
    std::fprintf(stderr, "search results differ: %zu against %zu\n", ours, theirs);
    std::abort();
  }
}

// Options 2 (caseless) or 3 (caseless and normalised, beside a collator that
// also normalises) over the kind of text.
void BM_CaselessSearchBesideUsearch(benchmark::State &state) {
  Texts texts(state.range(0));
  KrStringOptions options = static_cast<KrStringOptions>(state.range(1));
  UErrorCode status = U_ZERO_ERROR;
  UCollator *collator = ucol_open("en", &status);
  ucol_setStrength(collator, UCOL_SECONDARY);
  if (options == kKrStringOptionCompareCaselessNonliteral)
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
  UStringSearch *search = usearch_openFromCollator(
      kCaselessNeedle.data(), static_cast<int32_t>(kCaselessNeedle.size()), texts.text.data(),
      static_cast<int32_t>(texts.text.size()), collator, nullptr, &status);
  if (U_FAILURE(status)) std::abort();
  Check(texts.Find(texts.caseless_needle, options), static_cast<size_t>(usearch_first(search, &status)));
  KrBenchBesideBaseline(
      state, [&] { benchmark::DoNotOptimize(texts.Find(texts.caseless_needle, options)); },
      [&] { benchmark::DoNotOptimize(usearch_first(search, &status)); });
  usearch_close(search);
  ucol_close(collator);
}
BENCHMARK(BM_CaselessSearchBesideUsearch)
    ->ArgsProduct({{kNative, kUtf16}, {kKrStringOptionCompareCaseless, kKrStringOptionCompareCaselessNonliteral}})
    ->ArgNames({"kind", "options"})
    ->Unit(benchmark::kMicrosecond);

// The baseline folds the text with ICU each time, as the search folds it as
// it goes, then searches the folded text for the folded needle.
void BM_CaselessSearchBesideFoldedStdSearch(benchmark::State &state) {
  Texts texts(state.range(0));
  std::u16string folded(texts.text.size(), u'\0');
  std::u16string needle(kCaselessNeedle.size(), u'\0');
  UErrorCode status = U_ZERO_ERROR;
  u_strFoldCase(needle.data(), static_cast<int32_t>(needle.size()), kCaselessNeedle.data(),
                static_cast<int32_t>(kCaselessNeedle.size()), U_FOLD_CASE_DEFAULT, &status);
  auto baseline = [&] {
    UErrorCode fold_status = U_ZERO_ERROR;
    u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()), texts.text.data(),
                  static_cast<int32_t>(texts.text.size()), U_FOLD_CASE_DEFAULT, &fold_status);
    return static_cast<size_t>(std::search(folded.begin(), folded.end(), needle.begin(), needle.end()) -
                               folded.begin());
  };
  Check(texts.Find(texts.caseless_needle, kKrStringOptionCompareCaseless), baseline());
  KrBenchBesideBaseline(
      state, [&] { benchmark::DoNotOptimize(texts.Find(texts.caseless_needle, kKrStringOptionCompareCaseless)); },
      [&] { benchmark::DoNotOptimize(baseline()); });
}
BENCHMARK(BM_CaselessSearchBesideFoldedStdSearch)
    ->Arg(kNative)
    ->Arg(kUtf16)
    ->ArgName("kind")
    ->Unit(benchmark::kMicrosecond);

void BM_ExactSearchBesideFind(benchmark::State &state) {
  Texts texts(state.range(0));
  Check(texts.Find(texts.exact_needle, kKrStringOptionCompareExact), texts.text.find(kPlanted));
  KrBenchBesideBaseline(
      state, [&] { benchmark::DoNotOptimize(texts.Find(texts.exact_needle, kKrStringOptionCompareExact)); },
      [&] { benchmark::DoNotOptimize(texts.text.find(kPlanted)); });
}
BENCHMARK(BM_ExactSearchBesideFind)->Arg(kNative)->Arg(kUtf16)->ArgName("kind")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
