// Copies of strings: immutable and mutable copies that share content through
// indirection, substrings, reversal and copies in a given storage.
#include <algorithm>
#include <cstring>

#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/string-private.h"
#include "foundation/value-private.h"

namespace {

// Hands out copies and avoids duplicating text where it can be shared. An immutable string is its
// own copy under one more reference, an indirect one lends its target, and a mutable string with
// text of its own goes through the publishing functions first. Functions ending in AndRelease
// consume the caller's reference only on success; on false the caller still owns its string. Work
// that rewrites the text, such as reversal or a change of storage, starts from a mutable copy and
// releases it on failure.
bool IsMutableDirect(const KrStringCell *cell) {
  return (cell->flags & (kKrStringFlagIsMutable | kKrStringFlagIsIndirect)) == kKrStringFlagIsMutable;
}

// Reverses the grapheme clusters of a direct UTF-16 string, each cluster
// keeping the order of its own units.
bool ReverseClusters(__KrString *string) {
  KrStringCell *cell = KrStringCellOf(string);
  char16_t *reversed;
  if (!KrMemoryNewArray(cell->length + 1, reversed)) return false;
  // The result fills from the back while the source is read from the front. For the units a, e,
  // U+0301 the cluster a lands at index 2, then e and its accent land at 0 and 1, still in that
  // order.
  uint32_t end = cell->length;
  uint32_t start = 0;
  while (start < cell->length) {
    uint32_t next = KrStringNextBoundary(string, start);
    if (next == 0xFFFFFFFFu) next = cell->length;
    end -= next - start;
    std::memcpy(reversed + end, cell->units + start, static_cast<size_t>(next - start) * 2);
    start = next;
  }
  // The old units can go only now, as KrStringNextBoundary reads them through the string during
  // the loop.
  KrMemoryDeallocate(cell->units);
  cell->units = reversed;
  // The old capacity described the block just freed.
  cell->capacity = 0;
  return true;
}

template <typename Unit>
void ReverseUnits(Unit *units, uint32_t length) {
  std::reverse(units, units + length);
}

// A copy in the other storage: a mutable copy converted, shrunk and frozen.
bool ConvertedCopy(__KrString *string, bool native, __KrString *&r_copy) {
  __KrString *copy;
  if (!KrStringMutableCopy(string, copy)) return false;
  uint32_t length;
  bool converted = native ? KrStringMakeNative(copy, length) : KrStringMakeUnicode(copy);
  if (!converted || !KrStringShrinkToFit(copy)) {
    KrValueRelease(copy);
    return false;
  }
  // Freezing comes last because conversion and shrinking still alter the buffer.
  KrStringCellOf(copy)->flags &= ~kKrStringFlagIsMutable;
  r_copy = copy;
  return true;
}

}  // namespace

bool KrStringCopy(__KrString *string, __KrString *&r_copy) {
  KrStringCell *cell = KrStringCellOf(string);
  if (!KrStringCellHas(cell, kKrStringFlagIsMutable)) {
    r_copy = KrValueRetain(string);
    return true;
  }
  if (KrStringCellHas(cell, kKrStringFlagIsIndirect)) {
    // The target is shared and not the string itself, which is still flagged as mutable.
    r_copy = KrValueRetain<__KrString>(cell->target);
    return true;
  }
  return KrStringPublish(string, r_copy);
}

bool KrStringCopyAndRelease(__KrString *string, __KrString *&r_copy) {
  KrStringCell *cell = KrStringCellOf(string);
  if (!KrStringCellHas(cell, kKrStringFlagIsMutable)) {
    r_copy = string;
    return true;
  }
  __KrString *copy;
  if (KrStringCellHas(cell, kKrStringFlagIsIndirect)) {
    copy = KrValueRetain<__KrString>(cell->target);
  } else if (cell->references == 1) {
    if (!KrStringShrinkToFit(string)) return false;
    cell->flags &= ~kKrStringFlagIsMutable;
    r_copy = string;
    return true;
  } else if (!KrStringPublishWithFlags(string, copy)) {
    return false;
  }
  // The copy must hold its own reference by now, since this release may destroy the string and
  // drop its hold on the target.
  KrValueRelease(string);
  r_copy = copy;
  return true;
}

bool KrStringMutableCopy(__KrString *string, __KrString *&r_copy) {
  KrStringCell *cell = KrStringCellOf(string);
  if (!IsMutableDirect(cell)) return KrStringCreateMutableIndirect(KrStringContent(string), r_copy);
  __KrString *target;
  if (!KrStringPublishWithFlags(string, target)) return false;
  bool made = KrStringCreateMutableIndirect(target, r_copy);
  // Gives up the reference gained by publishing, whether or not the indirect copy was made.
  KrValueRelease(target);
  return made;
}

bool KrStringMutableCopyAndRelease(__KrString *string, __KrString *&r_copy) {
  KrStringCell *cell = KrStringCellOf(string);
  // An interned string can be reached through its content as well, so even a sole reference does
  // not allow it to become mutable.
  if (cell->references == 1 && !KrValueIsInterned(cell)) {
    cell->flags = (cell->flags & ~kKrStringFlagHasNumber) | kKrStringFlagIsMutable;
    r_copy = string;
    return true;
  }
  if (!KrStringMutableCopy(string, r_copy)) return false;
  KrValueRelease(string);
  return true;
}

bool KrStringCopySubstring(__KrString *string, KrRange range, __KrString *&r_copy) {
  KrStringCell *cell = KrStringContent(string);
  // A range from the start that runs past the end means the whole text, which KrStringCopy can
  // often share.
  if (range.offset == 0 && range.length > cell->length) return KrStringCopy(string, r_copy);
  KrRange clamped = KrRangeClamp(range, cell->length);
  if (KrStringCellIsNative(cell))
    return KrStringCreateWithNativeChars(cell->native + clamped.offset, clamped.length, r_copy);
  return KrStringCreateWithChars(cell->units + clamped.offset, clamped.length, r_copy);
}

bool KrStringCopySubstringAndRelease(__KrString *string, KrRange range, __KrString *&r_copy) {
  if (!KrStringCopySubstring(string, range, r_copy)) return false;
  KrValueRelease(string);
  return true;
}

bool KrStringMutableCopySubstring(__KrString *string, KrRange range, __KrString *&r_copy) {
  KrStringCell *source = KrStringContent(string);
  KrRange clamped = KrRangeClamp(range, source->length);
  __KrString *copy;
  // The copy takes over the storage kind of its source, so the test on the new cell further down
  // also tells which of the source's pointers is valid.
  uint32_t flags = kKrStringFlagIsMutable | (source->flags & kKrStringFlagIsUnicode);
  if (!KrStringCreateWithBuffer(nullptr, 0, 0, flags, copy)) return false;
  if (!KrStringReserve(copy, clamped.length)) {
    KrValueRelease(copy);
    return false;
  }
  KrStringCell *cell = KrStringCellOf(copy);
  if (KrStringCellIsNative(cell)) {
    std::memcpy(cell->native, source->native + clamped.offset, clamped.length);
    cell->native[clamped.length] = 0;
  } else {
    std::memcpy(cell->units, source->units + clamped.offset, static_cast<size_t>(clamped.length) * 2);
    cell->units[clamped.length] = 0;
  }
  cell->length = clamped.length;
  r_copy = copy;
  return true;
}

bool KrStringMutableCopySubstringAndRelease(__KrString *string, KrRange range, __KrString *&r_copy) {
  if (!KrStringMutableCopySubstring(string, range, r_copy)) return false;
  KrValueRelease(string);
  return true;
}

bool KrStringCopyReversed(__KrString *string, __KrString *&r_copy) {
  if (KrStringGetLength(string) < 2) return KrStringCopy(string, r_copy);
  __KrString *copy;
  if (!KrStringMutableCopy(string, copy)) return false;
  // The copy may still share its text with the original. It needs a buffer of its own before units
  // are swapped in place, or the original would be reversed too.
  if (!KrStringResolveIndirect(copy)) {
    KrValueRelease(copy);
    return false;
  }
  KrStringCell *cell = KrStringCellOf(copy);
  if (KrStringCellIsNative(cell)) {
    ReverseUnits(cell->native, cell->length);
  } else if (KrStringIsTrivial(copy)) {
    ReverseUnits(cell->units, cell->length);
  } else if (!ReverseClusters(copy)) {
    KrValueRelease(copy);
    return false;
  }
  // What these flags recorded was found for the text in its old order.
  cell->flags &= ~(kKrStringFlagHasNumber | kKrStringFlagIsChecked);
  r_copy = copy;
  return true;
}

bool KrStringNativeCopy(__KrString *string, __KrString *&r_copy) {
  if (KrStringIsNative(string)) return KrStringCopy(string, r_copy);
  return ConvertedCopy(string, true, r_copy);
}

bool KrStringUnicodeCopy(__KrString *string, __KrString *&r_copy) {
  if (!KrStringIsNative(string)) return KrStringCopy(string, r_copy);
  return ConvertedCopy(string, false, r_copy);
}
