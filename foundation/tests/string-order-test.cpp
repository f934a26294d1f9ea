// String ordering, substring equality, prefixes and suffixes under the four
// comparison options, over native and UTF-16 storage; orders are checked
// against the standard library's string order of ICU's folded or NFC text.
#include <unicode/uchar.h>

#include <string>
#include <vector>

#include "foundation/string-private.h"
#include "foundation/tests/foundation-fixture.h"
#include "foundation/tests/string-units.h"
#include "foundation/tests/icu-reference.h"

namespace {

// Runs pairs of texts through comparison, equality, hashing and affix functions and demands that
// their answers fit together. Two of the tests compute the expected answer with Reference, which
// builds on Fold and ICU normalisation; the others carry hand-written answers in tables. Where
// both operands' storage matters, a lambda holding the checks goes to KrTestForEachStorage, which
// hands it the strings and a number that failure messages print. The fixture adds nothing to its
// base, and the tests share only the constant option list and the small helpers ahead of them.
class StringOrderTest : public KrFoundationTest {};

const KrStringOptions kOptions[] = {kKrStringOptionCompareExact, kKrStringOptionCompareNonliteral,
                                    kKrStringOptionCompareCaseless, kKrStringOptionCompareCaselessNonliteral};

// Reduces a difference to -1, 0 or 1. The standard library's compare promises only the sign of its
// result, so both sides must pass through here before they can be tested for equality.
int Sign(int64_t value) { return (value > 0) - (value < 0); }

std::u16string Fold(const std::u16string &text) {
  std::u16string folded;
  // Simple folding maps one code point to one code point, so the result has as many units as the
  // input. Surrogates have no folding, which means characters stored as pairs come through
  // unchanged.
  for (char16_t unit : text) folded += static_cast<char16_t>(u_foldCase(unit, U_FOLD_CASE_DEFAULT));
  return folded;
}

// The text's comparable form by ICU; ß and ẞ aside, folding keeps lengths.
std::u16string Reference(const std::u16string &text, KrStringOptions options) {
  // Folding has to come before composition: E followed by U+0301 becomes e followed by U+0301, and
  // only then composes to U+00E9. The options are tested as bits, so the combined caseless and
  // nonliteral option takes both steps.
  std::u16string result = (options & kKrStringOptionCompareCaseless) != 0 ? Fold(text) : text;
  return (options & kKrStringOptionCompareNonliteral) != 0 ? KrTestIcuNfc(result) : result;
}

// Each text is paired with every text, itself included, so both argument orders and the equal case
// are covered. The expected order is by UTF-16 unit, which is usable here because the table holds
// no surrogates; the next test shows where unit order and the library's order part.
TEST_F(StringOrderTest, OrderFollowsTheComparableTextsUnitOrder) {
  const std::u16string kTexts[] = {
      u"",      u"a",      u"B",       u"ab",          u"abc",     u"ABD",      u"\u00C0b",
      u"\u00E0B", u"\u20AC", u"\u00A0", u"\u0160",      u"\u0161x", u"e\u0301",   u"\u00E9",
      u"\u03B1", u"\u0391", u"\u00B5",  u"\u00DF",      u"\u1E9E", u"z",         u"\u00FF",
      u"\u0178", u"q\u0307\u0323", u"q\u0323\u0307", u"\u212B", u"\u00C5",
  };
  for (const std::u16string &a : kTexts)
    for (const std::u16string &b : kTexts)
      for (KrStringOptions options : kOptions) {
        // Native text is always in NFC, so normalising it changes nothing.
        int expected = Sign(Reference(a, options).compare(Reference(b, options)));
        KrTestForEachStorage(a, b, [&](__KrString *x, __KrString *y, int pair) {
          int order = Sign(KrStringCompareTo(x, y, options));
          // The subtraction of addresses gives the indexes of the two texts in the table, which
          // are easier to find than printed accents.
          EXPECT_EQ(order, expected) << "case " << &a - kTexts << "/" << &b - kTexts << " options " << options
                                      << " storage " << pair;
          // Equality has its own entry point, so it is held to the same answer as a comparison
          // that returns zero.
          EXPECT_EQ(order == 0, KrStringIsEqualTo(x, y, options));
        });
      }
}

TEST_F(StringOrderTest, CodePointsAboveTheBasicPlaneOrderAfterIt) {
  KrAutoValue<__KrString> emoji(KrTestStoredString(u"\U0001F600", false));
  KrAutoValue<__KrString> last(KrTestStoredString(u"\uFFFD", false));
  // These two lines prove the premise. By units the emoji sorts first, since its lead surrogate
  // 0xD83D is below 0xFFFD; by code points it sorts last, since 0x1F600 is above 0xFFFD. The
  // library must give the second order under all four options.
  EXPECT_LT(std::u16string(u"\U0001F600").compare(u"\uFFFD"), 0);
  EXPECT_GT(std::u32string(U"\U0001F600").compare(U"\uFFFD"), 0);
  for (KrStringOptions options : kOptions) EXPECT_GT(KrStringCompareTo(*emoji, *last, options), 0);
}

// Checks exact return values, not just signs. At the first difference the result is the difference
// of the two characters, taken after folding when caseless: a against B gives 97 - 66 = 31
// exactly, but 97 - 98 = -1 caseless. When one text is a prefix of the other by one character, the
// result is 1 or -1.
TEST_F(StringOrderTest, OrderValuesOfNativeText) {
  struct Case {
    const char *a;
    const char *b;
    KrStringOptions options;
    int32_t order;
  };
  // Literals such as "\xC0" "B" are split because a hex escape takes in every hex digit that
  // follows, and B would become part of the number.
  const Case kCases[] = {
      {"abc", "ab", kKrStringOptionCompareExact, 1},
      {"ab", "abc", kKrStringOptionCompareExact, -1},
      {"a", "B", kKrStringOptionCompareExact, 'a' - 'B'},
      {"a", "B", kKrStringOptionCompareCaseless, 'a' - 'b'},
      {"\xC0" "B", "\xE0" "b", kKrStringOptionCompareCaseless, 0},
      {"\xC0" "B", "\xE0" "b", kKrStringOptionCompareExact, 0xC0 - 0xE0},
      {"", "", kKrStringOptionCompareExact, 0},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> a(KrTestString(test.a));
    KrAutoValue<__KrString> b(KrTestString(test.b));
    EXPECT_EQ(KrStringCompareTo(*a, *b, test.options), test.order) << test.a << " " << test.b;
  }
}

TEST_F(StringOrderTest, PrefixesAndSuffixes) {
  struct Case {
    std::u16string text;
    std::u16string affix;
    KrStringOptions options;
    int begins;  // units of the text covered, or -1 for no
    int ends;
  };
  // The counts are in units of the text, not of the affix: U+00E9 covers two units of a decomposed
  // text, while a decomposed affix covers one unit of a composed one. Under nonliteral options a
  // bare e is no prefix of e with an accent, as the match would split a composed character. U+1E9E
  // folds to U+00DF one to one, but SS does not match it. A lone surrogate never matches half of a
  // pair.
  const Case kCases[] = {
      {u"abc", u"", kKrStringOptionCompareExact, 0, 0},
      {u"abc", u"", kKrStringOptionCompareCaselessNonliteral, 0, 0},
      {u"abc", u"abcd", kKrStringOptionCompareCaseless, -1, -1},
      {u"abc", u"abc", kKrStringOptionCompareExact, 3, 3},
      {u"\u00C0Bc", u"\u00E0b", kKrStringOptionCompareExact, -1, -1},
      {u"\u00C0Bc", u"\u00E0b", kKrStringOptionCompareCaseless, 2, -1},
      {u"\u00C0Bc", u"BC", kKrStringOptionCompareCaseless, -1, 2},
      {u"e\u0301x", u"\u00E9", kKrStringOptionCompareExact, -1, -1},
      {u"e\u0301x", u"\u00E9", kKrStringOptionCompareNonliteral, 2, -1},
      {u"E\u0301x", u"\u00E9", kKrStringOptionCompareCaselessNonliteral, 2, -1},
      {u"x\u00E9", u"e\u0301", kKrStringOptionCompareNonliteral, -1, 1},
      {u"x\u00E9", u"e\u0301", kKrStringOptionCompareCaseless, -1, -1},
      {u"e\u0301", u"e", kKrStringOptionCompareExact, 1, -1},
      {u"e\u0301", u"e", kKrStringOptionCompareNonliteral, -1, -1},
      {u"STRA\u1E9EE", u"stra\u00DF", kKrStringOptionCompareCaseless, 5, -1},
      {u"STRASSE", u"stra\u00DF", kKrStringOptionCompareCaseless, -1, -1},
      {u"\U0001F600x\U0001F600", u"\U0001F600", kKrStringOptionCompareExact, 2, 2},
      {u"\U0001F600", u"\xD83D", kKrStringOptionCompareExact, -1, -1},
      {u"\U0001F600", u"\xDE00", kKrStringOptionCompareExact, -1, -1},
      {u"ab\U0001F600cdefgh", u"AB\xD83D", kKrStringOptionCompareCaseless, -1, -1},
      {u"abcdefg\U0001F600", u"\xDE00", kKrStringOptionCompareExact, -1, -1},
      {u"abcdefg\U0001F600", u"G\U0001F600", kKrStringOptionCompareCaseless, -1, 3},
      {u"\u03B1bcdefgh\u03B1", u"\u0391B", kKrStringOptionCompareCaseless, 2, -1},
      {u"\u03B1bcdefgh\u03B1", u"H\u0391", kKrStringOptionCompareCaseless, -1, 2},
      {u"e\u0301\u0301bcdefgh", u"\u00E9\u0301", kKrStringOptionCompareNonliteral, 3, -1},
  };
  for (const Case &test : kCases)
    KrTestForEachStorage(test.text, test.affix, [&](__KrString *text, __KrString *affix, int pair) {
      // No case expects 99, so a true answer that leaves the count unwritten fails. It is set
      // again before the suffix call so that the prefix count cannot pass for the suffix count.
      uint32_t matched = 99;
      bool begins = KrStringBeginsWith(text, affix, test.options, &matched);
      EXPECT_EQ(begins ? static_cast<int>(matched) : -1, test.begins) << &test - kCases << " storage " << pair;
      matched = 99;
      bool ends = KrStringEndsWith(text, affix, test.options, &matched);
      EXPECT_EQ(ends ? static_cast<int>(matched) : -1, test.ends) << &test - kCases << " storage " << pair;
      // The count is optional: a null pointer must give the same answer.
      EXPECT_EQ(KrStringBeginsWith(text, affix, test.options, nullptr), begins);
      // The shared prefix of the whole string agrees with the prefix test.
      uint32_t shared;
      // The length 0xFFFFFFFF reaches past the end and is cut to the string, so this range means
      // the whole text. The variable starts unset and is read only after a true answer; partial
      // counts have a test of their own.
      EXPECT_EQ(KrStringSharedPrefix(text, {0, 0xFFFFFFFFu}, affix, test.options, shared), begins);
      if (begins) {
        EXPECT_EQ(shared, static_cast<uint32_t>(test.begins));
      }
      EXPECT_EQ(KrStringSharedSuffix(text, {0, 0xFFFFFFFFu}, affix, test.options, shared), ends);
      if (ends) {
        EXPECT_EQ(shared, static_cast<uint32_t>(test.ends));
      }
    });
}

TEST_F(StringOrderTest, CStringAffixesAndEquality) {
  struct Case {
    const char *text;
    KrStringOptions options;
    bool begins;
    bool ends;
    bool equal;
  };
  const std::u16string kString = u"\u00C0bc\u20AC";
  // Bytes are in the native encoding, where 0x80 stands for U+20AC. The empty string is a prefix
  // and a suffix of the text yet not equal to it, and a C string one character longer than the
  // text fails all three tests.
  const Case kCases[] = {
      {"\xC0" "b", kKrStringOptionCompareExact, true, false, false},
      {"\xE0" "B", kKrStringOptionCompareCaseless, true, false, false},
      {"\xE0" "B", kKrStringOptionCompareExact, false, false, false},
      {"C\x80", kKrStringOptionCompareCaseless, false, true, false},
      {"\xE0" "BC\x80", kKrStringOptionCompareCaselessNonliteral, true, true, true},
      {"\xC0" "bc\x80!", kKrStringOptionCompareExact, false, false, false},
      {"", kKrStringOptionCompareExact, true, true, false},
  };
  // The text has a native form for each character, so the same bytes must give the same answers
  // with the flag off and on.
  for (bool wide : {false, true}) {
    KrAutoValue<__KrString> string(KrTestStoredString(kString, wide));
    for (const Case &test : kCases) {
      EXPECT_EQ(KrStringBeginsWithCString(*string, test.text, test.options), test.begins) << test.text << wide;
      EXPECT_EQ(KrStringEndsWithCString(*string, test.text, test.options), test.ends) << test.text << wide;
      EXPECT_EQ(KrStringIsEqualToCString(*string, test.text, test.options), test.equal) << test.text << wide;
    }
  }
}

// Ranges are a start and a length. With four units in the text, {1, 100} is cut to the three units
// abc, {1, 2} gives only ab, and {9, 2} starts past the end and counts as empty, so it equals the
// empty string.
TEST_F(StringOrderTest, SubstringEqualityClampsItsRanges) {
  KrAutoValue<__KrString> alpha(KrTestStoredString(u"\u03B1abc", false));
  EXPECT_TRUE(KrStringSubstringIsEqualToNativeChars(*alpha, {1, 3}, "abc", 3, kKrStringOptionCompareExact));
  EXPECT_TRUE(KrStringSubstringIsEqualToNativeChars(*alpha, {1, 100}, "abc", 3, kKrStringOptionCompareExact));
  EXPECT_TRUE(KrStringSubstringIsEqualToCString(*alpha, {1, 100}, "ABC", kKrStringOptionCompareCaseless));
  EXPECT_FALSE(KrStringSubstringIsEqualToCString(*alpha, {1, 2}, "abc", kKrStringOptionCompareExact));
  EXPECT_TRUE(KrStringSubstringIsEqualToCString(*alpha, {9, 2}, "", kKrStringOptionCompareExact));
  EXPECT_FALSE(KrStringIsEqualToNativeChars(*alpha, "abc", 3, kKrStringOptionCompareExact));

  struct Case {
    std::u16string a;
    KrRange range_a;
    std::u16string b;
    KrRange range_b;
    KrStringOptions options;
    bool equal;
  };
  // Both ranges are clamped separately: {4, 9} of abcdef and {2, 9} of zzef each leave ef. In the
  // last row one range starts past the end and the other is empty at the end, and two empty ranges
  // are equal. Normalisation applies inside the range, so two units can equal one.
  const Case kCases[] = {
      {u"xxABCyy", {2, 3}, u"abc", {0, 3}, kKrStringOptionCompareCaseless, true},
      {u"xxABCyy", {2, 3}, u"abc", {0, 3}, kKrStringOptionCompareExact, false},
      {u"xe\u0301", {1, 5}, u"\u00E9!", {0, 1}, kKrStringOptionCompareNonliteral, true},
      {u"xe\u0301", {1, 5}, u"\u00E9!", {0, 1}, kKrStringOptionCompareExact, false},
      {u"abcdef", {4, 9}, u"zzef", {2, 9}, kKrStringOptionCompareExact, true},
      {u"abc", {5, 1}, u"abc", {3, 0}, kKrStringOptionCompareExact, true},
  };
  for (const Case &test : kCases)
    KrTestForEachStorage(test.a, test.b, [&](__KrString *a, __KrString *b, int pair) {
      EXPECT_EQ(KrStringSubstringIsEqualToSubstring(a, test.range_a, b, test.range_b, test.options), test.equal)
          << &test - kCases << " storage " << pair;
    });
}

TEST_F(StringOrderTest, SharedPrefixAndSuffixOfARange) {
  struct Case {
    std::u16string text;
    KrRange range;
    std::u16string other;
    KrStringOptions options;
    // True when the whole of the other string matched, not when the whole range did. The range {1,
    // 4} of abcdef is bcde; against bcdef all four units match, yet the answer is false because f
    // is left over.
    bool prefix_whole;
    uint32_t prefix;
    bool suffix_whole;
    uint32_t suffix;
  };
  const Case kCases[] = {
      {u"abcdef", {1, 4}, u"bcx", kKrStringOptionCompareExact, false, 2, false, 0},
      {u"abcdef", {1, 4}, u"BC", kKrStringOptionCompareCaseless, true, 2, false, 0},
      {u"abcdef", {1, 4}, u"xDE", kKrStringOptionCompareCaseless, false, 0, false, 2},
      {u"abcdef", {1, 4}, u"bcdef", kKrStringOptionCompareExact, false, 4, false, 0},
      {u"abcdef", {4, 100}, u"ef", kKrStringOptionCompareExact, true, 2, true, 2},
      {u"xe\u0301y", {1, 2}, u"\u00E9", kKrStringOptionCompareNonliteral, true, 2, true, 2},
      {u"x\u00E9y", {0, 2}, u"xe\u0301", kKrStringOptionCompareNonliteral, true, 2, true, 2},
  };
  for (const Case &test : kCases)
    KrTestForEachStorage(test.text, test.other, [&](__KrString *text, __KrString *other, int pair) {
      uint32_t matched = 99;
      // The count is checked after a false answer too: for bcde against bcx it must be 2, the
      // length of the part that did match.
      EXPECT_EQ(KrStringSharedPrefix(text, test.range, other, test.options, matched), test.prefix_whole)
          << &test - kCases << " storage " << pair;
      EXPECT_EQ(matched, test.prefix) << &test - kCases << " storage " << pair;
      matched = 99;
      EXPECT_EQ(KrStringSharedSuffix(text, test.range, other, test.options, matched), test.suffix_whole)
          << &test - kCases << " storage " << pair;
      EXPECT_EQ(matched, test.suffix) << &test - kCases << " storage " << pair;
    });
}

// Native text beside UTF-16 text that folds or normalises to it, or whose
// units all have native equivalents without the hint saying so: equality,
// order, hashing and the affix tests agree with one another and with ICU,
// under every option, before the UTF-16 string's hints are computed and after.
TEST_F(StringOrderTest, NativeAndUnicodeTextAgreeWhateverTheHints) {
  struct Case {
    std::u16string native;
    std::u16string unicode;
  };
  // Some rows are equal only under certain options. U+212A folds to k, so it equals k or K when
  // caseless; U+212B needs normalisation to equal U+00C5, and both steps to equal U+00E5. The rows
  // with U+03B1, the emoji and the lone surrogate are never equal.
  const Case kCases[] = {
      {u"k", u"\u212A"},        {u"K", u"\u212A"},       {u"s", u"\u017F"},          {u"S", u"\u017F"},
      {u"\u00DF", u"\u1E9E"},   {u"\u00C1", u"A\u0301"}, {u"\u00E1", u"A\u0301"},     {u";", u"\u037E"},
      {u"\u00C5", u"\u212B"},   {u"\u00E5", u"\u212B"},  {u"\u00B5", u"\u03BC"},      {u"\u00B5", u"\u039C"},
      {u"\u00B7", u"\u0387"},   {u"\u0160", u"S\u030C"}, {u"abc", u"abc"},            {u"\r\n", u"\r\n"},
      {u"ok", u"o\u212A"},      {u"a", u"\u03B1"},        {u"x", u"x\U0001F600"},     {u"\u00E9", u"\xD800"},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> native(KrTestStoredString(test.native, false));
    // Without this the test could quietly compare two UTF-16 strings and prove nothing about mixed
    // storage.
    ASSERT_TRUE(KrStringIsNative(*native));
    for (bool computed : {false, true}) {
      KrAutoValue<__KrString> unicode;
      // A new string is built for each pass, so hints computed in one pass cannot carry over to
      // another.
      ASSERT_TRUE(KrStringCreateUnicodeWithChars(test.unicode.data(), static_cast<uint32_t>(test.unicode.size()),
                                                 unicode.out()));
      if (computed) KrStringComputeHints(*unicode);
      for (KrStringOptions options : kOptions) {
        SCOPED_TRACE(testing::Message() << &test - kCases << " options " << options << " computed " << computed);
        bool equal = Reference(test.native, options) == Reference(test.unicode, options);
        EXPECT_EQ(KrStringIsEqualTo(*native, *unicode, options), equal);
        // Operands are swapped as well, because the two sides have different storage and the
        // answer must not depend on which comes first.
        EXPECT_EQ(KrStringIsEqualTo(*unicode, *native, options), equal);
        EXPECT_EQ(KrStringCompareTo(*native, *unicode, options) == 0, equal);
        EXPECT_EQ(KrStringCompareTo(*unicode, *native, options) == 0, equal);
        EXPECT_EQ(KrStringSubstringIsEqualTo(*native, {0, 0xFFFFFFFFu}, *unicode, options), equal);
        if (equal) {
          // Strings equal under an option must hash alike under that option, or a hashed lookup
          // would miss them. Unequal strings are not checked, since they may share a hash.
          EXPECT_EQ(KrStringHash(*native, options), KrStringHash(*unicode, options));
          uint32_t matched = 99;
          EXPECT_TRUE(KrStringBeginsWith(*native, *unicode, options, &matched));
          // The count is in units of the native text: U+00C1 against A followed by U+0301 gives 1,
          // not 2.
          EXPECT_EQ(matched, test.native.size());
          EXPECT_TRUE(KrStringEndsWith(*native, *unicode, options, nullptr));
        }
      }
    }
  }
}

// The native text cannot contain U+03B1, and here a false answer leaves the count at 99 although
// both texts begin with a. Together with the partial counts tested earlier, this means a caller
// cannot rely on the count after false unless it set a value beforehand.
TEST_F(StringOrderTest, ARuledOutOperandLeavesMatchedAlone) {
  KrAutoValue<__KrString> native(KrTestString("abc"));
  KrAutoValue<__KrString> alpha(KrTestStoredString(u"a\u03B1", false));
  uint32_t matched = 99;
  EXPECT_FALSE(KrStringSharedPrefix(*native, {0, 3}, *alpha, kKrStringOptionCompareCaseless, matched));
  EXPECT_FALSE(KrStringBeginsWith(*native, *alpha, kKrStringOptionCompareExact, &matched));
  EXPECT_EQ(matched, 99u);
}

// A mutable string filled by appending must work as the first operand of prefix, order and
// substring calls, and must compare equal to a copy of itself. The range {1, 4} of Hello is ello.
TEST_F(StringOrderTest, AnIndirectStringAnswersForItsTarget) {
  KrAutoValue<__KrString> string;
  ASSERT_TRUE(KrStringCreateMutable(0, string.out()));
  ASSERT_TRUE(KrStringAppendNativeChars(*string, "Hello", 5));
  KrAutoValue<__KrString> copy;
  ASSERT_TRUE(KrStringCopy(*string, copy.out()));
  KrAutoValue<__KrString> prefix(KrTestString("HEL"));
  uint32_t matched = 0;
  EXPECT_TRUE(KrStringBeginsWith(*string, *prefix, kKrStringOptionCompareCaseless, &matched));
  EXPECT_EQ(matched, 3u);
  EXPECT_EQ(KrStringCompareTo(*string, *copy, kKrStringOptionCompareExact), 0);
  EXPECT_TRUE(KrStringSubstringIsEqualToCString(*string, {1, 4}, "ello", kKrStringOptionCompareExact));
}

}  // namespace
