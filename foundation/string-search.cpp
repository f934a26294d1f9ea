// Searching strings for characters and substrings, and matching wildcard
// patterns, under the comparison options. Native text meets a native needle
// in byte kernels; any UTF-16 operand sends both through their comparable
// forms, whose matches map back to units of the string.
#include <unicode/utf16.h>

#include <cstring>

#include "foundation/string-private.h"

namespace {

// The cased native characters: those the case table or its inverse changes.
constexpr std::array<bool, 256> MakeCasedTable() {
  std::array<bool, 256> table{};
  for (uint32_t c = 0; c < 256; ++c) {
    if (kKrNativeFold[c] == c) continue;
    table[c] = true;
    table[kKrNativeFold[c]] = true;
  }
  return table;
}
constexpr std::array<bool, 256> kNativeCased = MakeCasedTable();

// Walks the candidate positions 0 to last of a pattern of the length: forward
// it counts non-overlapping matches up to the limit-th (0: no limit), backward
// it stops at the last match. next(at) is the first candidate from at on;
// record(at) is told of each match counted.
template <typename Next, typename Matches, typename Record>
uint32_t Walk(uint32_t last, uint32_t length, uint32_t limit, bool backward, Next &&next, Matches &&matches,
              Record &&record) {
  if (backward) {
    for (uint32_t end = last + 1; end > 0; --end)
      if (matches(end - 1)) {
        record(end - 1);
        return 1;
      }
    return 0;
  }
  uint32_t count = 0;
  uint32_t at = 0;
  while (at <= last && (at = next(at)) <= last) {
    if (!matches(at)) {
      ++at;
      continue;
    }
    record(at);
    if (++count == limit) break;
    at += length;
  }
  return count;
}

// The native kernel: counts the non-overlapping matches of the pattern in the
// text up to the limit-th (0: no limit), or finds the last match when walking
// backward. r_offset is where the last match counted starts.
uint32_t NativeSearch(const char *text_chars, uint32_t length, const char *pattern_chars, uint32_t pattern_length,
                      uint32_t limit, KrStringOptions options, bool backward, uint32_t &r_offset) {
  if (pattern_length == 0 || pattern_length > length) return 0;
  const unsigned char *text = reinterpret_cast<const unsigned char *>(text_chars);
  const unsigned char *pattern = reinterpret_cast<const unsigned char *>(pattern_chars);
  bool caseless = false;
  if (KrStringOptionsAreCaseless(options))
    for (uint32_t k = 0; k < pattern_length && !caseless; ++k) caseless = kNativeCased[pattern[k]];
  // Short patterns are folded once; longer ones fold both sides as they go.
  unsigned char folded[64];
  bool is_folded = caseless && pattern_length < 64;
  if (is_folded)
    for (uint32_t k = 0; k < pattern_length; ++k) folded[k] = kKrNativeFold[pattern[k]];
  auto matches = [&](uint32_t at) {
    const unsigned char *t = text + at;
    if (!caseless) return t[0] == pattern[0] && std::memcmp(t, pattern, pattern_length) == 0;
    for (uint32_t k = 0; k < pattern_length; ++k) {
      unsigned char want = is_folded ? folded[k] : kKrNativeFold[pattern[k]];
      if (kKrNativeFold[t[k]] != want) return false;
    }
    return true;
  };
  uint32_t last = length - pattern_length;
  // An exact scan jumps to the next place where the first byte occurs.
  auto next = [&](uint32_t at) {
    if (caseless) return at;
    const void *hit = std::memchr(text + at, pattern[0], last - at + 1);
    return hit == nullptr ? last + 1 : static_cast<uint32_t>(static_cast<const unsigned char *>(hit) - text);
  };
  return Walk(last, pattern_length, limit, backward, next, matches, [&](uint32_t at) { r_offset = at; });
}

// A needle as native bytes or UTF-16 units; string, when given, is the
// string they belong to, asked whether it can ever match native text.
struct Needle {
  const void *chars;
  uint32_t count;
  bool native;
  __KrString *string;
};

Needle NeedleOf(__KrString *string) {
  if (string == nullptr) return {nullptr, 0, true, nullptr};
  KrStringCell *cell = KrStringContent(string);
  bool native = KrStringCellIsNative(cell);
  return {native ? static_cast<const void *>(cell->native) : static_cast<const void *>(cell->units), cell->length,
          native, string};
}

// The Unicode search over the range: successive first matches, each from
// the end of the one before, or the last match alone when backward; r_last
// is relative to the range.
uint32_t UnicodeSearch(const KrStringCell *cell, KrRange range, const Needle &needle, KrStringOptions options,
                       uint32_t limit, bool backward, KrRange &r_last) {
  bool native = KrStringCellIsNative(cell);
  if (backward) {
    uint32_t offset;
    if (!KrUnicodeLastIndexOf(KrStringCellCharsAt(cell, range.offset), range.length, native, needle.chars,
                              needle.count, needle.native, options, offset))
      return 0;
    r_last = {offset, 0};
    return 1;
  }
  uint32_t count = 0;
  uint32_t at = 0;
  KrRange match;
  while (at < range.length && KrUnicodeFind(KrStringCellCharsAt(cell, range.offset + at), range.length - at, native,
                                            needle.chars, needle.count, needle.native, options, match)) {
    r_last = {at + match.offset, match.length};
    if (++count == limit) break;
    at += match.offset + (match.length != 0 ? match.length : 1);
  }
  return count;
}

// The matches of the needle in the clamped range of the string, up to the
// limit (0: all), or the last match alone when backward; r_last, the last
// counted, is in units of the string.
uint32_t Search(__KrString *string, KrRange range, const Needle &needle, KrStringOptions options, uint32_t limit,
                bool backward, KrRange &r_last) {
  if (needle.count == 0) return 0;
  KrStringCell *cell = KrStringContent(string);
  range = KrRangeClamp(range, cell->length);
  bool native = KrStringCellIsNative(cell);
  uint32_t count;
  KrRange last;
  if (native && needle.native) {
    count = NativeSearch(cell->native + range.offset, range.length, static_cast<const char *>(needle.chars),
                         needle.count, limit, options, backward, last.offset);
    last.length = needle.count;
  } else {
    if (native && needle.string != nullptr && KrStringCantBeEqualToNative(needle.string, options)) return 0;
    count = UnicodeSearch(cell, range, needle, options, limit, backward, last);
  }
  if (count != 0) r_last = {range.offset + last.offset, last.length};
  return count;
}

// A search for one code point: a native string holds only the code points
// of the native code page; a UTF-16 string is searched by the Unicode
// character search, or counted as the code point's units.
uint32_t SearchChar(__KrString *string, KrRange range, uint32_t codepoint, KrStringOptions options, uint32_t limit,
                    bool backward, KrRange &r_last) {
  KrStringCell *cell = KrStringContent(string);
  if (KrStringCellIsNative(cell)) {
    char byte;
    if (codepoint > 0xFFFF || !KrUnicodeCharToNative(static_cast<char16_t>(codepoint), byte)) return 0;
    return Search(string, range, {&byte, 1, true, nullptr}, options, limit, backward, r_last);
  }
  if (codepoint > 0x10FFFF) return 0;
  if (limit == 1) {
    range = KrRangeClamp(range, cell->length);
    auto find = backward ? KrUnicodeLastIndexOfChar : KrUnicodeFirstIndexOfChar;
    uint32_t offset;
    if (!find(cell->units + range.offset, range.length, codepoint, options, offset)) return 0;
    r_last = {range.offset + offset, 0};
    return 1;
  }
  char16_t units[2] = {static_cast<char16_t>(codepoint), 0};
  uint32_t count = 1;
  if (codepoint > 0xFFFF) {
    units[0] = static_cast<char16_t>(0xD7C0 + (codepoint >> 10));
    units[1] = static_cast<char16_t>(0xDC00 | (codepoint & 0x3FF));
    count = 2;
  }
  return Search(string, range, {units, count, false, nullptr}, options, limit, backward, r_last);
}

// The find family matches a needle of one unit below 'A' exactly, as no
// such character has case and separators are meant literally.
KrStringOptions FindOptions(const Needle &needle, KrStringOptions options) {
  if (needle.count != 1) return options;
  uint32_t unit = needle.native ? static_cast<const unsigned char *>(needle.chars)[0]
                                : static_cast<const char16_t *>(needle.chars)[0];
  return unit < 0x41 ? kKrStringOptionCompareExact : options;
}

bool FindOne(__KrString *string, KrRange range, const Needle &needle, KrStringOptions options, bool backward,
             uint32_t &r_index) {
  KrRange match;
  if (Search(string, range, needle, options, 1, backward, match) == 0) return false;
  r_index = match.offset;
  return true;
}

}  // namespace

bool KrStringWildcardMatch(__KrString *string, KrRange range, __KrString *pattern, KrStringOptions options) {
  KrStringCell *text = KrStringContent(string);
  KrStringCell *cell = KrStringContent(pattern);
  range = KrRangeClamp(range, text->length);
  return KrUnicodeWildcardMatch(KrStringCellCharsAt(text, range.offset), range.length, KrStringCellIsNative(text),
                                KrStringCellCharsAt(cell, 0), cell->length, KrStringCellIsNative(cell), options);
}

bool KrStringContains(__KrString *string, __KrString *needle, KrStringOptions options) {
  return KrStringSubstringContains(string, {0, 0xFFFFFFFFu}, needle, options);
}

bool KrStringSubstringContains(__KrString *string, KrRange range, __KrString *needle, KrStringOptions options) {
  KrRange match;
  return Search(string, range, NeedleOf(needle), options, 1, false, match) != 0;
}

bool KrStringFirstIndexOf(__KrString *string, __KrString *needle, uint32_t after, KrStringOptions options,
                          uint32_t &r_index) {
  return FindOne(string, {after, 0xFFFFFFFFu}, NeedleOf(needle), options, false, r_index);
}

bool KrStringFirstIndexOfStringInRange(__KrString *string, __KrString *needle, KrRange range, KrStringOptions options,
                                       uint32_t &r_index) {
  return FindOne(string, range, NeedleOf(needle), options, false, r_index);
}

bool KrStringLastIndexOf(__KrString *string, __KrString *needle, uint32_t before, KrStringOptions options,
                         uint32_t &r_index) {
  return FindOne(string, {0, before}, NeedleOf(needle), options, true, r_index);
}

bool KrStringLastIndexOfStringInRange(__KrString *string, __KrString *needle, KrRange range, KrStringOptions options,
                                      uint32_t &r_index) {
  return FindOne(string, range, NeedleOf(needle), options, true, r_index);
}

bool KrStringFirstIndexOfChar(__KrString *string, uint32_t codepoint, uint32_t after, KrStringOptions options,
                              uint32_t &r_index) {
  return KrStringFirstIndexOfCharInRange(string, codepoint, {after, 0xFFFFFFFFu}, options, r_index);
}

bool KrStringFirstIndexOfCharInRange(__KrString *string, uint32_t codepoint, KrRange range, KrStringOptions options,
                                     uint32_t &r_index) {
  KrRange match;
  if (SearchChar(string, range, codepoint, options, 1, false, match) == 0) return false;
  r_index = match.offset;
  return true;
}

bool KrStringLastIndexOfChar(__KrString *string, uint32_t codepoint, uint32_t before, KrStringOptions options,
                             uint32_t &r_index) {
  KrRange match;
  if (SearchChar(string, {0, before}, codepoint, options, 1, true, match) == 0) return false;
  r_index = match.offset;
  return true;
}

bool KrStringFind(__KrString *string, KrRange range, __KrString *needle, KrStringOptions options, KrRange &r_range) {
  Needle pattern = NeedleOf(needle);
  return Search(string, range, pattern, FindOptions(pattern, options), 1, false, r_range) != 0;
}

uint32_t KrStringCount(__KrString *string, KrRange range, __KrString *needle, KrStringOptions options) {
  KrRange last;
  return Search(string, range, NeedleOf(needle), options, 0, false, last);
}

uint32_t KrStringCountChar(__KrString *string, KrRange range, uint32_t codepoint, KrStringOptions options) {
  KrRange last;
  return SearchChar(string, range, codepoint, options, 0, false, last);
}

bool KrStringFindNth(__KrString *string, KrRange range, __KrString *needle, uint32_t n, KrStringOptions options,
                     KrRange &r_range) {
  Needle pattern = NeedleOf(needle);
  KrRange match;
  if (n == 0 || Search(string, range, pattern, FindOptions(pattern, options), n, false, match) != n) return false;
  r_range = match;
  return true;
}

uint32_t KrStringCountInRange(__KrString *string, KrRange range, __KrString *needle, KrStringOptions options,
                              KrRange &r_last) {
  Needle pattern = NeedleOf(needle);
  return Search(string, range, pattern, FindOptions(pattern, options), 0, false, r_last);
}
