// Ordering, substring equality, prefixes and suffixes of strings under the
// comparison options. Two native operands meet in byte kernels; any UTF-16
// operand sends both to the Unicode comparison services.
#include <cstring>

#include "foundation/string-private.h"

namespace {

// The ordering value of a native byte: its code point, folded as Unicode
// folds it when caseless, so that the order does not depend on storage.
int32_t NativeOrderValue(unsigned char byte, bool caseless) {
  char16_t unit = KrNativeCharToUnicode(static_cast<char>(caseless ? kKrNativeFold[byte] : byte));
  if (caseless && unit == 0xB5) unit = 0x3BC;
  return unit;
}

int32_t CompareNative(const KrStringCell *a, const KrStringCell *b, KrStringOptions options) {
  bool caseless = KrStringOptionsAreCaseless(options);
  uint32_t common = a->length < b->length ? a->length : b->length;
  for (uint32_t i = 0; i < common; ++i) {
    unsigned char x = static_cast<unsigned char>(a->native[i]);
    unsigned char y = static_cast<unsigned char>(b->native[i]);
    if (x == y || (caseless && kKrNativeFold[x] == kKrNativeFold[y])) continue;
    return NativeOrderValue(x, caseless) - NativeOrderValue(y, caseless);
  }
  return static_cast<int32_t>(a->length) - static_cast<int32_t>(b->length);
}

// Whether the clamped ranges of two cells are equal under the options.
bool RangesEqual(const KrStringCell *text, KrRange range, const KrStringCell *other, KrRange other_range,
                 KrStringOptions options) {
  if (KrStringCellIsNative(text) && KrStringCellIsNative(other))
    return range.length == other_range.length &&
           KrStringNativeEqual(text->native + range.offset, other->native + other_range.offset, range.length, options);
  return KrUnicodeCompare(KrStringCellCharsAt(text, range.offset), range.length, KrStringCellIsNative(text),
                          KrStringCellCharsAt(other, other_range.offset), other_range.length,
                          KrStringCellIsNative(other), options) == 0;
}

// The bytes of the range that equal those of the affix, counted from its
// start or from its end.
uint32_t NativeShared(const KrStringCell *text, KrRange range, const char *affix, uint32_t count,
                      KrStringOptions options, bool at_end) {
  bool caseless = KrStringOptionsAreCaseless(options);
  uint32_t common = range.length < count ? range.length : count;
  uint32_t matched = 0;
  while (matched < common) {
    uint32_t i = at_end ? range.offset + range.length - 1 - matched : range.offset + matched;
    uint32_t j = at_end ? count - 1 - matched : matched;
    unsigned char x = static_cast<unsigned char>(text->native[i]);
    unsigned char y = static_cast<unsigned char>(affix[j]);
    if (x != y && !(caseless && kKrNativeFold[x] == kKrNativeFold[y])) break;
    ++matched;
  }
  return matched;
}

// Whether the whole affix (count bytes or units) matches the start or end of
// the range; r_matched is the range's units covered.
bool AffixMatches(const KrStringCell *cell, KrRange range, const void *chars, uint32_t count, bool native,
                  KrStringOptions options, bool at_end, uint32_t &r_matched) {
  if (KrStringCellIsNative(cell) && native) {
    if (count > range.length) return false;
    r_matched = NativeShared(cell, range, static_cast<const char *>(chars), count, options, at_end);
    return r_matched == count;
  }
  auto test = at_end ? KrUnicodeEndsWith : KrUnicodeBeginsWith;
  return test(KrStringCellCharsAt(cell, range.offset), range.length, KrStringCellIsNative(cell), chars, count, native,
              options, &r_matched);
}

// The shared prefix or suffix of the range and the whole of other: true when
// all of other matched; r_matched is the range's units covered, also when
// only part of other matched. A native range answers false at once, leaving
// r_matched, for a UTF-16 other that cannot be native text.
bool SharedAffix(__KrString *string, KrRange range, __KrString *other, KrStringOptions options, bool at_end,
                 uint32_t &r_matched) {
  KrStringCell *text = KrStringContent(string);
  KrStringCell *affix = KrStringContent(other);
  range = KrRangeClamp(range, text->length);
  bool text_native = KrStringCellIsNative(text);
  bool affix_native = KrStringCellIsNative(affix);
  if (text_native && affix_native) {
    r_matched = NativeShared(text, range, affix->native, affix->length, options, at_end);
    return r_matched == affix->length;
  }
  if (text_native && KrStringCantBeEqualToNative(other, options)) return false;
  const void *chars = KrStringCellCharsAt(text, range.offset);
  const void *affix_chars = KrStringCellCharsAt(affix, 0);
  auto test = at_end ? KrUnicodeEndsWith : KrUnicodeBeginsWith;
  if (test(chars, range.length, text_native, affix_chars, affix->length, affix_native, options, &r_matched))
    return true;
  auto shared = at_end ? KrUnicodeSharedSuffix : KrUnicodeSharedPrefix;
  uint32_t matched_affix;
  shared(chars, range.length, text_native, affix_chars, affix->length, affix_native, options, r_matched,
         matched_affix);
  return false;
}

// A prefix or suffix test of the whole string: a native string meets a
// longer native affix with a plain no.
bool HasAffix(__KrString *string, __KrString *affix, KrStringOptions options, bool at_end, uint32_t *r_matched) {
  KrStringCell *text = KrStringContent(string);
  KrStringCell *other = KrStringContent(affix);
  if (KrStringCellIsNative(text) && KrStringCellIsNative(other) && other->length > text->length) return false;
  uint32_t matched;
  if (!SharedAffix(string, {0, text->length}, affix, options, at_end, matched)) return false;
  if (r_matched != nullptr) *r_matched = matched;
  return true;
}

bool HasNativeAffix(__KrString *string, const char *text, KrStringOptions options, bool at_end) {
  KrStringCell *cell = KrStringContent(string);
  uint32_t matched;
  return AffixMatches(cell, {0, cell->length}, text, static_cast<uint32_t>(std::strlen(text)), true, options, at_end,
                      matched);
}

}  // namespace

bool KrStringIsEqualToNativeChars(__KrString *string, const char *chars, uint32_t count, KrStringOptions options) {
  return KrStringSubstringIsEqualToNativeChars(string, {0, 0xFFFFFFFFu}, chars, count, options);
}

bool KrStringSubstringIsEqualToNativeChars(__KrString *string, KrRange range, const char *chars, uint32_t count,
                                           KrStringOptions options) {
  KrStringCell *cell = KrStringContent(string);
  range = KrRangeClamp(range, cell->length);
  if (KrStringCellIsNative(cell))
    return range.length == count && KrStringNativeEqual(cell->native + range.offset, chars, count, options);
  return KrUnicodeCompare(cell->units + range.offset, range.length, false, chars, count, true, options) == 0;
}

bool KrStringIsEqualToCString(__KrString *string, const char *text, KrStringOptions options) {
  return KrStringIsEqualToNativeChars(string, text, static_cast<uint32_t>(std::strlen(text)), options);
}

bool KrStringSubstringIsEqualToCString(__KrString *string, KrRange range, const char *text, KrStringOptions options) {
  return KrStringSubstringIsEqualToNativeChars(string, range, text, static_cast<uint32_t>(std::strlen(text)),
                                               options);
}

bool KrStringSubstringIsEqualTo(__KrString *string, KrRange range, __KrString *other, KrStringOptions options) {
  KrStringCell *text = KrStringContent(string);
  KrStringCell *cell = KrStringContent(other);
  if (KrStringCellIsNative(text) && !KrStringCellIsNative(cell) && KrStringCantBeEqualToNative(other, options))
    return false;
  return RangesEqual(text, KrRangeClamp(range, text->length), cell, {0, cell->length}, options);
}

bool KrStringSubstringIsEqualToSubstring(__KrString *a, KrRange range_a, __KrString *b, KrRange range_b,
                                         KrStringOptions options) {
  KrStringCell *x = KrStringContent(a);
  KrStringCell *y = KrStringContent(b);
  return RangesEqual(x, KrRangeClamp(range_a, x->length), y, KrRangeClamp(range_b, y->length), options);
}

int32_t KrStringCompareTo(__KrString *a, __KrString *b, KrStringOptions options) {
  KrStringCell *x = KrStringContent(a);
  KrStringCell *y = KrStringContent(b);
  if (KrStringCellIsNative(x) && KrStringCellIsNative(y)) return CompareNative(x, y, options);
  return KrUnicodeCompare(KrStringCellCharsAt(x, 0), x->length, KrStringCellIsNative(x), KrStringCellCharsAt(y, 0),
                          y->length, KrStringCellIsNative(y), options);
}

bool KrStringBeginsWith(__KrString *string, __KrString *prefix, KrStringOptions options, uint32_t *r_matched) {
  return HasAffix(string, prefix, options, false, r_matched);
}

bool KrStringBeginsWithCString(__KrString *string, const char *text, KrStringOptions options) {
  return HasNativeAffix(string, text, options, false);
}

bool KrStringEndsWith(__KrString *string, __KrString *suffix, KrStringOptions options, uint32_t *r_matched) {
  return HasAffix(string, suffix, options, true, r_matched);
}

bool KrStringEndsWithCString(__KrString *string, const char *text, KrStringOptions options) {
  return HasNativeAffix(string, text, options, true);
}

bool KrStringSharedPrefix(__KrString *string, KrRange range, __KrString *other, KrStringOptions options,
                          uint32_t &r_matched) {
  return SharedAffix(string, range, other, options, false, r_matched);
}

bool KrStringSharedSuffix(__KrString *string, KrRange range, __KrString *other, KrStringOptions options,
                          uint32_t &r_matched) {
  return SharedAffix(string, range, other, options, true, r_matched);
}
