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
constexpr uint64_t kMixers[] = {0x9E3779B97F4A7C15u, 0xA0761D6478BD642Fu, 0xE7037ED1A0B428DBu, 0x8EBC6AF09C88C6E3u};

uint64_t Load(const uint8_t *bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, 8);
  return word;
}

// The two halves of the full product folded together.
uint64_t Mix(uint64_t a, uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return uint64_t(product) ^ uint64_t(product >> 64);
}

uint32_t Next(uint32_t at, uint32_t count) { return at + 1 == count ? 0 : at + 1; }

// The slot a key's probe starts from: the hash scaled to the slot count by
// a multiply, which the close-up after every eviction asks of each key of
// the run it walks, where a division would cost several times more.
uint32_t Home(uint32_t hash, uint32_t count) { return uint32_t((uint64_t(hash) * count) >> 32); }

bool IsEmpty(const KrGCacheSlot &slot) {
  uint64_t value;
  std::memcpy(&value, slot.value, 8);
  return value == 0;
}

KrGCacheSlot *Find(const KrGCache *cache, uint32_t hash, const uint8_t *key, uint32_t length) {
  const uint32_t count = cache->slot_count;
  if (count == 0 || cache->entry_count == count) return nullptr;
  uint32_t at = Home(hash, count);
  for (uint32_t probes = 0; probes < count; ++probes, at = Next(at, count)) {
    KrGCacheSlot &slot = cache->slots[at];
    if (IsEmpty(slot)) return &slot;
    if (slot.hash == hash && slot.key_length == length && std::memcmp(slot.key, key, length) == 0) return &slot;
  }
  return nullptr;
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

  ~Spare() { KrMemoryDeleteArray(bytes); }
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
// the gap, which moves on to where the key was.
void Evict(KrGCache *cache, uint32_t at, Spare *x_spare) {
  KrGCacheSlot *slots = cache->slots;
  if (slots[at].key == nullptr) return;
  cache->entry_count -= 1;
  cache->byte_count -= slots[at].key_length;
  if (x_spare != nullptr && x_spare->bytes == nullptr) {
    x_spare->bytes = slots[at].key;
    x_spare->capacity = Capacity(slots[at].key_length);
  } else {
    KrMemoryDeleteArray(slots[at].key);
  }
  slots[at] = {};
  const uint32_t count = cache->slot_count;
  uint32_t next = Next(at, count);
  for (uint32_t steps = 1; steps < count && slots[next].key != nullptr; ++steps, next = Next(next, count)) {
    const uint32_t home = Home(slots[next].hash, count);
    const bool stays = at <= next ? home > at && home <= next : home > at || home <= next;
    if (stays) continue;
    slots[at] = slots[next];
    slots[next] = {};
    at = next;
  }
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
  __builtin_prefetch(&cache->slots[place]);
  cache->next_draw = (cache->next_draw + 1) % kDrawsAhead;
  return taken;
}

// Evicts a key drawn at random, every key as likely as any other: random
// slots are drawn until one holds a key. Walking on from an empty slot to
// the next key would pick the first keys of runs far more often than the
// keys inside them, and the runs the table keeps then grow until a probe
// reads many slots. With the table at most half full, a draw holds a key
// one time in two or more; after as many draws as slots, the walk is the
// fallback. False when no slot holds a key.
bool EvictRandom(KrGCache *cache, Spare *x_spare) {
  if (cache->entry_count == 0) return false;
  uint32_t at = TakeDraw(cache);
  for (uint32_t draws = 1; cache->slots[at].key == nullptr && draws < cache->slot_count; ++draws)
    at = TakeDraw(cache);
  for (uint32_t steps = 0; steps < cache->slot_count; ++steps, at = Next(at, cache->slot_count))
    if (cache->slots[at].key != nullptr) {
      Evict(cache, at, x_spare);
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
  }
  cache->entry_count = 0;
}

void KrGCacheDestroy(KrGCache *cache) {
  if (cache == nullptr) return;
  KrGCacheFlush(cache);
  KrMemoryDeleteArray(cache->slots);
  KrMemoryDelete(cache);
}

// Sixteen bytes a step through one wide multiply: keys are texts of a word
// or a few with a 30-byte tail, hashed on every measuring, so a hash a byte
// at a time would cost more than the probe.
uint32_t KrGCacheHash(const uint8_t *key, uint32_t key_length) {
  uint64_t seed = kMixers[0] ^ key_length;
  uint32_t left = key_length;
  for (; left > 16; key += 16, left -= 16) seed = Mix(Load(key) ^ kMixers[1], Load(key + 8) ^ seed);
  uint64_t first = 0, second = 0;
  if (left > 8) {
    first = Load(key);
    second = Load(key + left - 8);
  } else {
    std::memcpy(&first, key, left);
  }
  return uint32_t(Mix(Mix(first ^ kMixers[2], second ^ seed) ^ kMixers[1], uint64_t(key_length) ^ kMixers[3]));
}

const uint8_t *KrGCacheFetch(const KrGCache *cache, const uint8_t *key, uint32_t key_length, uint32_t hash) {
  if (cache == nullptr) return nullptr;
  // A miss is followed by a store, which at the bound frees the key that
  // its eviction walk reaches first.
  if (cache->entry_count >= cache->maximum_entries && cache->slot_count > 0)
    __builtin_prefetch(cache->slots[cache->drawn[cache->next_draw]].key);
  const KrGCacheSlot *slot = Find(cache, hash, key, key_length);
  return slot == nullptr || IsEmpty(*slot) ? nullptr : slot->value;
}

void KrGCacheStore(KrGCache *cache, const uint8_t *key, uint32_t key_length, uint32_t hash, const void *value,
                   uint32_t value_length) {
  if (cache == nullptr || cache->slot_count == 0) return;
  if (value_length > 8) value_length = 8;
  Spare spare;
  while (cache->byte_count >= cache->maximum_bytes && EvictRandom(cache, nullptr)) {
  }
  if (cache->entry_count >= cache->maximum_entries) EvictRandom(cache, &spare);
  KrGCacheSlot *slot = Find(cache, hash, key, key_length);
  if (slot == nullptr || slot->key == nullptr || slot->hash != hash || slot->key_length != key_length ||
      std::memcmp(slot->key, key, key_length) != 0) {
    uint8_t *owned = spare.take(key_length);
    if (owned == nullptr) return;
    std::memcpy(owned, key, key_length);
    // With no free slot the key's own slot is taken over. A slot found empty
    // may still hold another key whose value was zero: that key goes, so that
    // it never reads this key's value.
    if (slot == nullptr)
      slot = &cache->slots[Home(hash, cache->slot_count)];
    else if (slot->key == nullptr)
      cache->entry_count += 1;
    if (slot->key != nullptr) {
      cache->byte_count -= slot->key_length;
      KrMemoryDeleteArray(slot->key);
    }
    slot->hash = hash;
    slot->key = owned;
    slot->key_length = key_length;
    cache->byte_count += key_length;
  }
  std::memset(slot->value, 0, 8);
  std::memcpy(slot->value, value, value_length);
}
