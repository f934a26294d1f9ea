// Reading strings: the tests of their storage and hints, access to their
// units and characters, and the cached numeric value.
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

bool KrStringCantBeEqualToNative(__KrString *string, KrStringOptions options) {
  KrStringCell *cell = KrStringContent(string);
  if (KrStringCellIsNative(cell) || KrStringCellHas(cell, kKrStringFlagCanBeNative)) return false;
  switch (options) {
    case kKrStringOptionCompareExact:
    case kKrStringOptionCompareCaseless:
      return true;
    case kKrStringOptionCompareNonliteral:
    case kKrStringOptionCompareCaselessNonliteral:
      // A normalised string of several clusters may still equal native text,
      // unless it is known that every unit stands alone.
      if (!KrStringCellHas(cell, kKrStringFlagIsChecked)) return false;
      if (KrStringCellHas(cell, kKrStringFlagIsTrivial)) return true;
      return !KrStringCellHas(cell, kKrStringFlagIsBasic);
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
    KrUnicodeCharsToNative(cell->units + clamped.offset, clamped.length, r_chars, count, '?');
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
