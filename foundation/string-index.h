// Index mapping: ranges of code points, grapheme clusters, true words and
// sentences turned into ranges of UTF-16 code units and back, and the
// boundary and surrogate tests that text editing and chunks build on.
#pragma once

#include "foundation/locale.h"
#include "foundation/string.h"

// The unit of a character range; any value above 1 counts grapheme clusters.
enum KrCharChunkType : uint32_t {
  kKrCharChunkTypeCodeunit = 0,
  kKrCharChunkTypeCodepoint = 1,
  kKrCharChunkTypeGrapheme = 2,
};

// A range of items counts from 0. Native, basic (no surrogate pairs) and
// trivial (every unit its own cluster) strings map their ranges clamped,
// without looking at the text. Unmapping a range that ends past the string
// fails, with no error pending, for words, sentences and code points of text
// that is walked.
// The two general forms reduce the type by the hints (code points of basic
// text and clusters of trivial text are code units) and hand code unit
// ranges back as they are, unclamped.
[[nodiscard]] bool KrStringMapIndices(__KrString *string, KrCharChunkType type, KrRange range, KrRange &r_range);
[[nodiscard]] bool KrStringUnmapIndices(__KrString *string, KrCharChunkType type, KrRange range, KrRange &r_range);
[[nodiscard]] bool KrStringMapCodepointIndices(__KrString *string, KrRange range, KrRange &r_range);
[[nodiscard]] bool KrStringUnmapCodepointIndices(__KrString *string, KrRange range, KrRange &r_range);
[[nodiscard]] bool KrStringMapGraphemeIndices(__KrString *string, KrRange range, KrRange &r_range);
[[nodiscard]] bool KrStringUnmapGraphemeIndices(__KrString *string, KrRange range, KrRange &r_range);
// True words are word-iterator segments holding a letter or digit; the
// iterators come from the locale. False, with an error pending, when no
// iterator can be made.
[[nodiscard]] bool KrStringMapTrueWordIndices(__KrString *string, KrLocale *locale, KrRange range, KrRange &r_range);
[[nodiscard]] bool KrStringUnmapTrueWordIndices(__KrString *string, KrLocale *locale, KrRange range, KrRange &r_range);
[[nodiscard]] bool KrStringMapSentenceIndices(__KrString *string, KrLocale *locale, KrRange range, KrRange &r_range);
[[nodiscard]] bool KrStringUnmapSentenceIndices(__KrString *string, KrLocale *locale, KrRange range, KrRange &r_range);

// Grapheme cluster boundaries by the pairwise rule between adjacent code
// points. The stepping forms never report the start or the end of the
// string: they answer kKrStringNoBoundary instead.
constexpr uint32_t kKrStringNoBoundary = 0xFFFFFFFFu;
uint32_t KrStringNextGraphemeBoundary(__KrString *string, uint32_t index);
uint32_t KrStringPreviousGraphemeBoundary(__KrString *string, uint32_t index);
[[nodiscard]] bool KrStringIsGraphemeClusterBoundary(__KrString *string, uint32_t index);

// Tests that count a match only when both its edges fall between grapheme
// clusters of the string by the character break iterator (CR LF is one
// cluster there): the first occurrence of part, the prefix, the suffix. An
// empty part is never contained. False, with an error pending, when no
// iterator can be made; the answer is in r_result.
[[nodiscard]] bool KrStringContainsClusters(__KrString *string, __KrString *part, KrStringOptions options,
                                            bool &r_result);
[[nodiscard]] bool KrStringBeginsWithClusters(__KrString *string, __KrString *prefix, KrStringOptions options,
                                              bool &r_result);
[[nodiscard]] bool KrStringEndsWithClusters(__KrString *string, __KrString *suffix, KrStringOptions options,
                                            bool &r_result);

// Surrogates. The pair test wants UTF-16 storage.
[[nodiscard]] bool KrStringIsValidSurrogatePair(__KrString *string, uint32_t index);
uint32_t KrStringSurrogatesToCodepoint(uint32_t high, uint32_t low);
// Writes one unit below 0x10000, else the pair; answers how many.
uint32_t KrStringCodepointToSurrogates(uint32_t codepoint, char16_t *r_units);

// A word part is Alphabetic or a decimal digit (Nd).
[[nodiscard]] bool KrStringCodepointIsWordPart(uint32_t codepoint);
// Whether a code point of the units [start, end) is a word part.
[[nodiscard]] bool KrStringHasWordPartBetween(__KrString *string, uint32_t start, uint32_t end);
