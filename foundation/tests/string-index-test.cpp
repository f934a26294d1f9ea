// Index mapping: every range of a table of texts mapped and unmapped, with
// the expected answers made from ICU's own code point macros, character,
// word and sentence break iterators and properties.
#include "foundation/string-index.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/tests/locale-fixture.h"

namespace {

// Stands for "no boundary" in the checks of the next and previous steps. A step forward that would
// land on the end of the text yields it too: the end is a boundary for
// KrStringIsGraphemeClusterBoundary, yet the step does not report it.
constexpr uint32_t kNone = kKrStringNoBoundary;

// UTF-16 texts whose clusters ICU and the pairwise cluster rule agree on.
const char16_t *const kTexts[] = {
    u"e\u0301x",
    u"\U0001F600a",
    u"Hello, world. How are you? Fine!",
    u"e\u0301x a\u0308\u0323b \u00E9",
    u"\u1100\u1161\u11A8\uD55C\uAD6D\uC5B4 \uD55C\uAE00 \u1100\u1100\u1161",
    u"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22 \u0E07\u0E48\u0E32\u0E22\u0E21\u0E32\u0E01\u0E33",
    u"\u0915\u093F\u0924\u093E\u092C \u0928\u092E\u0938\u0947",
    u"\U0001F1E9\U0001F1EA flag, \U0001F44D\U0001F3FD thumbs.",
    u"\U0001D400\U0001D401 math \U00020000\U00020001 ideographs. Next one!",
    u"\u65E5\u672C\u8A9E\u306E\u6587\u7AE0\u3002\u3053\u308C\u306F\u30C6\u30B9\u30C8\u3067\u3059\u3002",
    u"Mr. Smith paid $3.50 for 2,000 items. Then he left!",
    u"\u0600\u0661 a\u200B\u0301 \u00A0 tab\there",
    u"\xD800x\xDC00 lone \xDBFF",
    u"\u03A9\U0001F600\u0301a",
    u"\u4E00e\u0301",
};

// Counts up to the first zero unit, so a text in the table cannot hold U+0000: what follows it
// would be left out of both the string and the expected answers.
uint32_t Length(const char16_t *text) { return static_cast<uint32_t>(std::char_traits<char16_t>::length(text)); }

// The caller owns the string that comes back; the tests hand it to a KrAutoValue. The check is an
// EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a function
// that returns one.
__KrString *MakeUnicode(const char16_t *text) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateUnicodeWithChars(text, Length(text), string));
  return string;
}

// 0, every boundary ICU finds and the end (the end once).
std::vector<uint32_t> IcuBoundaries(UBreakIteratorType type, const char16_t *text) {
  UErrorCode status = U_ZERO_ERROR;
  UBreakIterator *iterator = ubrk_open(type, "en_US", text, static_cast<int32_t>(Length(text)), &status);
  EXPECT_TRUE(U_SUCCESS(status));
  // The list starts with 0 because ubrk_next begins at the start of the text and yields the
  // boundary after it. Character breaks of e, U+0301, x give {0, 2, 3}.
  std::vector<uint32_t> boundaries = {0};
  for (int32_t b = ubrk_next(iterator); b != UBRK_DONE; b = ubrk_next(iterator))
    if (b != 0) boundaries.push_back(static_cast<uint32_t>(b));
  // Later code takes the last entry as the end of the text. Empty text leaves {0}, where start and
  // end are the same entry, so it has no items.
  if (boundaries.back() != Length(text)) boundaries.push_back(Length(text));
  ubrk_close(iterator);
  return boundaries;
}

// The start of every code point and the end.
std::vector<uint32_t> IcuCodepointStarts(const char16_t *text) {
  std::vector<uint32_t> starts;
  int32_t length = static_cast<int32_t>(Length(text));
  for (int32_t i = 0; i < length;) {
    starts.push_back(static_cast<uint32_t>(i));
    // Moves two units over a whole surrogate pair and one over anything else, so a lone half is a
    // code point of its own. U+1F600 followed by a gives the starts {0, 2, 3}.
    U16_FWD_1(text, i, length);
  }
  starts.push_back(static_cast<uint32_t>(length));
  return starts;
}

// A range of items over the item starts (the last one is the end): items
// from offset, length of them, cut to those there are.
KrRange ItemsToUnits(const std::vector<uint32_t> &starts, KrRange range) {
  // The list must hold at least the end entry, or the subtraction would wrap. With starts {0, 2,
  // 3} there are two items; the range {1, 1} gives last = 2 and so the units {2, 1}.
  uint64_t count = starts.size() - 1;
  if (range.offset >= count) return {starts.back(), 0};
  // The sum is made in 64 bits: {1, 0xFFFFFFFF} would wrap to 0 in 32 bits and give an end before
  // the start.
  uint64_t last = std::min<uint64_t>(static_cast<uint64_t>(range.offset) + range.length, count);
  return {starts[range.offset], starts[last] - starts[range.offset]};
}

// The items that start before the range and inside it.
KrRange UnitsToItems(const std::vector<uint32_t> &starts, KrRange range) {
  uint32_t before = 0;
  uint32_t inside = 0;
  // An item belongs to the range by its first unit alone, and the end entry is skipped since it
  // starts nothing. With starts {0, 2, 3} the range {1, 1} gives {1, 0}: the first item starts
  // before unit 1 and the second only at unit 2. The sum of offset and length is made in 32 bits,
  // so callers pass ranges that fit the text or were clamped to it.
  for (size_t i = 0; i + 1 < starts.size(); ++i) {
    if (starts[i] < range.offset)
      ++before;
    else if (starts[i] < range.offset + range.length)
      ++inside;
  }
  return {before, inside};
}

// Decimal digits do not have the Alphabetic property, so they need the second test; without it a
// segment such as "2,000" would not count as a word.
bool IcuIsWordPart(UChar32 c) { return u_isUAlphabetic(c) || u_charType(c) == U_DECIMAL_DIGIT_NUMBER; }

// The word-iterator segments that hold a word part.
std::vector<KrRange> IcuTrueWords(const char16_t *text) {
  std::vector<uint32_t> boundaries = IcuBoundaries(UBRK_WORD, text);
  std::vector<KrRange> words;
  // Each pair of neighbouring boundaries is one segment. "Hello, world." splits into Hello, the
  // comma, the space, world and the full stop, of which {0, 5} and {7, 5} are kept.
  for (size_t i = 0; i + 1 < boundaries.size(); ++i) {
    int32_t end = static_cast<int32_t>(boundaries[i + 1]);
    for (int32_t j = static_cast<int32_t>(boundaries[i]); j < end;) {
      UChar32 c;
      U16_NEXT(text, j, end, c);
      // One word part is enough to keep the segment, and leaving the inner loop here keeps it from
      // being added once for each of its letters.
      if (IcuIsWordPart(c)) {
        words.push_back({boundaries[i], boundaries[i + 1] - boundaries[i]});
        break;
      }
    }
  }
  return words;
}

// The range clamped to a length, worked out apart from the foundation's own.
KrRange Clamped(KrRange range, uint32_t length) {
  // An offset past the end becomes the end with length 0, and the 64-bit sum keeps a huge length
  // from wrapping. Over length 10, {4, 100} becomes {4, 6} and {20, 2} becomes {10, 0}. The end is
  // never below the start, so the subtraction cannot wrap.
  uint32_t start = std::min(range.offset, length);
  uint64_t end = std::min<uint64_t>(static_cast<uint64_t>(range.offset) + range.length, length);
  return {start, static_cast<uint32_t>(end) - start};
}

void ExpectRange(KrRange actual, KrRange expected) {
  EXPECT_EQ(actual.offset, expected.offset);
  EXPECT_EQ(actual.length, expected.length);
}

// The ranges worth trying over n items: every small one, and ones whose
// ends overflow.
std::vector<KrRange> RangesOver(uint32_t n) {
  std::vector<KrRange> ranges;
  // Tries the offsets and lengths whose sum is at most n + 1, so ranges that start or end one past
  // the last item are among them. For n = 1 that is six ranges, before the three large ones. The
  // number grows with the square of n, which is why the texts are short.
  for (uint32_t offset = 0; offset <= n + 1; ++offset)
    for (uint32_t length = 0; length <= n + 1 - std::min(offset, n + 1); ++length) ranges.push_back({offset, length});
  // The first of these ends exactly at the largest 32-bit value; the sums of the other two wrap to
  // 0 in 32 bits and would pass for ranges inside the text.
  ranges.push_back({0, 0xFFFFFFFFu});
  ranges.push_back({1, 0xFFFFFFFFu});
  ranges.push_back({0xFFFFFFFFu, 1});
  return ranges;
}

class StringIndexTest : public KrFoundationTest {};

TEST_F(StringIndexTest, CodepointRangesMapAsIcuCountsCodepoints) {
  for (const char16_t *text : kTexts) {
    SCOPED_TRACE(std::u16string(text).size());
    KrAutoValue<__KrString> string(MakeUnicode(text));
    std::vector<uint32_t> starts = IcuCodepointStarts(text);
    // The list of starts includes the end, so its size is already one more than the number of code
    // points and the ranges reach well past the last one. Mapping to units must succeed for these
    // too, cutting the range to what exists.
    for (KrRange range : RangesOver(static_cast<uint32_t>(starts.size()))) {
      KrRange units;
      ASSERT_TRUE(KrStringMapCodepointIndices(*string, range, units));
      ExpectRange(units, ItemsToUnits(starts, range));
      ASSERT_TRUE(KrStringMapIndices(*string, kKrCharChunkTypeCodepoint, range, units));
      // The general entry point hands the range of a basic string back untouched, without cutting
      // it, since there a code point is one unit. The direct call above cuts it in either case.
      ExpectRange(units, KrStringIsBasic(*string) ? range : ItemsToUnits(starts, range));
    }
    for (KrRange range : RangesOver(Length(text))) {
      KrRange codepoints;
      // A basic string clamps the range where a walked one refuses it.
      if (KrStringIsBasic(*string)) {
        ASSERT_TRUE(KrStringUnmapCodepointIndices(*string, range, codepoints));
        ExpectRange(codepoints, Clamped(range, Length(text)));
        continue;
      }
      // Worked out in 64 bits so that a range whose end wraps counts as outside. A refused range
      // has no result to compare, so the output is looked at only when the range is inside.
      bool inside = static_cast<uint64_t>(range.offset) + range.length <= Length(text);
      ASSERT_EQ(KrStringUnmapCodepointIndices(*string, range, codepoints), inside);
      if (inside) ExpectRange(codepoints, UnitsToItems(starts, range));
      ASSERT_EQ(KrStringUnmapIndices(*string, kKrCharChunkTypeCodepoint, range, codepoints), inside);
      if (inside) ExpectRange(codepoints, UnitsToItems(starts, range));
    }
  }
}

TEST_F(StringIndexTest, GraphemeRangesMapAsIcuFindsCharacters) {
  for (const char16_t *text : kTexts) {
    SCOPED_TRACE(std::u16string(text).size());
    KrAutoValue<__KrString> string(MakeUnicode(text));
    std::vector<uint32_t> starts = IcuBoundaries(UBRK_CHARACTER, text);
    for (KrRange range : RangesOver(static_cast<uint32_t>(starts.size()))) {
      KrRange units;
      ASSERT_TRUE(KrStringMapGraphemeIndices(*string, range, units));
      ExpectRange(units, ItemsToUnits(starts, range));
      ASSERT_TRUE(KrStringMapIndices(*string, kKrCharChunkTypeGrapheme, range, units));
      ExpectRange(units, KrStringIsTrivial(*string) ? range : ItemsToUnits(starts, range));
    }
    for (KrRange range : RangesOver(Length(text))) {
      // Unlike code points, graphemes are unmapped after clamping and no range is refused.
      // Clamping first also keeps the 32-bit sum in UnitsToItems from wrapping.
      KrRange clamped = Clamped(range, Length(text));
      KrRange clusters;
      ASSERT_TRUE(KrStringUnmapGraphemeIndices(*string, range, clusters));
      ExpectRange(clusters, UnitsToItems(starts, clamped));
      // The type value 7, given as a bare number, must be answered as graphemes are: a trivial
      // string returns the range as it came, even past its end, and any other string counts the
      // clusters of the clamped range.
      ASSERT_TRUE(KrStringUnmapIndices(*string, static_cast<KrCharChunkType>(7), range, clusters));
      ExpectRange(clusters, KrStringIsTrivial(*string) ? range : UnitsToItems(starts, clamped));
    }
  }
}

TEST_F(StringIndexTest, GraphemeBoundariesAreIcus) {
  for (const char16_t *text : kTexts) {
    SCOPED_TRACE(std::u16string(text).size());
    KrAutoValue<__KrString> string(MakeUnicode(text));
    std::vector<uint32_t> boundaries = IcuBoundaries(UBRK_CHARACTER, text);
    uint32_t length = Length(text);
    // Runs one past the end on purpose. Any index at or after the length counts as a boundary,
    // even though the list from ICU stops at the length.
    for (uint32_t index = 0; index <= length + 1; ++index) {
      SCOPED_TRACE(index);
      bool is_boundary = std::find(boundaries.begin(), boundaries.end(), index) != boundaries.end();
      EXPECT_EQ(KrStringIsGraphemeClusterBoundary(*string, index), is_boundary || index >= length);
      // Stepping from inside a pair reads its low half alone.
      bool mid_pair = index < length && index > 0 && U16_IS_LEAD(text[index - 1]) && U16_IS_TRAIL(text[index]);
      if (mid_pair) continue;
      // Finds the first boundary after the index. With {0, 2, 3}, index 0 gives 2, while index 2
      // finds 3, which is the length, and so expects none.
      auto next = std::upper_bound(boundaries.begin(), boundaries.end(), index);
      uint32_t expected_next = next == boundaries.end() || *next == length ? kNone : *next;
      EXPECT_EQ(KrStringNextGraphemeBoundary(*string, index), expected_next);
      if (index > length) continue;
      // A trivial string reports the start as a boundary; the walk does not.
      auto previous = std::lower_bound(boundaries.begin(), boundaries.end(), index);
      uint32_t expected_previous = kNone;
      // lower_bound finds the first boundary not below the index, so the entry before it is the
      // nearest one strictly before the index. Index 3 of {0, 2, 3} gives 2; index 2 gives 0,
      // expected only of a trivial string. The test against begin() must come first, since index 0
      // has no entry before it.
      if (previous != boundaries.begin() && (*(previous - 1) != 0 || KrStringIsTrivial(*string)))
        expected_previous = *(previous - 1);
      EXPECT_EQ(KrStringPreviousGraphemeBoundary(*string, index), expected_previous);
    }
  }
}

TEST_F(StringIndexTest, CarriageReturnAndLineFeedAreTwoClusters) {
  // The answers are written by hand because ICU joins CR and LF into one cluster, which is also
  // why the shared table holds no such pair. The clusters here start at units 0, 2, 3 and 4: the
  // accent joins the letter, but the mark after the LF stands alone.
  KrAutoValue<__KrString> string(MakeUnicode(u"\u00E9\u0301\r\n\u0301"));
  EXPECT_EQ(KrStringNextGraphemeBoundary(*string, 0), 2u);
  EXPECT_EQ(KrStringNextGraphemeBoundary(*string, 2), 3u);
  EXPECT_EQ(KrStringNextGraphemeBoundary(*string, 3), 4u);
  EXPECT_EQ(KrStringNextGraphemeBoundary(*string, 4), kNone);
  EXPECT_TRUE(KrStringIsGraphemeClusterBoundary(*string, 3));
  EXPECT_EQ(KrStringPreviousGraphemeBoundary(*string, 4), 3u);
  KrRange units;
  ASSERT_TRUE(KrStringMapGraphemeIndices(*string, {2, 1}, units));
  ExpectRange(units, {3, 1});
}

TEST_F(StringIndexTest, TrueWordRangesMapAsIcusWordSegmentsWithLetters) {
  // The locale must match the one IcuBoundaries opens its iterators with, as word rules may depend
  // on it.
  KrTestLocale locale("en_US");
  for (const char16_t *text : kTexts) {
    SCOPED_TRACE(std::u16string(text).size());
    KrAutoValue<__KrString> string(MakeUnicode(text));
    std::vector<KrRange> words = IcuTrueWords(text);
    uint32_t length = Length(text);
    for (KrRange range : RangesOver(static_cast<uint32_t>(words.size()))) {
      KrRange expected = {length, 0};
      if (range.offset < words.size()) {
        size_t last = std::min<uint64_t>(static_cast<uint64_t>(range.offset) + range.length, words.size());
        uint32_t start = words[range.offset].offset;
        // The result runs from the start of the first word to the end of the last, taking in the
        // punctuation between them: words {0, 2} of "Hello, world." give {0, 12}. Length 0 is
        // handled apart because with offset 0 it makes last 0, and words[last - 1] would be read
        // out of bounds.
        expected = {start, range.length == 0 ? 0 : words[last - 1].offset + words[last - 1].length - start};
      }
      KrRange units;
      ASSERT_TRUE(KrStringMapTrueWordIndices(*string, locale, range, units));
      ExpectRange(units, expected);
    }
    for (KrRange range : RangesOver(length)) {
      bool inside = static_cast<uint64_t>(range.offset) + range.length <= length;
      KrRange counted;
      ASSERT_EQ(KrStringUnmapTrueWordIndices(*string, locale, range, counted), inside);
      if (!inside) continue;
      KrRange expected = {0, 0};
      // Words are counted by where they end, not by where they start as in UnitsToItems. For
      // "Hello, world." the range {3, 2} gives {0, 1}: Hello starts before the range but ends at
      // its end. A word that runs on past the range is not counted.
      for (KrRange word : words) {
        uint32_t end = word.offset + word.length;
        if (end <= range.offset)
          ++expected.offset;
        else if (end <= range.offset + range.length)
          ++expected.length;
      }
      ExpectRange(counted, expected);
    }
  }
}

TEST_F(StringIndexTest, SentenceRangesMapAsIcusSentences) {
  KrTestLocale locale("en_US");
  for (const char16_t *text : kTexts) {
    SCOPED_TRACE(std::u16string(text).size());
    KrAutoValue<__KrString> string(MakeUnicode(text));
    std::vector<uint32_t> starts = IcuBoundaries(UBRK_SENTENCE, text);
    uint32_t length = Length(text);
    for (KrRange range : RangesOver(static_cast<uint32_t>(starts.size()))) {
      KrRange units;
      ASSERT_TRUE(KrStringMapSentenceIndices(*string, locale, range, units));
      ExpectRange(units, ItemsToUnits(starts, range));
    }
    for (KrRange range : RangesOver(length)) {
      bool inside = static_cast<uint64_t>(range.offset) + range.length <= length;
      KrRange counted;
      ASSERT_EQ(KrStringUnmapSentenceIndices(*string, locale, range, counted), inside);
      // Sentences are counted by their first unit, so a range that begins inside a sentence counts
      // that sentence as before it.
      if (inside) ExpectRange(counted, UnitsToItems(starts, range));
    }
  }
}

TEST_F(StringIndexTest, EmptyTextHasNoItems) {
  KrTestLocale locale("en_US");
  KrRange range;
  ASSERT_TRUE(KrStringMapTrueWordIndices(kKrEmptyString, locale, {0, 1}, range));
  ExpectRange(range, {0, 0});
  ASSERT_TRUE(KrStringMapSentenceIndices(kKrEmptyString, locale, {0, 1}, range));
  ExpectRange(range, {0, 0});
  ASSERT_TRUE(KrStringUnmapSentenceIndices(kKrEmptyString, locale, {0, 0}, range));
  ExpectRange(range, {0, 0});
  ASSERT_TRUE(KrStringUnmapTrueWordIndices(kKrEmptyString, locale, {0, 0}, range));
  ExpectRange(range, {0, 0});
  // One unit is already past the end of empty text, so unmapping refuses it, while the mappings
  // above cut the same {0, 1} down to {0, 0}.
  EXPECT_FALSE(KrStringUnmapSentenceIndices(kKrEmptyString, locale, {0, 1}, range));
  EXPECT_EQ(KrStringNextGraphemeBoundary(kKrEmptyString, 0), kNone);
  EXPECT_EQ(KrStringPreviousGraphemeBoundary(kKrEmptyString, 0), kNone);
  EXPECT_TRUE(KrStringIsGraphemeClusterBoundary(kKrEmptyString, 0));
}

TEST_F(StringIndexTest, NativeAndTrivialTextMapsByClamping) {
  KrAutoValue<__KrString> native(KrTestString("na\xEFve text"));
  KrAutoValue<__KrString> wide(MakeUnicode(u"na\u00EFve text"));
  ASSERT_TRUE(KrStringIsNative(*native));
  ASSERT_FALSE(KrStringIsNative(*wide));
  using Mapping = bool (*)(__KrString *, KrRange, KrRange &);
  const Mapping kMappings[] = {KrStringMapCodepointIndices, KrStringUnmapCodepointIndices, KrStringMapGraphemeIndices,
                               KrStringUnmapGraphemeIndices};
  // Over the 10 units these become {0, 3}, {4, 6}, {10, 0}, {10, 0} and {10, 0}. The same answers
  // hold for the byte and the UTF-16 form of the text, as one unit is one code point and one
  // cluster in both.
  const KrRange kRanges[] = {{0, 3}, {4, 100}, {20, 2}, {0xFFFFFFFFu, 0xFFFFFFFFu}, {10, 0}};
  for (__KrString *string : {*native, *wide}) {
    for (Mapping map : kMappings) {
      for (KrRange range : kRanges) {
        KrRange result;
        ASSERT_TRUE(map(string, range, result));
        ExpectRange(result, Clamped(range, 10));
      }
    }
    EXPECT_EQ(KrStringNextGraphemeBoundary(string, 3), 4u);
    EXPECT_EQ(KrStringNextGraphemeBoundary(string, 9), kNone);
    // The start is reported here because the text is trivial; a string whose clusters have to be
    // walked gives none instead.
    EXPECT_EQ(KrStringPreviousGraphemeBoundary(string, 1), 0u);
    EXPECT_EQ(KrStringPreviousGraphemeBoundary(string, 0), kNone);
    EXPECT_TRUE(KrStringIsGraphemeClusterBoundary(string, 5));
  }
}

TEST_F(StringIndexTest, CodeUnitsAndReducedTypesCopyTheRange) {
  KrAutoValue<__KrString> native(KrTestString("abc"));
  KrAutoValue<__KrString> pair(MakeUnicode(u"\U0001F600a"));
  struct Case {
    __KrString *string;
    KrCharChunkType type;
  };
  // The range {5, 7} lies past the end of both three-unit strings, so getting it back unchanged
  // shows that it is neither clamped nor refused. The surrogate pair is tried by code units only,
  // since its code points would have to be walked.
  const Case kCases[] = {{*native, kKrCharChunkTypeCodeunit},
                         {*native, kKrCharChunkTypeCodepoint},
                         {*native, kKrCharChunkTypeGrapheme},
                         {*pair, kKrCharChunkTypeCodeunit}};
  for (const Case &c : kCases) {
    KrRange range;
    ASSERT_TRUE(KrStringMapIndices(c.string, c.type, {5, 7}, range));
    ExpectRange(range, {5, 7});
    ASSERT_TRUE(KrStringUnmapIndices(c.string, c.type, {5, 7}, range));
    ExpectRange(range, {5, 7});
  }
}

TEST_F(StringIndexTest, TheTextsOfTheExamplesMapAsStated) {
  KrAutoValue<__KrString> emoji(MakeUnicode(u"\U0001F600a"));
  KrRange range;
  ASSERT_TRUE(KrStringMapCodepointIndices(*emoji, {1, 1}, range));
  ExpectRange(range, {2, 1});
  ASSERT_TRUE(KrStringUnmapCodepointIndices(*emoji, {2, 1}, range));
  ExpectRange(range, {1, 1});
  // Five code points are asked for and two exist, so the range is cut to all three units.
  ASSERT_TRUE(KrStringMapCodepointIndices(*emoji, {0, 5}, range));
  ExpectRange(range, {0, 3});
  // The range ends at unit 4 of 3. Unmapping code points refuses that, while unmapping graphemes
  // below cuts {1, 9} to {1, 2} and finds only the x starting inside it.
  EXPECT_FALSE(KrStringUnmapCodepointIndices(*emoji, {2, 2}, range));

  KrAutoValue<__KrString> accent(MakeUnicode(u"e\u0301x"));
  ASSERT_TRUE(KrStringMapGraphemeIndices(*accent, {1, 1}, range));
  ExpectRange(range, {2, 1});
  EXPECT_EQ(KrStringNextGraphemeBoundary(*accent, 0), 2u);
  EXPECT_EQ(KrStringNextGraphemeBoundary(*accent, 2), kNone);
  EXPECT_FALSE(KrStringIsGraphemeClusterBoundary(*accent, 1));
  ASSERT_TRUE(KrStringUnmapGraphemeIndices(*accent, {1, 9}, range));
  ExpectRange(range, {1, 1});

  KrAutoValue<__KrString> mark(MakeUnicode(u"a\u0301"));
  // The walk back from the mark reaches the start of the text without passing a boundary, so the
  // answer is none and not 0.
  EXPECT_EQ(KrStringPreviousGraphemeBoundary(*mark, 1), kNone);

  KrTestLocale locale("en_US");
  KrAutoValue<__KrString> hello(KrTestString("Hello, world."));
  ASSERT_TRUE(KrStringMapTrueWordIndices(*hello, locale, {1, 1}, range));
  ExpectRange(range, {7, 5});
  ASSERT_TRUE(KrStringMapTrueWordIndices(*hello, locale, {0, 2}, range));
  ExpectRange(range, {0, 12});
  ASSERT_TRUE(KrStringUnmapTrueWordIndices(*hello, locale, {7, 5}, range));
  ExpectRange(range, {1, 1});
  EXPECT_FALSE(KrStringUnmapTrueWordIndices(*hello, locale, {7, 7}, range));
  ASSERT_TRUE(KrStringMapSentenceIndices(*hello, locale, {0, 1}, range));
  ExpectRange(range, {0, 13});
  EXPECT_FALSE(KrStringUnmapSentenceIndices(*hello, locale, {0, 14}, range));
}

TEST_F(StringIndexTest, AnEmptyWordRangeStaysEmpty) {
  KrTestLocale locale("en_US");
  KrAutoValue<__KrString> text(KrTestString("one two three"));
  KrRange range;
  // Word 1 is "two", which starts at unit 4. An empty range keeps that position and does not fall
  // back to 0 or the end.
  ASSERT_TRUE(KrStringMapTrueWordIndices(*text, locale, {1, 0}, range));
  ExpectRange(range, {4, 0});
}

TEST_F(StringIndexTest, SurrogatePairsAreValidOnlyWhole) {
  KrAutoValue<__KrString> string(MakeUnicode(u"\U0001F600\xD800x\xDC00\xDBFF\xDFFF\xD800"));
  // Only the index of a lead half followed by a trail half is valid, here 0 and 5. Index 7 is a
  // lead half that ends the text, and 8 and 9 lie past the end, so the function must check the
  // length before it reads the next unit.
  const bool kValid[] = {true, false, false, false, false, true, false, false, false, false};
  for (uint32_t index = 0; index < std::size(kValid); ++index)
    EXPECT_EQ(KrStringIsValidSurrogatePair(*string, index), kValid[index]) << index;
  KrAutoValue<__KrString> native(KrTestString("ab"));
  EXPECT_FALSE(KrStringIsValidSurrogatePair(*native, 0));
}

TEST(StringSurrogates, ConvertAsIcusMacros) {
  // The values sit at the edges: either side of the surrogate range, the last one-unit and first
  // two-unit code points, and the highest one. 0xD800 is itself a surrogate value and must come
  // back as one unit, unchanged.
  for (uint32_t codepoint : {0x0u, 0x41u, 0xD7FFu, 0xE000u, 0xFFFFu, 0x10000u, 0x1F600u, 0x10FFFFu, 0xD800u}) {
    char16_t units[2] = {0, 0};
    uint32_t count = KrStringCodepointToSurrogates(codepoint, units);
    ASSERT_EQ(count, static_cast<uint32_t>(U16_LENGTH(codepoint)));
    if (count == 1) {
      EXPECT_EQ(units[0], codepoint);
      continue;
    }
    // For 0x1F600 the offset above 0x10000 is 0xF600; its upper ten bits give 0xD83D and its lower
    // ten 0xDE00.
    EXPECT_EQ(units[0], U16_LEAD(codepoint));
    EXPECT_EQ(units[1], U16_TRAIL(codepoint));
    EXPECT_EQ(KrStringSurrogatesToCodepoint(units[0], units[1]), codepoint);
  }
}

TEST(StringWordPart, IsAlphabeticOrADecimalDigit) {
  // Walks the whole code point range, surrogates included. ASSERT stops at the first difference,
  // where EXPECT could print a failure for a great many code points.
  for (UChar32 c = 0; c <= 0x10FFFF; ++c)
    ASSERT_EQ(KrStringCodepointIsWordPart(static_cast<uint32_t>(c)), IcuIsWordPart(c)) << c;
}

}  // namespace
