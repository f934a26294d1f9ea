// The regular-expression layer: matches checked against pcre2test's own
// answers in its 16-bit mode, the failure texts, ranges and the compiled-
// pattern cache.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "engine/exec/regex.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/tests/script-hooks-stand-in.h"
#include "engine/script/runtime-services.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

using Handle = std::unique_ptr<KrRegex>;

// What a match gave: for each group up to the last one that took part, its
// text or "<unset>"; empty for no match.
using Groups = std::vector<std::string>;

// The text belongs to the layer as a whole and not to one pattern, so it tells of the latest
// failure, whichever pattern caused it.
std::string LastError() {
  KrAutoValue<__KrString> text;
  EXPECT_TRUE(KrRegexCopyLastError(text.out()));
  return KrTestText(text.get());
}

// pcre2test's groups for the subject, read from its output.
Groups Pcre2testGroups(const std::string &pattern, bool caseless, const std::string &subject) {
  // The process id keeps test processes running at the same time apart; later calls in one process
  // overwrite the file.
  const std::string path = ::testing::TempDir() + "regex-test-input-" + std::to_string(getpid()) + ".txt";
  {
    // The inner scope closes the file, and so flushes it, before pcre2test opens it.
    std::ofstream input(path);
    // pcre2test wants the pattern between slashes with its modifiers behind, then the subject on
    // an indented line. A pattern with a slash in it would end early, and pcre2test reads
    // backslashes in a subject as escapes, so the cases use neither.
    input << "/" << pattern << "/" << (caseless ? "i" : "") << "\n    " << subject << "\n";
  }
  Groups groups;
  FILE *output = popen(("pcre2test -16 -q " + path).c_str(), "r");
  EXPECT_NE(output, nullptr) << "pcre2test (pcre2-utils) did not run";
  if (output == nullptr) return groups;
  char line[4096];
  while (std::fgets(line, sizeof line, output) != nullptr) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    int index = 0;
    int consumed = 0;
    // A group line looks like " 1: text". %n is not counted in sscanf's result and is set only if
    // the colon matched, hence the separate test of consumed. The index must be the next one
    // expected, so other numbered output is passed over. The blank after the colon also swallows
    // leading spaces, so no group in the cases may begin with one.
    if (std::sscanf(text.c_str(), "%d: %n", &index, &consumed) == 1 && consumed > 0 &&
        index == static_cast<int>(groups.size()))
      groups.push_back(text.substr(static_cast<size_t>(consumed)));
    else
      EXPECT_TRUE(text.rfind("Failed", 0) != 0) << text;
  }
  pclose(output);
  return groups;
}

Groups OurGroups(KrRegex &regex, __KrString *subject) {
  Groups groups;
  if (!regex.execute(subject, KrRange{0, KrStringGetLength(subject)})) return groups;
  // pcre2test prints nothing after the last group that took part, so trailing unset groups are
  // left out here as well. For a(b)?c(d)? on "xacd" the result is "acd", "<unset>", "d"; on "ac"
  // it is just "ac".
  uint32_t last = 0;
  for (uint32_t index = 0; index < KrRegex::kRangeCount; ++index)
    if (regex.getRange(index).start >= 0) last = index;
  for (uint32_t index = 0; index <= last; ++index) {
    const KrRegexRange &range = regex.getRange(index);
    if (range.start < 0) {
      // A group that took no part has -1 at both ends; it must be skipped before the casts to
      // unsigned below.
      EXPECT_EQ(range.end, -1);
      groups.push_back("<unset>");
      continue;
    }
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(KrStringCopySubstring(
        subject, KrRange{uint32_t(range.start), uint32_t(range.end - range.start)}, text.out()));
    groups.push_back(KrTestText(text.get()));
  }
  return groups;
}

class RegexTest : public KrFoundationTest {
 protected:
  // Resetting the globals reaches the script core's variables.
  void SetUp() override {
    KrTestInstallScriptHookStandIns();
    KrScriptInstallRuntimeServices();
  }
  void TearDown() override {
    // The cache holds references to pattern values, so it is emptied before the foundation fixture
    // is taken down.
    KrRegexCacheClear();
    KrFoundationTest::TearDown();
  }
  // The caller owns the result through the handle, apart from whatever the cache keeps. It is null
  // when the pattern does not compile.
  static Handle Compile(__KrString *pattern, bool case_sensitive = true) {
    return Handle(KrRegexCompileCached(pattern, case_sensitive));
  }
};

TEST_F(RegexTest, MatchesAsPcre2testDoes) {
  struct Case {
    const char *pattern;
    bool caseless;
    const char *subject;
  };
  const Case kCases[] = {
      {"a(b)?c(d)?", false, "xacd"},
      {"a(b)?c(d)?", false, "ac"},
      {"A", true, "xa"},
      {"A", false, "xa"},
      {"(\\d+)-(\\d+)", false, "tel 555-1234"},
      {"^\\s*(\\w+)\\s*=\\s*(.*)$", false, "key  =   some value"},
      {"(a|b)*c", false, "ababc"},
      {"colou?r", false, "the colour red"},
      {"\\bfoo\\b", false, "a foo b"},
      {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)\\11", false, "abcdefghijkk"},
      {"[[:alpha:]]+", false, "123abc456"},
      {"(?<=a)b", false, "cab"},
      {"foo(?=bar)", false, "foobaz foobar"},
      {"(x)|(y)|(z)", false, "z"},
      {"[^a-c]+", true, "ABCdefABC"},
  };
  for (const Case &c : kCases) {
    KrAutoValue<__KrString> pattern(KrTestString(c.pattern));
    KrAutoValue<__KrString> subject(KrTestString(c.subject));
    // The table says caseless and Compile wants case-sensitive, hence the negation.
    Handle regex = Compile(pattern.get(), !c.caseless);
    ASSERT_NE(regex, nullptr) << c.pattern;
    // No match is an empty list on both sides: pcre2test's "No match" line has no group number and
    // adds nothing. The case-sensitive "A" on "xa" is compared that way.
    EXPECT_EQ(OurGroups(*regex, subject.get()), Pcre2testGroups(c.pattern, c.caseless, c.subject))
        << c.pattern << " on " << c.subject;
  }
}

TEST_F(RegexTest, FailuresToCompileGiveTheLayersTexts) {
  struct Case {
    const char *pattern;
    const char *text;
  };
  // Several distinct faults share one text: an open group, a stray closing bracket and an
  // unfinished comment are all "unbalanced ()". The last row shows the general text for a fault
  // without one of its own.
  const Case kCases[] = {
      {"(a", "unbalanced ()"},
      {"a)", "unbalanced ()"},
      {"(?#a", "unbalanced ()"},
      {"[a", "unbalanced []"},
      {"a\\", "bad escape sequence"},
      {"*a", "? * + invalid"},
      {"a{3,2}", "invalid repeat counts in {}"},
      {"a{99999999}", "invalid repeat counts in {}"},
      {"[z-a]", "bad range inside []"},
      {"(a)\\2", "bad back reference"},
      {"[[:foo:]]", "bad class"},
      {"(?<n", "pattern error"},
  };
  for (const Case &c : kCases) {
    KrAutoValue<__KrString> pattern(KrTestString(c.pattern));
    EXPECT_EQ(Compile(pattern.get()), nullptr) << c.pattern;
    EXPECT_EQ(LastError(), c.text) << c.pattern;
    // A pattern that does not compile only leaves its text; it raises no error in the engine.
    EXPECT_FALSE(KrErrorIsPending());
  }
}

// A failure while matching counts as no match and leaves its text; a plain
// no match leaves the text as it was.
TEST_F(RegexTest, MatchFailuresAreNoMatchWithTheirText) {
  // Each a can match through either branch, so 90 of them followed by a b offer about 2 to the
  // 90th ways to fail. The match is stopped by a limit long before they are tried.
  KrAutoValue<__KrString> runaway(KrTestString("^(a|a)*$"));
  KrAutoValue<__KrString> subject(KrTestString((std::string(90, 'a') + "b").c_str()));
  Handle regex = Compile(runaway.get());
  ASSERT_NE(regex, nullptr);
  EXPECT_FALSE(regex->execute(subject.get(), KrRange{0, KrStringGetLength(subject.get())}));
  EXPECT_EQ(LastError(), "internal error");
  // A failed match leaves no stale offsets behind.
  EXPECT_EQ(regex->getRange(0).start, -1);

  KrAutoValue<__KrString> broken(KrTestString("(a"));
  EXPECT_EQ(Compile(broken.get()), nullptr);
  KrAutoValue<__KrString> plain(KrTestString("x"));
  Handle other = Compile(plain.get());
  ASSERT_NE(other, nullptr);
  // The subject is 91 units long, 90 a's and the b, and holds no x. This is a plain no match, so
  // the text from the broken pattern must survive.
  EXPECT_FALSE(other->execute(subject.get(), KrRange{0, 91}));
  EXPECT_EQ(LastError(), "unbalanced ()");
}

// Only the range is the subject: anchors and offsets count from its start,
// and a range past the end is cut to the text.
TEST_F(RegexTest, TheRangeIsTheWholeSubject) {
  struct Case {
    const char *pattern;
    KrRange range;
    bool matched;
    int32_t start;
    int32_t end;
  };
  // Ranges are offset and length. {1, 2} of "abc" is "bc", so ^b matches at 0 to 1 and the
  // lookbehind finds no a before the b. {0, 2} is "ab", where c$ fails. {5, 10} lies past the end
  // and is cut to an empty subject, which ^$ matches.
  const Case kCases[] = {
      {"^b", {1, 2}, true, 0, 1},  {"c$", {0, 2}, false, -1, -1}, {"b(c)", {1, 2}, true, 0, 2},
      {"^$", {5, 10}, true, 0, 0}, {"(?<=a)b", {1, 2}, false, -1, -1},
  };
  KrAutoValue<__KrString> native(KrTestString("abc"));
  const char16_t kUnits[] = u"abc";
  KrAutoValue<__KrString> wide;
  // The same text in 16-bit storage, so that both ways of holding a string give the same matches
  // and offsets.
  ASSERT_TRUE(KrStringCreateUnicodeWithChars(kUnits, 3, wide.out()));
  ASSERT_FALSE(KrStringIsNative(wide.get()));
  for (const Case &c : kCases) {
    KrAutoValue<__KrString> pattern(KrTestString(c.pattern));
    Handle regex = Compile(pattern.get());
    ASSERT_NE(regex, nullptr);
    for (__KrString *subject : {native.get(), wide.get()}) {
      EXPECT_EQ(regex->execute(subject, c.range), c.matched) << c.pattern;
      EXPECT_EQ(regex->getRange(0).start, c.start) << c.pattern;
      EXPECT_EQ(regex->getRange(0).end, c.end) << c.pattern;
    }
  }
}

// No UTF mode: a character beyond the Basic Multilingual Plane is two units.
TEST_F(RegexTest, ACharacterBeyondTheBmpIsTwoUnits) {
  // The surrogate pair of U+1F600. Each dot takes one half, so two dots match and one does not.
  const char16_t kGrin[] = {0xD83D, 0xDE00};
  KrAutoValue<__KrString> subject;
  ASSERT_TRUE(KrStringCreateWithChars(kGrin, 2, subject.out()));
  KrAutoValue<__KrString> two(KrTestString("^..$"));
  KrAutoValue<__KrString> one(KrTestString("^.$"));
  EXPECT_TRUE(Compile(two.get())->execute(subject.get(), KrRange{0, 2}));
  EXPECT_FALSE(Compile(one.get())->execute(subject.get(), KrRange{0, 2}));
}

// More groups than ranges: the first fifty are filled.
TEST_F(RegexTest, GroupsPastTheRangesAreDropped) {
  std::string pattern;
  for (int group = 0; group < 60; ++group) pattern += "(.)";
  KrAutoValue<__KrString> text(KrTestString(pattern.c_str()));
  KrAutoValue<__KrString> subject(KrTestString(std::string(60, 'q').c_str()));
  Handle regex = Compile(text.get());
  ASSERT_NE(regex, nullptr);
  // The count reports all 60 groups of the pattern, not just those that get a range.
  EXPECT_EQ(regex->getCaptureCount(), 60u);
  ASSERT_TRUE(regex->execute(subject.get(), KrRange{0, 60}));
  EXPECT_EQ(regex->getRange(0).end, 60);
  // Range 0 is the whole match, so range 49 is the 49th group, which took unit 48. Groups 50 to 60
  // have no range.
  EXPECT_EQ(regex->getRange(49).start, 48);
  EXPECT_EQ(regex->getRange(49).end, 49);
}

// The cache keeps one reference to each pattern value it compiled, found
// again by identity with the same case flag; values of equal text are
// apart. Clearing it gives every reference back.
TEST_F(RegexTest, TheCacheKeysOnTheValueAndTheCaseFlag) {
  KrAutoValue<__KrString> first(KrTestString("Ab"));
  KrAutoValue<__KrString> second(KrTestString("Ab"));
  KrAutoValue<__KrString> subject(KrTestString("xab"));
  const uint32_t base = KrValueGetRetainCount(first.get());
  // The handle is a temporary and is gone when the statement ends, so the extra reference seen
  // next is the cache's own. The repeated compile after it finds the entry and adds none.
  EXPECT_FALSE(Compile(first.get())->execute(subject.get(), KrRange{0, 3}));
  EXPECT_EQ(KrValueGetRetainCount(first.get()), base + 1);
  EXPECT_FALSE(Compile(first.get())->execute(subject.get(), KrRange{0, 3}));
  EXPECT_EQ(KrValueGetRetainCount(first.get()), base + 1);
  // The other case flag makes a second entry for the same value, with a reference of its own, and
  // now "Ab" matches "ab".
  EXPECT_TRUE(Compile(first.get(), false)->execute(subject.get(), KrRange{0, 3}));
  EXPECT_EQ(KrValueGetRetainCount(first.get()), base + 2);
  EXPECT_FALSE(Compile(second.get())->execute(subject.get(), KrRange{0, 3}));
  EXPECT_EQ(KrValueGetRetainCount(second.get()), base + 1);
  KrRegexCacheClear();
  EXPECT_EQ(KrValueGetRetainCount(first.get()), base);
  EXPECT_EQ(KrValueGetRetainCount(second.get()), base);
}

// Handles stay good while the cache replaces or frees their entries.
TEST_F(RegexTest, HandlesOutliveTheirCacheEntries) {
  std::vector<KrAutoValue<__KrString>> patterns(45);
  std::vector<Handle> handles;
  for (size_t index = 0; index < patterns.size(); ++index) {
    // The anchors tie each pattern to its own number: ^4$ does not match "45". A handle that ended
    // up with another entry's pattern would fail below.
    patterns[index].reset(KrTestString(("^" + std::to_string(index) + "$").c_str()));
    handles.push_back(Compile(patterns[index].get()));
    ASSERT_NE(handles.back(), nullptr);
  }
  KrRegexCacheClear();
  for (size_t index = 0; index < patterns.size(); ++index) {
    KrAutoValue<__KrString> subject(KrTestString(std::to_string(index).c_str()));
    EXPECT_TRUE(handles[index]->execute(subject.get(), KrRange{0, KrStringGetLength(subject.get())})) << index;
  }
  handles.clear();
  // With the handles and the cache entries gone, the one reference left is the vector's.
  for (const KrAutoValue<__KrString> &pattern : patterns) EXPECT_EQ(KrValueGetRetainCount(pattern.get()), 1u);
}

// With the hook installed, resetting the engine's globals frees the cache.
TEST_F(RegexTest, ResettingTheGlobalsLetsGoOfCompiledPatterns) {
  KrAutoValue<__KrString> pattern(KrTestString("a+"));
  const uint32_t base = KrValueGetRetainCount(pattern.get());
  // The handle dies with this statement, so the reference counted next is held by the cache alone
  // and only clearing the cache can return it.
  ASSERT_NE(Compile(pattern.get()), nullptr);
  EXPECT_EQ(KrValueGetRetainCount(pattern.get()), base + 1);
  KrTheDomainCachesRelease = KrRegexCacheClear;
  EXPECT_TRUE(KrEngineResetGlobals());
  EXPECT_EQ(KrValueGetRetainCount(pattern.get()), base);
}

}  // namespace
