// Appending to a mutable string. Native text stays native while every new
// unit has a native equivalent and is widened at the first that has none;
// UTF-16 text keeps its can-be-native hint up to date.
#include <cstring>

#include "foundation/string-private.h"

namespace {

constexpr uint32_t kChangeClears = kKrStringFlagHasNumber | kKrStringFlagIsChecked;

// Converts the new units into the gap of a native string; on the first one
// without a native equivalent closes the gap again and answers false.
bool AppendAsNative(KrStringCell *cell, uint32_t at, const char16_t *chars, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    char16_t unit = chars[i];
    if (unit < 0x80) {
      cell->native[at + i] = static_cast<char>(unit);
    } else if (!KrUnicodeCharToNative(unit, cell->native[at + i])) {
      KrStringDeleteUnits(cell, at, count);
      return false;
    }
  }
  return true;
}

}  // namespace

bool KrStringAppendChars(__KrString *string, const char16_t *chars, uint32_t count) {
  if (!KrStringResolveIndirect(string)) return false;
  KrStringCell *cell = KrStringCellOf(string);
  uint32_t at = cell->length;
  if (count == 0) return true;
  if (KrStringCellIsNative(cell)) {
    if (!KrStringMakeRoom(string, at, count)) return false;
    if (AppendAsNative(cell, at, chars, count)) {
      cell->flags = (cell->flags & ~kChangeClears) | kKrStringFlagHints;
      return true;
    }
    if (!KrStringMakeUnicode(string)) return false;
  }
  bool nativisable = KrStringCellHas(cell, kKrStringFlagCanBeNative);
  if (!KrStringMakeRoom(string, at, count)) return false;
  std::memcpy(cell->units + at, chars, static_cast<size_t>(count) * 2);
  for (uint32_t i = 0; nativisable && i < count; ++i) {
    char native;
    nativisable = KrUnicodeCharToNative(chars[i], native);
  }
  cell->flags &= ~(kChangeClears | kKrStringFlagHints);
  if (nativisable) cell->flags |= kKrStringFlagHints;
  return true;
}

bool KrStringAppendNativeChars(__KrString *string, const char *chars, uint32_t count) {
  if (!KrStringResolveIndirect(string)) return false;
  KrStringCell *cell = KrStringCellOf(string);
  uint32_t at = cell->length;
  if (count == 0) return true;
  if (!KrStringMakeRoom(string, at, count)) return false;
  if (KrStringCellIsNative(cell)) {
    std::memcpy(cell->native + at, chars, count);
    cell->flags |= kKrStringFlagHints;
  } else {
    KrNativeCharsToUnicode(chars, count, cell->units + at);
  }
  cell->flags &= ~kChangeClears;
  return true;
}

bool KrStringAppend(__KrString *string, __KrString *suffix) {
  if (suffix == string) {
    __KrString *copy;
    if (!KrStringCopy(string, copy)) return false;
    bool appended = KrStringAppend(string, copy);
    KrValueRelease(copy);
    return appended;
  }
  KrStringCell *cell = KrStringContent(suffix);
  if (KrStringCellIsNative(cell)) return KrStringAppendNativeChars(string, cell->native, cell->length);
  return KrStringAppendChars(string, cell->units, cell->length);
}
