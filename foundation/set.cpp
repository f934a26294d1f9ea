// Sets: one bit per index in an array of 32-bit limbs that grows only as far as
// the largest index included. Limbs past the count are zero, and trailing zero
// limbs are kept, so every comparison treats a missing limb as zero.
#include "foundation/set.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "foundation/hash.h"
#include "foundation/memory.h"
#include "foundation/string.h"
#include "foundation/value-private.h"

__KrSet *kKrEmptySet = nullptr;

namespace {

// Index n lives in limb n / 32 at bit n % 32, so index 70 is bit 6 of limb 2. The set owns the
// buffer, which is null while a newly made mutable set has had nothing included.
struct SetCell : __KrSet {
  uint32_t *limbs;
  uint32_t limb_count;
};

constexpr uint32_t kFlagMutable = 1u << 0;
constexpr uint32_t kLimbBits = 32;

SetCell *CellOf(__KrValue *value) { return static_cast<SetCell *>(value); }

bool IsMutableCell(const SetCell *cell) { return (cell->flags & kFlagMutable) != 0; }

// Reads past the end as zero, which lets sets with different limb counts be compared without
// resizing either.
uint32_t LimbAt(const SetCell *cell, uint32_t index) { return index < cell->limb_count ? cell->limbs[index] : 0; }

// Takes over the limbs on success only. On failure they are not freed, so CopyCell deletes its own
// buffer and KrSetCreateWithLimbsAndRelease leaves the buffer with its caller.
bool CreateCell(uint32_t flags, uint32_t *limbs, uint32_t limb_count, __KrSet *&r_set) {
  __KrValue *value;
  if (!KrValueCreate(kKrValueTypeCodeSet, sizeof(SetCell), value)) return false;
  SetCell *cell = CellOf(value);
  cell->flags |= flags;
  cell->limbs = limbs;
  cell->limb_count = limb_count;
  r_set = cell;
  return true;
}

// A new set with its own copy of the limbs.
bool CopyCell(const SetCell *cell, uint32_t flags, __KrSet *&r_set) {
  uint32_t *limbs = nullptr;
  if (cell->limb_count != 0) {
    if (!KrMemoryNewArray(cell->limb_count, limbs)) return false;
    std::memcpy(limbs, cell->limbs, cell->limb_count * sizeof(uint32_t));
  }
  if (CreateCell(flags, limbs, cell->limb_count, r_set)) return true;
  KrMemoryDeleteArray(limbs);
  return false;
}

// The count of limbs up to the last one that is not zero.
uint32_t SignificantLimbCount(const SetCell *cell) {
  // Limbs {5, 0, 0} give 1 and {0, 0} gives 0, so an answer of zero means the set has no members.
  uint32_t count = cell->limb_count;
  while (count != 0 && cell->limbs[count - 1] == 0) --count;
  return count;
}

// Builds a mutable set through the given step and freezes it in place, since
// nothing else holds it yet.
template <typename Fill>
bool CreateFrozen(__KrSet *&r_set, Fill fill) {
  __KrSet *set;
  if (!KrSetCreateMutable(set)) return false;
  if (!fill(set)) {
    // Releasing the only reference also frees any limbs the step had already added. r_set is
    // written only once the set is complete.
    KrValueRelease(set);
    return false;
  }
  set->flags &= ~kFlagMutable;
  r_set = set;
  return true;
}

// Sets the limb count exactly, growing or shrinking. Callers merge bits into added limbs without
// clearing them first, so they depend on the resize delivering those limbs as zero.
bool Resize(SetCell *cell, uint32_t limb_count) {
  if (limb_count == cell->limb_count) return true;
  return KrMemoryResizeArray(limb_count, cell->limbs, cell->limb_count);
}

void DestroySet(__KrValue *value) { KrMemoryDeleteArray(CellOf(value)->limbs); }

bool CopySet(__KrValue *value, bool release, __KrValue *&r_copy) {
  __KrSet *set = static_cast<__KrSet *>(value);
  __KrSet *copy;
  if (!(release ? KrSetCopyAndRelease(set, copy) : KrSetCopy(set, copy))) return false;
  r_copy = copy;
  return true;
}

bool IsEqualSet(__KrValue *value, __KrValue *other) {
  return KrSetIsEqualTo(static_cast<__KrSet *>(value), static_cast<__KrSet *>(other));
}

// Trailing zero limbs are left out so that equal sets hash alike.
uint32_t HashSet(__KrValue *value) {
  const SetCell *cell = CellOf(value);
  return KrHashBytes(cell->limbs, SignificantLimbCount(cell) * sizeof(uint32_t));
}

// "{", the members in ascending decimal separated by ",", then "}".
bool DescribeSet(__KrValue *value, __KrString *&r_description) {
  __KrSet *set = static_cast<__KrSet *>(value);
  __KrString *text;
  if (!KrStringCreateMutable(0, text)) return false;
  KrAutoValue<__KrString> text_holder(text);
  if (!KrStringAppendNativeChars(text, "{", 1)) return false;
  // Empty before the first member and a comma from then on: members 3 and 40 give "{3,40}", and an
  // empty set gives "{}".
  const char *separator = "";
  uintptr_t cursor = 0;
  uint32_t index;
  while (KrSetIterate(set, cursor, index)) {
    if (!KrStringAppendFormat(text, "%s%u", separator, index)) return false;
    separator = ",";
  }
  if (!KrStringAppendNativeChars(text, "}", 1)) return false;
  return KrStringCopyAndRelease(text_holder.take(), r_description);
}

}  // namespace

const KrValueKind kKrSetValueKind = {DestroySet, CopySet, IsEqualSet, HashSet, DescribeSet};

// The buffer reaches up to the index's limb, so a singleton of 100 takes four limbs (100 / 32 is
// 3).
bool KrSetCreateSingleton(uint32_t index, __KrSet *&r_set) {
  return CreateFrozen(r_set, [index](__KrSet *set) { return KrSetIncludeIndex(set, index); });
}

// Order and duplicates in the indices make no difference, since including an index only sets its
// bit. No indices give a new reference to the shared empty set; before that set exists, a fresh
// empty one is built instead.
bool KrSetCreateWithIndices(const uint32_t *indices, uint32_t count, __KrSet *&r_set) {
  if (count == 0 && kKrEmptySet != nullptr) {
    r_set = KrValueRetain(kKrEmptySet);
    return true;
  }
  return CreateFrozen(r_set, [indices, count](__KrSet *set) {
    for (uint32_t i = 0; i < count; ++i) {
      if (!KrSetIncludeIndex(set, indices[i])) return false;
    }
    return true;
  });
}

// The buffer becomes the set's own and is later freed by DestroySet, so it must come from the
// foundation's allocator. Trailing zero limbs may be passed, as comparison and hashing disregard
// them.
bool KrSetCreateWithLimbsAndRelease(uint32_t *limbs, uint32_t limb_count, __KrSet *&r_set) {
  return CreateCell(0, limbs, limb_count, r_set);
}

bool KrSetCreateMutable(__KrSet *&r_set) { return CreateCell(kFlagMutable, nullptr, 0, r_set); }

bool KrSetCopy(__KrSet *set, __KrSet *&r_copy) {
  SetCell *cell = CellOf(set);
  if (!IsMutableCell(cell)) {
    r_copy = KrValueRetain(set);
    return true;
  }
  return CopyCell(cell, 0, r_copy);
}

// On success the caller's reference is used up: a mutable set with one holder is frozen in place,
// a mutable one with more is copied, and an immutable one is handed back as it is. If the copy
// fails, the caller keeps its reference.
bool KrSetCopyAndRelease(__KrSet *set, __KrSet *&r_copy) {
  SetCell *cell = CellOf(set);
  if (IsMutableCell(cell) && KrValueGetRetainCount(set) == 1) {
    cell->flags &= ~kFlagMutable;
  } else if (IsMutableCell(cell)) {
    if (!CopyCell(cell, 0, r_copy)) return false;
    KrValueRelease(set);
    return true;
  }
  r_copy = set;
  return true;
}

// Copies the limbs even from an immutable set, because two cells never share a buffer.
bool KrSetMutableCopy(__KrSet *set, __KrSet *&r_copy) { return CopyCell(CellOf(set), kFlagMutable, r_copy); }

bool KrSetMutableCopyAndRelease(__KrSet *set, __KrSet *&r_copy) {
  SetCell *cell = CellOf(set);
  // An interned set is found by its content, so it is never changed in place.
  if (KrValueGetRetainCount(set) == 1 && !KrValueIsInterned(set)) {
    cell->flags |= kFlagMutable;
    r_copy = set;
    return true;
  }
  if (!CopyCell(cell, kFlagMutable, r_copy)) return false;
  KrValueRelease(set);
  return true;
}

bool KrSetIsMutable(__KrSet *set) { return IsMutableCell(CellOf(set)); }

// Excluding members clears bits but never shortens the buffer, so the limb count alone cannot tell
// whether a set is empty.
bool KrSetIsEmpty(__KrSet *set) { return SignificantLimbCount(CellOf(set)) == 0; }

bool KrSetIsEqualTo(__KrSet *set, __KrSet *other) {
  const SetCell *a = CellOf(set);
  const SetCell *b = CellOf(other);
  // Goes up to the longer count, so that a member beyond the shorter set's limbs counts as a
  // difference while trailing zeros do not.
  uint32_t count = std::max(a->limb_count, b->limb_count);
  for (uint32_t i = 0; i < count; ++i) {
    if (LimbAt(a, i) != LimbAt(b, i)) return false;
  }
  return true;
}

// True when every member of other is also in set, so an empty other is contained in any set. If
// other holds 40 and set has only one limb, limb 1 of set reads as zero, bit 8 is left over and
// the answer is false.
bool KrSetContains(__KrSet *set, __KrSet *other) {
  const SetCell *a = CellOf(set);
  const SetCell *b = CellOf(other);
  for (uint32_t i = 0; i < b->limb_count; ++i) {
    if ((b->limbs[i] & ~LimbAt(a, i)) != 0) return false;
  }
  return true;
}

bool KrSetIntersects(__KrSet *set, __KrSet *other) {
  const SetCell *a = CellOf(set);
  const SetCell *b = CellOf(other);
  // Limbs that only one set has cannot hold a common member, so the shorter count is enough.
  uint32_t count = std::min(a->limb_count, b->limb_count);
  for (uint32_t i = 0; i < count; ++i) {
    if ((a->limbs[i] & b->limbs[i]) != 0) return true;
  }
  return false;
}

bool KrSetContainsIndex(__KrSet *set, uint32_t index) {
  return (LimbAt(CellOf(set), index / kLimbBits) & (1u << (index % kLimbBits))) != 0;
}

// The cursor is the lowest index still to be looked at, and members come out in ascending order.
// For {3, 40}, cursor 0 yields 3 and becomes 4; the rest of limb 0 is then empty, so limb 1 gives
// bit 8, which is 32 + 8 = 40, and the cursor becomes 41. The next call answers false.
bool KrSetIterate(__KrSet *set, uintptr_t &x_cursor, uint32_t &r_index) {
  const SetCell *cell = CellOf(set);
  uint64_t cursor = x_cursor;
  uint64_t limb_index = cursor / kLimbBits;
  if (limb_index >= cell->limb_count) return false;
  // The first limb is masked below the cursor's bit.
  uint32_t bits = cell->limbs[limb_index] & (~0u << (cursor % kLimbBits));
  while (bits == 0) {
    if (++limb_index == cell->limb_count) return false;
    bits = cell->limbs[limb_index];
  }
  uint32_t index = static_cast<uint32_t>(limb_index * kLimbBits) + static_cast<uint32_t>(std::countr_zero(bits));
  r_index = index;
  x_cursor = static_cast<uintptr_t>(index) + 1;
  return true;
}

// An immutable set is refused with a plain false; no error is raised here.
bool KrSetIncludeIndex(__KrSet *set, uint32_t index) {
  SetCell *cell = CellOf(set);
  if (!IsMutableCell(cell)) return false;
  uint32_t limb_index = index / kLimbBits;
  // Grows just far enough: including 64 in a one-limb set makes it three limbs long.
  if (limb_index >= cell->limb_count && !Resize(cell, limb_index + 1)) return false;
  cell->limbs[limb_index] |= 1u << (index % kLimbBits);
  return true;
}

bool KrSetExcludeIndex(__KrSet *set, uint32_t index) {
  SetCell *cell = CellOf(set);
  if (!IsMutableCell(cell)) return false;
  uint32_t limb_index = index / kLimbBits;
  // An index beyond the limbs is already absent, so this succeeds without growing the set.
  if (limb_index < cell->limb_count) cell->limbs[limb_index] &= ~(1u << (index % kLimbBits));
  return true;
}

bool KrSetUnion(__KrSet *set, __KrSet *other) {
  SetCell *cell = CellOf(set);
  const SetCell *source = CellOf(other);
  if (!IsMutableCell(cell)) return false;
  // Growing first gives every source limb a place to be merged into. When the source is the
  // shorter one, the size stays the same.
  if (!Resize(cell, std::max(cell->limb_count, source->limb_count))) return false;
  for (uint32_t i = 0; i < source->limb_count; ++i) cell->limbs[i] |= source->limbs[i];
  return true;
}

bool KrSetIntersect(__KrSet *set, __KrSet *other) {
  SetCell *cell = CellOf(set);
  const SetCell *source = CellOf(other);
  if (!IsMutableCell(cell)) return false;
  // Limbs beyond the shorter set have nothing to match and are dropped. Afterwards the set is no
  // longer than the source, which keeps source->limbs[i] in range in the loop below.
  if (!Resize(cell, std::min(cell->limb_count, source->limb_count))) return false;
  for (uint32_t i = 0; i < cell->limb_count; ++i) cell->limbs[i] &= source->limbs[i];
  return true;
}

bool KrSetDifference(__KrSet *set, __KrSet *other) {
  SetCell *cell = CellOf(set);
  const SetCell *source = CellOf(other);
  if (!IsMutableCell(cell)) return false;
  // Limbs beyond the source have nothing to remove and stay as they are. The set is not shortened,
  // so it can end up with trailing zero limbs.
  uint32_t count = std::min(cell->limb_count, source->limb_count);
  for (uint32_t i = 0; i < count; ++i) cell->limbs[i] &= ~source->limbs[i];
  return true;
}

bool KrSetInitialize() {
  if (kKrEmptySet != nullptr) {
    KrValueRetain(kKrEmptySet);
    return true;
  }
  __KrSet *set;
  if (!KrSetCreateMutable(set)) return false;
  // Frozen before it is published, since every holder of the empty set shares this one cell.
  set->flags &= ~kFlagMutable;
  kKrEmptySet = set;
  return true;
}

void KrSetFinalize() {
  KrValueRelease(kKrEmptySet);
  kKrEmptySet = nullptr;
}
