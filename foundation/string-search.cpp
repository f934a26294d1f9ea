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

// The same walk over comparable forms; r_last is in source units.
uint32_t ComparableSearch(const KrStringComparable &text, const KrStringComparable &needle, uint32_t limit,
                          bool backward, KrRange &r_last) {
  uint32_t n = needle.count;
  if (n == 0 || n > text.count) return 0;
  auto matches = [&](uint32_t at) {
    return text.units[at] == needle.units[0] && std::memcmp(text.units + at, needle.units, n * sizeof(char16_t)) == 0 &&
           text.OffsetOf(at) != kKrStringNoOffset && text.OffsetOf(at + n) != kKrStringNoOffset;
  };
  auto record = [&](uint32_t at) { r_last = {text.OffsetOf(at), text.OffsetOf(at + n) - text.OffsetOf(at)}; };
  return Walk(text.count - n, n, limit, backward, [](uint32_t at) { return at; }, matches, record);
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
    KrStringComparable text;
    KrStringComparable pattern;
    if (!KrStringComparableCreate(cell, range, options, text) ||
        !KrStringComparableCreate(needle.chars, needle.count, needle.native, options, pattern))
      return 0;
    count = ComparableSearch(text, pattern, limit, backward, last);
  }
  if (count != 0) r_last = {range.offset + last.offset, last.length};
  return count;
}

// A search for one code point: a native string holds only the code points
// of the native code page.
uint32_t SearchChar(__KrString *string, KrRange range, uint32_t codepoint, KrStringOptions options, uint32_t limit,
                    bool backward, KrRange &r_last) {
  if (KrStringCellIsNative(KrStringContent(string))) {
    char byte;
    if (codepoint > 0xFFFF || !KrUnicodeCharToNative(static_cast<char16_t>(codepoint), byte)) return 0;
    return Search(string, range, {&byte, 1, true, nullptr}, options, limit, backward, r_last);
  }
  if (codepoint > 0x10FFFF) return 0;
  char16_t units[2];
  uint32_t count = 0;
  U16_APPEND_UNSAFE(units, count, codepoint);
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

// The code points of a comparable form, in a new array of count + 1.
bool DecodeComparable(const KrStringComparable &text, UChar32 *&r_codepoints, uint32_t &r_count) {
  if (!KrMemoryNewArray(text.count + 1, r_codepoints)) return false;
  r_count = 0;
  for (uint32_t i = 0; i < text.count;) {
    UChar32 codepoint;
    U16_NEXT(text.units, i, text.count, codepoint);
    r_codepoints[r_count++] = codepoint;
  }
  return true;
}

// Whether the set whose '[' is at x_at matches the code point; x_at moves past
// its ']'. A set that the pattern's end cuts short matches nothing.
bool MatchSet(const UChar32 *pattern, uint32_t count, uint32_t &x_at, UChar32 codepoint) {
  uint32_t at = x_at + 1;
  bool negated = at < count && pattern[at] == '!';
  if (negated) ++at;
  bool matched = false;
  uint32_t members = 0;
  UChar32 previous = 0;
  // A ']' that comes first is a member; a '-' first or last is a member.
  while (at < count && (pattern[at] != ']' || members == 0)) {
    UChar32 c = pattern[at++];
    if (c == '-' && members > 0 && at < count && pattern[at] != ']') {
      UChar32 high = pattern[at++];
      matched = matched || (codepoint >= previous && codepoint <= high);
    } else {
      matched = matched || codepoint == c;
      previous = c;
    }
    ++members;
  }
  x_at = at + 1;
  return at < count && matched != negated;
}

// Wildcard matching in which every token but '*' takes one code point, so a
// mismatch need only go back to the last '*' and let it take one more.
bool MatchWildcard(const UChar32 *text, uint32_t text_count, const UChar32 *pattern, uint32_t pattern_count) {
  uint32_t t = 0;
  uint32_t p = 0;
  uint32_t star = kKrStringNoOffset;
  uint32_t star_text = 0;
  while (t < text_count) {
    if (p < pattern_count && pattern[p] == '*') {
      while (p < pattern_count && pattern[p] == '*') ++p;
      if (p == pattern_count) return true;
      star = p;
      star_text = t;
      continue;
    }
    bool matched = false;
    uint32_t next = p + 1;
    if (p < pattern_count) {
      UChar32 token = pattern[p];
      // A zero code point ends the pattern and matches a zero in the text.
      if (token == 0 && text[t] == 0) return true;
      if (token == '[') {
        next = p;
        matched = MatchSet(pattern, pattern_count, next, text[t]);
      } else {
        matched = token == '?' || token == text[t];
      }
    }
    if (matched) {
      ++t;
      p = next;
      continue;
    }
    if (star == kKrStringNoOffset) return false;
    t = ++star_text;
    p = star;
  }
  while (p < pattern_count && pattern[p] == '*') ++p;
  return p == pattern_count;
}

}  // namespace

bool KrStringWildcardMatch(__KrString *string, KrRange range, __KrString *pattern, KrStringOptions options) {
  KrStringCell *text = KrStringContent(string);
  KrStringCell *cell = KrStringContent(pattern);
  KrStringComparable x;
  KrStringComparable y;
  if (!KrStringComparableCreate(text, KrRangeClamp(range, text->length), options, x) ||
      !KrStringComparableCreate(cell, {0, cell->length}, options, y))
    return false;
  UChar32 *text_codepoints;
  UChar32 *pattern_codepoints;
  uint32_t text_count;
  uint32_t pattern_count;
  if (!DecodeComparable(x, text_codepoints, text_count)) return false;
  if (!DecodeComparable(y, pattern_codepoints, pattern_count)) {
    KrMemoryDeleteArray(text_codepoints);
    return false;
  }
  bool matched = MatchWildcard(text_codepoints, text_count, pattern_codepoints, pattern_count);
  KrMemoryDeleteArray(text_codepoints);
  KrMemoryDeleteArray(pattern_codepoints);
  return matched;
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
