// The inter table: equal immutable values share one cell. Open addressing with
// linear probing over prime slot counts; the table holds no references, a value
// leaves it when it is destroyed.
#include "foundation/memory.h"
#include "foundation/value-private.h"
#include "foundation/value.h"

// Makes equal values share one cell: Inter probes for an equal live entry and, on a miss, stores
// an immutable copy and marks it interned. The slot array, the size index and the live count are
// state shared by the functions here, and a size index of 0 means there are no slots.
// KrInterTableRemove hashes the value again to find its entry, so it must run while the contents
// are intact, and it leaves a tombstone behind. Inter has the table rebuilt when a probe finds
// neither an empty nor a reusable slot.
const uint32_t kKrHashTableSizes[41] = {
    0,         3,         7,         13,        23,        41,         71,         127,       191,
    251,       383,       631,       1087,      1723,      2803,       4523,       7351,      11959,
    19447,     31231,     50683,     81919,     132607,    214519,     346607,     561109,    907759,
    1468927,   2376191,   3845119,   6221311,   10066421,  16287743,   26354171,   42641881,  68996069,
    111638519, 180634607, 292272623, 472907251, 4294967295u};

// Pairs by index with the sizes above. KrInterTableResize takes the first capacity that covers the
// need: 4 entries pass over 3 and stop at 6, which gives 7 slots. The closing maximum ends that
// search for any 32-bit count.
const uint32_t kKrHashTableCapacities[41] = {
    0,         3,         6,         11,        19,        32,         52,         85,        118,
    155,       237,       390,       672,       1065,      1732,       2795,       4543,      7391,
    12019,     19302,     31324,     50629,     81956,     132580,     214215,     346784,    561026,
    907847,    1468567,   2376414,   3844982,   6221390,   10066379,  16287773,   26354132,  42641916,
    68996399,  111638327, 180634415, 292272755, 4294967295u};

namespace {

struct Entry {
  uint32_t hash;
  __KrValue *value;
};

// All bits set cannot be the address of an aligned cell. It must be ruled out before an entry's
// value is dereferenced.
__KrValue *const kTombstone = reinterpret_cast<__KrValue *>(~uintptr_t(0));
constexpr uint32_t kNoSlot = ~uint32_t(0);

Entry *s_slots = nullptr;
uint32_t s_index = 0;
// Counts live entries; tombstones are left out.
uint32_t s_count = 0;

uint32_t SlotCount() { return kKrHashTableSizes[s_index]; }

// The slot holding a value equal to this one, else the first reusable slot on
// its probe path; kNoSlot when every slot is live and none matches.
uint32_t KrInterTableLookup(__KrValue *value, uint32_t hash) {
  uint32_t n = SlotCount();
  if (n == 0) return kNoSlot;
  uint32_t tombstone = kNoSlot;
  uint32_t slot = hash % n;
  for (uint32_t visited = 0; visited < n; ++visited, slot = (slot + 1 == n) ? 0 : slot + 1) {
    Entry &entry = s_slots[slot];
    if (entry.value == nullptr) return tombstone != kNoSlot ? tombstone : slot;
    if (entry.value == kTombstone) {
      // The walk goes on past a tombstone, since an equal value may sit further along; stopping
      // here could store a duplicate.
      if (tombstone == kNoSlot) tombstone = slot;
      continue;
    }
    if (entry.value == value || (entry.hash == hash && KrValueIsEqualTo(entry.value, value))) return slot;
  }
  return tombstone;
}

// At least one slot must not be live, or the loop would not end. Inter calls KrInterTableResize(1)
// first, which leaves that room.
uint32_t KrInterTableFindFreeSlot(uint32_t hash) {
  uint32_t n = SlotCount();
  uint32_t slot = hash % n;
  while (s_slots[slot].value != nullptr && s_slots[slot].value != kTombstone) slot = (slot + 1 == n) ? 0 : slot + 1;
  return slot;
}

// Rebuilds the table from its live entries, which drops the tombstones. With 3 of 3 slots live and
// extra 1, needed is 4 and the table moves to 7 slots. A failed allocation returns before the old
// table is touched.
bool KrInterTableResize(uint32_t extra) {
  uint32_t needed = s_count + extra;
  uint32_t index = 0;
  if (needed != 0) {
    index = 1;
    while (kKrHashTableCapacities[index] < needed) ++index;
  }
  Entry *slots;
  if (!KrMemoryNewArray(kKrHashTableSizes[index], slots)) return false;
  Entry *old_slots = s_slots;
  // Must be read before s_index changes, because SlotCount follows it.
  uint32_t old_n = SlotCount();
  s_slots = slots;
  s_index = index;
  for (uint32_t i = 0; i < old_n; ++i) {
    const Entry &entry = old_slots[i];
    if (entry.value != nullptr && entry.value != kTombstone) s_slots[KrInterTableFindFreeSlot(entry.hash)] = entry;
  }
  KrMemoryDeleteArray(old_slots);
  return true;
}

bool Inter(__KrValue *value, bool release, __KrValue *&r_unique) {
  if (KrValueIsUnique(value)) {
    r_unique = release ? value : KrValueRetain(value);
    return true;
  }
  uint32_t hash = KrValueHash(value);
  uint32_t slot = KrInterTableLookup(value, hash);
  if (slot == kNoSlot) {
    if (!KrInterTableResize(1)) return false;
    slot = KrInterTableFindFreeSlot(hash);
  }
  Entry &entry = s_slots[slot];
  if (entry.value != nullptr && entry.value != kTombstone) {
    // Retained before the argument is released, so that destroying the argument cannot take the
    // shared cell's last reference with it.
    r_unique = KrValueRetain(entry.value);
    if (release) KrValueRelease(value);
    return true;
  }
  __KrValue *copy;
  if (!(release ? KrValueCopyAndRelease(value, copy) : KrValueCopy(value, copy))) return false;
  // A kind's copy may intern values of its own and so change the table: probe
  // again before storing.
  slot = KrInterTableLookup(copy, hash);
  if (slot != kNoSlot && s_slots[slot].value != nullptr && s_slots[slot].value != kTombstone) {
    // The probe may have found the copy itself, already interned; the retain and the release then
    // still leave the caller one reference.
    r_unique = KrValueRetain(s_slots[slot].value);
    KrValueRelease(copy);
    return true;
  }
  if (slot == kNoSlot) {
    if (!KrInterTableResize(1)) {
      KrValueRelease(copy);
      return false;
    }
    slot = KrInterTableFindFreeSlot(hash);
  }
  // The flag makes KrValueIsUnique answer true and makes destruction call KrInterTableRemove;
  // without it the table would keep a pointer to a freed cell.
  copy->flags |= kKrValueFlagInterned;
  s_slots[slot] = {hash, copy};
  s_count += 1;
  r_unique = copy;
  return true;
}

}  // namespace

bool KrValueInter(__KrValue *value, __KrValue *&r_unique) { return Inter(value, false, r_unique); }

bool KrValueInterAndRelease(__KrValue *value, __KrValue *&r_unique) { return Inter(value, true, r_unique); }

void KrInterTableRemove(__KrValue *value) {
  uint32_t n = SlotCount();
  if (n == 0) return;
  uint32_t hash = KrValueHash(value);
  uint32_t slot = hash % n;
  for (uint32_t visited = 0; visited < n; ++visited, slot = (slot + 1 == n) ? 0 : slot + 1) {
    Entry &entry = s_slots[slot];
    if (entry.value == nullptr) return;
    if (entry.value == value) {
      // A null here would end later probes early and hide entries stored beyond this slot.
      entry = {0, kTombstone};
      value->flags &= ~kKrValueFlagInterned;
      s_count -= 1;
      return;
    }
  }
}

uint32_t KrInterTableGetCount() { return s_count; }
uint32_t KrInterTableGetSlotCount() { return SlotCount(); }

bool KrValueInterTableInitialize() {
  s_slots = nullptr;
  s_index = 0;
  s_count = 0;
  return KrInterTableResize(1);
}

// Frees the slots but not the values they point to. With the index back at 0, a later
// KrInterTableRemove returns at once.
void KrValueInterTableFinalize() {
  KrMemoryDeleteArray(s_slots);
  s_slots = nullptr;
  s_index = 0;
  s_count = 0;
}
