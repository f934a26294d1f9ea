// Bidirectional levels and first strong directions, checked against ICU's
// own implementation of the algorithm and against the rules' corner cases.
#include "foundation/bidi.h"

#include <gtest/gtest.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <string>
#include <vector>

#include "foundation/memory.h"
#include "foundation/tests/foundation-fixture.h"
#include "foundation/tests/string-units.h"

namespace {

class BidiTest : public KrFoundationTest {};

using Levels = std::vector<uint8_t>;

Levels Resolve(const std::u16string &text, KrBidiDirection base) {
  KrAutoValue<__KrString> string(KrTestImmutableString(text));
  uint8_t *levels = nullptr;
  uint32_t length = 0;
  EXPECT_TRUE(KrBidiResolveLevels(*string, base, levels, length));
  Levels result(levels, levels + length);
  KrMemoryDeleteArray(levels);
  return result;
}

// The characters the explicit rules remove have no level of their own to
// compare (ICU gives them their neighbour's), and ICU has already put the
// separators back at the paragraph level as the line rules do.
bool IsLeftOut(UChar32 codepoint) {
  switch (u_charDirection(codepoint)) {
    case U_BLOCK_SEPARATOR:
    case U_SEGMENT_SEPARATOR:
    case U_LEFT_TO_RIGHT_EMBEDDING:
    case U_LEFT_TO_RIGHT_OVERRIDE:
    case U_RIGHT_TO_LEFT_EMBEDDING:
    case U_RIGHT_TO_LEFT_OVERRIDE:
    case U_POP_DIRECTIONAL_FORMAT:
    case U_BOUNDARY_NEUTRAL:
      return true;
    default:
      return false;
  }
}

// Where ICU finds the whole text of one direction it gives every unit the
// paragraph level, which displays the same; there the display orders of the
// compared units are compared, elsewhere their levels.
testing::AssertionResult AgreesWithIcu(const std::u16string &text, KrBidiDirection base) {
  UErrorCode status = U_ZERO_ERROR;
  UBiDi *bidi = ubidi_open();
  UBiDiLevel level = base == kKrBidiDirectionAutomatic ? UBIDI_DEFAULT_LTR : static_cast<UBiDiLevel>(base);
  ubidi_setPara(bidi, text.data(), static_cast<int32_t>(text.size()), level, nullptr, &status);
  const UBiDiLevel *icu_levels = ubidi_getLevels(bidi, &status);
  bool mixed = ubidi_getDirection(bidi) == UBIDI_MIXED;
  Levels ours = Resolve(text, base);
  Levels compared_ours;
  Levels compared_icu;
  for (uint32_t i = 0; U_SUCCESS(status) && i < text.size();) {
    UChar32 codepoint;
    uint32_t start = i;
    U16_NEXT(text.data(), i, text.size(), codepoint);
    if (IsLeftOut(codepoint)) continue;
    compared_ours.insert(compared_ours.end(), ours.begin() + start, ours.begin() + i);
    compared_icu.insert(compared_icu.end(), icu_levels + start, icu_levels + i);
  }
  ubidi_close(bidi);
  if (U_FAILURE(status)) return testing::AssertionFailure() << u_errorName(status);
  if (!mixed) {
    std::vector<int32_t> order_ours(compared_ours.size()), order_icu(compared_icu.size());
    ubidi_reorderLogical(compared_ours.data(), static_cast<int32_t>(compared_ours.size()), order_ours.data());
    ubidi_reorderLogical(compared_icu.data(), static_cast<int32_t>(compared_icu.size()), order_icu.data());
    if (order_ours == order_icu) return testing::AssertionSuccess();
  } else if (compared_ours == compared_icu) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "levels " << testing::PrintToString(compared_ours) << " against ICU's "
                                     << testing::PrintToString(compared_icu) << " of the compared units of "
                                     << testing::PrintToString(text) << (mixed ? "" : " (one direction)");
}

// Texts without trailing white space or brackets, whose levels the line rules
// and bracket pairs leave alone, and where every paragraph ICU sees starts
// in the direction of the first.
const char16_t *const kTexts[] = {
    u"hello",
    u"\u05E9\u05DC\u05D5\u05DD",
    u"abc \u05D0\u05D1\u05D2 def",
    u"\u05D0\u05D1 abc \u05D2\u05D3",
    u"\u0627\u0644\u0639\u0631\u0628\u064A\u0629 123",
    u"\u0627 12.5 \u0628",
    u"\u05D0 1,000.50 \u05D1",
    u"\u05D0 $12 \u05D1",
    u"price 25% \u05D0",
    u"\u05D0 -12+3 \u05D1",
    u"\u0661\u0662\u0663 \u05D0",
    u"abc \u0661\u0662 def",
    u"\u0627\u0644 \u0661,\u0662",
    u"\u05D1\u05BC\u05B8 x\u0301",
    u"\u0301\u05D0",
    u"a\U00010900\U00010901b",
    u"\U0001D400 \u05D0 \U0001F600 c",
    u"\u05D0\u2066abc \u05D1\u2069\u05D2",
    u"abc\u2067\u05D0 12\u2069def",
    u"\u2068\u05D0 abc\u2069 def",
    u"\u2068abc\u2069\u05D0",
    u"\u2067a\u2069\u2069b",
    u"\u2069\u05D0\u2066",
    u"a\u202B\u05D0 b\u202Cc",
    u"\u05D0\u202Aabc\u202C\u05D1",
    u"a\u202Ebcd\u202Ce",
    u"\u05D0\u202Dxyz\u05D1\u202C\u05D2",
    u"a\u202E\u2066b\u2069c\u202C",
    u"a\u00ADb \u05D0\u200B\u05D1",
    u"line one\r\nabc \u05D0\u05D1 two\r",
    u"\u05D0\r\u05D1b\r\n\u05D2 c",
    u"a\rb",
    u"\u05D0\r\n",
    u"12 34",
    u"1/2 \u05D0",
    u"\u05D0 .5",
    u"#1 \u05D0",
};

const KrBidiDirection kBases[] = {kKrBidiDirectionLeftToRight, kKrBidiDirectionRightToLeft, kKrBidiDirectionAutomatic};

TEST_F(BidiTest, LevelsAgreeWithIcu) {
  for (const char16_t *const &text : kTexts) {
    std::u16string units(text);
    for (KrBidiDirection base : kBases) {
      SCOPED_TRACE(testing::Message() << "text " << (&text - kTexts) << " base " << base);
      EXPECT_TRUE(AgreesWithIcu(units, base));
    }
  }
}

// Random texts over one character of each class that the rules here share
// with ICU (no brackets, no separators), each ending in a letter so that the
// line rules have nothing to reset. ICU leaves isolate initiators and PDIs
// out of an override, so overrides and isolates are mixed only in the fixed
// cases further down.
TEST_F(BidiTest, RandomTextsAgreeWithIcu) {
  const std::u16string kCommon =
      u"a\u05D0\u0627"
      u"1\u0661+$, !\u0301\u00AD\u202A\u202B\u202C";
  const std::u16string kAlphabets[] = {kCommon + u"\u202D\u202E", kCommon + u"\u2066\u2067\u2068\u2069"};
  const char16_t kLast[] = {u'a', u'\u05D0'};
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % bound;
  };
  for (int round = 0; round < 4000; ++round) {
    const std::u16string &alphabet = kAlphabets[round % 2];
    std::u16string text;
    uint32_t length = next(40);
    for (uint32_t i = 0; i < length; ++i) text += alphabet[next(static_cast<uint32_t>(alphabet.size()))];
    text += kLast[next(2)];
    KrBidiDirection base = kBases[next(3)];
    ASSERT_TRUE(AgreesWithIcu(text, base)) << "round " << round << " base " << base;
  }
}

TEST_F(BidiTest, NativeTextIsLeftToRight) {
  EXPECT_EQ(Resolve(u"caf\u00E9 12", kKrBidiDirectionLeftToRight), Levels(7, 0));
  EXPECT_EQ(Resolve(u"ab 1", kKrBidiDirectionRightToLeft), (Levels{2, 2, 2, 2}));
  EXPECT_EQ(Resolve(u"ab", kKrBidiDirectionAutomatic), (Levels{0, 0}));
}

TEST_F(BidiTest, AnEmptyStringHasAnEmptyLevelArray) {
  KrAutoValue<__KrString> string(KrTestImmutableString(u""));
  uint8_t *levels = nullptr;
  uint32_t length = 7;
  ASSERT_TRUE(KrBidiResolveLevels(*string, kKrBidiDirectionAutomatic, levels, length));
  EXPECT_NE(levels, nullptr);
  EXPECT_EQ(length, 0u);
  KrMemoryDeleteArray(levels);
}

struct LevelCase {
  const char *name;
  std::u16string text;
  KrBidiDirection base;
  Levels levels;
};

const LevelCase kLevelCases[] = {
    // Removed characters take the level in force after them.
    {"embedding opened and closed", u"\u05D0\u202Aab\u202C\u05D1", kKrBidiDirectionRightToLeft, {1, 2, 2, 2, 1, 1}},
    {"unmatched second PDI", u"\u2067a\u2069\u2069", kKrBidiDirectionLeftToRight, {0, 2, 0, 0}},
    {"FSI of left-to-right text", u"\u2068ab\u2069\u05D0", kKrBidiDirectionAutomatic, {1, 2, 2, 1, 1}},
    {"FSI of right-to-left text", u"\u2068\u05D0\u2069a", kKrBidiDirectionAutomatic, {0, 1, 0, 0}},
    {"EN after AL", u"\u0627 12", kKrBidiDirectionLeftToRight, {1, 1, 2, 2}},
    {"EN after R", u"\u05D0 12", kKrBidiDirectionLeftToRight, {1, 1, 2, 2}},
    {"override of an isolate initiator", u"\u202Ea\u2066b\u2069c", kKrBidiDirectionLeftToRight, {1, 1, 1, 2, 1, 1}},
    // Isolate initiators and PDIs take the override in force around them.
    {"override of a PDI",
     u"\u202A\u05D0\u202C\u202D\u2069\u202C\u202A\u05D1\u202C",
     kKrBidiDirectionLeftToRight,
     {2, 3, 0, 2, 2, 0, 2, 3, 0}},
    {"override of an FSI",
     u"\u202D\u202B \u202C\u2068\u2069\u202B\u202D\u202Ca",
     kKrBidiDirectionRightToLeft,
     {2, 3, 3, 2, 2, 2, 3, 4, 3, 4}},
};

TEST_F(BidiTest, ExplicitLevelsFollowTheStack) {
  for (const LevelCase &test : kLevelCases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(Resolve(test.text, test.base), test.levels);
  }
}

TEST_F(BidiTest, DeepEmbeddingsStopAt125AndOverflowIsAbsorbed) {
  std::u16string text(130, u'\u202B');
  text += u'a';
  text += std::u16string(67, u'\u202C');
  text += u'b';
  text += std::u16string(63, u'\u202C');
  text += u'c';
  Levels levels = Resolve(text, kKrBidiDirectionLeftToRight);
  // The 63 odd levels 1 to 125 fit; L at an odd level goes up by one.
  EXPECT_EQ(levels[62], 125);
  EXPECT_EQ(levels[129], 125);
  EXPECT_EQ(levels[130], 126);
  // The first 67 PDFs only take back the overflow.
  EXPECT_EQ(levels[130 + 1 + 67], 126);
  EXPECT_EQ(levels[130 + 1 + 67 + 1 + 63], 0);
}

struct DirectionCase {
  std::u16string text;
  uint32_t start;
  KrBidiDirection direction;
};

const DirectionCase kDirectionCases[] = {
    {u"", 0, kKrBidiDirectionLeftToRight},
    {u"123 ...", 0, kKrBidiDirectionLeftToRight},
    {u"12 \u05D0 a", 0, kKrBidiDirectionRightToLeft},
    {u"12 \u0627", 0, kKrBidiDirectionRightToLeft},
    {u"a\u05D0", 1, kKrBidiDirectionRightToLeft},
    {u"\u05D0a", 1, kKrBidiDirectionLeftToRight},
    {u"\U00010900", 0, kKrBidiDirectionRightToLeft},
    {u"\U0001D400\u05D0", 0, kKrBidiDirectionLeftToRight},
    {u"\u2068\u05D0\u2069", 0, kKrBidiDirectionLeftToRight},
    {u"\u2066\u2067\u05D0\u2069\u2069\u05D1", 0, kKrBidiDirectionRightToLeft},
    {u"\u2069\u05D0", 0, kKrBidiDirectionRightToLeft},
    {u"\u2067abc", 0, kKrBidiDirectionLeftToRight},
    {u"caf\u00E9", 0, kKrBidiDirectionLeftToRight},
};

TEST_F(BidiTest, FirstStrongDirectionSkipsIsolates) {
  for (const DirectionCase &test : kDirectionCases) {
    SCOPED_TRACE(testing::Message() << "case " << (&test - kDirectionCases));
    KrAutoValue<__KrString> string(KrTestImmutableString(test.text));
    EXPECT_EQ(KrBidiFirstStrongDirection(*string, test.start), test.direction);
    if (test.start == 0) {
      // ICU's paragraph level under its automatic left-to-right default.
      UErrorCode status = U_ZERO_ERROR;
      UBiDi *bidi = ubidi_open();
      ubidi_setPara(bidi, test.text.data(), static_cast<int32_t>(test.text.size()), UBIDI_DEFAULT_LTR, nullptr,
                    &status);
      ASSERT_TRUE(U_SUCCESS(status));
      EXPECT_EQ(ubidi_getParaLevel(bidi), test.direction);
      ubidi_close(bidi);
    }
  }
}

}  // namespace
