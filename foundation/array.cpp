// Arrays: an open-addressing table of {key, value, hash} slots over the shared
// prime sizes, probed linearly from the key's caseless hash so that exact and
// caseless lookups walk the same slots. A key is a name or an integer; an
// integer and the name of its decimal text hash alike (as the integer), so
// that either form of a key finds the other's entry, and the slot keeps the
// hash, so that a probe compares keys only where the hashes agree. Copies
// share an immutable table; a mutable array that shares one is indirect
// until its first change.
#include "foundation/array.h"

#include "foundation/error.h"
#include "foundation/indirect-copies.h"
#include "foundation/memory.h"
#include "foundation/name-private.h"
#include "foundation/value-private.h"

__KrArray *kKrEmptyArray = nullptr;

namespace {

struct Slot {
  KrArrayKey key;
  __KrValue *value;
  uint32_t hash;
};

// A direct array owns slots; an indirect one holds a reference to the
// immutable direct array whose table it shares, and no count of its own.
struct ArrayCell : __KrArray {
  union {
    Slot *slots;
    ArrayCell *target;
  };
  uint32_t count;
};

constexpr uint32_t kSizeIndexMask = 0x3F;
constexpr uint32_t kFlagMutable = 1u << 6;
constexpr uint32_t kFlagIndirect = 1u << 7;
// The last usable size index; the next entry is the tables' end mark.
constexpr uint32_t kLastSizeIndex = 39;
constexpr uint32_t kNoSlot = ~uint32_t(0);
// Past this many entries a growing table skips a size, so that building a
// large array moves its entries fewer times; it then shrinks a size later
// too, so that a count going up and down at a size's edge does not rebuild
// it each time.
constexpr uint64_t kLargeTable = 4096;

__KrValue *const kTombstone = reinterpret_cast<__KrValue *>(~uintptr_t(0));

ArrayCell *CellOf(__KrArray *array) { return static_cast<ArrayCell *>(array); }
ArrayCell *CellOf(__KrValue *value) { return CellOf(static_cast<__KrArray *>(value)); }

bool Has(const ArrayCell *cell, uint32_t flag) { return (cell->flags & flag) != 0; }
uint32_t SizeIndexOf(const ArrayCell *cell) { return cell->flags & kSizeIndexMask; }
uint32_t SlotCountOf(const ArrayCell *cell) { return kKrHashTableSizes[SizeIndexOf(cell)]; }
void SetSizeIndex(ArrayCell *cell, uint32_t index) { cell->flags = (cell->flags & ~kSizeIndexMask) | index; }

// The direct array whose table an array shows.
ArrayCell *ContentOf(__KrArray *array) {
  ArrayCell *cell = CellOf(array);
  return Has(cell, kFlagIndirect) ? cell->target : cell;
}

bool IsLive(const Slot &slot) { return slot.value != nullptr && slot.value != kTombstone; }

bool IsArray(const __KrValue *value) { return KrValueGetTypeCode(value) == kKrValueTypeCodeArray; }

// The index a key stands for: its own, or that of a name whose text is an
// index's decimal text.
bool IndexOfKey(KrArrayKey key, int32_t &r_index) {
  if (!KrArrayKeyIsIndex(key)) return KrNameGetIndex(KrArrayKeyGetName(key), r_index);
  r_index = KrArrayKeyGetIndex(key);
  return true;
}

// The hash of a key: an index's is the index itself, so that a run of
// numeric keys fills a run of slots, as the name of its text does too; any
// other name's is its caseless hash.
uint32_t HashOfKey(KrArrayKey key) {
  return KrArrayKeyIsIndex(key) ? static_cast<uint32_t>(KrArrayKeyGetIndex(key))
                                : KrNameGetKeyHash(KrArrayKeyGetName(key));
}

// Two keys of one hash: the same key, the same name caselessly when the case
// does not count, or an integer and the name of its text.
bool KeysMatch(KrArrayKey held, KrArrayKey key, bool case_sensitive) {
  if (held.bits == key.bits) return true;
  if (KrArrayKeyIsIndex(held) || KrArrayKeyIsIndex(key)) {
    int32_t held_index, key_index;
    return IndexOfKey(held, held_index) && IndexOfKey(key, key_index) && held_index == key_index;
  }
  return !case_sensitive && KrNameIsEqualToCaseless(KrArrayKeyGetName(held), KrArrayKeyGetName(key));
}

struct Search {
  bool found;
  uint32_t slot;  // the key's slot; when not found, where it may go, or kNoSlot
};

Search KrArrayFindSlot(const ArrayCell *cell, bool case_sensitive, KrArrayKey key, uint32_t hash) {
  uint32_t n = SlotCountOf(cell);
  if (n == 0 || cell->slots == nullptr) return {false, kNoSlot};
  uint32_t reusable = kNoSlot;
  uint32_t slot = hash % n;
  for (uint32_t visited = 0; visited < n; ++visited, slot = (slot + 1 == n) ? 0 : slot + 1) {
    const Slot &entry = cell->slots[slot];
    if (entry.value == nullptr) return {false, reusable != kNoSlot ? reusable : slot};
    if (entry.value == kTombstone) {
      if (reusable == kNoSlot) reusable = slot;
      continue;
    }
    if (entry.hash == hash && KeysMatch(entry.key, key, case_sensitive)) return {true, slot};
  }
  return {false, reusable};
}

// The first free slot on the probe of a hash, in a table that has one and
// holds no entry of that key.
uint32_t FreeSlotOf(const ArrayCell *cell, uint32_t hash) {
  uint32_t n = SlotCountOf(cell);
  uint32_t slot = hash % n;
  while (IsLive(cell->slots[slot])) slot = (slot + 1 == n) ? 0 : slot + 1;
  return slot;
}

// Rebuilds the table at the smallest size that holds the entries plus change
// (the size after it for a large table that grows).
bool KrArrayRehash(ArrayCell *cell, int32_t change) {
  uint64_t needed = static_cast<uint64_t>(cell->count) + (change > 0 ? change : 0);
  uint32_t index = 0;
  if (needed != 0) {
    index = 1;
    while (index <= kLastSizeIndex && kKrHashTableCapacities[index] < needed) ++index;
    if (index > kLastSizeIndex) return KrErrorThrowOutOfMemory();
    if (change > 0 && needed > kLargeTable && index < kLastSizeIndex) ++index;
  }
  Slot *slots = nullptr;
  if (index != 0 && !KrMemoryNewArray(kKrHashTableSizes[index], slots)) return false;
  Slot *old_slots = cell->slots;
  uint32_t old_n = SlotCountOf(cell);
  cell->slots = slots;
  SetSizeIndex(cell, index);
  for (uint32_t i = 0; i < old_n; ++i)
    if (IsLive(old_slots[i])) cell->slots[FreeSlotOf(cell, old_slots[i].hash)] = old_slots[i];
  KrMemoryDeleteArray(old_slots);
  return true;
}

bool CreateCell(uint32_t flags, ArrayCell *&r_cell) {
  __KrValue *value;
  if (!KrValueCreate(kKrValueTypeCodeArray, sizeof(ArrayCell), value)) return false;
  r_cell = CellOf(value);
  r_cell->flags |= flags;
  return true;
}

bool KrArrayResolveIndirect(ArrayCell *cell) {
  if (!Has(cell, kFlagIndirect)) return true;
  ArrayCell *target = cell->target;
  uint32_t index = SizeIndexOf(target);
  uint32_t count = target->count;
  uint32_t n = kKrHashTableSizes[index];
  Slot *slots = nullptr;
  // An interned target keeps its table: the inter table finds it by its count.
  if (KrValueGetRetainCount(target) == 1 && !KrValueIsInterned(target)) {
    slots = target->slots;
    target->slots = nullptr;
    target->count = 0;
    SetSizeIndex(target, 0);
  } else if (n != 0) {
    void *copy;
    if (!KrMemoryAllocateCopy(target->slots, n * sizeof(Slot), copy)) return false;
    slots = static_cast<Slot *>(copy);
    for (uint32_t i = 0; i < n; ++i) {
      if (!IsLive(slots[i])) continue;
      KrArrayKeyRetain(slots[i].key);
      KrValueRetain(slots[i].value);
    }
  }
  cell->slots = slots;
  cell->count = count;
  SetSizeIndex(cell, index);
  cell->flags &= ~kFlagIndirect;
  KrValueRelease(static_cast<__KrArray *>(target));
  return true;
}

// Makes every value of a direct array immutable, as an immutable array holds.
bool KrArrayFreezeValues(ArrayCell *cell) {
  uint32_t n = SlotCountOf(cell);
  for (uint32_t i = 0; i < n; ++i) {
    Slot &slot = cell->slots[i];
    if (!IsLive(slot)) continue;
    __KrValue *copy;
    if (!KrValueCopyAndRelease(slot.value, copy)) return false;
    slot.value = copy;
  }
  return true;
}

// Moves the table of a direct mutable array into a new immutable array and
// leaves the mutable one indirect to it; hands out a reference to the new one.
bool KrArrayPublish(ArrayCell *cell, ArrayCell *&r_target) {
  if (!KrArrayFreezeValues(cell)) return false;
  ArrayCell *target;
  if (!CreateCell(0, target)) return false;
  target->slots = cell->slots;
  target->count = cell->count;
  SetSizeIndex(target, SizeIndexOf(cell));
  cell->target = target;
  cell->count = 0;
  SetSizeIndex(cell, 0);
  cell->flags |= kFlagIndirect;
  r_target = KrValueRetain(target);
  return true;
}

struct ArrayKind {
  using Value = __KrArray;
  using Cell = ArrayCell;
  static constexpr uint32_t kMutable = kFlagMutable;
  static constexpr uint32_t kIndirect = kFlagIndirect;
  static bool Freeze(ArrayCell *cell) { return KrArrayFreezeValues(cell); }
  static bool Publish(ArrayCell *cell, ArrayCell *&r_target) { return KrArrayPublish(cell, r_target); }
  static bool NewCell(uint32_t flags, ArrayCell *&r_cell) { return CreateCell(flags, r_cell); }
};
using Copies = KrIndirectCopies<ArrayKind>;

bool CreateMutable(ArrayCell *&r_cell) { return CreateCell(kFlagMutable, r_cell); }

// The slot of a key in a direct array, with room made for it when it is absent.
bool Locate(ArrayCell *cell, bool case_sensitive, KrArrayKey key, uint32_t hash, Search &r_search) {
  r_search = KrArrayFindSlot(cell, case_sensitive, key, hash);
  if (r_search.found) return true;
  if (r_search.slot == kNoSlot || cell->count >= kKrHashTableCapacities[SizeIndexOf(cell)]) {
    if (!KrArrayRehash(cell, 1)) return false;
    r_search = KrArrayFindSlot(cell, case_sensitive, key, hash);
  }
  return true;
}

// The nested array of a slot made ready for change: an array held only by the
// slot becomes mutable in place, a shared one is replaced by a mutable copy.
bool Unshare(Slot &slot, ArrayCell *&r_nested) {
  ArrayCell *nested = CellOf(slot.value);
  if (!Has(nested, kFlagMutable)) {
    if (KrValueGetRetainCount(nested) == 1 && !KrValueIsInterned(nested)) {
      nested->flags |= kFlagMutable;
    } else {
      __KrArray *copy;
      if (!KrArrayMutableCopy(nested, copy)) return false;
      slot.value = copy;
      KrValueRelease(static_cast<__KrArray *>(nested));
      nested = CellOf(copy);
    }
  }
  r_nested = nested;
  return true;
}

bool StoreOnPath(ArrayCell *cell, bool case_sensitive, KrArrayPath path, uint32_t level, __KrValue *value);

// A new mutable array holding the value under the rest of a path.
bool CreateNested(bool case_sensitive, KrArrayPath path, uint32_t level, __KrValue *value, __KrValue *&r_nested) {
  ArrayCell *nested;
  if (!CreateMutable(nested)) return false;
  if (!StoreOnPath(nested, case_sensitive, path, level, value)) {
    KrValueRelease(static_cast<__KrArray *>(nested));
    return false;
  }
  r_nested = nested;
  return true;
}

bool StoreOnPath(ArrayCell *cell, bool case_sensitive, KrArrayPath path, uint32_t level, __KrValue *value) {
  if (!KrArrayResolveIndirect(cell)) return false;
  const KrArrayKey key = path[level];
  const uint32_t hash = HashOfKey(key);
  Search search;
  if (!Locate(cell, case_sensitive, key, hash, search)) return false;
  Slot &slot = cell->slots[search.slot];
  bool last = level + 1 == path.size;
  if (!search.found) {
    __KrValue *stored;
    if (last)
      stored = KrValueRetain(value);
    else if (!CreateNested(case_sensitive, path, level + 1, value, stored))
      return false;
    slot = {KrArrayKeyRetain(key), stored, hash};
    cell->count += 1;
    return true;
  }
  if (last) {
    KrValueAssign(slot.value, value);
    return true;
  }
  if (!IsArray(slot.value)) {
    __KrValue *nested;
    if (!CreateNested(case_sensitive, path, level + 1, value, nested)) return false;
    KrValueRelease(slot.value);
    slot.value = nested;
    return true;
  }
  ArrayCell *nested;
  if (!Unshare(slot, nested)) return false;
  return StoreOnPath(nested, case_sensitive, path, level + 1, value);
}

// Empties a live slot of a direct array, then shrinks the table once the count
// falls below the capacity two sizes down.
void RemoveSlot(ArrayCell *cell, uint32_t index) {
  Slot &slot = cell->slots[index];
  const KrArrayKey key = slot.key;
  __KrValue *value = slot.value;
  slot = {{0}, kTombstone, 0};
  cell->count -= 1;
  const uint32_t size_index = SizeIndexOf(cell);
  const uint32_t late = cell->count > kLargeTable ? 3 : 2;
  // The table is only a little larger than it needs to be when this fails.
  if (size_index > late && cell->count < kKrHashTableCapacities[size_index - late] && !KrArrayRehash(cell, -1))
    KrErrorReset();
  KrArrayKeyRelease(key);
  KrValueRelease(value);
}

bool RemoveOnPath(ArrayCell *cell, bool case_sensitive, KrArrayPath path, uint32_t level) {
  const KrArrayKey key = path[level];
  Search search = KrArrayFindSlot(ContentOf(cell), case_sensitive, key, HashOfKey(key));
  if (!search.found) return true;
  bool last = level + 1 == path.size;
  if (!last && !IsArray(ContentOf(cell)->slots[search.slot].value)) return true;
  // A resolved table keeps the shared one's layout, so the slot stays valid.
  if (!KrArrayResolveIndirect(cell)) return false;
  if (last) {
    RemoveSlot(cell, search.slot);
    return true;
  }
  ArrayCell *nested;
  if (!Unshare(cell->slots[search.slot], nested)) return false;
  return RemoveOnPath(nested, case_sensitive, path, level + 1);
}

// Gives a slot's integer key its name, which the slot then holds in its
// place: the same key, of the same hash, so that a shared table may change
// so too. False, the error pending, when the name cannot be made.
bool NameKey(Slot &slot) {
  if (!KrArrayKeyIsIndex(slot.key)) return true;
  __KrName *name;
  if (!KrNameCreateWithIndex(KrArrayKeyGetIndex(slot.key), name)) return false;
  slot.key = KrArrayKeyOfName(name);
  return true;
}

void KrArrayDestroy(__KrValue *value) {
  ArrayCell *cell = CellOf(value);
  if (Has(cell, kFlagIndirect)) {
    KrValueRelease(static_cast<__KrArray *>(cell->target));
    return;
  }
  uint32_t n = SlotCountOf(cell);
  for (uint32_t i = 0; i < n; ++i) {
    if (!IsLive(cell->slots[i])) continue;
    KrArrayKeyRelease(cell->slots[i].key);
    KrValueRelease(cell->slots[i].value);
  }
  KrMemoryDeleteArray(cell->slots);
}

bool CopyArray(__KrValue *value, bool release, __KrValue *&r_copy) {
  __KrArray *copy;
  __KrArray *array = static_cast<__KrArray *>(value);
  if (!(release ? KrArrayCopyAndRelease(array, copy) : KrArrayCopy(array, copy))) return false;
  r_copy = copy;
  return true;
}

bool IsEqualArray(__KrValue *value, __KrValue *other) {
  ArrayCell *a = ContentOf(static_cast<__KrArray *>(value));
  ArrayCell *b = ContentOf(static_cast<__KrArray *>(other));
  if (a == b) return true;
  if (a->count != b->count) return false;
  uint32_t n = SlotCountOf(a);
  for (uint32_t i = 0; i < n; ++i) {
    const Slot &slot = a->slots[i];
    if (!IsLive(slot)) continue;
    Search search = KrArrayFindSlot(b, true, slot.key, slot.hash);
    if (!search.found || !KrValueIsEqualTo(slot.value, b->slots[search.slot].value)) return false;
  }
  return true;
}

uint32_t HashArray(__KrValue *value) { return ContentOf(static_cast<__KrArray *>(value))->count; }

// "{key: description, ...}" in slot order; "{}" when empty.
bool DescribeArray(__KrValue *value, __KrString *&r_description) {
  ArrayCell *cell = ContentOf(static_cast<__KrArray *>(value));
  if (cell->count == 0) return KrStringCreateWithCString("{}", r_description);
  __KrString *text;
  if (!KrStringCreateMutable(0, text)) return false;
  KrAutoValue<__KrString> holder(text);
  if (!KrStringAppendNativeChars(text, "{", 1)) return false;
  const char *separator = "";
  uint32_t n = SlotCountOf(cell);
  for (uint32_t i = 0; i < n; ++i) {
    const Slot &slot = cell->slots[i];
    if (!IsLive(slot)) continue;
    __KrString *description;
    if (!KrValueCopyDescription(slot.value, description)) return false;
    KrAutoValue<__KrString> description_holder(description);
    const bool appended =
        KrArrayKeyIsIndex(slot.key)
            ? KrStringAppendFormat(text, "%s%d: %@", separator, int(KrArrayKeyGetIndex(slot.key)), description)
            : KrStringAppendFormat(text, "%s%@: %@", separator, KrArrayKeyGetName(slot.key), description);
    if (!appended) return false;
    separator = ", ";
  }
  if (!KrStringAppendNativeChars(text, "}", 1) || !KrStringCopyAndRelease(text, r_description)) return false;
  holder.take();
  return true;
}

}  // namespace

const KrValueKind kKrArrayValueKind = {KrArrayDestroy, CopyArray, IsEqualArray, HashArray, DescribeArray};

bool KrArrayKeyCopyName(KrArrayKey key, __KrName *&r_name) {
  if (KrArrayKeyIsIndex(key)) return KrNameCreateWithIndex(KrArrayKeyGetIndex(key), r_name);
  r_name = KrValueRetain(KrArrayKeyGetName(key));
  return true;
}

bool KrArrayCreate(bool case_sensitive, __KrName *const *keys, __KrValue *const *values, uint32_t count,
                   __KrArray *&r_array) {
  if (count == 0) {
    r_array = KrValueRetain(kKrEmptyArray);
    return true;
  }
  ArrayCell *cell;
  if (!CreateMutable(cell)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (!StoreOnPath(cell, case_sensitive, KrArrayPath(keys + i, 1), 0, values[i])) {
      KrValueRelease(static_cast<__KrArray *>(cell));
      return false;
    }
  }
  if (KrArrayCopyAndRelease(cell, r_array)) return true;
  KrValueRelease(static_cast<__KrArray *>(cell));
  return false;
}

bool KrArrayCreateMutable(__KrArray *&r_array) {
  ArrayCell *cell;
  if (!CreateMutable(cell)) return false;
  r_array = cell;
  return true;
}

bool KrArrayCopy(__KrArray *array, __KrArray *&r_copy) { return Copies::Copy(array, r_copy); }

bool KrArrayCopyAndRelease(__KrArray *array, __KrArray *&r_copy) { return Copies::CopyAndRelease(array, r_copy); }

bool KrArrayMutableCopy(__KrArray *array, __KrArray *&r_copy) { return Copies::MutableCopy(array, r_copy); }

bool KrArrayMutableCopyAndRelease(__KrArray *array, __KrArray *&r_copy) {
  return Copies::MutableCopyAndRelease(array, r_copy);
}

bool KrArrayIsMutable(__KrArray *array) { return Has(CellOf(array), kFlagMutable); }

uint32_t KrArrayGetCount(__KrArray *array) { return ContentOf(array)->count; }

bool KrArrayIsEmpty(__KrArray *array) { return KrArrayGetCount(array) == 0; }

bool KrArrayFetchValue(__KrArray *array, bool case_sensitive, __KrName *key, __KrValue *&r_value) {
  return KrArrayFetchValueOnPath(array, case_sensitive, KrArrayPath(&key, 1), r_value);
}

bool KrArrayStoreValue(__KrArray *array, bool case_sensitive, __KrName *key, __KrValue *value) {
  return KrArrayStoreValueOnPath(array, case_sensitive, KrArrayPath(&key, 1), value);
}

bool KrArrayRemoveValue(__KrArray *array, bool case_sensitive, __KrName *key) {
  return KrArrayRemoveValueOnPath(array, case_sensitive, KrArrayPath(&key, 1));
}

bool KrArrayFetchValueAtIndex(__KrArray *array, int32_t index, __KrValue *&r_value) {
  const KrArrayKey key = KrArrayKeyOfIndex(index);
  return KrArrayFetchValueOnPath(array, true, KrArrayPath(&key, 1), r_value);
}

bool KrArrayStoreValueAtIndex(__KrArray *array, int32_t index, __KrValue *value) {
  const KrArrayKey key = KrArrayKeyOfIndex(index);
  return KrArrayStoreValueOnPath(array, true, KrArrayPath(&key, 1), value);
}

bool KrArrayRemoveValueAtIndex(__KrArray *array, int32_t index) {
  const KrArrayKey key = KrArrayKeyOfIndex(index);
  return KrArrayRemoveValueOnPath(array, true, KrArrayPath(&key, 1));
}

bool KrArrayFetchValueOnPath(__KrArray *array, bool case_sensitive, __KrName *const *keys, uint32_t key_count,
                             __KrValue *&r_value) {
  return KrArrayFetchValueOnPath(array, case_sensitive, KrArrayPath(keys, key_count), r_value);
}

bool KrArrayStoreValueOnPath(__KrArray *array, bool case_sensitive, __KrName *const *keys, uint32_t key_count,
                             __KrValue *value) {
  return KrArrayStoreValueOnPath(array, case_sensitive, KrArrayPath(keys, key_count), value);
}

bool KrArrayRemoveValueOnPath(__KrArray *array, bool case_sensitive, __KrName *const *keys, uint32_t key_count) {
  return KrArrayRemoveValueOnPath(array, case_sensitive, KrArrayPath(keys, key_count));
}

bool KrArrayFetchValueOnPath(__KrArray *array, bool case_sensitive, KrArrayPath path, __KrValue *&r_value) {
  if (path.empty()) return false;
  ArrayCell *cell = ContentOf(array);
  for (uint32_t level = 0;; ++level) {
    const KrArrayKey key = path[level];
    Search search = KrArrayFindSlot(cell, case_sensitive, key, HashOfKey(key));
    if (!search.found) return false;
    __KrValue *value = cell->slots[search.slot].value;
    if (level + 1 == path.size) {
      r_value = value;
      return true;
    }
    if (!IsArray(value)) return false;
    cell = ContentOf(static_cast<__KrArray *>(value));
  }
}

bool KrArrayStoreValueOnPath(__KrArray *array, bool case_sensitive, KrArrayPath path, __KrValue *value) {
  if (path.empty()) return KrErrorThrowGeneric(KrSTR("an array path needs at least one key"));
  return StoreOnPath(CellOf(array), case_sensitive, path, 0, value);
}

bool KrArrayRemoveValueOnPath(__KrArray *array, bool case_sensitive, KrArrayPath path) {
  return path.empty() || RemoveOnPath(CellOf(array), case_sensitive, path, 0);
}

bool KrArrayApply(__KrArray *array, KrArrayApplyCallback callback, void *context) {
  ArrayCell *cell = ContentOf(array);
  uint32_t n = SlotCountOf(cell);
  for (uint32_t i = 0; i < n; ++i) {
    Slot &slot = cell->slots[i];
    if (IsLive(slot) && (!NameKey(slot) || !callback(context, array, KrArrayKeyGetName(slot.key), slot.value)))
      return false;
  }
  return true;
}

bool KrArrayIterate(__KrArray *array, uintptr_t &x_iterator, __KrName *&r_key, __KrValue *&r_value) {
  ArrayCell *cell = ContentOf(array);
  uint32_t n = SlotCountOf(cell);
  for (uintptr_t i = x_iterator; i < n; ++i) {
    Slot &slot = cell->slots[i];
    if (!IsLive(slot)) continue;
    if (!NameKey(slot)) return false;
    x_iterator = i + 1;
    r_key = KrArrayKeyGetName(slot.key);
    r_value = slot.value;
    return true;
  }
  return false;
}

bool KrArrayInitialize() {
  if (kKrEmptyArray != nullptr) {
    KrValueRetain(kKrEmptyArray);
    return true;
  }
  ArrayCell *cell;
  if (!CreateMutable(cell)) return false;
  cell->flags &= ~kFlagMutable;
  kKrEmptyArray = cell;
  return true;
}

void KrArrayFinalize() {
  __KrArray *empty = kKrEmptyArray;
  if (empty != nullptr && KrValueGetRetainCount(empty) == 1) kKrEmptyArray = nullptr;
  KrValueRelease(empty);
}
