// Reading strings: the tests of their storage and hints, access to their
// units and characters, and the cached numeric value.
#include <unicode/uchar.h>

#include <cstring>

#include "foundation/string-private.h"

bool KrStringIsMutable(__KrString *string) { return KrStringCellHas(KrStringCellOf(string), kKrStringFlagIsMutable); }

bool KrStringIsEmpty(__KrString *string) { return string == nullptr || KrStringContent(string)->length == 0; }

bool KrStringIsInteger(__KrString *string) {
  KrStringCell *cell = KrStringContent(string);
  uint32_t length = cell->length;
  uint32_t i = 0;
  if (length > 0 && KrStringGetCharAtIndex(string, 0) == '-') i = 1;
  if (i == length) return false;
  char16_t first = KrStringGetCharAtIndex(string, i);
  if (first == '0') return i + 1 == length;
  for (; i < length; ++i) {
    char16_t unit = KrStringGetCharAtIndex(string, i);
    if (unit < '0' || unit > '9') return false;
  }
  return true;
}

bool KrStringIsNative(__KrString *string) { return KrStringCellIsNative(KrStringContent(string)); }

bool KrStringCanBeNative(__KrString *string) {
  KrStringCell *cell = KrStringContent(string);
  return KrStringCellIsNative(cell) || KrStringCellHas(cell, kKrStringFlagCanBeNative);
}

bool KrStringIsBasic(__KrString *string) {
  KrStringComputeHints(string);
  KrStringCell *cell = KrStringContent(string);
  return KrStringCellIsNative(cell) || KrStringCellHas(cell, kKrStringFlagIsBasic | kKrStringFlagCanBeNative);
}

bool KrStringIsTrivial(__KrString *string) {
  KrStringComputeHints(string);
  KrStringCell *cell = KrStringContent(string);
  return KrStringCellIsNative(cell) || KrStringCellHas(cell, kKrStringFlagIsTrivial | kKrStringFlagCanBeNative);
}

namespace {

// Whether some code point of UTF-16 text matches no native character: none
// has it as its unit, or, under caseless options, none folds to its fold.
// Native characters fold to native characters, except the micro sign, which
// folds to U+03BC; code points above the basic plane fold among themselves.
bool HoldsUnmatchableCodepoint(const KrStringCell *cell, bool caseless) {
  const char16_t *units = cell->units;
  for (uint32_t i = 0; i < cell->length; ++i) {
    uint32_t unit = units[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) return true;
    if (caseless) unit = static_cast<uint32_t>(u_foldCase(static_cast<UChar32>(unit), U_FOLD_CASE_DEFAULT));
    char native;
    if (!KrUnicodeCharToNative(static_cast<char16_t>(unit), native) && !(caseless && unit == 0x3BC)) return true;
  }
  return false;
}

}  // namespace

// Answers true only when no native text can match: a UTF-16 string whose
// units all have native equivalents, or fold or normalise to such units, may
// equal native text whether or not its hints say so.
bool KrStringCantBeEqualToNative(__KrString *string, KrStringOptions options) {
  KrStringCell *cell = KrStringContent(string);
  if (KrStringCellIsNative(cell) || KrStringCellHas(cell, kKrStringFlagCanBeNative)) return false;
  switch (options) {
    case kKrStringOptionCompareExact:
      // Native characters always have a cluster boundary between them, so the
      // hint walk stops short of the can-be-native hint only at a unit with
      // no native equivalent.
      return KrStringCellHas(cell, kKrStringFlagIsChecked) || HoldsUnmatchableCodepoint(cell, false);
    case kKrStringOptionCompareCaseless:
      return HoldsUnmatchableCodepoint(cell, true);
    case kKrStringOptionCompareNonliteral:
    case kKrStringOptionCompareCaselessNonliteral:
      // Normalisation makes native text of much that is not ("A" U+0301,
      // U+037E, U+212B), whatever the hints say.
      return false;
  }
  return false;
}

uint32_t KrStringGetLength(__KrString *string) { return KrStringContent(string)->length; }

const char16_t *KrStringGetCharPtr(__KrString *string) {
  if (!KrStringResolveIndirect(string) || !KrStringMakeUnicode(string)) return nullptr;
  return KrStringCellOf(string)->units;
}

const char *KrStringGetNativeCharPtr(__KrString *string) {
  if (!KrStringResolveIndirect(string)) return nullptr;
  KrStringCell *cell = KrStringCellOf(string);
  return KrStringCellIsNative(cell) ? cell->native : nullptr;
}

const char *KrStringGetNativeCharPtrAndLength(__KrString *string, uint32_t &r_length) {
  uint32_t length;
  if (!KrStringMakeNative(string, length)) return nullptr;
  r_length = length;
  return KrStringContent(string)->native;
}

const char *KrStringGetCString(__KrString *string) {
  if (string == nullptr) return nullptr;
  uint32_t length;
  return KrStringGetNativeCharPtrAndLength(string, length);
}

char16_t KrStringGetCharAtIndex(__KrString *string, uint32_t index) {
  KrStringCell *cell = KrStringContent(string);
  return KrStringCellIsNative(cell) ? KrNativeCharToUnicode(cell->native[index]) : cell->units[index];
}

char KrStringGetNativeCharAtIndex(__KrString *string, uint32_t index) {
  KrStringCell *cell = KrStringContent(string);
  return KrStringCellIsNative(cell) ? cell->native[index] : KrUnicodeCharToNativeLossy(cell->units[index]);
}

uint32_t KrStringGetCodepointAtIndex(__KrString *string, uint32_t index) {
  KrStringCell *cell = KrStringContent(string);
  if (KrStringCellIsNative(cell)) return KrNativeCharToUnicode(cell->native[index]);
  uint32_t unit = cell->units[index];
  if (unit >= 0xD800 && unit <= 0xDBFF && index + 1 < cell->length) {
    uint32_t low = cell->units[index + 1];
    if (low >= 0xDC00 && low <= 0xDFFF) return 0x10000 + ((unit & 0x3FF) << 10) + (low & 0x3FF);
  }
  return unit;
}

uint32_t KrStringGetChars(__KrString *string, KrRange range, char16_t *r_chars) {
  KrStringCell *cell = KrStringContent(string);
  KrRange clamped = KrRangeClamp(range, cell->length);
  if (KrStringCellIsNative(cell))
    KrNativeCharsToUnicode(cell->native + clamped.offset, clamped.length, r_chars);
  else
    std::memcpy(r_chars, cell->units + clamped.offset, static_cast<size_t>(clamped.length) * 2);
  return clamped.length;
}

uint32_t KrStringGetNativeChars(__KrString *string, KrRange range, char *r_chars) {
  KrStringCell *cell = KrStringContent(string);
  KrRange clamped = KrRangeClamp(range, cell->length);
  if (KrStringCellIsNative(cell)) {
    std::memcpy(r_chars, cell->native + clamped.offset, clamped.length);
  } else {
    uint32_t count;
    // Lossy on purpose: units without a native character become '?'.
    (void)KrUnicodeCharsToNative(cell->units + clamped.offset, clamped.length, r_chars, count, '?');
  }
  return clamped.length;
}

bool KrStringNativize(__KrString *string) {
  uint32_t length;
  return KrStringMakeNative(string, length);
}

bool KrStringSetNumericValue(__KrString *string, double value) {
  KrStringCell *cell = KrStringCellOf(string);
  if (KrStringCellHas(cell, kKrStringFlagIsMutable) && !KrStringCellHas(cell, kKrStringFlagIsIndirect)) return false;
  cell = KrStringContent(string);
  cell->number = value;
  cell->flags |= kKrStringFlagHasNumber;
  return true;
}

bool KrStringGetNumericValue(__KrString *string, double &r_value) {
  KrStringCell *cell = KrStringContent(string);
  if (!KrStringCellHas(cell, kKrStringFlagHasNumber)) return false;
  r_value = cell->number;
  return true;
}
