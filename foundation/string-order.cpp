// Ordering, substring equality, prefixes and suffixes of strings under the
// comparison options, and the comparable form of a text that these and the
// searches work on when a UTF-16 operand is involved.
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <cstring>
#include <utility>

#include "foundation/error.h"
#include "foundation/string-private.h"

namespace {

// NFC, the normal form that non-literal comparison uses; null when ICU fails.
const UNormalizer2 *Nfc() {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2 *nfc = unorm2_getNFCInstance(&status);
  return U_FAILURE(status) ? nullptr : nfc;
}

bool IsNormalized(const UNormalizer2 *nfc, const char16_t *units, uint32_t count) {
  UErrorCode status = U_ZERO_ERROR;
  UBool normalized = unorm2_isNormalized(nfc, units, static_cast<int32_t>(count), &status);
  return U_SUCCESS(status) && normalized;
}

// Gives the comparable form its own buffer and offsets of capacity units.
bool Reserve(KrStringComparable &x_text, uint32_t capacity) {
  if (!KrMemoryNewArray(capacity, x_text.buffer) || !KrMemoryNewArray(capacity, x_text.offsets)) return false;
  x_text.units = x_text.buffer;
  return true;
}

// Normalises the folded units run by run, each run starting at a code point
// with an NFC boundary before it, so that the result is the NFC of the whole
// while each run keeps its source offset. A run that NFC leaves alone keeps
// the offsets of all its units.
bool NormalizeByRuns(const UNormalizer2 *nfc, const KrStringComparable &folded, KrStringComparable &r_text) {
  // NFC grows a text to at most three times its UTF-16 length.
  uint32_t capacity = 3 * folded.count + 1;
  if (!Reserve(r_text, capacity)) return false;
  const char16_t *units = folded.units;
  uint32_t count = folded.count;
  uint32_t out = 0;
  uint32_t i = 0;
  while (i < count) {
    uint32_t start = i;
    UChar32 codepoint;
    U16_NEXT(units, i, count, codepoint);
    while (i < count) {
      uint32_t next = i;
      U16_NEXT(units, next, count, codepoint);
      if (unorm2_hasBoundaryBefore(nfc, codepoint)) break;
      i = next;
    }
    if (IsNormalized(nfc, units + start, i - start)) {
      std::memcpy(r_text.buffer + out, units + start, (i - start) * sizeof(char16_t));
      std::memcpy(r_text.offsets + out, folded.offsets + start, (i - start) * sizeof(uint32_t));
      out += i - start;
      continue;
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t written = unorm2_normalize(nfc, units + start, static_cast<int32_t>(i - start), r_text.buffer + out,
                                       static_cast<int32_t>(capacity - out), &status);
    if (U_FAILURE(status)) return KrErrorThrowOutOfMemory();
    r_text.offsets[out] = folded.offsets[start];
    for (int32_t k = 1; k < written; ++k) r_text.offsets[out + k] = kKrStringNoOffset;
    out += static_cast<uint32_t>(written);
  }
  r_text.offsets[out] = folded.offsets[count];
  r_text.count = out;
  return true;
}

// The difference of the first differing code points, else which ran out.
int32_t CompareComparable(const KrStringComparable &a, const KrStringComparable &b) {
  uint32_t i = 0;
  uint32_t j = 0;
  while (i < a.count && j < b.count) {
    UChar32 x;
    UChar32 y;
    U16_NEXT(a.units, i, a.count, x);
    U16_NEXT(b.units, j, b.count, y);
    if (x != y) return x - y;
  }
  if (i < a.count) return 1;
  return j < b.count ? -1 : 0;
}

bool ComparableEqual(const KrStringComparable &a, const KrStringComparable &b) {
  return a.count == b.count && std::memcmp(a.units, b.units, a.count * sizeof(char16_t)) == 0;
}

// Whether text and other (both given as cell and clamped range) are equal
// under the options.
bool RangesEqual(const KrStringCell *text, KrRange range, const KrStringCell *other, KrRange other_range,
                 KrStringOptions options) {
  if (KrStringCellIsNative(text) && KrStringCellIsNative(other))
    return range.length == other_range.length &&
           KrStringNativeEqual(text->native + range.offset, other->native + other_range.offset, range.length, options);
  KrStringComparable x;
  KrStringComparable y;
  return KrStringComparableCreate(text, range, options, x) && KrStringComparableCreate(other, other_range, options, y) &&
         ComparableEqual(x, y);
}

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

// Whether the whole affix (count bytes or units) matches the start or end of
// the range in their comparable forms; r_matched is the range's units
// covered. Unless the range is normalised, each of its units makes one
// comparable unit, so only as many units as the affix's form has, and one
// more to tell a lone surrogate from half a pair, are made comparable.
bool ComparableAffix(const KrStringCell *cell, KrRange range, const void *chars, uint32_t count, bool native,
                     KrStringOptions options, bool at_end, uint32_t &r_matched) {
  KrStringComparable affix;
  if (!KrStringComparableCreate(chars, count, native, options, affix)) return false;
  bool normalized = !KrStringCellIsNative(cell) && (options & kKrStringOptionCompareNonliteral) != 0;
  if (!normalized && affix.count + 1 < range.length) {
    if (at_end) range.offset += range.length - (affix.count + 1);
    range.length = affix.count + 1;
  }
  KrStringComparable text;
  if (!KrStringComparableCreate(cell, range, options, text)) return false;
  uint32_t matched_affix;
  if (at_end)
    KrStringComparableSharedSuffix(text, affix, r_matched, matched_affix);
  else
    KrStringComparableSharedPrefix(text, affix, r_matched, matched_affix);
  return matched_affix == count;
}

// Whether the first or last units of the range equal the native text;
// r_matched is the range's units covered.
bool AffixIsNativeChars(const KrStringCell *cell, KrRange range, const char *chars, uint32_t count,
                        KrStringOptions options, bool at_end, uint32_t &r_matched) {
  if (KrStringCellIsNative(cell)) {
    if (count > range.length) return false;
    uint32_t start = range.offset + (at_end ? range.length - count : 0);
    if (!KrStringNativeEqual(cell->native + start, chars, count, options)) return false;
    r_matched = count;
    return true;
  }
  return ComparableAffix(cell, range, chars, count, true, options, at_end, r_matched);
}

// The shared prefix or suffix of the range and the whole of other: true when
// all of other matched; r_matched is the range's units covered. A native
// range answers false at once, leaving r_matched, for a UTF-16 other that
// cannot be native text.
bool SharedAffix(__KrString *string, KrRange range, __KrString *other, KrStringOptions options, bool at_end,
                 uint32_t &r_matched) {
  KrStringCell *text = KrStringContent(string);
  KrStringCell *affix = KrStringContent(other);
  range = KrRangeClamp(range, text->length);
  bool text_native = KrStringCellIsNative(text);
  if (text_native && KrStringCellIsNative(affix)) {
    bool caseless = KrStringOptionsAreCaseless(options);
    uint32_t common = range.length < affix->length ? range.length : affix->length;
    uint32_t matched = 0;
    while (matched < common) {
      uint32_t i = at_end ? range.offset + range.length - 1 - matched : range.offset + matched;
      uint32_t j = at_end ? affix->length - 1 - matched : matched;
      unsigned char x = static_cast<unsigned char>(text->native[i]);
      unsigned char y = static_cast<unsigned char>(affix->native[j]);
      if (x != y && !(caseless && kKrNativeFold[x] == kKrNativeFold[y])) break;
      ++matched;
    }
    r_matched = matched;
    return matched == affix->length;
  }
  if (text_native && KrStringCantBeEqualToNative(other, options)) return false;
  const void *chars = KrStringCellIsNative(affix) ? static_cast<const void *>(affix->native)
                                                 : static_cast<const void *>(affix->units);
  return ComparableAffix(text, range, chars, affix->length, KrStringCellIsNative(affix), options, at_end,
                         r_matched);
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
  return AffixIsNativeChars(cell, {0, cell->length}, text, static_cast<uint32_t>(std::strlen(text)), options, at_end,
                            matched);
}

}  // namespace

bool KrStringComparableCreate(const void *chars, uint32_t count, bool native, KrStringOptions options,
                              KrStringComparable &r_text) {
  bool caseless = KrStringOptionsAreCaseless(options);
  // Native text holds no combining marks, so it is always in NFC.
  bool normalize = !native && (options & kKrStringOptionCompareNonliteral) != 0;
  r_text.source_length = count;
  if (!native && !caseless && !normalize) {
    r_text.units = static_cast<const char16_t *>(chars);
    r_text.count = count;
    return true;
  }
  const UNormalizer2 *nfc = normalize ? Nfc() : nullptr;
  if (normalize && nfc == nullptr) return KrErrorThrowOutOfMemory();
  // Folded text that still needs normalising goes to a form of its own.
  KrStringComparable folded;
  KrStringComparable &target = normalize ? folded : r_text;
  target.source_length = count;
  // Simple folding maps one code point to one, so twice the length holds it.
  if (!Reserve(target, 2 * count + 1)) return false;
  uint32_t out = 0;
  uint32_t i = 0;
  while (i < count) {
    uint32_t start = i;
    UChar32 codepoint;
    if (native)
      codepoint = KrNativeCharToUnicode(static_cast<const char *>(chars)[i++]);
    else
      U16_NEXT(static_cast<const char16_t *>(chars), i, count, codepoint);
    if (caseless) codepoint = u_foldCase(codepoint, U_FOLD_CASE_DEFAULT);
    target.offsets[out] = start;
    if (U16_LENGTH(codepoint) == 2) target.offsets[out + 1] = kKrStringNoOffset;
    U16_APPEND_UNSAFE(target.buffer, out, codepoint);
  }
  target.offsets[out] = count;
  target.count = out;
  if (!normalize) return true;
  if (!IsNormalized(nfc, folded.units, folded.count)) return NormalizeByRuns(nfc, folded, r_text);
  // Already normal: the folded form is the result.
  std::swap(r_text.buffer, folded.buffer);
  std::swap(r_text.offsets, folded.offsets);
  r_text.units = r_text.buffer;
  r_text.count = folded.count;
  return true;
}

void KrStringComparableSharedPrefix(const KrStringComparable &a, const KrStringComparable &b,
                                    uint32_t &r_matched_a, uint32_t &r_matched_b) {
  uint32_t common = a.count < b.count ? a.count : b.count;
  uint32_t n = 0;
  while (n < common && a.units[n] == b.units[n]) ++n;
  while (n > 0 && (a.OffsetOf(n) == kKrStringNoOffset || b.OffsetOf(n) == kKrStringNoOffset)) --n;
  r_matched_a = a.OffsetOf(n);
  r_matched_b = b.OffsetOf(n);
}

void KrStringComparableSharedSuffix(const KrStringComparable &a, const KrStringComparable &b,
                                    uint32_t &r_matched_a, uint32_t &r_matched_b) {
  uint32_t common = a.count < b.count ? a.count : b.count;
  uint32_t n = 0;
  while (n < common && a.units[a.count - 1 - n] == b.units[b.count - 1 - n]) ++n;
  while (n > 0 &&
         (a.OffsetOf(a.count - n) == kKrStringNoOffset || b.OffsetOf(b.count - n) == kKrStringNoOffset))
    --n;
  r_matched_a = a.source_length - a.OffsetOf(a.count - n);
  r_matched_b = b.source_length - b.OffsetOf(b.count - n);
}

bool KrStringIsEqualToNativeChars(__KrString *string, const char *chars, uint32_t count, KrStringOptions options) {
  return KrStringSubstringIsEqualToNativeChars(string, {0, 0xFFFFFFFFu}, chars, count, options);
}

bool KrStringSubstringIsEqualToNativeChars(__KrString *string, KrRange range, const char *chars, uint32_t count,
                                           KrStringOptions options) {
  KrStringCell *cell = KrStringContent(string);
  range = KrRangeClamp(range, cell->length);
  if (KrStringCellIsNative(cell))
    return range.length == count && KrStringNativeEqual(cell->native + range.offset, chars, count, options);
  KrStringComparable text;
  KrStringComparable other;
  return KrStringComparableCreate(cell, range, options, text) &&
         KrStringComparableCreate(chars, count, true, options, other) && ComparableEqual(text, other);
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
  KrStringComparable p;
  KrStringComparable q;
  // Without memory the texts are ordered as they are stored.
  if (!KrStringComparableCreate(x, {0, x->length}, options, p) ||
      !KrStringComparableCreate(y, {0, y->length}, options, q))
    return static_cast<int32_t>(x->length) - static_cast<int32_t>(y->length);
  return CompareComparable(p, q);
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
