// Adding text to a mutable string: append, prepend, insert, padding and the
// replacement of a range. Native text stays native while every new unit has a
// native equivalent and is widened at the first that has none; UTF-16 text
// keeps its can-be-native hint up to date.
#include <cstring>

#include "foundation/error.h"
#include "foundation/string-private.h"

namespace {

constexpr uint32_t kChangeClears = kKrStringFlagHasNumber | kKrStringFlagIsChecked;

// Where the three families put their units; clamping turns these into the
// end, the start or the clamped index.
constexpr KrRange kAtEnd = {0xFFFFFFFFu, 0};
constexpr KrRange kAtStart = {0, 0};
constexpr KrRange kWhole = {0, 0xFFFFFFFFu};

KrRange At(uint32_t index) { return {index, 0}; }

// Makes the range of a direct string count units long: grows it at its end
// when the new text is longer. A shorter text's surplus goes afterwards.
bool OpenGap(__KrString *string, KrRange range, uint32_t count) {
  if (count <= range.length) return true;
  return KrStringMakeRoom(string, range.offset + range.length, count - range.length);
}

void CloseSurplus(__KrString *string, KrRange range, uint32_t count) {
  if (count < range.length) KrStringDeleteUnits(string, range.offset + count, range.length - count);
}

// Converts units into native characters in place; false at the first unit
// without a native equivalent.
bool ConvertToNative(char *r_native, const char16_t *chars, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    char16_t unit = chars[i];
    if (unit < 0x80)
      r_native[i] = static_cast<char>(unit);
    else if (!KrUnicodeCharToNative(unit, r_native[i]))
      return false;
  }
  return true;
}

bool AllHaveNative(const char16_t *chars, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    char native;
    if (chars[i] >= 0x80 && !KrUnicodeCharToNative(chars[i], native)) return false;
  }
  return true;
}

bool ReplaceWithChars(__KrString *string, KrRange range, const char16_t *chars, uint32_t count) {
  if (!KrStringResolveIndirect(string)) return false;
  KrStringCell *cell = KrStringCellOf(string);
  range = KrRangeClamp(range, cell->length);
  if (count == 0 && range.length == 0) return true;
  if (KrStringCellIsNative(cell)) {
    if (!OpenGap(string, range, count)) return false;
    if (ConvertToNative(cell->native + range.offset, chars, count)) {
      CloseSurplus(string, range, count);
      cell->flags = (cell->flags & ~kChangeClears) | kKrStringFlagHints;
      return true;
    }
    // Back to the former length; the range's units are replaced anyway.
    if (count > range.length) KrStringDeleteUnits(string, range.offset, count - range.length);
    if (!KrStringMakeUnicode(string)) return false;
  }
  bool nativisable = KrStringCellHas(cell, kKrStringFlagCanBeNative);
  if (!OpenGap(string, range, count)) return false;
  std::memmove(cell->units + range.offset, chars, static_cast<size_t>(count) * 2);
  CloseSurplus(string, range, count);
  nativisable = nativisable && AllHaveNative(chars, count);
  cell->flags &= ~(kChangeClears | kKrStringFlagHints);
  if (nativisable) cell->flags |= kKrStringFlagHints;
  return true;
}

// Native characters never make a nativisable string unnativisable, so UTF-16
// storage keeps its hints.
bool ReplaceWithNativeChars(__KrString *string, KrRange range, const char *chars, uint32_t count) {
  if (!KrStringResolveIndirect(string)) return false;
  KrStringCell *cell = KrStringCellOf(string);
  range = KrRangeClamp(range, cell->length);
  if (count == 0 && range.length == 0) return true;
  if (!OpenGap(string, range, count)) return false;
  if (KrStringCellIsNative(cell)) {
    std::memmove(cell->native + range.offset, chars, count);
    cell->flags |= kKrStringFlagHints;
  } else {
    KrNativeCharsToUnicode(chars, count, cell->units + range.offset);
  }
  CloseSurplus(string, range, count);
  cell->flags &= ~kChangeClears;
  return true;
}

// Adds the clamped part of another string through the form its storage
// needs; the target as its own source is copied first.
bool ReplaceWithSubstring(__KrString *string, KrRange range, __KrString *source, KrRange part) {
  if (!KrStringResolveIndirect(string)) return false;
  KrStringCell *content = KrStringContent(source);
  if (content == KrStringCellOf(string)) {
    __KrString *copy;
    if (!KrStringCopySubstring(string, part, copy)) return false;
    bool replaced = ReplaceWithSubstring(string, range, copy, kWhole);
    KrValueRelease(copy);
    return replaced;
  }
  part = KrRangeClamp(part, content->length);
  if (KrStringCellIsNative(content))
    return ReplaceWithNativeChars(string, range, content->native + part.offset, part.length);
  return ReplaceWithChars(string, range, content->units + part.offset, part.length);
}

// A code point as its one or two units; values past U+10FFFF are no code
// point and become U+FFFD.
uint32_t EncodeCodepoint(uint32_t codepoint, char16_t (&r_units)[2]) {
  if (codepoint > 0x10FFFF) codepoint = 0xFFFD;
  if (codepoint < 0x10000) {
    r_units[0] = static_cast<char16_t>(codepoint);
    return 1;
  }
  codepoint -= 0x10000;
  r_units[0] = static_cast<char16_t>(0xD800 + (codepoint >> 10));
  r_units[1] = static_cast<char16_t>(0xDC00 + (codepoint & 0x3FF));
  return 2;
}

bool ReplaceWithCodepoint(__KrString *string, KrRange range, uint32_t codepoint) {
  char16_t units[2];
  uint32_t count = EncodeCodepoint(codepoint, units);
  return ReplaceWithChars(string, range, units, count);
}

// Fills count copies of a run of units, the first converted to the string's
// storage and the rest copied from it.
template <typename Unit>
void Replicate(Unit *units, uint32_t length, uint32_t count) {
  for (uint32_t i = 1; i < count; ++i)
    std::memcpy(units + i * length, units, static_cast<size_t>(length) * sizeof(Unit));
}

// A pad without text inserts spaces.
constexpr char kSpace = ' ';

}  // namespace

bool KrStringAppend(__KrString *string, __KrString *suffix) {
  return ReplaceWithSubstring(string, kAtEnd, suffix, kWhole);
}
bool KrStringAppendSubstring(__KrString *string, __KrString *suffix, KrRange range) {
  return ReplaceWithSubstring(string, kAtEnd, suffix, range);
}
bool KrStringAppendChars(__KrString *string, const char16_t *chars, uint32_t count) {
  return ReplaceWithChars(string, kAtEnd, chars, count);
}
bool KrStringAppendNativeChars(__KrString *string, const char *chars, uint32_t count) {
  return ReplaceWithNativeChars(string, kAtEnd, chars, count);
}
bool KrStringAppendChar(__KrString *string, char16_t unit) { return ReplaceWithChars(string, kAtEnd, &unit, 1); }
bool KrStringAppendNativeChar(__KrString *string, char native) {
  return ReplaceWithNativeChars(string, kAtEnd, &native, 1);
}
bool KrStringAppendCodepoint(__KrString *string, uint32_t codepoint) {
  return ReplaceWithCodepoint(string, kAtEnd, codepoint);
}

bool KrStringPrepend(__KrString *string, __KrString *prefix) {
  return ReplaceWithSubstring(string, kAtStart, prefix, kWhole);
}
bool KrStringPrependSubstring(__KrString *string, __KrString *prefix, KrRange range) {
  return ReplaceWithSubstring(string, kAtStart, prefix, range);
}
bool KrStringPrependChars(__KrString *string, const char16_t *chars, uint32_t count) {
  return ReplaceWithChars(string, kAtStart, chars, count);
}
bool KrStringPrependNativeChars(__KrString *string, const char *chars, uint32_t count) {
  return ReplaceWithNativeChars(string, kAtStart, chars, count);
}
bool KrStringPrependChar(__KrString *string, char16_t unit) { return ReplaceWithChars(string, kAtStart, &unit, 1); }
bool KrStringPrependNativeChar(__KrString *string, char native) {
  return ReplaceWithNativeChars(string, kAtStart, &native, 1);
}
bool KrStringPrependCodepoint(__KrString *string, uint32_t codepoint) {
  return ReplaceWithCodepoint(string, kAtStart, codepoint);
}

bool KrStringInsert(__KrString *string, uint32_t index, __KrString *other) {
  return ReplaceWithSubstring(string, At(index), other, kWhole);
}
bool KrStringInsertSubstring(__KrString *string, uint32_t index, __KrString *other, KrRange range) {
  return ReplaceWithSubstring(string, At(index), other, range);
}
bool KrStringInsertChars(__KrString *string, uint32_t index, const char16_t *chars, uint32_t count) {
  return ReplaceWithChars(string, At(index), chars, count);
}
bool KrStringInsertNativeChars(__KrString *string, uint32_t index, const char *chars, uint32_t count) {
  return ReplaceWithNativeChars(string, At(index), chars, count);
}
bool KrStringInsertChar(__KrString *string, uint32_t index, char16_t unit) {
  return ReplaceWithChars(string, At(index), &unit, 1);
}
bool KrStringInsertNativeChar(__KrString *string, uint32_t index, char native) {
  return ReplaceWithNativeChars(string, At(index), &native, 1);
}
bool KrStringInsertCodepoint(__KrString *string, uint32_t index, uint32_t codepoint) {
  return ReplaceWithCodepoint(string, At(index), codepoint);
}

bool KrStringReplace(__KrString *string, KrRange range, __KrString *replacement) {
  return ReplaceWithSubstring(string, range, replacement, kWhole);
}

bool KrStringPad(__KrString *string, uint32_t index, uint32_t count, __KrString *pad) {
  if (!KrStringResolveIndirect(string)) return false;
  KrStringCell *cell = KrStringCellOf(string);
  if (pad != nullptr && KrStringContent(pad) == cell) {
    __KrString *copy;
    if (!KrStringCopy(string, copy)) return false;
    bool padded = KrStringPad(string, index, count, copy);
    KrValueRelease(copy);
    return padded;
  }
  const KrStringCell *source = pad != nullptr ? KrStringContent(pad) : nullptr;
  bool native_source = source == nullptr || KrStringCellIsNative(source);
  const void *chars = source == nullptr ? &kSpace : KrStringCellCharsAt(source, 0);
  uint32_t length = source == nullptr ? 1 : source->length;
  if (count == 0 || length == 0) return true;
  if (static_cast<uint64_t>(count) * length > kKrStringMaximumLength) return KrErrorThrowOutOfMemory();
  bool pad_has_native = native_source || AllHaveNative(static_cast<const char16_t *>(chars), length);
  if (KrStringCellIsNative(cell) && !pad_has_native && !KrStringMakeUnicode(string)) return false;
  if (index > cell->length) index = cell->length;
  bool nativisable = KrStringCellIsNative(cell) || KrStringCellHas(cell, kKrStringFlagCanBeNative);
  if (!KrStringMakeRoom(string, index, count * length)) return false;
  if (KrStringCellIsNative(cell)) {
    char *gap = cell->native + index;
    if (native_source)
      std::memcpy(gap, chars, length);
    else
      ConvertToNative(gap, static_cast<const char16_t *>(chars), length);
    Replicate(gap, length, count);
    cell->flags |= kKrStringFlagHints;
  } else {
    char16_t *gap = cell->units + index;
    if (native_source)
      KrNativeCharsToUnicode(static_cast<const char *>(chars), length, gap);
    else
      std::memcpy(gap, chars, static_cast<size_t>(length) * 2);
    Replicate(gap, length, count);
    if (!native_source) {
      cell->flags &= ~kKrStringFlagHints;
      if (nativisable && pad_has_native) cell->flags |= kKrStringFlagHints;
    }
  }
  cell->flags &= ~kChangeClears;
  return true;
}
