// The Unicode comparison, search, hash and wildcard services against ICU's
// own answers: u_strCaseCompare and u_strCompare of whole-text NFC for
// order, usearch for caseless search, and the filter rule's edge cases; and
// strings, names and the services agreeing on conjoining jamo.
#include <unicode/ucol.h>
#include <unicode/usearch.h>
#include <unicode/ustring.h>

#include <string>
#include <vector>

#include "foundation/hash.h"
#include "foundation/name.h"
#include "foundation/tests/foundation-fixture.h"
#include "foundation/tests/icu-reference.h"
#include "foundation/unicode.h"

namespace {

// Puts the comparison, search, hash and wildcard services through generated and hand-picked texts,
// and holds the answers against ICU or against fixed offsets. Texts go in as a pointer, a length
// and, for most services, a flag that is true for native one-byte text and false for UTF-16.
// Offsets and lengths that come back count units of the text as stored, even where matching works
// on its composed form. The later tests check that strings and names built from the same texts
// agree with the services.
class UnicodeCompareTest : public KrFoundationTest {};

const KrStringOptions kOptions[] = {kKrStringOptionCompareExact, kKrStringOptionCompareNonliteral,
                                    kKrStringOptionCompareCaseless, kKrStringOptionCompareCaselessNonliteral};

uint32_t Size(const std::u16string &text) { return static_cast<uint32_t>(text.size()); }

// ICU promises just the sign of a comparison, not its size, so both sides are reduced to -1, 0 or
// 1 before they are compared.
int Sign(int64_t value) { return (value > 0) - (value < 0); }

int32_t Compare(const std::u16string &a, const std::u16string &b, KrStringOptions options) {
  return KrUnicodeCompare(a.data(), Size(a), false, b.data(), Size(b), false, options);
}

// Every pair of the texts, words of pieces whose simple and full case
// foldings agree, so that ICU's full-folding comparison is the reference.
std::vector<std::u16string> Words() {
  // The pieces are chosen to meet when joined or folded: U+00E9 equals e with U+0301 after
  // composition, U+03A3 and U+03C2 both fold to U+03C3, the Kelvin sign U+212A folds to k, and
  // U+1100 followed by U+1161 composes to U+AC00. The emoji brings in a surrogate pair.
  const std::u16string kPieces[] = {u"a", u"A", u"\u00E9", u"e\u0301", u"\u00C9", u"\u03A3", u"\u03C2",
                                    u"\u212A", u"k", u"\U0001F600", u"\u1100", u"\u1161", u"\uAC00"};
  // With the empty text, 13 single pieces and 169 ordered pairs, the list holds 183 words.
  std::vector<std::u16string> words = {u""};
  for (const std::u16string &x : kPieces) {
    words.push_back(x);
    for (const std::u16string &y : kPieces) words.push_back(x + y);
  }
  return words;
}

TEST_F(UnicodeCompareTest, OrderAgreesWithIcu) {
  std::vector<std::u16string> words = Words();
  // The steps of 3 and 2 thin the 183 by 183 pairs to 61 by 92, which is 5612 comparisons under
  // four options.
  for (size_t i = 0; i < words.size(); i += 3)
    for (size_t j = 0; j < words.size(); j += 2) {
      const std::u16string &a = words[i];
      const std::u16string &b = words[j];
      SCOPED_TRACE(testing::Message() << "pair " << i << "/" << j);
      UErrorCode status = U_ZERO_ERROR;
      // Without the code point order flag ICU would rank a surrogate pair by its unit values,
      // below U+E000 to U+FFFF.
      int caseless = u_strCaseCompare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                      static_cast<int32_t>(b.size()), U_FOLD_CASE_DEFAULT | U_COMPARE_CODE_POINT_ORDER,
                                      &status);
      ASSERT_TRUE(U_SUCCESS(status));
      auto code_point_order = [](const std::u16string &x, const std::u16string &y) {
        // The closing true asks for code point order here as well, so the references rank texts
        // alike.
        return u_strCompare(x.data(), static_cast<int32_t>(x.size()), y.data(), static_cast<int32_t>(y.size()), true);
      };
      EXPECT_EQ(Sign(Compare(a, b, kKrStringOptionCompareExact)), Sign(code_point_order(a, b)));
      EXPECT_EQ(Sign(Compare(a, b, kKrStringOptionCompareCaseless)), Sign(caseless));
      EXPECT_EQ(Sign(Compare(a, b, kKrStringOptionCompareNonliteral)), Sign(code_point_order(KrTestIcuNfc(a), KrTestIcuNfc(b))));
      // Folding comes before composition: E with U+0301 folds to e with U+0301, which NFC then
      // turns into U+00E9, the same as the folded U+00C9.
      EXPECT_EQ(Sign(Compare(a, b, kKrStringOptionCompareCaselessNonliteral)),
                Sign(code_point_order(KrTestIcuNfc(KrTestIcuFold(a)), KrTestIcuNfc(KrTestIcuFold(b)))));
      // Texts that compare equal must hash equal under the same options, or a hash table would
      // miss them. Unequal texts may still collide, so nothing is asked of them.
      for (KrStringOptions options : kOptions)
        if (Compare(a, b, options) == 0) {
          EXPECT_EQ(KrUnicodeHash(a.data(), Size(a), options), KrUnicodeHash(b.data(), Size(b), options));
        }
    }
}

TEST_F(UnicodeCompareTest, CompareValuesAndNativeText) {
  // Here the exact values -1 and 1 are required, not just their signs. A text that is a prefix of
  // the other ranks first.
  EXPECT_EQ(KrUnicodeCompare("a", 1, true, "b", 1, true, kKrStringOptionCompareExact), -1);
  EXPECT_EQ(KrUnicodeCompare("ab", 2, true, "a", 1, true, kKrStringOptionCompareExact), 1);
  EXPECT_EQ(KrUnicodeCompare("a", 1, true, "ab", 2, true, kKrStringOptionCompareExact), -1);
  EXPECT_EQ(KrUnicodeCompare("STRASSE", 7, true, u"strasse", 7, false, kKrStringOptionCompareCaseless), 0);
  EXPECT_NE(KrUnicodeCompare("STRASSE", 7, true, u"strasse", 7, false, kKrStringOptionCompareExact), 0);
  // Native bytes 0x80 to 0x9F are read through the code page.
  EXPECT_EQ(KrUnicodeCompare("\x80", 1, true, u"\u20AC", 1, false, kKrStringOptionCompareExact), 0);
  // The byte 0x8A stands for U+0160, whose lower case is U+0161, so the byte has to be decoded
  // before it is folded.
  EXPECT_EQ(KrUnicodeCompare("\x8A", 1, true, u"\u0161", 1, false, kKrStringOptionCompareCaseless), 0);
}

TEST_F(UnicodeCompareTest, HashIsFnvOverTheFoldedNormalForm) {
  // Four units become three: E and U+0301 fold and compose to U+00E9, t stays, and U+00C9 folds to
  // U+00E9. The hash must run over those three units.
  const std::u16string text = u"E\u0301t\u00C9";
  const std::u16string folded = u"\u00E9t\u00E9";
  EXPECT_EQ(KrUnicodeHash(text.data(), Size(text), kKrStringOptionCompareCaselessNonliteral),
            KrHashChars(folded.data(), folded.size()));
  // An exact hash takes the units as they are, with E and U+0301 still apart.
  EXPECT_EQ(KrUnicodeHash(text.data(), Size(text), kKrStringOptionCompareExact), KrHashChars(text.data(), text.size()));
  const std::u16string pair = u"\U0001F600";
  // The emoji has no case, so folding leaves it alone, and it is hashed as its two surrogate units
  // rather than as one code point.
  EXPECT_EQ(KrUnicodeHash(pair.data(), 2, kKrStringOptionCompareCaseless), KrHashChars(pair.data(), 2));
}

// Caseless search agrees with ICU's string search under a collator that
// tells letters apart but not their case.
TEST_F(UnicodeCompareTest, CaselessSearchAgreesWithUsearch) {
  UErrorCode status = U_ZERO_ERROR;
  UCollator *collator = ucol_open("en", &status);
  ASSERT_TRUE(U_SUCCESS(status));
  // Secondary strength compares base letters and accents but ignores case, which is a tertiary
  // difference.
  ucol_setStrength(collator, UCOL_SECONDARY);
  const char16_t kAlphabet[] = u"aAbBc";
  // Spells the code in base 5, lowest digit first, with the alphabet as digits: 7 at length 2
  // gives digits 2 and 1, hence "bA". Digits beyond the length are dropped, and code is a copy, so
  // the caller's loop counter is untouched.
  auto text_of = [&](uint32_t code, uint32_t length) {
    std::u16string text;
    for (uint32_t i = 0; i < length; ++i, code /= 5) text += kAlphabet[code % 5];
    return text;
  };
  // Five letters have 3125 spellings, of which this takes one in 11. The four letters added from
  // code / 3 make texts of nine letters, in which a needle can occur more than once.
  for (uint32_t code = 0; code < 3125; code += 11) {
    std::u16string text = text_of(code, 5) + text_of(code / 3, 4);
    for (uint32_t needle_code = 1; needle_code < 125; needle_code += 7) {
      // Needles are one to three letters long: code 1 gives length 2 and "Aa", code 15 gives
      // length 1 and "a".
      std::u16string needle = text_of(needle_code, 1 + needle_code % 3);
      // The search borrows the collator and both texts, so these must outlive it. The collator is
      // shared by all the searches and closed after the loops.
      UStringSearch *search = usearch_openFromCollator(needle.data(), static_cast<int32_t>(needle.size()),
                                                       text.data(), static_cast<int32_t>(text.size()), collator,
                                                       nullptr, &status);
      ASSERT_TRUE(U_SUCCESS(status));
      // ICU answers USEARCH_DONE when there is no match, and the checks below turn a false result
      // into the same value.
      int32_t first = usearch_first(search, &status);
      int32_t last = usearch_last(search, &status);
      usearch_close(search);
      SCOPED_TRACE(testing::Message() << "text " << code << " needle " << needle_code);
      uint32_t offset;
      bool found = KrUnicodeFirstIndexOf(text.data(), Size(text), false, needle.data(), Size(needle), false,
                                         kKrStringOptionCompareCaseless, offset);
      EXPECT_EQ(found ? static_cast<int32_t>(offset) : USEARCH_DONE, first);
      found = KrUnicodeLastIndexOf(text.data(), Size(text), false, needle.data(), Size(needle), false,
                                   kKrStringOptionCompareCaseless, offset);
      EXPECT_EQ(found ? static_cast<int32_t>(offset) : USEARCH_DONE, last);
      KrRange range;
      found = KrUnicodeFind(text.data(), Size(text), false, needle.data(), Size(needle), false,
                            kKrStringOptionCompareCaseless, range);
      EXPECT_EQ(found ? static_cast<int32_t>(range.offset) : USEARCH_DONE, first);
      if (found) {
        // Folding these letters changes no lengths and there are no marks, so the matched range is
        // as long as the needle.
        EXPECT_EQ(range.length, needle.size());
      }
    }
  }
  ucol_close(collator);
}

TEST_F(UnicodeCompareTest, SearchEdgeCases) {
  struct Case {
    std::u16string text;
    std::u16string needle;
    KrStringOptions options;
    // Offset of the first match in units of the text, or -1 for none; last follows the same rule.
    int first;
    int last;
    KrRange found;  // length 0: not found
  };
  // The found length belongs to the text, not the needle: U+00C9 matches e with U+0301 over two
  // units, while the two-unit needle matches U+00E9 over one. In the text e, U+0301, x, A, b, a, b
  // the needle AB is found at 3 and 5, since the mark counts as a unit of its own.
  const Case kCases[] = {
      {u"abcb", u"b", kKrStringOptionCompareExact, 1, 3, {1, 1}},
      {u"a, b", u", ", kKrStringOptionCompareExact, 1, 1, {1, 2}},
      {u"xe\u0301y", u"\u00C9", kKrStringOptionCompareCaselessNonliteral, 1, 1, {1, 2}},
      {u"x\u00E9y", u"e\u0301", kKrStringOptionCompareNonliteral, 1, 1, {1, 1}},
      // A mark that NFC composes with its base is no longer in the text.
      {u"xe\u0301y", u"\u0301", kKrStringOptionCompareNonliteral, -1, -1, {0, 0}},
      // Nor is a prefix of a cluster that NFC changes.
      {u"E\u0323\u0301", u"e\u0323", kKrStringOptionCompareCaselessNonliteral, -1, -1, {0, 0}},
      // A match followed by a mark that joins its last letter is none.
      {u"ae\u0301", u"ae", kKrStringOptionCompareNonliteral, -1, -1, {0, 0}},
      {u"x\u00E9ye\u0301", u"\u00C9", kKrStringOptionCompareCaselessNonliteral, 1, 3, {1, 1}},
      {u"x\u0301ya", u"A", kKrStringOptionCompareCaselessNonliteral, 3, 3, {3, 1}},
      {u"e\u0301xAbab", u"AB", kKrStringOptionCompareCaselessNonliteral, 3, 5, {3, 2}},
      // A mark that composes with nothing stays where it is.
      {u"x\u0301", u"\u0301", kKrStringOptionCompareNonliteral, 1, 1, {1, 1}},
      // Half of a surrogate pair is never found.
      {u"\U0001F600", u"\xDE00", kKrStringOptionCompareExact, -1, -1, {0, 0}},
      {u"\U0001F600", u"\xD83D", kKrStringOptionCompareExact, -1, -1, {0, 0}},
      {u"\U0001F600", u"\xD83D", kKrStringOptionCompareCaseless, -1, -1, {0, 0}},
      {u"\xD83Dx\U0001F600", u"\xD83D", kKrStringOptionCompareExact, 0, 0, {0, 1}},
      {u"a\U0001F600", u"\U0001F600", kKrStringOptionCompareExact, 1, 1, {1, 2}},
      // Conjoining jamo compose as in the NFC of the whole text.
      {u"x\u1100\u1161\u11A8", u"\uAC01", kKrStringOptionCompareNonliteral, 1, 1, {1, 3}},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(testing::Message() << "case " << &test - kCases);
    uint32_t offset;
    bool found = KrUnicodeFirstIndexOf(test.text.data(), Size(test.text), false, test.needle.data(),
                                       Size(test.needle), false, test.options, offset);
    EXPECT_EQ(found ? static_cast<int>(offset) : -1, test.first);
    // Compared with found while it still holds the forward search's answer; the backward search
    // overwrites it next.
    EXPECT_EQ(KrUnicodeContains(test.text.data(), Size(test.text), false, test.needle.data(), Size(test.needle),
                                false, test.options),
              found);
    found = KrUnicodeLastIndexOf(test.text.data(), Size(test.text), false, test.needle.data(), Size(test.needle),
                                 false, test.options, offset);
    EXPECT_EQ(found ? static_cast<int>(offset) : -1, test.last);
    // Starts at zero because the range is checked even when nothing is found, and those cases
    // expect offset 0 and length 0.
    KrRange range = {0, 0};
    EXPECT_EQ(KrUnicodeFind(test.text.data(), Size(test.text), false, test.needle.data(), Size(test.needle), false,
                            test.options, range),
              test.first >= 0);
    EXPECT_EQ(range.offset, test.found.offset);
    EXPECT_EQ(range.length, test.found.length);
  }
}

// Needles longer than the search keeps at hand are met the same way.
TEST_F(UnicodeCompareTest, LongNeedlesAreFoundAsShortOnes) {
  std::u16string needle;
  // The pattern repeats every four units: U+00C9, b and the two halves of the emoji. Eighty pieces
  // make 27 + 27 + 26 * 2 = 106 units.
  for (int i = 0; i < 80; ++i) needle += (i % 3 == 0) ? u"\u00C9" : (i % 3 == 1 ? u"b" : u"\U0001F600");
  // The first 20 folded units are a decoy that agrees with the needle for five whole groups and
  // then breaks off at y. The search has to give it up and go on to the real match at 2 + 20 + 1 =
  // 23.
  const std::u16string text = u"xx" + KrTestIcuFold(needle).substr(0, 20) + u"y" + KrTestIcuFold(needle) + u"z";
  for (KrStringOptions options : {kKrStringOptionCompareExact, kKrStringOptionCompareCaseless}) {
    // A length of 30 is seven groups and two units more, so the cut falls after b and splits no
    // surrogate pair. It is also longer than the decoy, which therefore cannot match.
    for (size_t length : {needle.size(), size_t{30}}) {
      SCOPED_TRACE(testing::Message() << "options " << options << " length " << length);
      KrRange range = {0, 0};
      bool found = KrUnicodeFind(text.data(), Size(text), false, needle.data(), static_cast<uint32_t>(length), false,
                                 options, range);
      // The text holds the folded needle, with U+00E9 in place of U+00C9, so an exact search must
      // fail.
      EXPECT_EQ(found, options == kKrStringOptionCompareCaseless);
      if (found) {
        EXPECT_EQ(range.offset, 23u);
        EXPECT_EQ(range.length, length);
      }
    }
  }
}

TEST_F(UnicodeCompareTest, CharacterSearch) {
  // By unit, x is at 0, a at 1, A at 2, the emoji at 3 and 4, U+00E9 at 5, e at 6 and its mark at
  // 7.
  const std::u16string text = u"xaA\U0001F600\u00E9e\u0301";
  struct Case {
    uint32_t codepoint;
    KrStringOptions options;
    int first;
    int last;
  };
  // A plain e is at 6 in an exact search but nowhere in a nonliteral one, where it has composed
  // with its mark. For the same reason U+00C9 is met twice, at 5 as one unit and at 6 as two.
  const Case kCases[] = {
      {'A', kKrStringOptionCompareExact, 2, 2},
      {'A', kKrStringOptionCompareCaseless, 1, 2},
      {'a', kKrStringOptionCompareCaseless, 1, 2},
      {0x1F600, kKrStringOptionCompareExact, 3, 3},
      {0xE9, kKrStringOptionCompareExact, 5, 5},
      {0xC9, kKrStringOptionCompareCaselessNonliteral, 5, 6},
      {'e', kKrStringOptionCompareNonliteral, -1, -1},
      {'e', kKrStringOptionCompareExact, 6, 6},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(testing::Message() << "case " << &test - kCases);
    uint32_t offset;
    bool found = KrUnicodeFirstIndexOfChar(text.data(), Size(text), test.codepoint, test.options, offset);
    EXPECT_EQ(found ? static_cast<int>(offset) : -1, test.first);
    found = KrUnicodeLastIndexOfChar(text.data(), Size(text), test.codepoint, test.options, offset);
    EXPECT_EQ(found ? static_cast<int>(offset) : -1, test.last);
  }
}

TEST_F(UnicodeCompareTest, PrefixesSuffixesAndSharedRuns) {
  // The odd starting value shows that the results are written even when they are 0.
  uint32_t a = 99;
  uint32_t b = 99;
  // The shared run ends at the first difference, so the d that both texts have at the end does not
  // count.
  KrUnicodeSharedPrefix(u"abcd", 4, false, "abxd", 4, true, kKrStringOptionCompareExact, a, b);
  EXPECT_EQ(a, 2u);
  EXPECT_EQ(b, 2u);
  KrUnicodeSharedPrefix(u"", 0, false, "ab", 2, true, kKrStringOptionCompareExact, a, b);
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(b, 0u);
  // The two results differ because each counts units of its own text: e with U+0301 is two units
  // in the first, U+00E9 is one in the second.
  KrUnicodeSharedSuffix(u"xe\u0301", 3, false, u"\u00E9", 1, false, kKrStringOptionCompareNonliteral, a, b);
  EXPECT_EQ(a, 2u);
  EXPECT_EQ(b, 1u);
  uint32_t matched = 99;
  // The matched length is measured in the text, which is two units here although the prefix has
  // one. A caller can use it to step past the prefix.
  EXPECT_TRUE(KrUnicodeBeginsWith(u"E\u0301tude", 6, false, u"\u00E9", 1, false,
                                  kKrStringOptionCompareCaselessNonliteral, &matched));
  EXPECT_EQ(matched, 2u);
  EXPECT_TRUE(KrUnicodeEndsWith(u"tud\u00C9", 4, false, "d\xE9", 2, true, kKrStringOptionCompareCaseless, &matched));
  EXPECT_EQ(matched, 2u);
  // Null may be passed when the matched length is not wanted.
  EXPECT_FALSE(KrUnicodeBeginsWith(u"ab", 2, false, u"abc", 3, false, kKrStringOptionCompareExact, nullptr));
  // An empty prefix is found in front of a text, with a matched length of 0 that replaces the 2
  // left from before.
  EXPECT_TRUE(KrUnicodeBeginsWith(u"ab", 2, false, u"", 0, false, kKrStringOptionCompareExact, &matched));
  EXPECT_EQ(matched, 0u);
}

TEST_F(UnicodeCompareTest, WildcardPatterns) {
  struct Case {
    std::u16string text;
    std::u16string pattern;
    KrStringOptions options;
    bool matches;
  };
  // A star may stand for nothing while a question mark needs one character, so "ac" fits the first
  // and not the second. An exclamation mark at the start of a set negates it, and a closing
  // bracket in first place is a member of the set. The texts with a null are built with explicit
  // lengths, as a plain literal would end at it; the match shows that what follows the null in the
  // text does not count.
  const Case kCases[] = {
      {u"abc", u"a*c", kKrStringOptionCompareExact, true},
      {u"ac", u"a*c", kKrStringOptionCompareExact, true},
      {u"abc", u"a?c", kKrStringOptionCompareExact, true},
      {u"ac", u"a?c", kKrStringOptionCompareExact, false},
      {u"bx", u"[a-c]x", kKrStringOptionCompareExact, true},
      {u"bx", u"[!a-c]x", kKrStringOptionCompareExact, false},
      {u"]x", u"[]]x", kKrStringOptionCompareExact, true},
      {u"b", u"[!ab]", kKrStringOptionCompareExact, false},
      {u"abc", u"abc*", kKrStringOptionCompareExact, true},
      {u"abcdef", u"abc*", kKrStringOptionCompareExact, true},
      {std::u16string(u"ab\0cd", 5), std::u16string(u"ab\0", 3), kKrStringOptionCompareExact, true},
      {u"\u00C9TUDE", u"e\u0301t*", kKrStringOptionCompareCaselessNonliteral, true},
      {u"\u00C9TUDE", u"e\u0301t*", kKrStringOptionCompareCaseless, false},
  };
  for (const Case &test : kCases)
    EXPECT_EQ(KrUnicodeWildcardMatch(test.text.data(), Size(test.text), false, test.pattern.data(),
                                     Size(test.pattern), false, test.options),
              test.matches)
        << &test - kCases;
}

// Conjoining jamo make one syllable in strings, names and the services alike.
TEST_F(UnicodeCompareTest, JamoComposeAlikeInStringsNamesAndServices) {
  // U+1100, U+1161 and U+11A8 compose to U+AC01, so four units here equal the two of the other
  // text once x and X are folded.
  const std::u16string jamo = u"\u1100\u1161\u11A8x";
  const std::u16string syllable = u"\uAC01X";
  EXPECT_EQ(Compare(jamo, syllable, kKrStringOptionCompareCaselessNonliteral), 0);
  KrAutoValue<__KrString> a;
  KrAutoValue<__KrString> b;
  // Asserted rather than expected, because the checks below dereference both strings.
  ASSERT_TRUE(KrStringCreateWithChars(jamo.data(), Size(jamo), a.out()));
  ASSERT_TRUE(KrStringCreateWithChars(syllable.data(), Size(syllable), b.out()));
  EXPECT_TRUE(KrStringIsEqualTo(*a, *b, kKrStringOptionCompareCaselessNonliteral));
  EXPECT_EQ(KrStringHash(*a, kKrStringOptionCompareCaselessNonliteral),
            KrStringHash(*b, kKrStringOptionCompareCaselessNonliteral));
  // A string's hash must equal the service's hash of the same text, not merely agree between two
  // strings.
  EXPECT_EQ(KrStringHash(*a, kKrStringOptionCompareCaselessNonliteral),
            KrUnicodeHash(syllable.data(), Size(syllable), kKrStringOptionCompareCaselessNonliteral));
  KrAutoValue<__KrName> x;
  KrAutoValue<__KrName> y;
  ASSERT_TRUE(KrNameCreateWithChars(jamo.data(), Size(jamo), x.out()));
  ASSERT_TRUE(KrNameCreateWithChars(syllable.data(), Size(syllable), y.out()));
  EXPECT_TRUE(KrNameIsEqualToCaseless(*x, *y));
  // The lookup goes by string, crosswise to the names: either spelling has to lead to the same
  // name while both are held.
  EXPECT_EQ(KrNameLookupCaseless(*b), KrNameLookupCaseless(*a));
}

TEST_F(UnicodeCompareTest, GraphemeClusterBoundaries) {
  EXPECT_FALSE(KrUnicodeIsGraphemeClusterBoundary(0x65, 0x301));
  // Carriage return and line feed count as two clusters under this rule.
  EXPECT_TRUE(KrUnicodeIsGraphemeClusterBoundary(0x0D, 0x0A));
  EXPECT_FALSE(KrUnicodeIsGraphemeClusterBoundary(0x1100, 0x1161));
  // Two regional indicators join into a flag. The rule sees code points rather than units, and
  // this pair alone, so it cannot tell how many indicators came before.
  EXPECT_FALSE(KrUnicodeIsGraphemeClusterBoundary(0x1F1E6, 0x1F1E8));
  EXPECT_TRUE(KrUnicodeIsGraphemeClusterBoundary(0x61, 0x62));
}

}  // namespace
