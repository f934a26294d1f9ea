// A bounded hash table from key bytes to values of up to 8 bytes, with random
// eviction and no recency bookkeeping: the text measuring cache. A value of
// all zero bytes reads as an empty slot. Callers hash a key once
// (KrGCacheHash, or the steps below for a key in parts) and hand the hash to
// the fetch and to the store after a miss.
#pragma once

#include <cstdint>

// A hash in steps, for a key whose parts are fields rather than bytes.
#include "graphics/cache-hash.h"

// A key handed over in two parts, a head and a tail, that the table stores
// as one run of bytes: the text cache's key is the text followed by a few
// fields of its font, which need not be copied beside the text to be looked
// up.
struct KrGCacheKey {
  const uint8_t *head;
  uint32_t head_length;
  const uint8_t *tail;
  uint32_t tail_length;
};

// A slot: its key's hash and length and its value. The key's bytes lie in
// the short-key array at the slot's index, or for a longer key in an array
// of its own, whose pointer is kept there instead.
struct KrGCacheSlot {
  uint32_t hash;
  uint32_t key_length;
  uint8_t value[8];
};

struct KrGCache {
  uint32_t slot_count;
  uint32_t entry_count;
  uint32_t maximum_entries;
  uint32_t maximum_bytes;
  uint32_t byte_count;
  KrGCacheSlot *slots;
  // A byte a slot, saying whether it holds a key and whether its value is
  // all zero, and otherwise taken from its key's hash: a probe reads these,
  // a few bytes in all, and a slot itself only where the byte matches, and
  // eviction finds keys by them, so that neither reads the slot array,
  // which is larger than the processor's nearer caches, to find a slot
  // empty.
  uint8_t *tags;
  // The bytes of the short keys, or the pointers to the long ones, 64 bytes
  // at each slot's index on lines of their own, and the allocation they lie
  // in.
  uint8_t *short_keys;
  void *short_key_block;
  // Eviction draws its slots from its own generator, seeded from the C
  // library's at creation: at the bound every store evicts, and a slot
  // picked at random is rarely in the processor's cache, so eviction works
  // one step ahead. Each eviction draws a few slots and fetches their tags;
  // the next takes the first of them that holds a key as the key after it
  // evicts (`chosen`, the slot count when none), and fetches what that one
  // reads.
  uint64_t random_state;
  uint32_t drawn[4];
  uint32_t chosen;
};

// Fails unless the table itself (24 bytes a slot and 32) is below the bytes.
[[nodiscard]] bool KrGCacheCreate(uint32_t slot_count, uint32_t maximum_entries, uint32_t maximum_bytes,
                                  KrGCache *&r_cache);
void KrGCacheDestroy(KrGCache *cache);
void KrGCacheFlush(KrGCache *cache);
uint32_t KrGCacheHash(const uint8_t *key, uint32_t key_length);
// The stored value, or null.
const uint8_t *KrGCacheFetch(const KrGCache *cache, const KrGCacheKey &key, uint32_t hash);
// A fetch that, on a miss, does what a store of the key does before its
// value: the key is placed, and r_slot names its slot for KrGCacheSetValue,
// or is the slot count when it could not be. The same as a fetch and, after
// a miss, a store, when nothing else reaches the cache in between, with one
// probe less: a store probes again only where its eviction moved keys of
// the run the fetch probed. A placed key reads as absent until its value is
// set.
const uint8_t *KrGCacheFetchOrPlace(KrGCache *cache, const KrGCacheKey &key, uint32_t hash, uint32_t &r_slot);
void KrGCacheSetValue(KrGCache *cache, uint32_t slot, uint32_t hash, const void *value, uint32_t value_length);
// The key is copied; when no memory can be had for the copy, nothing is
// stored.
void KrGCacheStore(KrGCache *cache, const KrGCacheKey &key, uint32_t hash, const void *value, uint32_t value_length);

inline const uint8_t *KrGCacheFetch(const KrGCache *cache, const uint8_t *key, uint32_t key_length, uint32_t hash) {
  return KrGCacheFetch(cache, KrGCacheKey{key, key_length, nullptr, 0}, hash);
}
inline void KrGCacheStore(KrGCache *cache, const uint8_t *key, uint32_t key_length, uint32_t hash, const void *value,
                          uint32_t value_length) {
  KrGCacheStore(cache, KrGCacheKey{key, key_length, nullptr, 0}, hash, value, value_length);
}
