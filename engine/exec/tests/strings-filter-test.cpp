// Filtering lines and items through the three matchers, the matchers over
// array entries, and the byte-for-byte wildcard match, checked against
// python3's fnmatch where the two agree on the syntax.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include <unistd.h>

#include "engine/exec/regex.h"
#include "engine/exec/strings-match.h"
#include "engine/exec/tests/strings-fixture.h"
#include "engine/exec/text-matcher.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/expression.h"
#include "engine/script/variable.h"
#include "foundation/array.h"
#include "foundation/name.h"

namespace {

// A where-expression: true when "each" begins with the prefix; for "boom" it
// records an error and fails.
class EachBeginsWith final : public KrExpression {
 public:
  explicit EachBeginsWith(const char *prefix) : m_prefix(prefix) {}
  void eval(KrExecContext &context, KrExecValue &r_value) override {
    KrAutoValue<__KrString> each;
    KrExecValue copy{};
    // The gtest ASSERT macros return from the enclosing void function, so a failed step here
    // leaves eval early with r_value unset.
    ASSERT_TRUE(KrExecValueCopy(KrEachVariable->getExecValue(), copy));
    __KrValue *value = nullptr;
    ASSERT_TRUE(context.execValueToValue(copy.type, copy, value));
    // Takes over the reference that execValueToValue handed out, so the value is released on each
    // way out, including the early return for "boom".
    KrAutoValue<> held(value);
    ASSERT_TRUE(context.convertToString(value, each.out()));
    const std::string text = KrTestText(each.get());
    if (text == "boom") {
      // Returns without touching r_value, so the caller has to go by the context's error state and
      // not by the result.
      context.throwError(999);
      return;
    }
    // Searching backwards from position 0 can only find the prefix at the start: "bee" against "a"
    // gives npos. The bytes are compared as they are, so "Alpha" does not begin with "a" here,
    // whatever the context's options say. The shared constant is retained because r_value gets a
    // reference of its own.
    KrExecValueSetFromValue(r_value, KrValueRetain(text.rfind(m_prefix, 0) == 0 ? kKrTrue : kKrFalse));
  }

 private:
  std::string m_prefix;
};

class StringsFilterTest : public KrStringsTest {
 protected:
  void SetUp() override {
    KrStringsTest::SetUp();
    // "each" is a global that EachBeginsWith reads, so it must exist before a where filter runs.
    // It is made anew for each test, after the names and error lists of the base fixture.
    ASSERT_TRUE(KrVariableCreate(KrEachVariable));
  }
  void TearDown() override {
    // Undone in reverse order: the variable and the cached patterns go while the base fixture's
    // names and error lists still exist. The global is nulled so that no destroyed variable stays
    // reachable between tests.
    KrVariableDestroy(KrEachVariable);
    KrEachVariable = nullptr;
    KrRegexCacheClear();
    KrStringsTest::TearDown();
  }

  using Filter = bool (*)(KrExecContext &, __KrString *, __KrString *, bool, bool, __KrString *&);
  // Runs either text-pattern evaluator through one signature. With lines true the text is cut at
  // line ends, with false at the context's item delimiter. The checks are EXPECT because ASSERT
  // cannot be used in a function that returns a value.
  std::u16string filter(Filter eval, const std::u16string &text, const std::u16string &pattern,
                        bool not_matching = false, bool lines = true) {
    KrAutoValue<__KrString> subject(units(text));
    KrAutoValue<__KrString> expression(units(pattern));
    KrAutoValue<__KrString> result;
    EXPECT_TRUE(eval(context, subject.get(), expression.get(), not_matching, lines, result.out()));
    // A filter that keeps nothing answers an empty string, so a missing result needs a text of its
    // own to be told apart from it.
    return result ? units(result.get()) : u"<failed>";
  }
};

TEST_F(StringsFilterTest, WildcardFilterKeepsMatchingChunks) {
  struct Case {
    std::u16string text;
    std::u16string pattern;
    bool not_matching;
    std::u16string result;
  };
  // The filter drops the delimiters of dropped chunks: keeping the first three of five lines gives
  // "apple\nbanana\ncherry" with no line end after it. The not_matching row is the exact
  // complement of the row above it. "Apple" passes "a*" because the default options ignore case.
  const Case kCases[] = {
      // The empty chunk after the last delimiter is kept by a star.
      {u"a\nb\n", u"*", false, u"a\nb\n"},
      {u"apple\nbanana\ncherry\ndate\negg", u"[!a-c]*", false, u"date\negg"},
      {u"apple\nbanana\ncherry\ndate\negg", u"[!a-c]*", true, u"apple\nbanana\ncherry"},
      {u"Apple\nbanana", u"a*", false, u"Apple"},
      {u"one\ntwo\nthree", u"t?o", false, u"two"},
      {u"one\ntwo", u"z*", false, u""},
      {u"", u"*", false, u""},
      // Text that is not native goes through the foundation's match.
      {u"caf\u00e9\n\u0100bc\nxyz", u"*\u00c9*", false, u"caf\u00e9"},
      {u"caf\u00e9\n\u0100bc\nxyz", u"?bc", false, u"\u0100bc"},
  };
  for (const Case &c : kCases)
    EXPECT_EQ(filter(KrStringsEvalFilterWildcard, c.text, c.pattern, c.not_matching), c.result);
}

// Case follows caseSensitive, and the delimiter is found under the options
// too.
TEST_F(StringsFilterTest, FiltersFollowTheComparisonOptions) {
  // The anchor applies to each chunk, not to the whole text: "art" is kept from the third line,
  // while "Banana" has an "a" but does not start with one.
  EXPECT_EQ(filter(KrStringsEvalFilterRegex, u"apple\nBanana\nart", u"^A"), u"apple\nart");
  EXPECT_EQ(filter(KrStringsEvalFilterWildcard, u"apple\nBanana", u"b*"), u"Banana");
  KrAutoValue<__KrString> delimiter(KrTestString("x"));
  context.setItemDelimiter(delimiter.get());
  // Ignoring case, "X" delimits as well as "x", so the items are a1, b2 and a3. Dropping b2 leaves
  // a1 and a3 with the lower-case "x" between them.
  EXPECT_EQ(filter(KrStringsEvalFilterRegex, u"a1Xb2xa3", u"^a", false, false), u"a1xa3");

  context.setCaseSensitive(true);
  EXPECT_EQ(filter(KrStringsEvalFilterRegex, u"apple\nBanana\nart", u"^A"), u"");
  EXPECT_EQ(filter(KrStringsEvalFilterWildcard, u"apple\nBanana", u"b*"), u"");
  // Now only "x" delimits, so the items are "a1Xb2" and "a3". Both start with "a", and the text
  // comes back whole.
  EXPECT_EQ(filter(KrStringsEvalFilterRegex, u"a1Xb2xa3", u"^a", false, false), u"a1Xb2xa3");
}

// Form-insensitive options compare the NFC forms of pattern and chunk.
TEST_F(StringsFilterTest, RegexFilterComparesNormalForms) {
  // The first line spells its accented letters both ways, decomposed and then precomposed. The
  // second has no accents and must not be kept by any of the patterns.
  const std::u16string text = u"e\u0301t\u00e9\nete";
  // Normalizing serves the comparison only: the chunk kept has the mixed spelling it came with.
  EXPECT_EQ(filter(KrStringsEvalFilterRegex, text, u"^\u00e9t"), u"e\u0301t\u00e9");
  EXPECT_EQ(filter(KrStringsEvalFilterRegex, text, u"^e\u0301t"), u"e\u0301t\u00e9");
  context.setFormSensitive(true);
  // The text starts with the decomposed letter, so once form counts, the precomposed pattern
  // misses it and only the decomposed one below matches.
  EXPECT_EQ(filter(KrStringsEvalFilterRegex, text, u"^\u00e9t"), u"");
  EXPECT_EQ(filter(KrStringsEvalFilterRegex, text, u"^e\u0301t"), u"e\u0301t\u00e9");
}

TEST_F(StringsFilterTest, ARegexThatDoesNotCompileFiltersNothing) {
  KrAutoValue<__KrString> text(KrTestString("a\nb"));
  KrAutoValue<__KrString> broken(KrTestString("[a"));
  KrAutoValue<__KrString> result;
  EXPECT_FALSE(KrStringsEvalFilterRegex(context, text.get(), broken.get(), false, true, result.out()));
  EXPECT_EQ(result.get(), nullptr);
  // Checked before takeErrors, which empties the list and sets the status back to normal.
  EXPECT_TRUE(context.hasError());
  EXPECT_EQ(takeErrors(), "301,0,0,unbalanced []");
}

// Each chunk goes into "each"; a failing expression counts as false and
// records nothing.
TEST_F(StringsFilterTest, WhereFilterEvaluatesPerChunkQuietly) {
  EachBeginsWith where("a");
  KrAutoValue<__KrString> text(KrTestString("ant\nboom\nbee\nape"));
  KrAutoValue<__KrString> result;
  ASSERT_TRUE(KrStringsEvalFilterWhere(context, text.get(), &where, false, true, result.out()));
  EXPECT_EQ(KrTestText(result.get()), "ant\nape");
  // Since "boom" counted as false, inverting the filter keeps it along with "bee". An error is
  // thus not the same as leaving the chunk out of both results.
  ASSERT_TRUE(KrStringsEvalFilterWhere(context, text.get(), &where, true, true, result.out()));
  EXPECT_EQ(KrTestText(result.get()), "boom\nbee");
  EXPECT_FALSE(context.hasError());
  EXPECT_EQ(takeErrors(), "");
  // The lock must be back at zero after both runs, even though one chunk failed in the middle of
  // each.
  EXPECT_EQ(KrErrorLock, 0u);
}

// What the array side of filtering asks: keys or elements, each matched as
// a whole.
TEST_F(StringsFilterTest, MatchersTestArrayEntries) {
  KrAutoValue<__KrArray> array;
  ASSERT_TRUE(KrArrayCreateMutable(array.out()));
  struct Entry {
    const char *key;
    __KrValue *value;
  };
  KrAutoValue<__KrString> apple(KrTestString("apple pie"));
  KrAutoValue<__KrNumber> number;
  ASSERT_TRUE(KrNumberCreateWithReal(42, number.out()));
  // The entries only borrow their values; apple and number above hold the references.
  const Entry kEntries[] = {{"Alpha", apple.get()}, {"beta", number.get()}};
  std::vector<KrAutoValue<__KrName>> keys(2);
  for (size_t index = 0; index < 2; ++index) {
    ASSERT_TRUE(KrNameCreateWithNativeChars(kEntries[index].key, uint32_t(strlen(kEntries[index].key)),
                                            keys[index].out()));
    ASSERT_TRUE(KrArrayStoreValue(array.get(), true, keys[index].get(), kEntries[index].value));
  }
  // This key is never stored in the array, to see what the matchers do with an absent element.
  KrAutoValue<__KrName> missing;
  ASSERT_TRUE(KrNameCreateWithNativeChars("gamma", 5, missing.out()));

  KrAutoValue<__KrString> regex(KrTestString("^a"));
  KrRegexMatcher regex_matcher(regex.get(), nullptr, array.get(), kKrStringOptionCompareCaselessNonliteral);
  KrAutoValue<__KrString> error;
  ASSERT_TRUE(regex_matcher.prepare(context, error.out()));
  // The last argument picks what is matched: true the key, false the element stored under it. Key
  // "Alpha" and element "apple pie" both pass "^a" without regard to case; key "beta" does not
  // start with "a".
  EXPECT_TRUE(regex_matcher.matchElement(context, keys[0].get(), true));
  EXPECT_TRUE(regex_matcher.matchElement(context, keys[0].get(), false));
  EXPECT_FALSE(regex_matcher.matchElement(context, keys[1].get(), true));
  EXPECT_FALSE(regex_matcher.matchElement(context, missing.get(), false));

  KrAutoValue<__KrString> wildcard(KrTestString("4?"));
  KrWildcardMatcher wildcard_matcher(wildcard.get(), nullptr, array.get(), kKrStringOptionCompareExact);
  ASSERT_TRUE(wildcard_matcher.prepare(context, error.out()));
  // The element is the number 42, matched by its text "42".
  EXPECT_TRUE(wildcard_matcher.matchElement(context, keys[1].get(), false));
  EXPECT_FALSE(wildcard_matcher.matchElement(context, keys[0].get(), false));

  EachBeginsWith where("a");
  KrWhereMatcher where_matcher(&where, nullptr, array.get(), kKrStringOptionCompareCaselessNonliteral);
  EXPECT_TRUE(where_matcher.matchElement(context, keys[0].get(), false));
  // The caseless option does not reach into the expression, which compares bytes itself, so key
  // "Alpha" fails where element "apple pie" passed.
  EXPECT_FALSE(where_matcher.matchElement(context, keys[0].get(), true));
  EXPECT_FALSE(where_matcher.matchElement(context, missing.get(), false));
  EXPECT_FALSE(context.hasError());
}

TEST_F(StringsFilterTest, RegexMatcherHandsBackTheFailure) {
  KrAutoValue<__KrString> broken(KrTestString("a{2,1}"));
  KrRegexMatcher matcher(broken.get(), nullptr, nullptr, kKrStringOptionCompareExact);
  KrAutoValue<__KrString> error;
  // Preparing needs just the pattern, so the matcher has neither text nor array. The failure comes
  // back as text and must not stay pending, which leaves the caller to choose the error number.
  EXPECT_FALSE(matcher.prepare(context, error.out()));
  EXPECT_EQ(KrTestText(error.get()), "invalid repeat counts in {}");
  EXPECT_FALSE(KrErrorIsPending());
}

TEST(WildcardMatchNativeTest, SetsStarsAndCase) {
  struct Case {
    const char *text;
    const char *pattern;
    bool case_sensitive;
    bool matched;
  };
  // An unclosed set matches nothing, not even the same text. A "]" right after "[" and a "-"
  // before the closing "]" are plain members. Sets compare exactly even when case is ignored, so
  // "B" is not in [a-c]. For "abcabd" against "*ab?", the first "ab" leads to "abc" with text left
  // over, so the star has to take more and try again.
  const Case kCases[] = {
      {"abc", "a*", true, true},        {"abc", "A*", true, false},     {"abc", "A*C", false, true},
      {"abc", "*B*", false, true},      {"", "***", true, true},        {"", "?", true, false},
      {"abc", "[abc", true, false},     {"[abc", "[abc", true, false},  {"b", "[!a-c]", true, false},
      {"B", "[a-c]", false, false},     {"]", "[]a]", true, true},      {"-", "[a-]", true, true},
      {"abcabd", "*ab?", true, true},   {"abab", "*a*b*a*b", true, true}, {"ab", "ab*", true, true},
      {"abx", "ab", true, false},
  };
  for (const Case &c : kCases)
    EXPECT_EQ(KrWildcardMatchNative(c.text, uint32_t(strlen(c.text)), c.pattern, uint32_t(strlen(c.pattern)),
                                    c.case_sensitive),
              c.matched)
        << c.text << " against " << c.pattern;
}

// Whether the pattern has a "[" that python's fnmatch would take literally
// because nothing closes it; there the two syntaxes part.
bool HasUnclosedSet(const std::string &pattern) {
  for (size_t at = 0; at < pattern.size(); ++at) {
    if (pattern[at] != '[') continue;
    size_t end = at + 1;
    if (end < pattern.size() && pattern[end] == '!') ++end;
    // A "]" in first place, after any "!", is a member and not the end: "[]" and "[!]" are
    // unclosed, "[]a]" is closed.
    if (end < pattern.size() && pattern[end] == ']') ++end;
    while (end < pattern.size() && pattern[end] != ']') ++end;
    if (end >= pattern.size()) return true;
    // Goes on after the closing bracket, so a "[" inside a set, as in "[[]", is not taken for a
    // new one.
    at = end;
  }
  return false;
}

TEST(WildcardMatchNativeTest, AgreesWithPythonFnmatch) {
  // The seed is fixed, so each run draws the same cases and a failure can be repeated.
  std::mt19937 random(27);
  auto draw = [&](const char *alphabet, size_t longest) {
    std::string text;
    const size_t length = random() % (longest + 1);
    for (size_t index = 0; index < length; ++index) text += alphabet[random() % strlen(alphabet)];
    return text;
  };
  // The random alphabet has no "-", so ranges are covered by these rows. In "[]-a]" the range runs
  // from "]" (0x5D) to "a" (0x61) and takes in "^" (0x5E).
  std::vector<std::pair<std::string, std::string>> cases = {
      {"b", "[a-c]"}, {"d", "[a-c]"}, {"-", "[a-c-]"}, {"]", "[]-a]"}, {"^", "[]-a]"}, {"x", "[!]a]"},
  };
  while (cases.size() < 3000) {
    // Neither alphabet holds a tab or a line end, which the case file uses as separators.
    std::string pattern = draw("ab*?[]!", 7);
    if (!HasUnclosedSet(pattern)) cases.emplace_back(draw("ab]!", 6), pattern);
  }
  const std::string path = ::testing::TempDir() + "wildcard-cases-" + std::to_string(getpid()) + ".txt";
  {
    // The block closes the stream, so the cases are on disk before python3 opens the file.
    std::ofstream out(path);
    for (const auto &[text, pattern] : cases) out << text << '\t' << pattern << '\n';
  }
  const std::string script = ::testing::TempDir() + "wildcard-cases-" + std::to_string(getpid()) + ".py";
  {
    std::ofstream out(script);
    // Only the line end is stripped: stripping all white space would eat the tab before an empty
    // pattern and break the split. fnmatchcase does not fold case on any platform, in line with
    // the case-sensitive call below.
    out << "import fnmatch, sys\n"
           "for line in open(sys.argv[1]):\n"
           "    text, pattern = line.rstrip('\\n').split('\\t')\n"
           "    print(1 if fnmatch.fnmatchcase(text, pattern) else 0)\n";
  }
  FILE *output = popen(("python3 " + script + " " + path).c_str(), "r");
  ASSERT_NE(output, nullptr);
  char line[16];
  size_t index = 0;
  // Answers are paired with cases by position, one line each, and the index check keeps extra
  // output from running past the cases.
  while (std::fgets(line, sizeof line, output) != nullptr && index < cases.size()) {
    const auto &[text, pattern] = cases[index++];
    EXPECT_EQ(KrWildcardMatchNative(text.data(), uint32_t(text.size()), pattern.data(), uint32_t(pattern.size()),
                                    true),
              line[0] == '1')
        << "'" << text << "' against '" << pattern << "'";
  }
  pclose(output);
  // popen can succeed even when the shell finds no python3; without this count, missing answers
  // would pass as agreement.
  EXPECT_EQ(index, cases.size());
}

}  // namespace
