// A bounded hash table from key bytes to values of up to 8 bytes, with random
// eviction and no recency bookkeeping: the text measuring cache. A value of
// all zero bytes reads as an empty slot. Callers hash a key once
// (KrGCacheHash) and hand the hash to the fetch and to the store after a miss.
#pragma once

#include <cstdint>

struct KrGCacheSlot {
  uint32_t hash;
  uint32_t key_length;
  uint8_t *key;
  uint8_t value[8];
};

struct KrGCache {
  uint32_t slot_count;
  uint32_t entry_count;
  uint32_t maximum_entries;
  uint32_t maximum_bytes;
  uint32_t byte_count;
  KrGCacheSlot *slots;
  // Eviction draws its slots from its own generator, seeded from the C
  // library's at creation, a few draws ahead: at the bound every store
  // evicts, and a slot picked at random is rarely in the processor's cache,
  // so each drawn slot is fetched ahead of its use, and a draw that finds
  // an empty slot moves on to one already fetched.
  uint64_t random_state;
  uint32_t drawn[4];
  uint32_t next_draw;
};

// Fails unless the table itself (24 bytes a slot and 32) is below the bytes.
[[nodiscard]] bool KrGCacheCreate(uint32_t slot_count, uint32_t maximum_entries, uint32_t maximum_bytes,
                                  KrGCache *&r_cache);
void KrGCacheDestroy(KrGCache *cache);
void KrGCacheFlush(KrGCache *cache);
uint32_t KrGCacheHash(const uint8_t *key, uint32_t key_length);
// The stored value, or null.
const uint8_t *KrGCacheFetch(const KrGCache *cache, const uint8_t *key, uint32_t key_length, uint32_t hash);
// The key is copied; when no memory can be had for the copy, nothing is
// stored.
void KrGCacheStore(KrGCache *cache, const uint8_t *key, uint32_t key_length, uint32_t hash, const void *value,
                   uint32_t value_length);
