// Filtering the lines of a text of 100,000 lines beside plain loops over the
// same lines: the regular-expression filter beside pcre2_match on each line
// with the pattern compiled once, and the wildcard filter of native text
// beside fnmatch(3); and matchText with a pattern value that stays the same,
// beside matching with code compiled once.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <fnmatch.h>
#include <pcre2.h>

#include <string>
#include <vector>

#include "bench/bench-support.h"
#include "engine/exec/regex.h"
#include "engine/exec/strings-match.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/error-list.h"
#include "foundation/string.h"

namespace {

// The foundation is a member, so it is constructed before the constructor body runs; the names and
// error lists are then created on top of it. Keep that order if more start-up steps are added.
struct Started {
  KrBenchFoundation foundation;
  Started() {
    KrNamesInitialize();
    KrBenchCheck(KrErrorListsCreate());
  }
};
const Started s_started;

constexpr int kLineCount = 100000;

// Lines of a few words; with unicode set one line in eight holds a Greek
// word, so that the text is stored as UTF-16.
std::string MakeLines(bool unicode, std::u16string &r_units) {
  // No word but "bananas" contains "as", and two words begin with "ban"; the results of both
  // filter patterns below depend on this, so a changed list changes how many lines are kept.
  static const char *const kWords[] = {"banana", "apple", "cherries", "bananas", "date", "fig", "grapes"};
  // The fixed seed gives the same text on every run, so timings can be compared. The generator
  // returns its upper 16 bits because the low bits of such a sequence repeat after short periods.
  uint32_t seed = 2718;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  std::string text;
  r_units.clear();
  for (int line = 0; line < kLineCount; ++line) {
    std::string words;
    for (uint32_t word = 0, count = 1 + next() % 4; word < count; ++word)
      words += std::string(word == 0 ? "" : " ") + kWords[next() % 7];
    text += words + "\n";
    // The words are plain ASCII, so widening each char gives its UTF-16 unit.
    for (char c : words) r_units += static_cast<char16_t>(c);
    // The Greek word goes into r_units alone, not into the returned text. The two results hold the
    // same lines only when unicode is false.
    if (unicode && line % 8 == 0) r_units += u" \u03B1\u03BB\u03C6\u03B1";
    r_units += u'\n';
  }
  return text;
}

// The caller owns the returned string; the benchmarks hand it straight to a KrAutoValue.
__KrString *MakeString(const std::u16string &units) {
  __KrString *string = nullptr;
  KrBenchCheck(KrStringCreateWithChars(units.data(), static_cast<uint32_t>(units.size()), string));
  return string;
}

// The lines of the text that keep answers true for, joined by line feeds as
// the filter joins them.
template <typename Keep>
std::u16string FilterLines(const std::u16string &text, Keep keep) {
  std::u16string output;
  size_t start = 0;
  bool first = true;
  // A text that ends in a line feed yields one last empty line: "a\nb\n" asks keep about "a", "b"
  // and then a line of length 0. The end of the text is tested after keep has run, so an
  // unterminated last line is handled too.
  for (;;) {
    const size_t end = text.find(u'\n', start);
    const size_t stop = end == std::u16string::npos ? text.size() : end;
    if (keep(text.data() + start, stop - start)) {
      // A flag is used rather than a test for empty output, because the first kept line may itself
      // be empty and the next one still needs its line feed.
      if (!first) output += u'\n';
      output.append(text, start, stop - start);
      first = false;
    }
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  return output;
}

std::u16string Units(__KrString *string) {
  std::u16string units(KrStringGetLength(string), u'\0');
  KrStringGetChars(string, KrRange{0, static_cast<uint32_t>(units.size())}, units.data());
  return units;
}

// Called before the timing starts, so a difference between the two filters aborts the run instead
// of giving a ratio between unequal results.
void CheckSame(__KrString *ours, const std::u16string &theirs) {
  if (Units(ours) != theirs) {
    std::fprintf(stderr, "filters differ\n");
    std::abort();
  }
}

void BM_RegexFilterBesidePcre2(benchmark::State &state) {
  std::u16string units;
  MakeLines(state.range(0) != 0, units);
  KrAutoValue<__KrString> text(MakeString(units));
  // Keeps a line that starts with "ban" and has a later s before a space or the line's end:
  // "banana cherries" is kept, while "banana apple" (no s) and "fig bananas" (wrong start) are
  // not.
  const std::u16string pattern_units = u"^ban.*s( |$)";
  KrAutoValue<__KrString> pattern(MakeString(pattern_units));
  KrExecContext context(nullptr, nullptr, nullptr);
  context.setStringOptions(kKrStringOptionCompareExact);
  int error = 0;
  PCRE2_SIZE offset = 0;
  // Options of 0 leave PCRE2 case-sensitive, to go with the exact comparison set on the context.
  // The length is passed, so the pattern needs no terminator.
  pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern_units.data()), pattern_units.size(), 0,
                                   &error, &offset, nullptr);
  // One match block serves every line, so the baseline allocates nothing for each match. It has
  // room for 50 pairs of offsets, more than the two this pattern needs.
  pcre2_match_data *match = pcre2_match_data_create(50, nullptr);
  auto baseline = [&] {
    return FilterLines(units, [&](const char16_t *line, size_t length) {
      // The line is matched in place by pointer and length. PCRE2 returns a negative number both
      // for no match and for an error, so either one drops the line.
      return pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(line), length, 0, 0, match, nullptr) >= 0;
    });
  };
  auto ours = [&] {
    KrAutoValue<__KrString> result;
    KrBenchCheck(KrStringsEvalFilterRegex(context, text.get(), pattern.get(), false, true, result.out()));
    // The result passes to the caller, which must release it: the first run leaves it to a
    // KrAutoValue, the timed runs release it at once.
    return result.take();
  };
  KrAutoValue<__KrString> first(ours());
  CheckSame(first.get(), baseline());
  KrBenchBesideBaseline(
      state, [&] { KrValueRelease(ours()); }, [&] { benchmark::DoNotOptimize(baseline()); });
  pcre2_match_data_free(match);
  pcre2_code_free(code);
  KrRegexCacheClear();
}
BENCHMARK(BM_RegexFilterBesidePcre2)->Arg(0)->Arg(1)->ArgName("unicode")->Unit(benchmark::kMillisecond);

void BM_WildcardFilterBesideFnmatch(benchmark::State &state) {
  std::u16string units;
  // The Greek words are left out so that the text can be made from native chars and units holds
  // exactly the same lines for the baseline.
  const std::string native = MakeLines(false, units);
  KrAutoValue<__KrString> text;
  KrBenchCheck(KrStringCreateWithNativeChars(native.data(), static_cast<uint32_t>(native.size()), text.out()));
  KrAutoValue<__KrString> pattern;
  // With these words the pattern keeps just the lines that hold "bananas": "an" must be followed
  // somewhere by "as", which "banana grapes" lacks.
  KrBenchCheck(KrStringCreateWithCString("*an*as*", pattern.out()));
  KrExecContext context(nullptr, nullptr, nullptr);
  context.setStringOptions(kKrStringOptionCompareExact);
  auto baseline = [&] {
    std::string line;
    return FilterLines(units, [&](const char16_t *chars, size_t length) {
      // fnmatch needs a terminated char string, so each line is narrowed first, which loses
      // nothing in ASCII text. The string lives outside the inner lambda so that its storage is
      // reused from line to line.
      line.assign(chars, chars + length);
      return fnmatch("*an*as*", line.c_str(), 0) == 0;
    });
  };
  auto ours = [&] {
    KrAutoValue<__KrString> result;
    KrBenchCheck(KrStringsEvalFilterWildcard(context, text.get(), pattern.get(), false, true, result.out()));
    return result.take();
  };
  KrAutoValue<__KrString> first(ours());
  CheckSame(first.get(), baseline());
  KrBenchBesideBaseline(
      state, [&] { KrValueRelease(ours()); }, [&] { benchmark::DoNotOptimize(baseline()); });
}
BENCHMARK(BM_WildcardFilterBesideFnmatch)->Unit(benchmark::kMillisecond);

// The same pattern value each call finds its compiled code in the cache.
void BM_MatchTextBesideCompiledCode(benchmark::State &state) {
  const std::u16string pattern_units = u"(\\w+)@(\\w+)\\.com";
  const std::u16string subject_units = u"write to someone@example.com today";
  KrAutoValue<__KrString> pattern(MakeString(pattern_units));
  KrAutoValue<__KrString> subject(MakeString(subject_units));
  KrExecContext context(nullptr, nullptr, nullptr);
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern_units.data()), pattern_units.size(), 0,
                                   &error, &offset, nullptr);
  pcre2_match_data *match = pcre2_match_data_create(50, nullptr);
  auto ours = [&] {
    __KrString *slots[2] = {};
    bool matched = false;
    // A call that succeeds without matching also fails the check, so the benchmark cannot time a
    // miss.
    KrBenchCheck(KrStringsEvalMatchText(context, subject.get(), pattern.get(), slots, 2, matched) && matched);
    // Both captured strings belong to this code after the call and are released in each iteration,
    // as the baseline destroys its two strings.
    KrValueRelease(slots[0]);
    KrValueRelease(slots[1]);
  };
  auto baseline = [&] {
    const int result = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject_units.data()), subject_units.size(),
                                   0, 0, match, nullptr);
    // The vector holds start and end offsets in pairs, the whole match first. Here the match is 9
    // to 28, the first group 9 to 16 ("someone") and the second 17 to 24 ("example").
    const PCRE2_SIZE *vector = pcre2_get_ovector_pointer(match);
    std::u16string user(subject_units, vector[2], vector[3] - vector[2]);
    std::u16string host(subject_units, vector[4], vector[5] - vector[4]);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(user);
    benchmark::DoNotOptimize(host);
  };
  KrBenchBesideBaseline(state, ours, baseline);
  pcre2_match_data_free(match);
  pcre2_code_free(code);
  KrRegexCacheClear();
}
BENCHMARK(BM_MatchTextBesideCompiledCode);

}  // namespace

BENCHMARK_MAIN();
