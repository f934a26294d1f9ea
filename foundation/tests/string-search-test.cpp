// String search: first and last indexes, containment, finding and counting
// of substrings and characters under the four comparison options, over
// native and UTF-16 storage, checked against std::u16string's searches.
#include <unicode/uchar.h>

#include <string>
#include <vector>

#include "foundation/string-private.h"
#include "foundation/tests/foundation-fixture.h"
#include "foundation/tests/string-units.h"

namespace {

// Runs each search over a text and needle held in several storage forms and compares the answer
// with a table, with std::u16string, or with a sibling call. Two helpers turn the success flag and
// out index into one int, so a miss compares as -1. The tables fix the meaning of single results.
// The two generated tests then look for disagreements over many short texts. Indexes and lengths
// are counted in UTF-16 units throughout, so a surrogate pair takes two.
class StringSearchTest : public KrFoundationTest {};

// Serves both as a range length and as the upper bound of a backward search. It exceeds the length
// of every text here, so its uses rely on the searches cutting it down to the string's end.
constexpr uint32_t kAll = 0xFFFFFFFFu;

// The index starts uninitialised and is read only after a successful call, so a miss never depends
// on what the search left in it.
int FirstIndex(__KrString *string, __KrString *needle, KrStringOptions options) {
  uint32_t index;
  return KrStringFirstIndexOf(string, needle, 0, options, index) ? static_cast<int>(index) : -1;
}

// The bound lies past the end of the text, so a match that ends on the last unit still counts.
int LastIndex(__KrString *string, __KrString *needle, KrStringOptions options) {
  uint32_t index;
  return KrStringLastIndexOf(string, needle, kAll, options, index) ? static_cast<int>(index) : -1;
}

TEST_F(StringSearchTest, NeedlesUnderEachOption) {
  struct Case {
    std::u16string text;
    std::u16string needle;
    // Indexed by the options: exact, non-literal, caseless, both.
    int first[4];
    // Start of the rightmost match, even one that overlaps an earlier match: "aa" in "aaa" is last
    // found at 1, although the count there is 1.
    int last[4];
    // Matches are counted from the left without overlap: "aa" fits "aaaa" at 0, 1 and 2, but the
    // count is 2.
    uint32_t count[4];
  };
  // The caseless match starts at 1. At 0 the first 69 units agree and only the last differs, since
  // text unit 69 is still 'a' where the needle has 'z', so the search must give up a long partial
  // match and resume one unit on.
  const std::u16string long_text = std::u16string(70, u'a') + u"Z";
  const std::u16string long_needle = std::u16string(69, u'A') + u"z";
  const Case kCases[] = {
      {u"abcb", u"B", {-1, -1, 1, 1}, {-1, -1, 3, 3}, {0, 0, 2, 2}},
      {u"abcabc", u"abc", {0, 0, 0, 0}, {3, 3, 3, 3}, {2, 2, 2, 2}},
      {u"abc", u"abc", {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}},
      {u"aaaa", u"aa", {0, 0, 0, 0}, {2, 2, 2, 2}, {2, 2, 2, 2}},
      {u"aaa", u"aa", {0, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}},
      {u"abc", u"", {-1, -1, -1, -1}, {-1, -1, -1, -1}, {0, 0, 0, 0}},
      {u"", u"a", {-1, -1, -1, -1}, {-1, -1, -1, -1}, {0, 0, 0, 0}},
      {u"abc", u"abcd", {-1, -1, -1, -1}, {-1, -1, -1, -1}, {0, 0, 0, 0}},
      {u"haystackneedle", u"NEEDLE", {-1, -1, 8, 8}, {-1, -1, 8, 8}, {0, 0, 1, 1}},
      {u"\u00C0B\u00C7 \u00E0b\u00E7", u"\u00E0B\u00E7", {-1, -1, 0, 0}, {-1, -1, 4, 4}, {0, 0, 2, 2}},
      {u"x\u0160y\u0161", u"\u0161", {3, 3, 1, 1}, {3, 3, 3, 3}, {1, 1, 2, 2}},
      {u"xyz\u00E9", u"e\u0301", {-1, 3, -1, 3}, {-1, 3, -1, 3}, {0, 1, 0, 1}},
      {u"xe\u0301y", u"\u00C9", {-1, -1, -1, 1}, {-1, -1, -1, 1}, {0, 0, 0, 1}},
      {u"xe\u0301y", u"e", {1, -1, 1, -1}, {1, -1, 1, -1}, {1, 0, 1, 0}},
      {u"xe\u0301ye\u0301", u"\u00E9", {-1, 1, -1, 1}, {-1, 4, -1, 4}, {0, 2, 0, 2}},
      {u"Stra\u00DFe", u"SS", {-1, -1, -1, -1}, {-1, -1, -1, -1}, {0, 0, 0, 0}},
      {u"STRASSE", u"\u00DF", {-1, -1, -1, -1}, {-1, -1, -1, -1}, {0, 0, 0, 0}},
      {u"stra\u1E9Ee", u"\u00DF", {-1, -1, 4, 4}, {-1, -1, 4, 4}, {0, 0, 1, 1}},
      {u"ab\U0001F600c\U0001F600", u"\U0001F600", {2, 2, 2, 2}, {5, 5, 5, 5}, {2, 2, 2, 2}},
      {u"\U0001F600", u"\xDE00", {-1, -1, -1, -1}, {-1, -1, -1, -1}, {0, 0, 0, 0}},
      {long_text, long_needle, {-1, -1, 1, 1}, {-1, -1, 1, 1}, {0, 0, 1, 1}},
  };
  // Each row runs under all four options, and within each option on the storage pairings that the
  // helper supplies.
  for (const Case &test : kCases)
    for (uint32_t options = 0; options < 4; ++options)
      KrTestForEachStorage(test.text, test.needle, [&](__KrString *text, __KrString *needle, int pair) {
        // The cast ties the enum's values 0 to 3 to the column order of the tables, so renumbering
        // the options would make rows check the wrong column.
        KrStringOptions option = static_cast<KrStringOptions>(options);
        SCOPED_TRACE(testing::Message() << "case " << &test - kCases << " options " << options << " storage "
                                        << pair);
        EXPECT_EQ(FirstIndex(text, needle, option), test.first[options]);
        EXPECT_EQ(LastIndex(text, needle, option), test.last[options]);
        EXPECT_EQ(KrStringCount(text, {0, kAll}, needle, option), test.count[options]);
        // Containment has no column of its own: it must hold exactly when the first index is not
        // -1.
        EXPECT_EQ(KrStringContains(text, needle, option), test.first[options] >= 0);
        KrRange range;
        // A find over the whole string must start where the first-index search does. The length of
        // the match is left to the next test.
        bool found = KrStringFind(text, {0, kAll}, needle, option, range);
        EXPECT_EQ(found ? static_cast<int>(range.offset) : -1, test.first[options]);
      });
}

TEST_F(StringSearchTest, MatchesCoverTheUnitsOfTheString) {
  struct Case {
    std::u16string text;
    // May run past the end of the text, in which case it is cut short: {2, 10} over five units
    // searches units 2 to 4.
    KrRange range;
    std::u16string needle;
    KrStringOptions options;
    bool found;
    // The offset counts from the start of the string even when the range starts later, so {2, 10}
    // reports 3 and not 1. Rows that expect no match leave it empty, and it is not compared.
    KrRange match;
  };
  // A match must lie wholly inside the range: {1, 3} covers "bca", so the "ab" that starts at 3 is
  // cut off and not found. A range that starts beyond the end, as {9, 3} does, finds nothing and
  // is no error.
  const Case kCases[] = {
      {u"abcab", {2, 10}, u"ab", kKrStringOptionCompareExact, true, {3, 2}},
      {u"abcab", {1, 3}, u"ab", kKrStringOptionCompareExact, false, {}},
      {u"abcab", {9, 3}, u"ab", kKrStringOptionCompareExact, false, {}},
      {u"xe\u0301y", {0, kAll}, u"\u00E9", kKrStringOptionCompareNonliteral, true, {1, 2}},
      {u"xe\u0301y", {0, kAll}, u"\u00E9y", kKrStringOptionCompareNonliteral, true, {1, 3}},
      {u"x\u00E9y", {0, kAll}, u"E\u0301", kKrStringOptionCompareCaselessNonliteral, true, {1, 1}},
      {u"xAb\U0001F600", {1, kAll}, u"ab\U0001F600", kKrStringOptionCompareCaseless, true, {1, 4}},
      {u"\u00C0B\u00C7", {1, kAll}, u"b\u00E7", kKrStringOptionCompareCaseless, true, {1, 2}},
      // One unit below 'A' is found exactly, as a separator.
      {u"a.\u0301b", {0, kAll}, u".", kKrStringOptionCompareCaselessNonliteral, true, {1, 1}},
  };
  for (const Case &test : kCases)
    KrTestForEachStorage(test.text, test.needle, [&](__KrString *text, __KrString *needle, int pair) {
      // No row expects 99, so a search that reports success without writing its result fails the
      // checks below.
      KrRange match = {99, 99};
      EXPECT_EQ(KrStringFind(text, test.range, needle, test.options, match), test.found)
          << &test - kCases << " storage " << pair;
      // Nothing is required of the out range after a miss.
      if (test.found) {
        EXPECT_EQ(match.offset, test.match.offset) << &test - kCases << " storage " << pair;
        EXPECT_EQ(match.length, test.match.length) << &test - kCases << " storage " << pair;
      }
      // The containment test and the first-index search over the same range must give the same
      // verdict as the find.
      EXPECT_EQ(KrStringSubstringContains(text, test.range, needle, test.options), test.found);
      uint32_t index = 99;
      EXPECT_EQ(KrStringFirstIndexOfStringInRange(text, needle, test.range, test.options, index), test.found);
      if (test.found) {
        // The index too is relative to the whole string, not to the range.
        EXPECT_EQ(index, test.match.offset);
      }
    });
}

// "abc" lies at 0 and 3 of the six units, so each bound shows whether a match that touches it
// still counts.
TEST_F(StringSearchTest, BoundsOfTheFirstAndLastSearches) {
  KrTestForEachStorage(u"abcabc", u"abc", [&](__KrString *text, __KrString *needle, int pair) {
    uint32_t index = 99;
    // The bound of a backward search limits where a match may end, not where it may start. With 6
    // the match over units 3 to 5 fits. With 5 it would end one unit too late, so the match at 0
    // is found. With 2 no three units fit.
    EXPECT_TRUE(KrStringLastIndexOf(text, needle, 6, kKrStringOptionCompareExact, index)) << pair;
    EXPECT_EQ(index, 3u);
    EXPECT_TRUE(KrStringLastIndexOf(text, needle, 5, kKrStringOptionCompareExact, index)) << pair;
    EXPECT_EQ(index, 0u);
    EXPECT_FALSE(KrStringLastIndexOf(text, needle, 2, kKrStringOptionCompareExact, index)) << pair;
    // The start of a forward search is inclusive. From 1 the match at 0 is already passed and 3 is
    // found. From 4 only "bc" remains, and a start beyond the end is a plain miss.
    EXPECT_TRUE(KrStringFirstIndexOf(text, needle, 1, kKrStringOptionCompareExact, index)) << pair;
    EXPECT_EQ(index, 3u);
    EXPECT_FALSE(KrStringFirstIndexOf(text, needle, 4, kKrStringOptionCompareExact, index)) << pair;
    EXPECT_FALSE(KrStringFirstIndexOf(text, needle, 100, kKrStringOptionCompareExact, index)) << pair;
    // {1, 100} is cut to units 1 to 5 and holds the second match whole. {1, 4} stops before unit
    // 5, the last unit of that match, and the first match starts before the range.
    EXPECT_TRUE(KrStringLastIndexOfStringInRange(text, needle, {1, 100}, kKrStringOptionCompareExact, index));
    EXPECT_EQ(index, 3u);
    EXPECT_FALSE(KrStringLastIndexOfStringInRange(text, needle, {1, 4}, kKrStringOptionCompareExact, index));
    // The match at 0 starts before the range, so only the one at 3 is counted.
    EXPECT_EQ(KrStringCount(text, {1, 100}, needle, kKrStringOptionCompareExact), 1u);
  });
  KrAutoValue<__KrString> text(KrTestStoredString(u"abc", false));
  uint32_t index;
  // A null needle is accepted and behaves like one that does not occur: no index, and a count of
  // 0.
  EXPECT_FALSE(KrStringFirstIndexOf(*text, nullptr, 0, kKrStringOptionCompareExact, index));
  EXPECT_EQ(KrStringCount(*text, {0, kAll}, nullptr, kKrStringOptionCompareExact), 0u);
}

TEST_F(StringSearchTest, Characters) {
  struct Case {
    std::u16string text;
    // Given as a whole codepoint, so one beyond U+FFFF is sought as a surrogate pair.
    uint32_t codepoint;
    KrStringOptions options;
    int first;
    int last;
    uint32_t count;
  };
  // Positions count units: in "a\U0001F600b\U0001F600" the second emoji is at 1 + 2 + 1 = 4. A
  // value above U+10FFFF matches nothing. Non-literally U+00E9 is found both decomposed at 0 and
  // composed at 2, while a bare 'e' is found in neither. Caseless search works from either case,
  // so 'A' and 'a' give the same result in "xaA".
  const Case kCases[] = {
      {u"a\u20ACb\u20AC", 0x20AC, kKrStringOptionCompareExact, 1, 3, 2},
      {u"abc", 0x3B1, kKrStringOptionCompareExact, -1, -1, 0},
      {u"abc", 0x80, kKrStringOptionCompareExact, -1, -1, 0},
      {u"a\u03B1b", 0x3B1, kKrStringOptionCompareExact, 1, 1, 1},
      {u"a\U0001F600b\U0001F600", 0x1F600, kKrStringOptionCompareExact, 1, 4, 2},
      {u"a\U0001F600", 0x11FFFF, kKrStringOptionCompareExact, -1, -1, 0},
      {u"xaA", 'A', kKrStringOptionCompareExact, 2, 2, 1},
      {u"xaA", 'A', kKrStringOptionCompareCaseless, 1, 2, 2},
      {u"xaA", 'a', kKrStringOptionCompareCaselessNonliteral, 1, 2, 2},
      {u"Aa\u00C0\u00E0", 0xC0, kKrStringOptionCompareCaseless, 2, 3, 2},
      {u"\u00DF\u03B1", 0x1E9E, kKrStringOptionCompareCaseless, 0, 0, 1},
      {u"e\u0301\u00E9", 0xE9, kKrStringOptionCompareExact, 2, 2, 1},
      {u"e\u0301\u00E9", 0xE9, kKrStringOptionCompareNonliteral, 0, 2, 2},
      {u"e\u0301\u00E9", 'e', kKrStringOptionCompareNonliteral, -1, -1, 0},
      {u"1+1", '+', kKrStringOptionCompareCaseless, 1, 1, 1},
  };
  // There is no needle string here, so only the storage of the text varies.
  for (const Case &test : kCases)
    for (bool wide : {false, true}) {
      KrAutoValue<__KrString> text(KrTestStoredString(test.text, wide));
      SCOPED_TRACE(testing::Message() << "case " << &test - kCases << " wide " << wide);
      // Shared by both searches and read only when the one just made succeeded.
      uint32_t index;
      bool found = KrStringFirstIndexOfChar(*text, test.codepoint, 0, test.options, index);
      EXPECT_EQ(found ? static_cast<int>(index) : -1, test.first);
      found = KrStringLastIndexOfChar(*text, test.codepoint, kAll, test.options, index);
      EXPECT_EQ(found ? static_cast<int>(index) : -1, test.last);
      EXPECT_EQ(KrStringCountChar(*text, {0, kAll}, test.codepoint, test.options), test.count);
    }
}

TEST_F(StringSearchTest, CharacterRanges) {
  for (bool wide : {false, true}) {
    KrAutoValue<__KrString> text(KrTestStoredString(u"abcabc", wide));
    uint32_t index = 99;
    EXPECT_TRUE(KrStringFirstIndexOfChar(*text, 'a', 1, kKrStringOptionCompareExact, index));
    EXPECT_EQ(index, 3u);
    // A start equal to the length and one far beyond it are both misses, not errors.
    EXPECT_FALSE(KrStringFirstIndexOfChar(*text, 'a', 6, kKrStringOptionCompareExact, index));
    EXPECT_FALSE(KrStringFirstIndexOfChar(*text, 'a', 60, kKrStringOptionCompareExact, index));
    // The range is cut to the second "abc", and the index 5 still counts from the start of the
    // string.
    EXPECT_TRUE(KrStringFirstIndexOfCharInRange(*text, 'C', {3, 100}, kKrStringOptionCompareCaseless, index));
    EXPECT_EQ(index, 5u);
    // The two units from 3 are "ab"; the 'c' at 5 lies just outside.
    EXPECT_FALSE(KrStringFirstIndexOfCharInRange(*text, 'c', {3, 2}, kKrStringOptionCompareExact, index));
    // The backward bound is exclusive: with 4 the 'b' at 4 is out of reach and the one at 1 is
    // found, while with 5 the 'b' at 4 is included.
    EXPECT_TRUE(KrStringLastIndexOfChar(*text, 'b', 4, kKrStringOptionCompareExact, index));
    EXPECT_EQ(index, 1u);
    EXPECT_TRUE(KrStringLastIndexOfChar(*text, 'B', 5, kKrStringOptionCompareCaseless, index));
    EXPECT_EQ(index, 4u);
    // A bound of 0 leaves no units to search, even though unit 0 is an 'a'.
    EXPECT_FALSE(KrStringLastIndexOfChar(*text, 'a', 0, kKrStringOptionCompareExact, index));
    // From unit 2 the text reads "cabc", which has a single 'a'.
    EXPECT_EQ(KrStringCountChar(*text, {2, 100}, 'a', kKrStringOptionCompareExact), 1u);
  }
}

// Every search over texts of a small alphabet agrees with std::u16string's
// searches of the texts as ICU folds them.
TEST_F(StringSearchTest, AgreesWithTheStandardLibrary) {
  // Two letters come in both cases, one of them outside ASCII, so exact and caseless searches give
  // different answers. 'b' has no partner and stays a plain mismatch.
  const char16_t kAlphabet[] = {u'a', u'A', u'b', 0xE9, 0xC9};
  // Spells the code in base 5, lowest digit first, so each code below 5^length gives a different
  // text. Code 7 at length 2 has the digits 2 and 1 and gives "bA".
  auto text_of = [&](uint32_t code, uint32_t length) {
    std::u16string text;
    for (uint32_t i = 0; i < length; ++i, code /= 5) text += kAlphabet[code % 5];
    return text;
  };
  // Folds unit by unit, which keeps the length, so an index into the folded text is also an index
  // into the original. This holds because each letter of the alphabet is a single unit and folds
  // to a single unit.
  auto fold = [](std::u16string text) {
    for (char16_t &unit : text) unit = static_cast<char16_t>(u_foldCase(unit, U_FOLD_CASE_DEFAULT));
    return text;
  };
  // The inner loop multiplies this by 5 for each length, giving 5, 25, 125, 625 and 3125 texts.
  // Steps of 7 sample them, and because 7 shares no factor with 5 the lowest letter keeps
  // changing.
  uint32_t texts = 1;
  for (uint32_t length = 1; length <= 5; ++length)
    for (uint32_t code = 0, end = texts *= 5; code < end; code += 7) {
      std::u16string text = text_of(code, length);
      for (uint32_t needle_code = 0; needle_code < 25; needle_code += 3) {
        // Odd codes give needles of two units and even codes needles of one, so a needle is never
        // empty.
        std::u16string needle = text_of(needle_code, 1 + needle_code % 2);
        for (KrStringOptions options : {kKrStringOptionCompareExact, kKrStringOptionCompareCaseless}) {
          // Only the expected side is folded here. The strings under test keep their case and
          // leave the folding to the search.
          std::u16string haystack = options == kKrStringOptionCompareExact ? text : fold(text);
          std::u16string pattern = options == kKrStringOptionCompareExact ? needle : fold(needle);
          size_t first = haystack.find(pattern);
          // Takes the rightmost match even if it overlaps another, as the last-index search must.
          size_t last = haystack.rfind(pattern);
          uint32_t count = 0;
          // Stepping on by the whole pattern counts matches that do not overlap. The step is at
          // least 1, so the loop ends.
          for (size_t at = haystack.find(pattern); at != std::u16string::npos;
               at = haystack.find(pattern, at + pattern.size()))
            ++count;
          KrTestForEachStorage(text, needle, [&](__KrString *x, __KrString *y, int pair) {
            SCOPED_TRACE(testing::Message() << "text " << code << "/" << length << " needle " << needle_code
                                            << " options " << options << " storage " << pair);
            EXPECT_EQ(FirstIndex(x, y, options), first == std::u16string::npos ? -1 : static_cast<int>(first));
            EXPECT_EQ(LastIndex(x, y, options), last == std::u16string::npos ? -1 : static_cast<int>(last));
            EXPECT_EQ(KrStringCount(x, {0, kAll}, y, options), count);
          });
        }
      }
    }
}

// Over texts of letters and combining marks, every match that a search
// reports is a substring equal to the needle, and searches agree with the
// prefix and suffix tests.
TEST_F(StringSearchTest, MatchesAreEqualSubstrings) {
  // Holds composed and decomposed forms of one letter in both cases, the pair U+00DF and U+1E9E,
  // and a second mark. U+0301 and U+0323 after the same letter are canonically equivalent in
  // either order, so matches may need marks reordered.
  const std::u16string kPieces[] = {u"e", u"\u0301", u"\u00E9", u"E", u"\u00C9", u"\u00DF", u"\u1E9E", u"\u0323"};
  std::vector<std::u16string> texts = {u""};
  // Each pass extends the texts of the previous pass by each piece, so the list grows through 1,
  // 9, 73 and 585 to 4681 texts of up to four pieces. The end is fixed before the appends, or the
  // inner loop would run on into the texts it adds.
  for (size_t end = 0, start = 0; texts.size() < 600; start = end) {
    end = texts.size();
    for (size_t i = start; i < end; ++i)
      for (const std::u16string &piece : kPieces) texts.push_back(texts[i] + piece);
  }
  const KrStringOptions kOptions[] = {kKrStringOptionCompareExact, kKrStringOptionCompareNonliteral,
                                      kKrStringOptionCompareCaseless, kKrStringOptionCompareCaselessNonliteral};
  // Texts are sampled from the whole list, the empty one included. Needles come from indexes 1 to
  // 72, which hold the texts of one or two pieces, so the empty needle is left out.
  for (size_t t = 0; t < texts.size(); t += 7)
    for (size_t n = 1; n < 73; n += 3) {
      KrAutoValue<__KrString> text;
      KrAutoValue<__KrString> needle;
      ASSERT_TRUE(KrStringCreateUnicodeWithChars(texts[t].data(), static_cast<uint32_t>(texts[t].size()), text.out()));
      ASSERT_TRUE(
          KrStringCreateUnicodeWithChars(texts[n].data(), static_cast<uint32_t>(texts[n].size()), needle.out()));
      for (KrStringOptions options : kOptions) {
        SCOPED_TRACE(testing::Message() << "text " << t << " needle " << n << " options " << options);
        KrRange match;
        bool found = KrStringFind(*text, {0, kAll}, *needle, options, match);
        // Containment and a count above zero are two more ways to ask whether there is a match,
        // and both must agree with the find.
        EXPECT_EQ(KrStringContains(*text, *needle, options), found);
        EXPECT_EQ(KrStringCount(*text, {0, kAll}, *needle, options) > 0, found);
        if (found) {
          // Compares exactly the reported units with the needle, so a match with a wrong length
          // fails even if its offset is right.
          EXPECT_TRUE(KrStringSubstringIsEqualTo(*text, match, *needle, options));
        }
        uint32_t matched;
        // The find reports the leftmost match, so the text begins with the needle exactly when
        // that match is at 0. The two must then also agree on how many units of the text it
        // covers.
        bool begins = KrStringBeginsWith(*text, *needle, options, &matched);
        EXPECT_EQ(begins, found && match.offset == 0);
        if (begins) {
          EXPECT_EQ(matched, match.length);
        }
        uint32_t last;
        bool ends = KrStringEndsWith(*text, *needle, options, &matched);
        if (ends) {
          // A suffix match is the rightmost there can be, so the last index must be the text's
          // length less the units matched: a suffix of 2 units in a text of 4 starts at 2.
          ASSERT_TRUE(KrStringLastIndexOf(*text, *needle, kAll, options, last));
          EXPECT_EQ(last, texts[t].size() - matched);
        }
        // A last match implies a first one, at the same place or before it.
        if (KrStringLastIndexOf(*text, *needle, kAll, options, last)) {
          EXPECT_TRUE(found);
          EXPECT_GE(last, match.offset);
        }
        // Equality and ordering must not diverge: two strings are equal under an option exactly
        // when they compare as 0 under it.
        EXPECT_EQ(KrStringIsEqualTo(*text, *needle, options), KrStringCompareTo(*text, *needle, options) == 0);
      }
    }
}

TEST_F(StringSearchTest, AnIndirectStringAnswersForItsTarget) {
  KrAutoValue<__KrString> string;
  ASSERT_TRUE(KrStringCreateMutable(0, string.out()));
  // The length is given in units. U+03B1 is the fourth of the seven, which puts the second "abc"
  // at 4.
  ASSERT_TRUE(KrStringAppendChars(*string, u"abc\u03B1abc", 7));
  KrAutoValue<__KrString> copy;
  ASSERT_TRUE(KrStringCopy(*string, copy.out()));
  KrAutoValue<__KrString> needle(KrTestString("ABC"));
  // The mutable string and the copy made from it must give the same answers.
  for (__KrString *text : {*string, *copy}) {
    uint32_t index = 99;
    EXPECT_TRUE(KrStringLastIndexOf(text, *needle, kAll, kKrStringOptionCompareCaseless, index));
    EXPECT_EQ(index, 4u);
    EXPECT_EQ(KrStringCount(text, {0, kAll}, *needle, kKrStringOptionCompareCaseless), 2u);
    EXPECT_TRUE(KrStringFirstIndexOfChar(text, 0x3B1, 0, kKrStringOptionCompareExact, index));
    EXPECT_EQ(index, 3u);
  }
}

TEST_F(StringSearchTest, TheNthMatchAndTheLastOfAllMatches) {
  KrTestForEachStorage(u"a, b, c", u", ", [&](__KrString *text, __KrString *separator, int pair) {
    KrRange match = {99, 99};
    // Matches are numbered from 1. The separators lie at 1 and 4, so the second is at 4, a third
    // does not exist, and 0 names no match.
    EXPECT_TRUE(KrStringFindNth(text, {0, kAll}, separator, 2, kKrStringOptionCompareExact, match)) << pair;
    EXPECT_EQ(match.offset, 4u);
    EXPECT_EQ(match.length, 2u);
    EXPECT_FALSE(KrStringFindNth(text, {0, kAll}, separator, 3, kKrStringOptionCompareExact, match)) << pair;
    EXPECT_FALSE(KrStringFindNth(text, {0, kAll}, separator, 0, kKrStringOptionCompareExact, match)) << pair;
    KrRange last = {99, 99};
    // Besides the count, the call hands back the range of the last match it counted.
    EXPECT_EQ(KrStringCountInRange(text, {0, kAll}, separator, kKrStringOptionCompareExact, last), 2u);
    EXPECT_EQ(last.offset, 4u);
    // The range covers "a, ", so the separator that ends exactly at the range's end still counts,
    // and the out range is overwritten with that match.
    EXPECT_EQ(KrStringCountInRange(text, {0, 3}, separator, kKrStringOptionCompareExact, last), 1u);
    EXPECT_EQ(last.offset, 1u);
  });
}

// A pattern must account for the whole range, not just part of it, so "ab*" needs its star to
// match "abc".
TEST_F(StringSearchTest, WildcardPatterns) {
  struct Case {
    std::u16string text;
    std::u16string pattern;
    KrStringOptions options;
    bool matches;
  };
  // A star takes any run, even an empty one, and '?' takes one whole character: a surrogate pair,
  // or non-literally a letter with its accent. In a set '!' negates, a ']' placed first and a '-'
  // placed last stand for themselves, and a set left open matches nothing. "m*iss*pi?" fails on
  // "mississippi" because nothing follows the last "pi" for '?' to take.
  const Case kCases[] = {
      {u"abc", u"a*c", kKrStringOptionCompareExact, true},
      {u"ac", u"a*c", kKrStringOptionCompareExact, true},
      {u"abd", u"a*c", kKrStringOptionCompareExact, false},
      {u"abc", u"a?c", kKrStringOptionCompareExact, true},
      {u"ac", u"a?c", kKrStringOptionCompareExact, false},
      {u"bx", u"[a-c]x", kKrStringOptionCompareExact, true},
      {u"dx", u"[a-c]x", kKrStringOptionCompareExact, false},
      {u"bx", u"[!a-c]x", kKrStringOptionCompareExact, false},
      {u"dx", u"[!a-c]x", kKrStringOptionCompareExact, true},
      {u"]x", u"[]]x", kKrStringOptionCompareExact, true},
      {u"-", u"[a-]", kKrStringOptionCompareExact, true},
      {u"a", u"[abc", kKrStringOptionCompareExact, false},
      {u"abc", u"ab*", kKrStringOptionCompareExact, true},
      {u"ab", u"ab*", kKrStringOptionCompareExact, true},
      {u"ab", u"ab**", kKrStringOptionCompareExact, true},
      {u"", u"*", kKrStringOptionCompareExact, true},
      {u"", u"", kKrStringOptionCompareExact, true},
      {u"a", u"", kKrStringOptionCompareExact, false},
      {u"", u"?", kKrStringOptionCompareExact, false},
      {u"mississippi", u"*sip*", kKrStringOptionCompareExact, true},
      {u"mississippi", u"m*iss*ppi", kKrStringOptionCompareExact, true},
      {u"mississippi", u"m*iss*pi?", kKrStringOptionCompareExact, false},
      {u"ABC", u"a*c", kKrStringOptionCompareExact, false},
      {u"ABC", u"a*c", kKrStringOptionCompareCaseless, true},
      {u"\u00C0B", u"[\u00E0]?", kKrStringOptionCompareCaseless, true},
      {u"\U0001F600!", u"?!", kKrStringOptionCompareExact, true},
      {u"e\u0301tude", u"\u00E9*", kKrStringOptionCompareNonliteral, true},
      {u"e\u0301tude", u"\u00E9*", kKrStringOptionCompareExact, false},
      {u"e\u0301tude", u"?tude", kKrStringOptionCompareNonliteral, true},
      {u"E\u0301TUDE", u"\u00E9t*", kKrStringOptionCompareCaselessNonliteral, true},
  };
  for (const Case &test : kCases)
    KrTestForEachStorage(test.text, test.pattern, [&](__KrString *text, __KrString *pattern, int pair) {
      EXPECT_EQ(KrStringWildcardMatch(text, {0, kAll}, pattern, test.options), test.matches)
          << &test - kCases << " storage " << pair;
    });
  KrAutoValue<__KrString> text(KrTestString("xxabc"));
  KrAutoValue<__KrString> pattern(KrTestString("a*"));
  // The pattern is anchored to the range, not the string: from unit 2 the text is "abc" and fits
  // "a*", while from 0 it starts with 'x' and does not.
  EXPECT_TRUE(KrStringWildcardMatch(*text, {2, 100}, *pattern, kKrStringOptionCompareExact));
  EXPECT_FALSE(KrStringWildcardMatch(*text, {0, 100}, *pattern, kKrStringOptionCompareExact));
}

// Many stars against a long text that almost matches must not backtrack
// through every way of splitting it.
TEST_F(StringSearchTest, WildcardStarsDoNotBacktrackWithoutBound) {
  // The text has no 'b', so the pattern can only fail, but each "*a" before it can be placed in
  // thousands of ways. A matcher that retried every combination would not finish in practical
  // time, which is how a regression would show.
  KrAutoValue<__KrString> text(KrTestStoredString(std::u16string(20000, u'a'), false));
  KrAutoValue<__KrString> pattern(KrTestString("*a*a*a*a*a*a*a*a*a*a*b"));
  EXPECT_FALSE(KrStringWildcardMatch(*text, {0, kAll}, *pattern, kKrStringOptionCompareExact));
}

}  // namespace
