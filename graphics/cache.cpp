// The bounded key-to-value table. Slots are probed linearly from the key's
// hash; when the table is over its bytes or entries, a key drawn at random
// is evicted, which costs no bookkeeping on fetches. An evicted slot is
// closed up by moving later keys of its run back towards their home slots,
// so that no key is left beyond an empty slot where its probe would stop.
#include "graphics/cache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/memory.h"

namespace {

// What the byte bound allows for the table itself.
constexpr uint32_t kSlotBytes = 24, kTableBytes = 32;

using KrGCacheHashing::Load32;

uint32_t Next(uint32_t at, uint32_t count) { return at + 1 == count ? 0 : at + 1; }

// The slot a key's probe starts from: the hash scaled to the slot count by
// a multiply, which the close-up after every eviction asks of each key of
// the run it walks, where a division would cost several times more.
uint32_t Home(uint32_t hash, uint32_t count) { return uint32_t((uint64_t(hash) * count) >> 32); }

// A slot's byte in the tag array: 0 for a slot with no key, 1 for a key
// whose value is all zero, which a probe passes as it would an empty slot,
// and otherwise the low byte of the key's hash, which the home slot does not
// use, moved above those two.
constexpr uint8_t kNoKey = 0, kZeroValue = 1;

uint8_t TagOf(uint32_t hash) {
  const uint8_t tag = uint8_t(hash);
  return tag > kZeroValue ? tag : uint8_t(tag + 2);
}

bool HasKey(const KrGCache *cache, uint32_t at) { return cache->tags[at] != kNoKey; }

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

// Copies up to 64 bytes in sixteen-byte words, or four-byte ones below
// sixteen bytes, placed by the length and overlapping where they meet: a
// stored key's length changes from key to key, and the general copy's
// branches between short lengths mispredicted at about every store.
inline __attribute__((always_inline)) void CopyShort(uint8_t *to, const uint8_t *from, uint32_t length) {
  if (length >= 16) {
    if (length > 32) {
      std::memcpy(to + 16, from + 16, 16);
      std::memcpy(to + std::min(32u, length - 16), from + std::min(32u, length - 16), 16);
    }
    std::memcpy(to, from, 16);
    std::memcpy(to + length - 16, from + length - 16, 16);
  } else if (length >= 4) {
    const uint32_t step = (length >> 3) << 2;
    const uint32_t a = Load32(from), b = Load32(from + step), c = Load32(from + length - 4 - step),
                   d = Load32(from + length - 4);
    std::memcpy(to, &a, 4);
    std::memcpy(to + step, &b, 4);
    std::memcpy(to + length - 4 - step, &c, 4);
    std::memcpy(to + length - 4, &d, 4);
  } else if (length > 0) {
    const uint8_t a = from[0], b = from[length / 2], c = from[length - 1];
    to[0] = a;
    to[length / 2] = b;
    to[length - 1] = c;
  }
}

// Keys of up to this many bytes, a word or a few with their font's part, the
// most that are stored, live in the short-key array at their slot's index,
// a line of their own; longer keys get arrays from the allocator.
constexpr uint32_t kShortKeyBytes = 64;

bool IsShort(uint32_t key_length) { return key_length <= kShortKeyBytes; }

uint8_t *ShortKey(const KrGCache *cache, uint32_t at) { return cache->short_keys + size_t(at) * kShortKeyBytes; }

// The array of the long key of the slot at `at`, kept in its short key's
// place.
uint8_t *LongKey(const KrGCache *cache, uint32_t at) {
  uint8_t *bytes;
  std::memcpy(&bytes, ShortKey(cache, at), sizeof bytes);
  return bytes;
}

// A key of the probe's length, when short, can only be at its slot's place
// in the short-key array: the bytes are read from there, a read that need
// not wait for the slot's.
inline __attribute__((always_inline)) bool Holds(const KrGCache *cache, uint32_t at, uint32_t hash,
                                                 const KrGCacheKey &key) {
  const KrGCacheSlot &slot = cache->slots[at];
  const uint32_t length = KeyLength(key);
  if (!HasKey(cache, at) || slot.hash != hash || slot.key_length != length) return false;
  const uint8_t *stored = IsShort(length) ? ShortKey(cache, at) : LongKey(cache, at);
  return SameBytes(stored, key.head, key.head_length) && SameBytes(stored + key.head_length, key.tail, key.tail_length);
}

// Starts the reads a probe from the slot makes when its tag matches: the
// slot and its short key. Each is a read from tables larger than the
// processor's nearer caches, and they would otherwise wait on one another.
inline void PrefetchSlot(const KrGCache *cache, uint32_t at) {
  __builtin_prefetch(&cache->slots[at]);
  __builtin_prefetch(ShortKey(cache, at));
}

// The slot where the key's probe stops: the one holding it (r_found), or the
// first whose value is all zero; the slot count when every slot holds a key
// but this one, which a full table is probed through to tell.
inline __attribute__((always_inline)) uint32_t Find(const KrGCache *cache, uint32_t hash, const KrGCacheKey &key,
                                                    bool &r_found) {
  r_found = false;
  const uint32_t count = cache->slot_count;
  if (count == 0) return count;
  const uint8_t tag = TagOf(hash);
  uint32_t at = Home(hash, count);
  PrefetchSlot(cache, at);
#if defined(__SSE2__)
  // Sixteen tags at once: the slots where the probe would stop and those
  // whose tag matches, and of these the ones before the first stop, in
  // order. A probe's length changes from key to key, and a loop over the
  // tags would mispredict its end about every other probe. Where sixteen
  // slots from home run past the table's end or hold no stop, the loop
  // below probes as usual.
  if (at + 16 <= count) {
    const __m128i tags = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cache->tags + at));
    const uint32_t stops =
        uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(tags, _mm_set1_epi8(kZeroValue)), tags)));
    if (stops != 0) {
      uint32_t matches = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(tags, _mm_set1_epi8(char(tag)))));
      for (matches &= (stops & (0u - stops)) - 1; matches != 0; matches &= matches - 1) {
        const uint32_t candidate = at + uint32_t(__builtin_ctz(matches));
        if (Holds(cache, candidate, hash, key)) {
          r_found = true;
          return candidate;
        }
      }
      return at + uint32_t(__builtin_ctz(stops));
    }
  }
#endif
  for (uint32_t probes = 0; probes < count; ++probes, at = Next(at, count)) {
    const uint8_t found = cache->tags[at];
    if (found <= kZeroValue) return at;
    if (found == tag && Holds(cache, at, hash, key)) {
      r_found = true;
      return at;
    }
  }
  return count;
}

// Frees the long key of the slot at `at`, which holds a key.
void FreeKey(const KrGCache *cache, uint32_t at) {
  if (!IsShort(cache->slots[at].key_length)) KrMemoryDeleteArray(LongKey(cache, at));
}

// Copies the key of the slot at `from`, with its short key's bytes or its
// long key's pointer, into the slot at `to`, which may be the same slot:
// every byte is loaded before any is stored.
inline void CopySlot(KrGCache *cache, uint32_t from, uint32_t to) {
  const KrGCacheSlot slot = cache->slots[from];
  uint8_t key[kShortKeyBytes];
  std::memcpy(key, ShortKey(cache, from), kShortKeyBytes);
  const uint8_t tag = cache->tags[from];
  cache->slots[to] = slot;
  std::memcpy(ShortKey(cache, to), key, kShortKeyBytes);
  cache->tags[to] = tag;
}

// Empties the slot at `at`, then walks the rest of its run: a key whose home
// slot does not lie after the gap, up to its own slot, moves into the gap,
// which moves on to where the key was. Whether a key moves is as likely as
// not, so the walk decides it without a branch: a key that stays is copied
// onto itself, and the gap left at the end is emptied once. The empty slot
// that ends the run, which the walk leaves as it was; the slot count when
// there is none.
uint32_t Evict(KrGCache *cache, uint32_t at) {
  KrGCacheSlot *slots = cache->slots;
  const uint32_t count = cache->slot_count;
  if (!HasKey(cache, at)) return count;
  cache->entry_count -= 1;
  cache->byte_count -= slots[at].key_length;
  FreeKey(cache, at);
  cache->tags[at] = kNoKey;
  uint32_t next = Next(at, count);
  uint32_t steps = 1;
  for (; steps < count && HasKey(cache, next); ++steps, next = Next(next, count)) {
    // The key stays when its home lies after the gap, up to its slot: when
    // its distance back to its home is below the gap's.
    const uint32_t home = Home(slots[next].hash, count);
    const uint32_t from_home = next >= home ? next - home : next + count - home;
    const uint32_t from_gap = next >= at ? next - at : next + count - at;
    // All ones when the key moves; hidden from the compiler, which would
    // otherwise split the loop on it.
    uint32_t moves = 0u - uint32_t(from_home >= from_gap);
    asm("" : "+r"(moves));
    const uint32_t gap = at;
    at = (next & moves) | (gap & ~moves);
    CopySlot(cache, next, (gap & moves) | (next & ~moves));
  }
  slots[at] = {};
  cache->tags[at] = kNoKey;
  return steps < count ? next : count;
}

constexpr uint32_t kDrawsAhead = sizeof(KrGCache::drawn) / sizeof(uint32_t);

// A slot drawn uniformly: the high half of a 64-bit step of the generator,
// scaled to the slot count.
uint32_t RandomSlot(KrGCache *cache) {
  cache->random_state = cache->random_state * 6364136223846793005u + 1442695040888963407u;
  return uint32_t((cache->random_state >> 32) * cache->slot_count >> 32);
}

// Draws a slot anew for each place drawn ahead, and fetches its tag, which
// the next eviction reads to tell whether it holds a key.
void DrawAhead(KrGCache *cache) {
  for (uint32_t &drawn : cache->drawn) {
    drawn = RandomSlot(cache);
    __builtin_prefetch(&cache->tags[drawn]);
  }
}

// Takes the first of the slots drawn ahead that holds a key as the next
// eviction's, without a branch on each: with the table at most half full
// each holds one as likely as not, and a loop over them would mispredict
// its end at about every eviction. As none of them was looked at before,
// the first to hold a key is any key as likely as any other. What the
// eviction reads is fetched: the slot, and the one after it, which the
// close-up reads first and may move back, short key and all. Then the
// slots are drawn anew.
void ChooseAhead(KrGCache *cache) {
  uint32_t held = 0;
  for (uint32_t i = 0; i < kDrawsAhead; ++i) held |= uint32_t(HasKey(cache, cache->drawn[i])) << i;
  const uint32_t chosen = cache->drawn[held != 0 ? __builtin_ctz(held) : 0];
  cache->chosen = held != 0 ? chosen : cache->slot_count;
  __builtin_prefetch(&cache->slots[chosen]);
  __builtin_prefetch(&cache->slots[chosen] + 1);
  __builtin_prefetch(ShortKey(cache, Next(chosen, cache->slot_count)));
  DrawAhead(cache);
}

// Evicts a key drawn at random, every key as likely as any other: the key
// chosen at the eviction before (see ChooseAhead), or, when none was or its
// slot has since lost its key, random slots drawn one at a time until one
// holds a key, and after as many draws as slots, the walk to the next key.
// Walking on from an empty slot to the next key would pick the first keys
// of runs far more often than the keys inside them, and the runs the table
// keeps then grow until a probe reads many slots. False when no slot holds
// a key. r_run_end: the empty slot that ended the evicted key's run (see
// Evict).
bool EvictRandom(KrGCache *cache, uint32_t &r_run_end) {
  const uint32_t count = cache->slot_count;
  r_run_end = count;
  if (cache->entry_count == 0) return false;
  uint32_t at = cache->chosen;
  if (at >= count || !HasKey(cache, at)) {
    for (uint32_t draws = 0; draws < count; ++draws) {
      at = RandomSlot(cache);
      if (HasKey(cache, at)) break;
    }
  }
  for (uint32_t steps = 0; steps < count; ++steps, at = Next(at, count))
    if (HasKey(cache, at)) {
      r_run_end = Evict(cache, at);
      ChooseAhead(cache);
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
  if (probed < count && HasKey(cache, probed)) probed = count;
  uint32_t run_end;
  while (cache->byte_count >= cache->maximum_bytes && EvictRandom(cache, run_end))
    if (run_end == probed) probed = count;
  if (cache->entry_count >= cache->maximum_entries && EvictRandom(cache, run_end) && run_end == probed)
    probed = count;
  bool found = false;
  uint32_t at = probed;
  if (at == count) at = Find(cache, hash, key, found);
  if (found || (at < count && Holds(cache, at, hash, key))) return at;
  const uint32_t key_length = KeyLength(key);
  // With no free slot the key's own slot is taken over. A slot found empty
  // may still hold another key whose value was zero: that key goes, so that
  // it never reads this key's value.
  if (at == count) at = Home(hash, count);
  uint8_t *owned = ShortKey(cache, at);
  if (!IsShort(key_length) && !KrMemoryNewArray(key_length, owned)) return count;
  KrGCacheSlot *slot = &cache->slots[at];
  if (!HasKey(cache, at)) {
    cache->entry_count += 1;
  } else {
    cache->byte_count -= slot->key_length;
    FreeKey(cache, at);
  }
  if (IsShort(key_length)) {
    CopyShort(owned, key.head, key.head_length);
    CopyShort(owned + key.head_length, key.tail, key.tail_length);
  } else {
    std::memcpy(owned, key.head, key.head_length);
    if (key.tail_length > 0) std::memcpy(owned + key.head_length, key.tail, key.tail_length);
    std::memcpy(ShortKey(cache, at), &owned, sizeof owned);
  }
  slot->hash = hash;
  slot->key_length = key_length;
  cache->tags[at] = kZeroValue;
  cache->byte_count += key_length;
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
  // The short keys' array starts on a line, so that no key spans two.
  if (!KrMemoryAllocate(size_t(slot_count) * kShortKeyBytes + kShortKeyBytes - 1, cache->short_key_block)) {
    KrMemoryDeleteArray(cache->tags);
    KrMemoryDeleteArray(cache->slots);
    KrMemoryDelete(cache);
    return false;
  }
  const uintptr_t block = reinterpret_cast<uintptr_t>(cache->short_key_block);
  cache->short_keys = reinterpret_cast<uint8_t *>((block + kShortKeyBytes - 1) & ~uintptr_t(kShortKeyBytes - 1));
  cache->slot_count = slot_count;
  cache->entry_count = 0;
  cache->maximum_entries = maximum_entries;
  cache->maximum_bytes = maximum_bytes;
  cache->byte_count = uint32_t(table_bytes);
  cache->random_state = uint64_t(std::rand());
  for (uint32_t &drawn : cache->drawn) drawn = slot_count > 0 ? RandomSlot(cache) : 0;
  cache->chosen = slot_count;
  r_cache = cache;
  return true;
}

void KrGCacheFlush(KrGCache *cache) {
  if (cache == nullptr) return;
  for (uint32_t i = 0; i < cache->slot_count; ++i) {
    KrGCacheSlot &slot = cache->slots[i];
    if (HasKey(cache, i)) {
      cache->byte_count -= slot.key_length;
      FreeKey(cache, i);
    }
    slot = {};
    cache->tags[i] = kNoKey;
  }
  cache->entry_count = 0;
}

void KrGCacheDestroy(KrGCache *cache) {
  if (cache == nullptr) return;
  KrGCacheFlush(cache);
  KrMemoryDeleteArray(cache->slots);
  KrMemoryDeleteArray(cache->tags);
  KrMemoryDeallocate(cache->short_key_block);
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
  cache->tags[slot] = stored == 0 ? kZeroValue : TagOf(hash);
}
