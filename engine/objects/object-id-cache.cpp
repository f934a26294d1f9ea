// The object id cache: a table of weak references keyed by the objects' own
// ids. The key of an entry is read from its object, so an entry whose object
// is gone has no key any more; every probe that meets one releases it and
// leaves a deleted slot, which later insertions reuse. The table grows only
// when an insertion finds no free slot at all, to the smallest prime
// capacity whose threshold covers the entries plus the new one.
#include "engine/objects/object-id-cache.h"

#include <cstdint>

#include "engine/objects/object.h"
#include "foundation/error.h"
#include "foundation/memory.h"

const uint32_t kKrIdCacheCapacities[kKrIdCacheSizeCount] = {
    0,        3,        7,         13,        23,        41,        71,        127,       191,       251,
    383,      631,      1087,      1723,      2803,      4523,      7351,      11959,     19447,     31231,
    50683,    81919,    132607,    214519,    346607,    561109,    907759,    1468927,   2376191,   3845119,
    6221311,  10066421, 16287743,  26354171,  42641881,  68996069,  111638519, 180634607, 292272623, 472907251,
};

const uint32_t kKrIdCacheThresholds[kKrIdCacheSizeCount] = {
    0,        3,        6,        11,       19,       32,       52,        85,        118,       155,
    237,      390,      672,      1065,     1732,     2795,     4543,      7391,      12019,     19302,
    31324,    50629,    81956,    132580,   214215,   346784,   561026,    907847,    1468567,   2376414,
    3844982,  6221390,  10066379, 16287773, 26354132, 42641916, 68996399,  111638327, 180634415, 292272755,
};

namespace {

KrObjectProxy *const kDeletedSlot = reinterpret_cast<KrObjectProxy *>(~uintptr_t(0));

bool HoldsHandle(KrObjectProxy *slot) { return slot != nullptr && slot != kDeletedSlot; }

void SetMark(KrObject *object, bool marked) {
  const uint8_t tracking = object->getEditTracking();
  object->setEditTracking(marked ? tracking | kKrObjectEditInIdCache : tracking & ~kKrObjectEditInIdCache);
}

bool IsMarked(KrObject *object) { return (object->getEditTracking() & kKrObjectEditInIdCache) != 0; }

// The first empty slot from the id's home slot; -1 when the table is full.
int32_t FirstEmptySlot(KrObjectProxy *const *slots, uint32_t capacity, uint32_t hash) {
  if (capacity == 0) return -1;
  uint32_t index = hash % capacity;
  for (uint32_t step = 0; step < capacity; ++step) {
    if (slots[index] == nullptr) return int32_t(index);
    index = index + 1 == capacity ? 0 : index + 1;
  }
  return -1;
}

}  // namespace

uint32_t KrObjectIdCache::hash(uint32_t id) {
  const uint32_t h = id ^ (id >> 12) ^ (id >> 20);
  return h ^ ((h ^ (h >> 3)) >> 4);
}

KrObjectIdCache::~KrObjectIdCache() {
  const uint32_t capacity = getCapacity();
  for (uint32_t index = 0; index < capacity; ++index) {
    KrObjectProxy *slot = m_slots[index];
    if (!HoldsHandle(slot)) continue;
    if (KrObject *object = slot->getObject()) SetMark(object, false);
    slot->release();
  }
  KrMemoryDeleteArray(m_slots);
}

int32_t KrObjectIdCache::probe(uint32_t id, uint32_t hash, bool lookup_only) {
  const uint32_t capacity = getCapacity();
  if (capacity == 0) return -1;
  int32_t first_free = -1;
  uint32_t index = hash % capacity;
  for (uint32_t step = 0; step < capacity; ++step) {
    KrObjectProxy *slot = m_slots[index];
    if (!HoldsHandle(slot)) {
      if (first_free < 0) first_free = int32_t(index);
      if (slot == nullptr) break;
    } else if (KrObject *object = slot->getObject()) {
      if (object->getId() == id) return int32_t(index);
    } else {
      slot->release();
      m_slots[index] = kDeletedSlot;
      m_count -= 1;
      if (first_free < 0) first_free = int32_t(index);
    }
    index = index + 1 == capacity ? 0 : index + 1;
  }
  return lookup_only ? -1 : first_free;
}

KrObject *KrObjectIdCache::lookup(uint32_t id) {
  const int32_t index = probe(id, hash(id), true);
  return index < 0 ? nullptr : m_slots[index]->getObject();
}

bool KrObjectIdCache::insert(KrObject *object) {
  if (IsMarked(object)) return true;
  KrObjectProxy *proxy = object->getProxy();
  // An object whose references were removed can no longer be held.
  if (proxy == nullptr) return false;
  const uint32_t id = object->getId();
  const uint32_t id_hash = hash(id);
  int32_t index = probe(id, id_hash, false);
  if (index < 0) {
    if (!grow(1)) return false;
    index = FirstEmptySlot(m_slots, getCapacity(), id_hash);
    if (index < 0) return false;
  }
  KrObjectProxy *&slot = m_slots[index];
  if (HoldsHandle(slot)) {
    // Another object of the same id gives up its place.
    if (KrObject *other = slot->getObject()) SetMark(other, false);
    slot->release();
  } else {
    m_count += 1;
  }
  SetMark(object, true);
  proxy->retain();
  slot = proxy;
  return true;
}

// The slot found must hold the object itself: an object stored elsewhere,
// or under an id it no longer has, never takes another object's entry out.
bool KrObjectIdCache::remove(KrObject *object) {
  if (!IsMarked(object)) return false;
  const int32_t index = probe(object->getId(), hash(object->getId()), true);
  if (index < 0 || m_slots[index]->getObject() != object) return false;
  SetMark(object, false);
  m_slots[index]->release();
  m_slots[index] = kDeletedSlot;
  m_count -= 1;
  return true;
}

bool KrObjectIdCache::grow(int32_t extra) {
  const uint32_t need = uint32_t(extra > 0 ? extra : 0) + m_count;
  uint32_t size_index = 0;
  while (size_index < kKrIdCacheSizeCount && kKrIdCacheThresholds[size_index] < need) size_index += 1;
  if (size_index == kKrIdCacheSizeCount) return false;
  const uint32_t capacity = kKrIdCacheCapacities[size_index];
  KrObjectProxy **slots = nullptr;
  if (capacity != 0 && !KrMemoryNewArray(capacity, slots)) {
    // Silent: the objects are found by walking instead.
    KrErrorReset();
    return false;
  }
  const uint32_t old_capacity = getCapacity();
  for (uint32_t index = 0; index < old_capacity; ++index) {
    KrObjectProxy *slot = m_slots[index];
    if (!HoldsHandle(slot)) continue;
    KrObject *object = slot->getObject();
    const int32_t target = object != nullptr ? FirstEmptySlot(slots, capacity, hash(object->getId())) : -1;
    if (target >= 0) {
      slots[target] = slot;
      continue;
    }
    if (object != nullptr) SetMark(object, false);
    slot->release();
    m_count -= 1;
  }
  KrMemoryDeleteArray(m_slots);
  m_slots = slots;
  m_size_index = size_index;
  return true;
}
