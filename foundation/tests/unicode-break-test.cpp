// The grapheme and word boundary rules and the layout tables: combining
// marks against ICU's canonical combining classes over every code point, and
// the entries that the tables are known by.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include "foundation/unicode.h"

namespace {

// Checks the Unicode classification tables in two ways: against short hand-written runs that pin
// the edges of the classes, and against ICU's own property values over wider ranges. A run
// includes both of its ends and gives one expected value for all the code points in it. The tests
// share no state and can run in any order. The last test moves from single code points to the word
// boundary rule, whose cases depend on the classes pinned before it.
struct Span {
  uint32_t first;
  uint32_t last;
  uint32_t value;
};

TEST(UnicodeBreak, CombiningMarksAreTheCodePointsWithACombiningClass) {
  // U+034F lies among the marks but has combining class 0, so it must be refused although U+034E
  // just before it is accepted. 0x110000 is one past the last code point and must answer false.
  EXPECT_TRUE(KrUnicodeIsCombiningMark(0x300));
  EXPECT_TRUE(KrUnicodeIsCombiningMark(0x34E));
  EXPECT_FALSE(KrUnicodeIsCombiningMark(0x34F));
  EXPECT_FALSE(KrUnicodeIsCombiningMark(0x110000));
  for (uint32_t c = 0; c < 0x110000; ++c)
    ASSERT_EQ(KrUnicodeIsCombiningMark(c), u_getCombiningClass(static_cast<UChar32>(c)) != 0) << std::hex << c;
}

TEST(UnicodeBreak, SpacelessScripts) {
  // The runs stand on both sides of an edge, as with 0x9FBB (1) and 0x9FBC (0), so a table that is
  // one entry too long or short fails.
  const Span kRuns[] = {{0x0E01, 0x0E3A, 1}, {0x0E3B, 0x0E3F, 0}, {0x0E84, 0x0E84, 1}, {0x0E85, 0x0E86, 0},
                       {0x3000, 0x3000, 1}, {0x3001, 0x3002, 0}, {0x3042, 0x3042, 1}, {0x3043, 0x3043, 0},
                       {0x4E00, 0x9FBB, 1}, {0x9FBC, 0x9FFF, 0}, {0xAC00, 0xD7A3, 1}, {0xD7A4, 0xD7FF, 0},
                       {0xFFE2, 0xFFE4, 1}, {0xFFE5, 0x1FFFF, 0}, {0x0000, 0x0E00, 0}};
  for (const Span &run : kRuns)
    for (uint32_t c = run.first; c <= run.last; ++c)
      EXPECT_EQ(KrUnicodeIsSpacelessScript(c), run.value != 0) << std::hex << c;
}

// Below U+0350 the restrictions are exactly these runs; all else is 0.
TEST(UnicodeBreak, LineBreakRestrictions) {
  const Span kRuns[] = {{0x00, 0x08, 1},   {0x0E, 0x1F, 1},   {0x21, 0x21, 1},   {0x22, 0x22, 2},
                       {0x27, 0x28, 2},   {0x29, 0x29, 1},   {0x3F, 0x3F, 1},   {0x5B, 0x5B, 2},
                       {0x5D, 0x5D, 1},   {0x7B, 0x7B, 2},   {0x7D, 0x7D, 1},   {0x7F, 0x84, 1},
                       {0x86, 0x9F, 1},   {0xA0, 0xA0, 3},   {0xAB, 0xAB, 2},   {0xBB, 0xBB, 2},
                       {0x300, 0x34E, 1}, {0x34F, 0x34F, 3}};
  // Zero-filled, so that code points between the runs, such as the space at 0x20, are expected to
  // be 0. The size must stay above the last end in the runs, 0x34F.
  uint32_t expected[0x350] = {};
  for (const Span &run : kRuns)
    for (uint32_t c = run.first; c <= run.last; ++c) expected[c] = run.value;
  for (uint32_t c = 0; c < 0x350; ++c) EXPECT_EQ(KrUnicodeGetLineBreakRestriction(c), expected[c]) << std::hex << c;
  EXPECT_EQ(KrUnicodeGetLineBreakRestriction(0x2060), 3u);
  EXPECT_EQ(KrUnicodeGetLineBreakRestriction(0x10000), 0u);
}

TEST(UnicodeBreak, WordBreakClasses) {
  // The values are plain numbers rather than the enumerators, which pins the numbering itself.
  const Span kRuns[] = {{0x27, 0x27, 5}, {0x2C, 0x2C, 4}, {0x2E, 0x2E, 4}, {0x30, 0x39, 6}, {0x3A, 0x3A, 3},
                       {0x3B, 0x3B, 4}, {0x41, 0x5A, 2}, {0x5F, 0x5F, 7}, {0x61, 0x7A, 2}, {0xB7, 0xB7, 3},
                       {0x20, 0x20, 0}, {0x301, 0x301, 2}, {0x30A2, 0x30A2, 1}};
  for (const Span &run : kRuns)
    for (uint32_t c = run.first; c <= run.last; ++c)
      EXPECT_EQ(KrUnicodeGetWordBreakClass(c), run.value) << std::hex << c;
}

// Over the basic plane the tables follow ICU's Line_Break and Word_Break.
TEST(UnicodeBreak, TablesFollowIcuOverTheBasicPlane) {
  auto restriction = [](UChar32 c) -> uint32_t {
    // ICU classes the inverted exclamation and question marks as opening punctuation, which would
    // give 2 below, but the table holds 0 for them.
    if (c == 0xA1 || c == 0xBF) return 0;
    switch (u_getIntPropertyValue(c, UCHAR_LINE_BREAK)) {
      case U_LB_COMBINING_MARK:
      case U_LB_ZWJ:
      case U_LB_EXCLAMATION:
      case U_LB_CLOSE_PUNCTUATION:
      case U_LB_CLOSE_PARENTHESIS:
      case U_LB_NONSTARTER:
        return 1;
      case U_LB_OPEN_PUNCTUATION:
      case U_LB_QUOTATION:
        return 2;
      case U_LB_GLUE:
      case U_LB_WORD_JOINER:
        return 3;
      default:
        return 0;
    }
  };
  auto word_class = [](UChar32 c) -> uint32_t {
    // ICU puts the full stop in MidNumLet, which would join letters as well as digits. Here it
    // joins digits alone: "3.14" stays whole while "a.b" is split.
    if (c == '.') return kKrUnicodeWordBreakMidNum;
    switch (u_getIntPropertyValue(c, UCHAR_WORD_BREAK)) {
      case U_WB_KATAKANA:
        return kKrUnicodeWordBreakKatakana;
      case U_WB_ALETTER:
      case U_WB_HEBREW_LETTER:
      // Extending marks count as letters, so an accent such as U+0301 stays in the word of its
      // base.
      case U_WB_EXTEND:
      case U_WB_ZWJ:
        return kKrUnicodeWordBreakALetter;
      case U_WB_MIDLETTER:
        return kKrUnicodeWordBreakMidLetter;
      case U_WB_MIDNUM:
        return kKrUnicodeWordBreakMidNum;
      case U_WB_MIDNUMLET:
      case U_WB_SINGLE_QUOTE:
        return kKrUnicodeWordBreakMidNumLet;
      case U_WB_NUMERIC:
        return kKrUnicodeWordBreakNumeric;
      case U_WB_EXTENDNUMLET:
        return kKrUnicodeWordBreakExtendNumLet;
      default:
        return kKrUnicodeWordBreakOther;
    }
  };
  for (UChar32 c = 0; c < 0x10000; ++c) {
    ASSERT_EQ(KrUnicodeGetLineBreakRestriction(static_cast<uint32_t>(c)), restriction(c)) << std::hex << c;
    ASSERT_EQ(KrUnicodeGetWordBreakClass(static_cast<uint32_t>(c)), word_class(c)) << std::hex << c;
  }
}

TEST(UnicodeBreak, WordBoundaries) {
  struct Case {
    // The boundary asked about lies between b and c; a and d are the context on either side. In
    // "3.14" the gap after the full stop is no boundary because a is a digit too.
    char16_t a, b, c, d;
    bool boundary;
  };
  const Case kCases[] = {
      {' ', 'a', 'b', ' ', false},   {'a', 'n', '\'', 't', false}, {'n', '\'', 't', ' ', false},
      {'3', '.', '1', '4', false},   {' ', '3', '.', '1', false},  {' ', 'a', '.', 'b', true},
      {' ', 'a', ' ', 'b', true},    {' ', 'a', ',', 'b', true},   {' ', 'a', '_', '1', false},
      {'a', '_', '1', ' ', false},   {' ', 0x30A2, 0x30A4, ' ', false}, {' ', 0x30A2, 'a', ' ', true},
      {' ', 'x', '5', ' ', false},   {' ', '5', 'x', ' ', false},  {'a', ':', 'b', ' ', false},
      {' ', ':', 'b', ' ', true},    {' ', 'e', 0x301, ' ', false},
  };
  for (const Case &test : kCases)
    EXPECT_EQ(KrUnicodeIsWordBoundary(test.a, test.b, test.c, test.d), test.boundary) << &test - kCases;
}

}  // namespace
