// The bounded key-to-value table. Slots are probed linearly from the key's
// FNV-1a hash; when the table is over its bytes or entries, slots are evicted
// by walking forward from a random one to the next that holds a key, which
// costs no bookkeeping on fetches.
#include "graphics/cache.h"

#include <cstdlib>
#include <cstring>

#include "foundation/memory.h"

namespace {

constexpr uint32_t kSlotBytes = 24, kTableBytes = 32;

uint32_t Hash(const uint8_t *key, uint32_t length) {
  uint32_t hash = 0x811C9DC5;
  for (uint32_t i = 0; i < length; ++i) hash = (hash ^ key[i]) * 16777619u;
  return hash;
}

bool IsEmpty(const KrGCacheSlot &slot) {
  static const uint8_t kZero[8] = {};
  return std::memcmp(slot.value, kZero, 8) == 0;
}

KrGCacheSlot *Find(const KrGCache *cache, uint32_t hash, const uint8_t *key, uint32_t length) {
  if (cache->slot_count == 0 || cache->entry_count == cache->slot_count) return nullptr;
  uint32_t at = hash % cache->slot_count;
  for (uint32_t probes = 0; probes < cache->slot_count; ++probes, at = (at + 1) % cache->slot_count) {
    KrGCacheSlot &slot = cache->slots[at];
    if (IsEmpty(slot)) return &slot;
    if (slot.hash == hash && slot.key_length == length && std::memcmp(slot.key, key, length) == 0) return &slot;
  }
  return nullptr;
}

void Evict(KrGCache *cache, KrGCacheSlot &slot) {
  if (slot.key == nullptr) return;
  cache->entry_count -= 1;
  cache->byte_count -= slot.key_length;
  KrMemoryDeleteArray(slot.key);
  slot = {};
}

// Walks forward from at to the next slot holding a key and evicts it; false
// when no slot holds one.
bool EvictFrom(KrGCache *cache, uint32_t &x_at) {
  for (uint32_t steps = 0; steps < cache->slot_count; ++steps, x_at = (x_at + 1) % cache->slot_count)
    if (cache->slots[x_at].key != nullptr) {
      Evict(cache, cache->slots[x_at]);
      return true;
    }
  return false;
}

}  // namespace

bool KrGCacheCreate(uint32_t slot_count, uint32_t maximum_entries, uint32_t maximum_bytes, KrGCache *&r_cache) {
  uint64_t table_bytes = uint64_t(slot_count) * kSlotBytes + kTableBytes;
  if (table_bytes >= maximum_bytes) return false;
  KrGCache *cache;
  if (!KrMemoryNew(cache)) return false;
  if (!KrMemoryNewArray(slot_count, cache->slots)) {
    KrMemoryDelete(cache);
    return false;
  }
  cache->slot_count = slot_count;
  cache->entry_count = 0;
  cache->maximum_entries = maximum_entries;
  cache->maximum_bytes = maximum_bytes;
  cache->byte_count = uint32_t(table_bytes);
  r_cache = cache;
  return true;
}

void KrGCacheFlush(KrGCache *cache) {
  if (cache == nullptr) return;
  for (uint32_t i = 0; i < cache->slot_count; ++i) {
    KrGCacheSlot &slot = cache->slots[i];
    if (slot.key != nullptr) cache->byte_count -= slot.key_length;
    KrMemoryDeleteArray(slot.key);
    slot = {};
  }
  cache->entry_count = 0;
}

void KrGCacheDestroy(KrGCache *cache) {
  if (cache == nullptr) return;
  KrGCacheFlush(cache);
  KrMemoryDeleteArray(cache->slots);
  KrMemoryDelete(cache);
}

const uint8_t *KrGCacheFetch(const KrGCache *cache, const uint8_t *key, uint32_t key_length) {
  if (cache == nullptr) return nullptr;
  const KrGCacheSlot *slot = Find(cache, Hash(key, key_length), key, key_length);
  return slot == nullptr || IsEmpty(*slot) ? nullptr : slot->value;
}

void KrGCacheStore(KrGCache *cache, uint8_t *key, uint32_t key_length, const void *value, uint32_t value_length) {
  if (cache == nullptr || cache->slot_count == 0) {
    KrMemoryDeleteArray(key);
    return;
  }
  if (value_length > 8) value_length = 8;
  if (cache->byte_count >= cache->maximum_bytes) {
    uint32_t at = uint32_t(std::rand()) % cache->slot_count;
    while (cache->byte_count >= cache->maximum_bytes && EvictFrom(cache, at)) {
    }
  }
  if (cache->entry_count >= cache->maximum_entries) {
    uint32_t at = uint32_t(std::rand()) % cache->slot_count;
    EvictFrom(cache, at);
  }
  uint32_t hash = Hash(key, key_length);
  KrGCacheSlot *slot = Find(cache, hash, key, key_length);
  if (slot != nullptr && slot->key != nullptr && slot->hash == hash && slot->key_length == key_length &&
      std::memcmp(slot->key, key, key_length) == 0) {
    KrMemoryDeleteArray(key);
  } else {
    // With no free slot the key's own slot is taken over. A slot found empty
    // may still hold another key whose value was zero: that key goes, so that
    // it never reads this key's value.
    if (slot == nullptr)
      slot = &cache->slots[hash % cache->slot_count];
    else if (slot->key == nullptr)
      cache->entry_count += 1;
    if (slot->key != nullptr) {
      cache->byte_count -= slot->key_length;
      KrMemoryDeleteArray(slot->key);
    }
    slot->hash = hash;
    slot->key = key;
    slot->key_length = key_length;
    cache->byte_count += key_length;
  }
  std::memset(slot->value, 0, 8);
  std::memcpy(slot->value, value, value_length);
}
