// The bounded key-to-value table. Slots are probed linearly from the key's
// hash; when the table is over its bytes or entries, a key drawn at random
// is evicted, which costs no bookkeeping on fetches. An evicted slot is
// closed up by moving later keys of its run back towards their home slots,
// so that no key is left beyond an empty slot where its probe would stop.
#include "graphics/cache.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "foundation/memory.h"

namespace {

constexpr uint32_t kSlotBytes = 24, kTableBytes = 32;

using KrGCacheHashing::Load32;

uint32_t Next(uint32_t at, uint32_t count) { return at + 1 == count ? 0 : at + 1; }

// The slot a key's probe starts from: the hash scaled to the slot count by
// a multiply, which the close-up after every eviction asks of each key of
// the run it walks, where a division would cost several times more.
uint32_t Home(uint32_t hash, uint32_t count) { return uint32_t((uint64_t(hash) * count) >> 32); }

// A slot's byte in the tag array: never 0, which marks a slot whose value is
// all zero. The low byte of the hash, which the home slot does not use.
uint8_t TagOf(uint32_t hash) {
  const uint8_t tag = uint8_t(hash);
  return tag != 0 ? tag : 1;
}

uint32_t KeyLength(const KrGCacheKey &key) { return key.head_length + key.tail_length; }

// Equal runs of bytes, compared a word at a time and the last word read
// overlapping the one before: keys are a few words long, and a call to the
// C library's compare would cost more than the comparing.
inline bool SameBytes(const uint8_t *a, const uint8_t *b, uint32_t length) {
  using KrGCacheHashing::Load;
  if (length >= 8) {
    for (; length > 8; a += 8, b += 8, length -= 8)
      if (Load(a) != Load(b)) return false;
    return Load(a + length - 8) == Load(b + length - 8);
  }
  if (length >= 4) return Load32(a) == Load32(b) && Load32(a + length - 4) == Load32(b + length - 4);
  for (uint32_t i = 0; i < length; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

inline __attribute__((always_inline)) bool Holds(const KrGCacheSlot &slot, uint32_t hash, const KrGCacheKey &key) {
  return slot.key != nullptr && slot.hash == hash && slot.key_length == KeyLength(key) &&
         SameBytes(slot.key, key.head, key.head_length) &&
         SameBytes(slot.key + key.head_length, key.tail, key.tail_length);
}

// The slot where the key's probe stops: the one holding it (r_found), or the
// first whose value is all zero; the slot count when the table is full.
uint32_t Find(const KrGCache *cache, uint32_t hash, const KrGCacheKey &key, bool &r_found) {
  r_found = false;
  const uint32_t count = cache->slot_count;
  if (count == 0 || cache->entry_count == count) return count;
  const uint8_t tag = TagOf(hash);
  uint32_t at = Home(hash, count);
  for (uint32_t probes = 0; probes < count; ++probes, at = Next(at, count)) {
    const uint8_t found = cache->tags[at];
    if (found == 0) return at;
    if (found == tag && Holds(cache->slots[at], hash, key)) {
      r_found = true;
      return at;
    }
  }
  return count;
}

// The bytes a key's array holds: a key of a word or a few, the most that
// are stored, gets a fixed array, so that at the entry bound, where every
// store evicts one key and adds one, the evicted key's array nearly always
// takes the new key and the allocator is not asked at all.
constexpr uint32_t kShortKeyBytes = 64;

uint32_t Capacity(uint32_t key_length) { return key_length <= kShortKeyBytes ? kShortKeyBytes : key_length; }

// An evicted key's array kept for the key a store puts in next.
struct Spare {
  uint8_t *bytes = nullptr;
  uint32_t capacity = 0;

  ~Spare() {
    if (bytes != nullptr) KrMemoryDeleteArray(bytes);
  }
  // The array for a key of the length: the spare when its capacity is the
  // one a new array would get, else a new one; null when none can be made.
  uint8_t *take(uint32_t key_length) {
    uint8_t *taken = nullptr;
    if (bytes != nullptr && capacity == Capacity(key_length)) std::swap(taken, bytes);
    else if (!KrMemoryNewArray(Capacity(key_length), taken)) taken = nullptr;
    return taken;
  }
};

// Empties the slot at `at`, keeping its key's array as the spare when one is
// asked for and none is kept yet; then walks the rest of its run: a key
// whose home slot does not lie after the gap, up to its own slot, moves into
// the gap, which moves on to where the key was. The empty slot that ends the
// run, which the walk leaves as it was; the slot count when there is none.
uint32_t Evict(KrGCache *cache, uint32_t at, Spare *x_spare) {
  KrGCacheSlot *slots = cache->slots;
  const uint32_t count = cache->slot_count;
  if (slots[at].key == nullptr) return count;
  cache->entry_count -= 1;
  cache->byte_count -= slots[at].key_length;
  if (x_spare != nullptr && x_spare->bytes == nullptr) {
    x_spare->bytes = slots[at].key;
    x_spare->capacity = Capacity(slots[at].key_length);
  } else {
    KrMemoryDeleteArray(slots[at].key);
  }
  slots[at] = {};
  cache->tags[at] = 0;
  uint32_t next = Next(at, count);
  uint32_t steps = 1;
  for (; steps < count && slots[next].key != nullptr; ++steps, next = Next(next, count)) {
    const uint32_t home = Home(slots[next].hash, count);
    const bool stays = at <= next ? home > at && home <= next : home > at || home <= next;
    if (stays) continue;
    slots[at] = slots[next];
    cache->tags[at] = cache->tags[next];
    slots[next] = {};
    cache->tags[next] = 0;
    at = next;
  }
  return steps < count ? next : count;
}

constexpr uint32_t kDrawsAhead = sizeof(KrGCache::drawn) / sizeof(uint32_t);

// A slot drawn uniformly: the high half of a 64-bit step of the generator,
// scaled to the slot count.
uint32_t RandomSlot(KrGCache *cache) {
  cache->random_state = cache->random_state * 6364136223846793005u + 1442695040888963407u;
  return uint32_t((cache->random_state >> 32) * cache->slot_count >> 32);
}

// The oldest slot drawn ahead, its place taken by a fresh draw whose slot
// is fetched now.
uint32_t TakeDraw(KrGCache *cache) {
  uint32_t &place = cache->drawn[cache->next_draw];
  const uint32_t taken = place;
  place = RandomSlot(cache);
  // The slot, and the one after it, which the close-up after the eviction
  // reads first.
  __builtin_prefetch(&cache->slots[place]);
  __builtin_prefetch(&cache->slots[place] + 1);
  cache->next_draw = (cache->next_draw + 1) % kDrawsAhead;
  return taken;
}

// Evicts a key drawn at random, every key as likely as any other: random
// slots are drawn until one holds a key. Walking on from an empty slot to
// the next key would pick the first keys of runs far more often than the
// keys inside them, and the runs the table keeps then grow until a probe
// reads many slots. With the table at most half full, a draw holds a key
// one time in two or more; after as many draws as slots, the walk is the
// fallback. False when no slot holds a key. r_run_end: the empty slot that
// ended the evicted key's run (see Evict).
bool EvictRandom(KrGCache *cache, Spare *x_spare, uint32_t &r_run_end) {
  r_run_end = cache->slot_count;
  if (cache->entry_count == 0) return false;
  uint32_t at = TakeDraw(cache);
  for (uint32_t draws = 1; cache->slots[at].key == nullptr && draws < cache->slot_count; ++draws)
    at = TakeDraw(cache);
  for (uint32_t steps = 0; steps < cache->slot_count; ++steps, at = Next(at, cache->slot_count))
    if (cache->slots[at].key != nullptr) {
      r_run_end = Evict(cache, at, x_spare);
      return true;
    }
  return false;
}

// What a store does before its value: the evictions its bounds ask for and
// the key put in the slot where its probe stops, unless it is there. A fetch
// that missed hands on the empty slot where its probe stopped, `probed`
// (else the slot count): while no eviction walks the run that ends there,
// the keys before it stay where they were, and the probe need not be made
// again. The slot, or the slot count when nothing could be stored.
uint32_t Place(KrGCache *cache, const KrGCacheKey &key, uint32_t hash, uint32_t probed) {
  const uint32_t count = cache->slot_count;
  if (count == 0) return count;
  if (probed < count && cache->slots[probed].key != nullptr) probed = count;
  Spare spare;
  uint32_t run_end;
  while (cache->byte_count >= cache->maximum_bytes && EvictRandom(cache, nullptr, run_end))
    if (run_end == probed) probed = count;
  if (cache->entry_count >= cache->maximum_entries && EvictRandom(cache, &spare, run_end) && run_end == probed)
    probed = count;
  bool found = false;
  uint32_t at = probed;
  if (at == count) at = Find(cache, hash, key, found);
  const uint32_t key_length = KeyLength(key);
  if (!found && (at == count || !Holds(cache->slots[at], hash, key))) {
    uint8_t *owned = spare.take(key_length);
    if (owned == nullptr) return count;
    std::memcpy(owned, key.head, key.head_length);
    if (key.tail_length > 0) std::memcpy(owned + key.head_length, key.tail, key.tail_length);
    // With no free slot the key's own slot is taken over. A slot found empty
    // may still hold another key whose value was zero: that key goes, so that
    // it never reads this key's value.
    if (at == count) at = Home(hash, count);
    KrGCacheSlot *slot = &cache->slots[at];
    if (slot->key == nullptr) {
      cache->entry_count += 1;
    } else {
      cache->byte_count -= slot->key_length;
      KrMemoryDeleteArray(slot->key);
    }
    slot->hash = hash;
    slot->key = owned;
    slot->key_length = key_length;
    cache->byte_count += key_length;
  }
  return at;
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
  if (!KrMemoryNewArray(slot_count, cache->tags)) {
    KrMemoryDeleteArray(cache->slots);
    KrMemoryDelete(cache);
    return false;
  }
  cache->slot_count = slot_count;
  cache->entry_count = 0;
  cache->maximum_entries = maximum_entries;
  cache->maximum_bytes = maximum_bytes;
  cache->byte_count = uint32_t(table_bytes);
  cache->random_state = uint64_t(std::rand());
  cache->next_draw = 0;
  for (uint32_t &drawn : cache->drawn) drawn = slot_count > 0 ? RandomSlot(cache) : 0;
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
    cache->tags[i] = 0;
  }
  cache->entry_count = 0;
}

void KrGCacheDestroy(KrGCache *cache) {
  if (cache == nullptr) return;
  KrGCacheFlush(cache);
  KrMemoryDeleteArray(cache->slots);
  KrMemoryDeleteArray(cache->tags);
  KrMemoryDelete(cache);
}

uint32_t KrGCacheHash(const uint8_t *key, uint32_t key_length) {
  return KrGCacheHashFinish(KrGCacheHashBytes(0, key, key_length));
}

const uint8_t *KrGCacheFetch(const KrGCache *cache, const KrGCacheKey &key, uint32_t hash) {
  if (cache == nullptr) return nullptr;
  bool found;
  const uint32_t at = Find(cache, hash, key, found);
  return found ? cache->slots[at].value : nullptr;
}

const uint8_t *KrGCacheFetchOrPlace(KrGCache *cache, const KrGCacheKey &key, uint32_t hash, uint32_t &r_slot) {
  r_slot = cache != nullptr ? cache->slot_count : 0;
  if (cache == nullptr) return nullptr;
  bool found;
  const uint32_t at = Find(cache, hash, key, found);
  if (found) return cache->slots[at].value;
  // At the bound the store's eviction takes the array of the key that its
  // walk reaches first for the new key, which is copied into it.
  if (cache->entry_count >= cache->maximum_entries && cache->slot_count > 0)
    __builtin_prefetch(cache->slots[cache->drawn[cache->next_draw]].key, 1);
  r_slot = Place(cache, key, hash, at);
  return nullptr;
}

void KrGCacheStore(KrGCache *cache, const KrGCacheKey &key, uint32_t hash, const void *value,
                   uint32_t value_length) {
  if (cache == nullptr) return;
  KrGCacheSetValue(cache, Place(cache, key, hash, cache->slot_count), hash, value, value_length);
}

void KrGCacheSetValue(KrGCache *cache, uint32_t slot, uint32_t hash, const void *value, uint32_t value_length) {
  if (cache == nullptr || slot >= cache->slot_count) return;
  if (value_length > 8) value_length = 8;
  // The value is put together in a register from loads of the caller's
  // bytes, and its tag taken from it: a wide load of narrower stores just
  // made would wait for them.
  const uint8_t *bytes = static_cast<const uint8_t *>(value);
  uint64_t stored = 0;
  if (value_length >= 4) {
    stored = Load32(bytes) | uint64_t(Load32(bytes + value_length - 4)) << (value_length - 4) * 8;
  } else {
    for (uint32_t i = 0; i < value_length; ++i) stored |= uint64_t(bytes[i]) << i * 8;
  }
  std::memcpy(cache->slots[slot].value, &stored, 8);
  cache->tags[slot] = stored == 0 ? 0 : TagOf(hash);
}
