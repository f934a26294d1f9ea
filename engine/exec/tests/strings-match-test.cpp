// matchText, matchChunk and replaceText: the slots each group goes to, the
// char positions of matchChunk, the replacement loop's ends, and the
// numbered errors of patterns that do not compile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/exec/regex.h"
#include "engine/exec/strings-match.h"
#include "engine/exec/tests/strings-fixture.h"

namespace {

using Eval = bool (*)(KrExecContext &, __KrString *, __KrString *, __KrString **, uint32_t, bool &);

class StringsMatchTest : public KrStringsTest {
 protected:
  void TearDown() override {
    KrRegexCacheClear();
    KrStringsTest::TearDown();
  }

  // The slots' texts after a successful match call, with its answer.
  std::vector<std::string> slots(Eval eval, const std::u16string &text, const char *pattern, uint32_t count,
                                 bool &r_matched) {
    KrAutoValue<__KrString> subject(units(text));
    KrAutoValue<__KrString> expression(KrTestString(pattern));
    std::vector<__KrString *> values(count, nullptr);
    std::vector<std::string> texts;
    r_matched = false;
    EXPECT_TRUE(eval(context, subject.get(), expression.get(), values.data(), count, r_matched)) << pattern;
    for (__KrString *value : values) {
      texts.push_back(value != nullptr ? KrTestText(value) : "<null>");
      KrValueRelease(value);
    }
    return texts;
  }

  std::u16string replace(const std::u16string &text, const std::u16string &pattern,
                         const std::u16string &replacement) {
    KrAutoValue<__KrString> subject(units(text));
    KrAutoValue<__KrString> expression(units(pattern));
    KrAutoValue<__KrString> with(units(replacement));
    KrAutoValue<__KrString> result;
    EXPECT_TRUE(KrStringsEvalReplaceText(context, subject.get(), expression.get(), with.get(), result.out()));
    return result ? units(result.get()) : u"<failed>";
  }
};

// Groups 1 to 49, then the whole match, then round again; a group that took
// no part and every slot of a failed match are empty.
TEST_F(StringsMatchTest, MatchTextFillsTheSlotsGroupByGroup) {
  bool matched = false;
  std::vector<std::string> got = slots(KrStringsEvalMatchText, u"xaby", "(a)(b)", 52, matched);
  EXPECT_TRUE(matched);
  std::vector<std::string> expected(52, "");
  expected[0] = "a";
  expected[1] = "b";
  expected[49] = "ab";
  expected[50] = "a";
  expected[51] = "b";
  EXPECT_EQ(got, expected);

  got = slots(KrStringsEvalMatchText, u"ac", "a(b)?(c)", 2, matched);
  EXPECT_TRUE(matched);
  EXPECT_EQ(got, (std::vector<std::string>{"", "c"}));
  got = slots(KrStringsEvalMatchText, u"xyz", "(a)(b)", 2, matched);
  EXPECT_FALSE(matched);
  EXPECT_EQ(got, (std::vector<std::string>{"", ""}));
}

// The pattern is case-sensitive whatever caseSensitive says.
TEST_F(StringsMatchTest, MatchingIgnoresTheComparisonOptions) {
  ASSERT_EQ(context.getStringOptions(), kKrStringOptionCompareCaselessNonliteral);
  bool matched = true;
  slots(KrStringsEvalMatchText, u"abc", "^A", 0, matched);
  EXPECT_FALSE(matched);
  slots(KrStringsEvalMatchChunk, u"abc", "^A", 0, matched);
  EXPECT_FALSE(matched);
}

TEST_F(StringsMatchTest, MatchChunkGivesCharPositions) {
  struct Case {
    std::u16string text;
    const char *pattern;
    std::vector<std::string> slots;
  };
  const Case kCases[] = {
      {u"abcde", "b(c)d", {"3", "3"}},
      // e and a combining acute are one char.
      {u"e\u0301xyz", "(xy)", {"2", "3"}},
      {u"abc", "(x)?(b)", {"", "", "2", "2"}},
      {u"abc", "(b)", {"2", "2", ""}},
      {u"abc", "(q)", {"", ""}},
      // An empty group ends before it starts.
      {u"abc", "b()", {"3", "2"}},
  };
  for (const Case &c : kCases) {
    bool matched = false;
    EXPECT_EQ(slots(KrStringsEvalMatchChunk, c.text, c.pattern, uint32_t(c.slots.size()), matched), c.slots)
        << c.pattern;
  }
}

TEST_F(StringsMatchTest, ReplaceTextReplacesEachMatchLiterally) {
  struct Case {
    std::u16string text;
    std::u16string pattern;
    std::u16string replacement;
    std::u16string result;
  };
  const Case kCases[] = {
      {u"foo boo", u"o+", u"0", u"f0 b0"},
      {u"a-b-c", u"-", u"\\1$1", u"a\\1$1b\\1$1c"},
      // A match that can be empty at the start ends the loop at once.
      {u"abc", u"x*", u"!", u"abc"},
      {u"aaa", u"^a", u"b", u"baa"},
      {u"abc", u"", u"!", u"abc"},
      {u"", u"a", u"b", u""},
      {u"caf\u00e9 caf\u00e9", u"\u00e9", u"e", u"cafe cafe"},
      {u"\u0100 and \u0100", u"and", u"&", u"\u0100 & \u0100"},
      {u"x\U0001F600y", u"\U0001F600", u"-", u"x-y"},
  };
  for (const Case &c : kCases) EXPECT_EQ(replace(c.text, c.pattern, c.replacement), c.result);
}

TEST_F(StringsMatchTest, PatternsThatDoNotCompileAreNumberedErrors) {
  KrAutoValue<__KrString> text(KrTestString("abc"));
  KrAutoValue<__KrString> broken(KrTestString("(b"));
  __KrString *slot = nullptr;
  bool matched = false;
  EXPECT_FALSE(KrStringsEvalMatchText(context, text.get(), broken.get(), &slot, 1, matched));
  EXPECT_EQ(failure(), 301u);
  EXPECT_FALSE(KrStringsEvalMatchChunk(context, text.get(), broken.get(), &slot, 1, matched));
  EXPECT_EQ(failure(), 301u);
  KrAutoValue<__KrString> result;
  EXPECT_FALSE(KrStringsEvalReplaceText(context, text.get(), broken.get(), text.get(), result.out()));
  EXPECT_EQ(failure(), 501u);
  EXPECT_EQ(result.get(), nullptr);
  EXPECT_FALSE(KrErrorIsPending());
}

}  // namespace
