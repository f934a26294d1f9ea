// The string record: its storage routines (growth, indirection, widening and
// narrowing, the hints), its row in the value core, the string constants and
// the interned literals of KrSTR.
#include <algorithm>
#include <cstring>

#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/string-private.h"
#include "foundation/value-private.h"

// Keeps each string's text in a cell that either owns its buffer or, when indirect, holds a
// reference to another cell that does. Callers share text by publishing a mutable string or
// creating an indirect one, and resolving takes the text back, by theft or by copy, before the
// buffer changes. Growth, widening and narrowing all work on the cell's own buffer, so they need a
// direct string or resolve it first. The flags travel with the buffer and must be reset whenever
// its width changes. Initialisation and finalisation bracket a run, whose number tells valid
// literal slots from stale ones.
__KrString *kKrEmptyString = nullptr;
__KrString *kKrTrueString = nullptr;
__KrString *kKrFalseString = nullptr;
__KrString *kKrMixedString = nullptr;
__KrString *kKrCommaString = nullptr;
__KrString *kKrLineEndString = nullptr;
__KrString *kKrTabString = nullptr;
__KrString *kKrNulString = nullptr;

namespace {

size_t UnitSize(const KrStringCell *cell) { return KrStringCellIsNative(cell) ? 1 : 2; }

// Buffer size in units of a cell: capacity + 1, or length + 1 when capacity is 0.
uint32_t BufferUnits(const KrStringCell *cell) { return (cell->capacity != 0 ? cell->capacity : cell->length) + 1; }

// Makes the buffer of a direct string hold at least `needed` units and the
// zero: (needed + 64) rounded down to 64 units, so 1 to 64 units of slack,
// and at least half as much again as the buffer held, so that a text built
// by appending moves a bounded number of times over rather than once every
// 64 units.
bool Grow(KrStringCell *cell, uint32_t needed) {
  if (needed > kKrStringMaximumLength) return KrErrorThrowOutOfMemory();
  if (cell->capacity != 0 && needed <= cell->capacity) return true;
  // Capacity 0 marks a buffer of exactly length + 1 units, which counts as nothing held, so its
  // first growth is sized by need alone.
  const uint64_t held = cell->capacity != 0 ? uint64_t(cell->capacity) + 1 : 0;
  // With needed 10 and nothing held this gives 64 units, capacity 63. With 1024 units held and
  // needed 1024, rounding gives 1088 but half as much again gives 1536, which wins.
  const uint64_t wanted = std::max<uint64_t>((uint64_t(needed) + 64) & ~uint64_t(63), held + held / 2);
  // The ceiling is the rounded size for the longest string allowed, so growth by half cannot run
  // past it, while any needed length that passed the first check still fits.
  const uint32_t units = uint32_t(std::min<uint64_t>(wanted, (uint64_t(kKrStringMaximumLength) + 64) & ~uint64_t(63)));
  void *buffer;
  // The native member stands for the buffer of either width here; UnitSize turns units into bytes.
  if (!KrMemoryReallocate(cell->native, static_cast<size_t>(units) * UnitSize(cell), buffer)) return false;
  cell->native = static_cast<char *>(buffer);
  cell->capacity = units - 1;
  return true;
}

// The lossy part of narrowing: each grapheme cluster of the NFC form becomes
// its native character when it is one unit that has one, else '?'.
bool NarrowLossy(KrStringCell *cell, char *native, uint32_t &r_length) {
  char16_t *units;
  uint32_t count;
  if (!KrUnicodeNormalizeNFC(cell->units, cell->length, units, count)) return false;
  __KrString *normal;
  // On success the new string owns units, which stay readable through it until the release below.
  // On failure they still belong to this function.
  if (!KrStringCreateWithBuffer(units, count, 0, kKrStringFlagIsUnicode, normal)) {
    KrMemoryDeallocate(units);
    return false;
  }
  uint32_t length = 0;
  uint32_t start = 0;
  while (start < count) {
    uint32_t end = KrStringNextBoundary(normal, start);
    // This value means no further boundary, so the last cluster runs to the end and the loop
    // finishes.
    if (end == 0xFFFFFFFFu) end = count;
    char character;
    // An e followed by U+0301 composes to one unit and gives one native letter, while a surrogate
    // pair spans two units and gives a single '?'.
    native[length++] = (end - start == 1 && KrUnicodeCharToNative(units[start], character)) ? character : '?';
    start = end;
  }
  KrValueRelease(normal);
  r_length = length;
  return true;
}

// Hands the buffer of a mutable direct string to a new immutable record and
// leaves the string indirect to it. With all_flags the record takes every flag
// but the mutable bit and is made even when empty.
bool Publish(KrStringCell *cell, bool all_flags, __KrString *&r_target) {
  __KrString *target;
  if (!all_flags && cell->length == 0) {
    KrMemoryDeallocate(cell->native);
    target = KrValueRetain(kKrEmptyString);
  } else {
    void *buffer;
    // Trims the slack: the record made below has capacity 0, so its buffer must be exactly the
    // text and its zero.
    if (!KrMemoryReallocate(cell->native, (static_cast<size_t>(cell->length) + 1) * UnitSize(cell), buffer))
      return false;
    uint32_t flags;
    if (all_flags) {
      flags = cell->flags & kKrValueKindFlagsMask & ~kKrStringFlagIsMutable;
    } else {
      flags = cell->flags & kKrStringFlagIsUnicode;
      if (KrStringCellIsNative(cell) || KrStringCellHas(cell, kKrStringFlagCanBeNative))
        flags |= kKrStringFlagCanBeNative;
    }
    if (!KrStringCreateWithBuffer(buffer, cell->length, 0, flags, target)) {
      // The reallocation may have moved the text, so the string takes the new pointer back and
      // stays direct, now with an exact buffer.
      cell->native = static_cast<char *>(buffer);
      cell->capacity = 0;
      return false;
    }
  }
  cell->length = 0;
  cell->capacity = 0;
  // The string keeps the reference that came with the target and the caller gets one of its own.
  // While the caller holds it, resolving the string has to copy.
  cell->target = KrStringCellOf(target);
  cell->flags |= kKrStringFlagIsIndirect;
  r_target = KrValueRetain(target);
  return true;
}

bool CopyString(__KrValue *value, bool release, __KrValue *&r_copy) {
  __KrString *copy;
  __KrString *string = static_cast<__KrString *>(value);
  if (!(release ? KrStringCopyAndRelease(string, copy) : KrStringCopy(string, copy))) return false;
  r_copy = copy;
  return true;
}

bool IsEqualString(__KrValue *value, __KrValue *other) {
  return KrStringIsEqualTo(static_cast<__KrString *>(value), static_cast<__KrString *>(other),
                           kKrStringOptionCompareExact);
}

// Must use the same options as IsEqualString, so that equal strings hash alike.
uint32_t HashString(__KrValue *value) {
  return KrStringHash(static_cast<__KrString *>(value), kKrStringOptionCompareExact);
}

bool DescribeString(__KrValue *value, __KrString *&r_description) {
  return KrStringFormat(r_description, "\"%@\"", value);
}

// Each KrSTR slot remembers the run it was filled in, so that a slot filled
// before a restart of the foundation is filled again. The strings are kept in
// a list and released at finalisation.
uint32_t s_generation = 0;
__KrString **s_statics = nullptr;
uint32_t s_static_count = 0;
uint32_t s_static_capacity = 0;

// Takes over the caller's reference on success only; after a failure the caller must still release
// the string.
bool KeepStatic(__KrString *string) {
  if (s_static_count == s_static_capacity) {
    uint32_t capacity = s_static_capacity == 0 ? 64 : s_static_capacity * 2;
    if (!KrMemoryResizeArray(capacity, s_statics, s_static_capacity)) return false;
  }
  s_statics[s_static_count++] = string;
  return true;
}

// The length is stated because a terminator search would find the one-character NUL text empty.
struct Constant {
  __KrString **slot;
  const char *text;
  uint32_t length;
};

const Constant kConstants[] = {
    {&kKrTrueString, "true", 4},  {&kKrFalseString, "false", 5}, {&kKrMixedString, "mixed", 5},
    {&kKrCommaString, ",", 1},    {&kKrLineEndString, "\n", 1},  {&kKrTabString, "\t", 1},
    {&kKrNulString, "\0", 1},
};

}  // namespace

const KrValueKind kKrStringValueKind = {KrStringDestroy, CopyString, IsEqualString, HashString, DescribeString};

// Adopts chars without copying them; on failure they remain the caller's. A capacity of 0 declares
// a buffer of length + 1 units.
bool KrStringCreateWithBuffer(void *chars, uint32_t length, uint32_t capacity, uint32_t flags,
                              __KrString *&r_string) {
  __KrValue *value;
  if (!KrValueCreate(kKrValueTypeCodeString, sizeof(KrStringCell), value)) return false;
  KrStringCell *cell = static_cast<KrStringCell *>(value);
  // Added to the flags rather than assigned, so what KrValueCreate put there survives.
  cell->flags |= flags;
  cell->length = length;
  cell->capacity = capacity;
  cell->native = static_cast<char *>(chars);
  r_string = cell;
  return true;
}

// An indirect string owns a reference and no buffer. A target robbed by KrStringResolveIndirect
// arrives here with a null buffer.
void KrStringDestroy(__KrValue *value) {
  KrStringCell *cell = static_cast<KrStringCell *>(value);
  if (KrStringCellHas(cell, kKrStringFlagIsIndirect))
    KrValueRelease(cell->target);
  else
    KrMemoryDeallocate(cell->native);
}

// The string must be direct, since Grow reallocates the cell's own buffer.
bool KrStringReserve(__KrString *string, uint32_t length) { return Grow(KrStringCellOf(string), length); }

// Opens a gap of count units at index and leaves its content for the caller to fill. The index
// must not exceed the length, or the size of the move wraps round.
bool KrStringMakeRoom(__KrString *string, uint32_t index, uint32_t count) {
  if (!KrStringResolveIndirect(string)) return false;
  KrStringCell *cell = KrStringCellOf(string);
  // Written as a subtraction so that a huge count cannot overflow the sum.
  if (count > kKrStringMaximumLength - cell->length) return KrErrorThrowOutOfMemory();
  if (!Grow(cell, cell->length + count)) return false;
  size_t unit = UnitSize(cell);
  // Opening 2 units at index 1 of "abcd" moves 4 units, "bcd" and the zero, from 1 to 3; the
  // length becomes 6.
  std::memmove(cell->native + (static_cast<size_t>(index) + count) * unit, cell->native + index * unit,
               (static_cast<size_t>(cell->length) - index + 1) * unit);
  cell->length += count;
  return true;
}

// Needs a direct string and index + count within its length. Deleting 2 units at index 1 of
// "abcdef" moves 4 units, "def" and the zero, down to give "adef". The buffer keeps its size.
void KrStringDeleteUnits(__KrString *string, uint32_t index, uint32_t count) {
  KrStringCell *cell = KrStringCellOf(string);
  size_t unit = UnitSize(cell);
  std::memmove(cell->native + index * unit, cell->native + (static_cast<size_t>(index) + count) * unit,
               (static_cast<size_t>(cell->length) - index - count + 1) * unit);
  cell->length -= count;
}

bool KrStringShrinkToFit(__KrString *string) {
  KrStringCell *cell = KrStringCellOf(string);
  void *buffer;
  if (!KrMemoryReallocate(cell->native, (static_cast<size_t>(cell->length) + 1) * UnitSize(cell), buffer))
    return false;
  cell->native = static_cast<char *>(buffer);
  cell->capacity = 0;
  return true;
}

bool KrStringResolveIndirect(__KrString *string) {
  KrStringCell *cell = KrStringCellOf(string);
  if (!KrStringCellHas(cell, kKrStringFlagIsIndirect)) return true;
  KrStringCell *target = cell->target;
  // Read before the target is released, as that may destroy it.
  uint32_t taken = target->flags & (kKrStringFlagIsUnicode | kKrStringFlagCanBeNative);
  // An interned target must keep its content until it leaves the inter table,
  // which finds it by the hash of that content.
  if (target->references == 1 && !KrValueIsInterned(target)) {
    cell->native = target->native;
    cell->length = target->length;
    cell->capacity = target->capacity;
    // Emptied so that releasing the target below does not free the buffer this string has just
    // taken.
    target->native = nullptr;
    target->length = 0;
    target->capacity = 0;
  } else {
    void *buffer;
    size_t size = (static_cast<size_t>(target->length) + 1) * UnitSize(target);
    if (!KrMemoryAllocateCopy(target->native, size, buffer)) return false;
    cell->native = static_cast<char *>(buffer);
    cell->length = target->length;
    // The copy has no slack, so the next insertion has to grow it.
    cell->capacity = target->length;
  }
  cell->flags = (cell->flags & ~(kKrStringFlagIsIndirect | kKrStringFlagIsUnicode | kKrStringFlagCanBeNative)) | taken;
  KrValueRelease(target);
  return true;
}

bool KrStringMakeUnicode(__KrString *string) {
  // Tested on the content, so an indirect string whose target is already UTF-16 stays shared.
  if (!KrStringCellIsNative(KrStringContent(string))) return true;
  if (!KrStringResolveIndirect(string)) return false;
  KrStringCell *cell = KrStringCellOf(string);
  char16_t *units;
  // Sized in units from the old buffer, so the capacity stays true without being changed.
  if (!KrMemoryNewArray(BufferUnits(cell), units)) return false;
  KrNativeCharsToUnicode(cell->native, cell->length, units);
  KrMemoryDeallocate(cell->native);
  cell->units = units;
  cell->flags &= ~(kKrStringFlagHasNumber | kKrStringFlagIsChecked);
  // Text that came from native characters meets every hint, so no scan is needed.
  cell->flags |= kKrStringFlagIsUnicode | kKrStringFlagHints;
  return true;
}

bool KrStringMakeNative(__KrString *string, uint32_t &r_length) {
  KrStringCell *content = KrStringContent(string);
  if (KrStringCellIsNative(content)) {
    r_length = content->length;
    return true;
  }
  if (!KrStringResolveIndirect(string)) return false;
  KrStringCell *cell = KrStringCellOf(string);
  char *native;
  if (!KrMemoryNewArray(cell->length + 1, native)) return false;
  // Holds as it is when every unit converts, one byte for each; NarrowLossy replaces it when
  // clusters collapse.
  uint32_t length = cell->length;
  uint32_t converted;
  if (!KrUnicodeCharsToNative(cell->units, cell->length, native, converted, '?')) {
    // Lossy narrowing changes the content, which an interned string must keep.
    if (KrValueIsInterned(cell) || !NarrowLossy(cell, native, length)) {
      KrMemoryDeallocate(native);
      return false;
    }
  }
  native[length] = 0;
  KrMemoryDeallocate(cell->units);
  // The new buffer was sized from the old length, so this must come before the length changes: 5
  // units narrowed to 3 characters leave capacity 5 and length 3.
  cell->capacity = cell->length;
  cell->native = native;
  cell->length = length;
  cell->flags &= ~(kKrStringFlagIsUnicode | kKrStringFlagHasNumber | kKrStringFlagIsChecked);
  cell->flags |= kKrStringFlagHints;
  r_length = length;
  return true;
}

bool KrStringPublish(__KrString *string, __KrString *&r_target) {
  return Publish(KrStringCellOf(string), false, r_target);
}

bool KrStringPublishWithFlags(__KrString *string, __KrString *&r_target) {
  return Publish(KrStringCellOf(string), true, r_target);
}

bool KrStringCreateMutableIndirect(__KrString *target, __KrString *&r_string) {
  __KrString *string;
  if (!KrStringCreateWithBuffer(nullptr, 0, 0, kKrStringFlagIsMutable | kKrStringFlagIsIndirect, string))
    return false;
  // Points at the content cell rather than at target itself, so indirect strings do not form
  // chains.
  KrStringCellOf(string)->target = KrValueRetain(KrStringContent(target));
  r_string = string;
  return true;
}

void KrStringComputeHints(__KrString *string) {
  KrStringCell *cell = KrStringContent(string);
  if (KrStringCellIsNative(cell) || KrStringCellHas(cell, kKrStringFlagIsChecked | kKrStringFlagCanBeNative)) return;
  const char16_t *units = cell->units;
  bool known = true;
  for (uint32_t i = 0; i < cell->length; ++i) {
    uint32_t unit = units[i];
    // For the last unit this reads the terminating zero, which the buffer must therefore have.
    uint32_t next = units[i + 1];
    if (unit >= 0xD800 && unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
      cell->flags &= ~kKrStringFlagHints;
      known = false;
      break;
    }
    // The two units share a cluster, as e and U+0301 do, so neither stands alone as a character.
    if (!KrUnicodeIsGraphemeClusterBoundary(unit, next)) {
      cell->flags &= ~(kKrStringFlagIsTrivial | kKrStringFlagCanBeNative);
      known = false;
      break;
    }
    char native;
    if (!KrUnicodeCharToNative(static_cast<char16_t>(unit), native)) {
      // A lone unit without a native character ends the scan with the hint bits as they were.
      known = false;
      break;
    }
  }
  if (known) cell->flags |= kKrStringFlagHints;
  // Set whatever the outcome, to record that the scan has been done.
  cell->flags |= kKrStringFlagIsChecked;
}

__KrString *KrStaticStringGet(KrStaticString &x_slot, const char *literal) {
  // The pointer alone is not enough: finalisation releases the string without clearing the slot,
  // and only the run number shows that.
  if (x_slot.string != nullptr && x_slot.generation == s_generation) return x_slot.string;
  __KrString *string;
  if (!KrStringCreateWithCString(literal, string)) return nullptr;
  __KrValue *unique;
  bool interned = KrValueInter(string, unique);
  KrValueRelease(string);
  if (!interned) return nullptr;
  if (!KeepStatic(static_cast<__KrString *>(unique))) {
    KrValueRelease(unique);
    return nullptr;
  }
  // Filled only once the list owns the string, so a call that failed earlier is tried again at the
  // next use. The slot itself holds no reference.
  x_slot.string = static_cast<__KrString *>(unique);
  x_slot.generation = s_generation;
  return x_slot.string;
}

bool KrStringInitialize() {
  s_generation += 1;
  if (kKrEmptyString == nullptr) {
    // Built by hand from a one-unit buffer, because the ordinary creation functions return this
    // very constant for empty text.
    char *buffer;
    if (!KrMemoryNewArray(1, buffer)) return false;
    if (!KrStringCreateWithBuffer(buffer, 0, 0, 0, kKrEmptyString)) {
      KrMemoryDeallocate(buffer);
      return false;
    }
  }
  for (const Constant &constant : kConstants)
    if (!KrStringCreateWithNativeChars(constant.text, constant.length, *constant.slot)) return false;
  return true;
}

void KrStringFinalize() {
  for (uint32_t i = 0; i < s_static_count; ++i) KrValueRelease(s_statics[i]);
  KrMemoryDeleteArray(s_statics);
  s_statics = nullptr;
  s_static_count = s_static_capacity = 0;
  for (const Constant &constant : kConstants) {
    KrValueRelease(*constant.slot);
    *constant.slot = nullptr;
  }
  KrValueRelease(kKrEmptyString);
  // Initialisation makes the empty string only when this is null, so it must be cleared for a
  // restart.
  kKrEmptyString = nullptr;
}
