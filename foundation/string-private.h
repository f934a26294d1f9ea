// The string record and the storage routines that every string operation is
// built on: growth, indirection, widening and narrowing, and the hints.
#pragma once

#include <array>

#include "foundation/memory.h"
#include "foundation/string.h"
#include "foundation/unicode.h"

// Kind bits in the low byte of the flags word.
constexpr uint32_t kKrStringFlagIsIndirect = 0x01;
constexpr uint32_t kKrStringFlagIsMutable = 0x02;
constexpr uint32_t kKrStringFlagIsUnicode = 0x04;
constexpr uint32_t kKrStringFlagIsBasic = 0x08;
constexpr uint32_t kKrStringFlagIsChecked = 0x10;
constexpr uint32_t kKrStringFlagIsTrivial = 0x20;
constexpr uint32_t kKrStringFlagHasNumber = 0x40;
constexpr uint32_t kKrStringFlagCanBeNative = 0x80;
constexpr uint32_t kKrStringFlagHints = kKrStringFlagIsBasic | kKrStringFlagIsTrivial | kKrStringFlagCanBeNative;

constexpr uint32_t kKrStringMaximumLength = 0x7FFFFFFE;

// A direct string owns chars (length + 1 units at least, the last one zero);
// an indirect one has length 0 and shares the content of its target.
struct KrStringCell : __KrString {
  uint32_t length;
  uint32_t capacity;
  union {
    char *native;
    char16_t *units;
    KrStringCell *target;
  };
  double number;
};

inline KrStringCell *KrStringCellOf(__KrString *string) { return static_cast<KrStringCell *>(string); }

inline bool KrStringCellHas(const KrStringCell *cell, uint32_t flag) { return (cell->flags & flag) != 0; }

// The cell whose content a string shows: the target of an indirect string.
inline KrStringCell *KrStringContent(__KrString *string) {
  KrStringCell *cell = KrStringCellOf(string);
  return KrStringCellHas(cell, kKrStringFlagIsIndirect) ? cell->target : cell;
}

inline bool KrStringCellIsNative(const KrStringCell *cell) { return !KrStringCellHas(cell, kKrStringFlagIsUnicode); }

// Clamps a range to a length: start = min(offset, length), end likewise.
inline KrRange KrRangeClamp(KrRange range, uint32_t length) {
  uint32_t start = range.offset < length ? range.offset : length;
  uint32_t span = range.length < 0xFFFFFFFFu - range.offset ? range.length : 0xFFFFFFFFu - range.offset;
  uint32_t end = range.offset + span;
  if (end > length) end = length;
  return {start, end - start};
}

// Storage routines; each works on a mutable string unless said otherwise.
// Makes a direct string's buffer hold length units and the zero, growing it in
// 64-unit steps.
[[nodiscard]] bool KrStringReserve(__KrString *string, uint32_t length);
[[nodiscard]] bool KrStringMakeRoom(__KrString *string, uint32_t index, uint32_t count);
void KrStringDeleteUnits(__KrString *string, uint32_t index, uint32_t count);
[[nodiscard]] bool KrStringShrinkToFit(__KrString *string);
[[nodiscard]] bool KrStringResolveIndirect(__KrString *string);
[[nodiscard]] bool KrStringMakeUnicode(__KrString *string);
[[nodiscard]] bool KrStringMakeNative(__KrString *string, uint32_t &r_length);
[[nodiscard]] bool KrStringPublish(__KrString *string, __KrString *&r_target);
// The same for an ownership-ending copy: the new record takes every flag but
// the mutable bit and is made even for an empty string.
[[nodiscard]] bool KrStringPublishWithFlags(__KrString *string, __KrString *&r_target);
[[nodiscard]] bool KrStringCreateMutableIndirect(__KrString *target, __KrString *&r_string);
void KrStringComputeHints(__KrString *string);
void KrStringDestroy(__KrValue *string);

// A new direct record over a buffer the caller allocated; it takes the buffer.
[[nodiscard]] bool KrStringCreateWithBuffer(void *chars, uint32_t length, uint32_t capacity, uint32_t flags,
                                            __KrString *&r_string);

// The first grapheme boundary after index, or 0xFFFFFFFF at the end.
uint32_t KrStringNextBoundary(__KrString *string, uint32_t index);

// The native case table: the lower-case image of each Windows-1252 character.
constexpr std::array<unsigned char, 256> KrMakeNativeFoldTable() {
  std::array<unsigned char, 256> table{};
  for (uint32_t c = 0; c < 256; ++c) {
    uint32_t folded = c;
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) folded = c + 0x20;
    if (c == 0x8A || c == 0x8C || c == 0x8E) folded = c + 0x10;
    if (c == 0x9F) folded = 0xFF;
    table[c] = static_cast<unsigned char>(folded);
  }
  return table;
}
inline constexpr std::array<unsigned char, 256> kKrNativeFold = KrMakeNativeFoldTable();

inline bool KrStringOptionsAreCaseless(KrStringOptions options) {
  return (options & kKrStringOptionCompareCaseless) != 0;
}

// The native equality kernel: length bytes of each, folded when caseless.
[[nodiscard]] bool KrStringNativeEqual(const char *a, const char *b, uint32_t length, KrStringOptions options);

// The storage of a cell from a unit offset on, as the Unicode comparison
// services take it (with the cell's native flag).
inline const void *KrStringCellCharsAt(const KrStringCell *cell, uint32_t offset) {
  if (KrStringCellIsNative(cell)) return cell->native + offset;
  return cell->units + offset;
}

// The searches other string operations build on, with the options of
// KrStringFind: the range of the n-th non-overlapping match (n >= 1), and the
// number of matches with the range of the last.
[[nodiscard]] bool KrStringFindNth(__KrString *string, KrRange range, __KrString *needle, uint32_t n,
                                   KrStringOptions options, KrRange &r_range);
uint32_t KrStringCountInRange(__KrString *string, KrRange range, __KrString *needle, KrStringOptions options,
                              KrRange &r_last);
