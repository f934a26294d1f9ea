// Index mapping between code units and code points, grapheme clusters, true
// words and sentences. The string's hints come first: text known to be
// native, basic or trivial maps by clamping, with no per-unit work.
#include "foundation/string-index.h"

#include <algorithm>

#include "foundation/string-private.h"
#include "foundation/unicode.h"

namespace {

// The mask keeps the top six bits of a 16-bit unit, so 0xD800 to 0xDBFF pass. It must be given a
// unit, not a whole code point: 0x1D800 masks to 0xD800 and would pass too.
bool IsHighSurrogate(uint32_t unit) { return (unit & 0xFC00) == 0xD800; }
bool IsLowSurrogate(uint32_t unit) { return (unit & 0xFC00) == 0xDC00; }

struct Codepoint {
  uint32_t value;
  uint32_t width;
};

// The code point that starts at index (below the length); a valid surrogate
// pair is one code point of two units, anything else one of one unit.
Codepoint CodepointAt(const KrStringCell *cell, uint32_t index) {
  // Native text holds one character per element, so the step is always one unit; the value is
  // still converted, because callers compare and classify Unicode values.
  if (KrStringCellIsNative(cell)) return {KrNativeCharToUnicode(cell->native[index]), 1};
  uint32_t unit = cell->units[index];
  // The next unit is read only when it lies inside the string. A high surrogate at the very end,
  // or before an ordinary unit, falls through and stands for itself with width 1, so a walk always
  // moves forward.
  if (IsHighSurrogate(unit) && index + 1 < cell->length && IsLowSurrogate(cell->units[index + 1]))
    return {KrStringSurrogatesToCodepoint(unit, cell->units[index + 1]), 2};
  return {unit, 1};
}

// The code point that ends at index (above 0) of UTF-16 units.
Codepoint CodepointBefore(const KrStringCell *cell, uint32_t index) {
  // This reads the UTF-16 units directly, so unlike CodepointAt it must not be called for a cell
  // with native storage.
  uint32_t unit = cell->units[index - 1];
  if (IsLowSurrogate(unit) && index >= 2 && IsHighSurrogate(cell->units[index - 2]))
    return {KrStringSurrogatesToCodepoint(cell->units[index - 2], unit), 2};
  return {unit, 1};
}

// The first cluster boundary after index (below the length), or the length.
uint32_t NextBoundaryOrEnd(const KrStringCell *cell, uint32_t index) {
  // Each adjacent pair of code points is tested once, with the right one becoming the left one of
  // the next test. For the units 'e', U+0301, 'x' and index 0, no boundary lies before the accent,
  // so the answer is 2. The result is always above index, which lets callers loop on it.
  Codepoint previous = CodepointAt(cell, index);
  uint32_t position = index + previous.width;
  while (position < cell->length) {
    Codepoint next = CodepointAt(cell, position);
    if (KrUnicodeIsGraphemeClusterBoundary(previous.value, next.value)) return position;
    previous = next;
    position += next.width;
  }
  return cell->length;
}

bool ClampRange(__KrString *string, KrRange range, KrRange &r_range) {
  // It cannot fail; the bool lets the mapping functions return its result directly.
  r_range = KrRangeClamp(range, KrStringGetLength(string));
  return true;
}

bool EndsPastString(__KrString *string, KrRange range) {
  // The sum is taken in 64 bits because offset 0xFFFFFFFF with length 2 would wrap to 1 and seem
  // to fit. Callers that pass this test can then add the two in 32 bits.
  return static_cast<uint64_t>(range.offset) + range.length > KrStringGetLength(string);
}

bool CopyRange(__KrString *string, KrRange range, KrRange &r_range) {
  r_range = range;
  return true;
}

// The chunk type with the string's hints applied: code points of a basic
// string and clusters of a trivial one are code units.
KrCharChunkType ReducedType(__KrString *string, KrCharChunkType type) {
  // The answer is one of the three enumerators whatever value comes in, for example 7 becomes the
  // grapheme type. The mapping tables are indexed with it unchecked and rely on that.
  if (type == kKrCharChunkTypeCodeunit) return kKrCharChunkTypeCodeunit;
  if (type == kKrCharChunkTypeCodepoint)
    return KrStringIsBasic(string) ? kKrCharChunkTypeCodeunit : kKrCharChunkTypeCodepoint;
  return KrStringIsTrivial(string) ? kKrCharChunkTypeCodeunit : kKrCharChunkTypeGrapheme;
}

using Mapping = bool (*)(__KrString *, KrRange, KrRange &);
// Both tables are indexed by KrCharChunkType, so their entries must stay in the order of its
// values: code units, code points, clusters.
const Mapping kMappings[] = {CopyRange, KrStringMapCodepointIndices, KrStringMapGraphemeIndices};
const Mapping kUnmappings[] = {CopyRange, KrStringUnmapCodepointIndices, KrStringUnmapGraphemeIndices};

// ICU counts boundaries in int32; a string has fewer than INT32_MAX.
int32_t IcuCount(uint32_t count) { return static_cast<int32_t>(std::min<uint32_t>(count, INT32_MAX)); }

}  // namespace

bool KrStringMapIndices(__KrString *string, KrCharChunkType type, KrRange range, KrRange &r_range) {
  return kMappings[ReducedType(string, type)](string, range, r_range);
}

bool KrStringUnmapIndices(__KrString *string, KrCharChunkType type, KrRange range, KrRange &r_range) {
  return kUnmappings[ReducedType(string, type)](string, range, r_range);
}

bool KrStringMapCodepointIndices(__KrString *string, KrRange range, KrRange &r_range) {
  if (KrStringIsBasic(string)) return ClampRange(string, range, r_range);
  const KrStringCell *cell = KrStringContent(string);
  uint32_t position = 0;
  uint64_t count = 0;
  // For the units 'A', 0xD83D, 0xDE00, 'B' and the range {1, 1}, this walk stops at unit 1 and the
  // next one at unit 3, giving {1, 2}. An offset past the last code point leaves an empty range at
  // the end.
  while (position < cell->length && count < range.offset) {
    position += CodepointAt(cell, position).width;
    ++count;
  }
  uint32_t start = position;
  // Kept in 64 bits so that a huge length, meaning the rest of the string, does not wrap to a
  // small count.
  uint64_t last = static_cast<uint64_t>(range.offset) + range.length;
  while (position < cell->length && count < last) {
    position += CodepointAt(cell, position).width;
    ++count;
  }
  r_range = {start, position - start};
  return true;
}

bool KrStringUnmapCodepointIndices(__KrString *string, KrRange range, KrRange &r_range) {
  if (KrStringIsBasic(string)) return ClampRange(string, range, r_range);
  if (EndsPastString(string, range)) return false;
  const KrStringCell *cell = KrStringContent(string);
  uint32_t end = range.offset + range.length;
  uint32_t before = 0;
  uint32_t inside = 0;
  // A code point belongs to the side on which it starts. With 'A', 0xD83D, 0xDE00, 'B', the range
  // {1, 2} gives {1, 1}, while {2, 1} begins inside the pair and gives {2, 0}.
  for (uint32_t position = 0; position < end; position += CodepointAt(cell, position).width) {
    if (position < range.offset)
      ++before;
    else
      ++inside;
  }
  r_range = {before, inside};
  return true;
}

bool KrStringMapGraphemeIndices(__KrString *string, KrRange range, KrRange &r_range) {
  if (KrStringIsTrivial(string)) return ClampRange(string, range, r_range);
  const KrStringCell *cell = KrStringContent(string);
  uint32_t start = 0;
  // The test against the length also protects NextBoundaryOrEnd, which reads the unit at the index
  // it is given.
  for (uint32_t i = 0; i < range.offset && start < cell->length; ++i) start = NextBoundaryOrEnd(cell, start);
  if (start == cell->length) {
    r_range = {cell->length, 0};
    return true;
  }
  uint32_t end = start;
  for (uint32_t i = 0; i < range.length && end < cell->length; ++i) end = NextBoundaryOrEnd(cell, end);
  r_range = {start, end - start};
  return true;
}

bool KrStringUnmapGraphemeIndices(__KrString *string, KrRange range, KrRange &r_range) {
  // A range past the end is cut here rather than refused, unlike in the code point, word and
  // sentence forms that walk the text.
  KrRange units = KrRangeClamp(range, KrStringGetLength(string));
  if (KrStringIsTrivial(string)) {
    r_range = units;
    return true;
  }
  const KrStringCell *cell = KrStringContent(string);
  uint32_t position = 0;
  uint32_t before = 0;
  for (; position < units.offset; position = NextBoundaryOrEnd(cell, position)) ++before;
  uint32_t inside = 0;
  // The walk goes on from the position the first loop reached, which is past the offset when the
  // offset cuts a cluster. For 'e', U+0301, 'x' and the range {1, 2}, the accented letter counts
  // as before and only 'x' as inside: {1, 1}.
  for (; position < units.offset + units.length; position = NextBoundaryOrEnd(cell, position)) ++inside;
  r_range = {before, inside};
  return true;
}

bool KrStringMapTrueWordIndices(__KrString *string, KrLocale *locale, KrRange range, KrRange &r_range) {
  KrAutoBreakIterator words;
  if (!words.open(locale, kKrBreakIteratorKindWord, string)) return false;
  KrRange word = {0, 0};
  // One more word than the offset is sought, since item 0 is the first word. The 64-bit counter
  // lets the loop end even for an offset of 0xFFFFFFFF.
  for (uint64_t i = 0; i <= range.offset; ++i) {
    if (!KrBreakIteratorFindNextWord(string, words.get(), word)) {
      r_range = {KrStringGetLength(string), 0};
      return true;
    }
  }
  uint32_t start = word.offset;
  // A length of 0 gives an empty range at the start of the word found, not at its end.
  uint32_t end = range.length == 0 ? start : word.offset + word.length;
  // The first word is already counted, hence the start at 1. If the words run out, the end stays
  // at the last one found. In "one two, three" the range {1, 2} gives {4, 10}, with the comma and
  // space between the words included.
  for (uint32_t i = 1; i < range.length && KrBreakIteratorFindNextWord(string, words.get(), word); ++i)
    end = word.offset + word.length;
  r_range = {start, end - start};
  return true;
}

bool KrStringUnmapTrueWordIndices(__KrString *string, KrLocale *locale, KrRange range, KrRange &r_range) {
  if (EndsPastString(string, range)) return false;
  KrAutoBreakIterator words;
  if (!words.open(locale, kKrBreakIteratorKindWord, string)) return false;
  uint32_t end = range.offset + range.length;
  uint32_t before = 0;
  uint32_t inside = 0;
  uint32_t previous = 0;
  // Words are counted by where they end: one cut by the end of the range is left out, one cut by
  // its start counts as inside. In "one two" the range {0, 6} gives {0, 1} and {1, 6} gives {0,
  // 2}. A negative boundary means the iterator is exhausted.
  for (int32_t boundary = KrBreakIteratorNext(words.get()); boundary >= 0 && static_cast<uint32_t>(boundary) <= end;
       boundary = KrBreakIteratorNext(words.get())) {
    uint32_t next = static_cast<uint32_t>(boundary);
    if (KrStringHasWordPartBetween(string, previous, next)) {
      if (next <= range.offset)
        ++before;
      else
        ++inside;
    }
    previous = next;
  }
  r_range = {before, inside};
  return true;
}

bool KrStringMapSentenceIndices(__KrString *string, KrLocale *locale, KrRange range, KrRange &r_range) {
  KrAutoBreakIterator sentences;
  if (!sentences.open(locale, kKrBreakIteratorKindSentence, string)) return false;
  // The capped count matters here: an offset of 0xFFFFFFFF cast directly would become -1. A
  // negative answer means there are too few sentences, which gives an empty range at the end.
  int32_t start = KrBreakIteratorAdvance(sentences.get(), IcuCount(range.offset));
  if (start < 0) {
    r_range = {KrStringGetLength(string), 0};
    return true;
  }
  // This advance continues from the sentence start reached above, so the two calls cannot be
  // swapped.
  int32_t end = KrBreakIteratorAdvance(sentences.get(), IcuCount(range.length));
  uint32_t finish = end < 0 ? KrStringGetLength(string) : static_cast<uint32_t>(end);
  r_range = {static_cast<uint32_t>(start), finish - static_cast<uint32_t>(start)};
  return true;
}

bool KrStringUnmapSentenceIndices(__KrString *string, KrLocale *locale, KrRange range, KrRange &r_range) {
  if (EndsPastString(string, range)) return false;
  KrAutoBreakIterator sentences;
  if (!sentences.open(locale, kKrBreakIteratorKindSentence, string)) return false;
  uint32_t end = range.offset + range.length;
  uint32_t before = 0;
  uint32_t inside = 0;
  // Sentences are counted by where they start, and 0 is the first start, so it is taken without
  // asking the iterator. The strict comparison keeps the boundary at the string's end from
  // counting as another sentence. With starts at 0 and 5, the range {3, 4} gives {1, 1}.
  for (int32_t boundary = 0; boundary >= 0 && static_cast<uint32_t>(boundary) < end;
       boundary = KrBreakIteratorNext(sentences.get())) {
    if (static_cast<uint32_t>(boundary) < range.offset)
      ++before;
    else
      ++inside;
  }
  r_range = {before, inside};
  return true;
}

uint32_t KrStringNextGraphemeBoundary(__KrString *string, uint32_t index) {
  const KrStringCell *cell = KrStringContent(string);
  if (KrStringIsTrivial(string)) return index + 1 < cell->length ? index + 1 : kKrStringNoBoundary;
  // NextBoundaryOrEnd needs an index below the length, so this test has to come first.
  if (index >= cell->length) return kKrStringNoBoundary;
  uint32_t boundary = NextBoundaryOrEnd(cell, index);
  return boundary < cell->length ? boundary : kKrStringNoBoundary;
}

uint32_t KrStringPreviousGraphemeBoundary(__KrString *string, uint32_t index) {
  const KrStringCell *cell = KrStringContent(string);
  if (index == 0 || index > cell->length) return kKrStringNoBoundary;
  if (KrStringIsTrivial(string)) return index - 1;
  uint32_t position = index;
  // Each round steps back over one code point and then tests the pair around the new position. For
  // 'e', U+0301, 'x', index 3 answers 2, while index 2 finds no boundary before the accent and
  // runs into the start.
  while (position > 0) {
    Codepoint stepped = CodepointBefore(cell, position);
    position -= stepped.width;
    // CodepointBefore needs a position above 0, so the walk must stop before the pair test.
    if (position == 0) break;
    if (KrUnicodeIsGraphemeClusterBoundary(CodepointBefore(cell, position).value, stepped.value)) return position;
  }
  return kKrStringNoBoundary;
}

bool KrStringIsGraphemeClusterBoundary(__KrString *string, uint32_t index) {
  const KrStringCell *cell = KrStringContent(string);
  // Both edges of the string, and indices beyond it, count as boundaries; returning here also
  // keeps the reads below in range.
  if (index == 0 || index >= cell->length || KrStringIsTrivial(string)) return true;
  // The middle of a surrogate pair must be ruled out first, because the two lookups below would
  // each see a lone half there and not the code point it belongs to.
  if (IsHighSurrogate(cell->units[index - 1]) && IsLowSurrogate(cell->units[index])) return false;
  return KrUnicodeIsGraphemeClusterBoundary(CodepointBefore(cell, index).value, CodepointAt(cell, index).value);
}

bool KrStringIsValidSurrogatePair(__KrString *string, uint32_t index) {
  const KrStringCell *cell = KrStringContent(string);
  // Testing index by itself as well matters for 0xFFFFFFFF, where index + 1 wraps to 0. The
  // storage test comes first because units may be read only for UTF-16 cells.
  return !KrStringCellIsNative(cell) && index < cell->length && index + 1 < cell->length &&
         IsHighSurrogate(cell->units[index]) && IsLowSurrogate(cell->units[index + 1]);
}

uint32_t KrStringSurrogatesToCodepoint(uint32_t high, uint32_t low) {
  // Each half carries ten bits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. The
  // inputs are masked, not checked, so callers test for a valid pair beforehand.
  return 0x10000 + ((high & 0x3FF) << 10) + (low & 0x3FF);
}

// The buffer needs room for two units unless the code point is known to be below 0x10000.
uint32_t KrStringCodepointToSurrogates(uint32_t codepoint, char16_t *r_units) {
  if (codepoint < 0x10000) {
    r_units[0] = static_cast<char16_t>(codepoint);
    return 1;
  }
  r_units[0] = static_cast<char16_t>(0xD800 + ((codepoint - 0x10000) >> 10));
  // No subtraction is needed here, since 0x10000 has no bits among the low ten. 0x1F600 yields
  // 0xD83D and 0xDE00.
  r_units[1] = static_cast<char16_t>(0xDC00 + (codepoint & 0x3FF));
  return 2;
}

bool KrStringCodepointIsWordPart(uint32_t codepoint) {
  return KrUnicodeIsAlphabetic(codepoint) || KrUnicodeIsDigit(codepoint);
}

bool KrStringHasWordPartBetween(__KrString *string, uint32_t start, uint32_t end) {
  const KrStringCell *cell = KrStringContent(string);
  // Only the end is clamped; a start at or past it skips the loop and answers false. A pair that
  // starts before the end is tested whole even if its second unit lies beyond it.
  end = std::min(end, cell->length);
  for (uint32_t position = start; position < end;) {
    Codepoint codepoint = CodepointAt(cell, position);
    if (KrStringCodepointIsWordPart(codepoint.value)) return true;
    position += codepoint.width;
  }
  return false;
}
