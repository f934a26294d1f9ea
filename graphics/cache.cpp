// The bounded key-to-value table. Slots lie in chunks of sixteen, and a key
// goes to the first free slot of its home chunk, from a place within it
// taken from its hash, or, when the chunk is full, of the chunks after it;
// each chunk counts the keys that passed it so, and a probe goes on past a
// chunk only while that count is not zero. When the table is over its bytes
// or entries, a key drawn at random is evicted, which costs no bookkeeping
// on fetches; as no key lies where a probe would not reach it, an evicted
// slot is only emptied, and no key after it moves.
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

// The chunk a key's probe starts from: the hash scaled to the chunk count by
// a multiply, which each eviction asks of the key it evicts, where a
// division would cost several times more.
uint32_t Home(uint32_t hash, uint32_t count) { return uint32_t((uint64_t(hash) * count) >> 32); }

constexpr uint32_t kChunkSlots = 16;

// The place in its chunk where a key's probe looks first and its store puts
// it when that slot is free: bits of the hash that neither its chunk nor
// its tag use.
uint32_t PlaceInChunk(uint32_t hash) { return (hash >> 8) & (kChunkSlots - 1); }

// A slot's byte in the tag array: 0 for a slot with no key, 1 for a key
// whose value is all zero, which a probe passes as it would an empty slot,
// and otherwise the low byte of the key's hash, which the home chunk does
// not use, moved above those two.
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
  if (slot.hash != hash || slot.key_length != length) return false;
  const uint8_t *stored = IsShort(length) ? ShortKey(cache, at) : LongKey(cache, at);
  return SameBytes(stored, key.head, key.head_length) && SameBytes(stored + key.head_length, key.tail, key.tail_length);
}

// The slots of a chunk whose tags are `tag`, and those free for a store:
// empty or holding a key whose value is all zero. One compare each for the
// sixteen with SSE2: which of a chunk's slots hold what changes from probe
// to probe, and a loop over the tags would mispredict at about each.
inline uint32_t TagsEqual(const uint8_t *tags, uint8_t tag) {
#if defined(__SSE2__)
  const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(tags));
  return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(char(tag)))));
#else
  uint32_t mask = 0;
  for (uint32_t i = 0; i < kChunkSlots; ++i) mask |= uint32_t(tags[i] == tag) << i;
  return mask;
#endif
}

inline uint32_t FreeSlots(const uint8_t *tags) {
#if defined(__SSE2__)
  const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(tags));
  return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(chunk, _mm_set1_epi8(kZeroValue)), chunk)));
#else
  uint32_t mask = 0;
  for (uint32_t i = 0; i < kChunkSlots; ++i) mask |= uint32_t(tags[i] <= kZeroValue) << i;
  return mask;
#endif
}

// The slots of the chunk that lie in the table: all sixteen but in the last
// chunk, whose tags past the table's end stay empty and are never used.
uint32_t ChunkSlots(const KrGCache *cache, uint32_t chunk) {
  const uint32_t past = cache->slot_count - chunk * kChunkSlots;
  return past >= kChunkSlots ? 0xFFFFu : (1u << past) - 1;
}

// The first of the slots in the mask, which is not empty, from `from` on
// round the chunk.
inline uint32_t FirstFrom(uint32_t mask, uint32_t from) {
  const uint32_t turned = ((mask >> from) | (mask << (kChunkSlots - from))) & 0xFFFFu;
  return (uint32_t(__builtin_ctz(turned)) + from) & (kChunkSlots - 1);
}

// Starts the reads a probe makes when its key lies at its place in its home
// chunk, as most do: the slot and its short key. Each is a read from tables
// larger than the processor's nearer caches, and they would otherwise wait
// on the tags' and on one another.
inline void PrefetchSlot(const KrGCache *cache, uint32_t at) {
  __builtin_prefetch(&cache->slots[at]);
  __builtin_prefetch(ShortKey(cache, at));
}

// The slot holding the key, or the slot count.
inline __attribute__((always_inline)) uint32_t Find(const KrGCache *cache, uint32_t hash, const KrGCacheKey &key) {
  const uint32_t count = cache->slot_count, chunks = cache->chunk_count;
  if (count == 0) return count;
  const uint8_t tag = TagOf(hash);
  uint32_t chunk = Home(hash, chunks);
  const uint32_t place = PlaceInChunk(hash);
  PrefetchSlot(cache, std::min(chunk * kChunkSlots + place, count - 1));
  for (uint32_t probes = 0; probes < chunks; ++probes, chunk = Next(chunk, chunks)) {
    const uint32_t first = chunk * kChunkSlots;
    uint32_t matches = TagsEqual(cache->tags + first, tag);
    // The slot at the key's place first, whose lines are on their way.
    if ((matches >> place & 1) != 0) {
      if (Holds(cache, first + place, hash, key)) return first + place;
      matches &= ~(1u << place);
    }
    for (; matches != 0; matches &= matches - 1) {
      const uint32_t candidate = first + uint32_t(__builtin_ctz(matches));
      if (Holds(cache, candidate, hash, key)) return candidate;
    }
    if (cache->passed[chunk] == 0) break;
  }
  return count;
}

// Frees the long key of the slot at `at`, which holds a key.
void FreeKey(const KrGCache *cache, uint32_t at) {
  if (!IsShort(cache->slots[at].key_length)) KrMemoryDeleteArray(LongKey(cache, at));
}

// Empties the slot at `at`, which holds a key, and takes the key off the
// counts of the chunks it passed on its way from its home chunk.
void Remove(KrGCache *cache, uint32_t at) {
  KrGCacheSlot &slot = cache->slots[at];
  const uint32_t chunks = cache->chunk_count, own = at / kChunkSlots;
  for (uint32_t chunk = Home(slot.hash, chunks); chunk != own; chunk = Next(chunk, chunks)) cache->passed[chunk] -= 1;
  cache->entry_count -= 1;
  cache->byte_count -= slot.key_length;
  FreeKey(cache, at);
  slot = {};
  cache->tags[at] = kNoKey;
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
// the first to hold a key is any key as likely as any other. Its slot,
// which the eviction reads, is fetched. Then the slots are drawn anew.
void ChooseAhead(KrGCache *cache) {
  uint32_t held = 0;
  for (uint32_t i = 0; i < kDrawsAhead; ++i) held |= uint32_t(HasKey(cache, cache->drawn[i])) << i;
  const uint32_t chosen = cache->drawn[held != 0 ? __builtin_ctz(held) : 0];
  cache->chosen = held != 0 ? chosen : cache->slot_count;
  __builtin_prefetch(&cache->slots[chosen]);
  DrawAhead(cache);
}

// Evicts a key drawn at random, every key as likely as any other: the key
// chosen at the eviction before (see ChooseAhead), or, when none was or its
// slot has since lost its key, random slots drawn one at a time until one
// holds a key, and after as many draws as slots, the walk to the next key.
// False when no slot holds a key.
bool EvictRandom(KrGCache *cache) {
  const uint32_t count = cache->slot_count;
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
      Remove(cache, at);
      ChooseAhead(cache);
      return true;
    }
  return false;
}

// The slot a new key of the hash goes to: the first free slot from the
// key's place in its home chunk, or in the chunks after it, each of which
// then counts the key as having passed it. A free slot may still hold
// another key whose value was zero: that key goes, so that it never reads
// this key's value. With no free slot the slot at the key's place in its
// home chunk is taken over.
uint32_t TakeSlot(KrGCache *cache, uint32_t hash) {
  const uint32_t chunks = cache->chunk_count;
  const uint32_t home = Home(hash, chunks), place = PlaceInChunk(hash);
  uint32_t at = cache->slot_count;
  if (cache->entry_count < cache->slot_count) {
    for (uint32_t chunk = home, probes = 0; probes < chunks; ++probes, chunk = Next(chunk, chunks)) {
      const uint32_t free = FreeSlots(cache->tags + chunk * kChunkSlots) & ChunkSlots(cache, chunk);
      if (free != 0) {
        at = chunk * kChunkSlots + FirstFrom(free, place);
        break;
      }
      cache->passed[chunk] += 1;
    }
  }
  if (at == cache->slot_count) at = home * kChunkSlots + FirstFrom(ChunkSlots(cache, home), place);
  if (HasKey(cache, at)) Remove(cache, at);
  return at;
}

// What a store does before its value: the evictions its bounds ask for and
// the key put in a slot of its own, unless it is there. A fetch that missed
// says so (`absent`): no eviction adds a key, and the probe need not be
// made again. The slot, or the slot count when nothing could be stored.
uint32_t Place(KrGCache *cache, const KrGCacheKey &key, uint32_t hash, bool absent) {
  const uint32_t count = cache->slot_count;
  if (count == 0) return count;
  while (cache->byte_count >= cache->maximum_bytes && EvictRandom(cache)) {
  }
  if (cache->entry_count >= cache->maximum_entries) EvictRandom(cache);
  if (!absent) {
    const uint32_t found = Find(cache, hash, key);
    if (found < count) return found;
  }
  const uint32_t key_length = KeyLength(key);
  uint8_t *owned = nullptr;
  if (!IsShort(key_length) && !KrMemoryNewArray(key_length, owned)) return count;
  const uint32_t at = TakeSlot(cache, hash);
  if (IsShort(key_length)) {
    owned = ShortKey(cache, at);
    CopyShort(owned, key.head, key.head_length);
    CopyShort(owned + key.head_length, key.tail, key.tail_length);
  } else {
    std::memcpy(owned, key.head, key.head_length);
    if (key.tail_length > 0) std::memcpy(owned + key.head_length, key.tail, key.tail_length);
    std::memcpy(ShortKey(cache, at), &owned, sizeof owned);
  }
  KrGCacheSlot *slot = &cache->slots[at];
  slot->hash = hash;
  slot->key_length = key_length;
  cache->tags[at] = kZeroValue;
  cache->entry_count += 1;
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
  // The tags of whole chunks: those past the table's end stay empty.
  const uint32_t chunk_count = uint32_t((uint64_t(slot_count) + kChunkSlots - 1) / kChunkSlots);
  if (!KrMemoryNewArray(chunk_count * kChunkSlots, cache->tags)) {
    KrMemoryDeleteArray(cache->slots);
    KrMemoryDelete(cache);
    return false;
  }
  if (!KrMemoryNewArray(chunk_count, cache->passed)) {
    KrMemoryDeleteArray(cache->tags);
    KrMemoryDeleteArray(cache->slots);
    KrMemoryDelete(cache);
    return false;
  }
  // The short keys' array starts on a line, so that no key spans two.
  if (!KrMemoryAllocate(size_t(slot_count) * kShortKeyBytes + kShortKeyBytes - 1, cache->short_key_block)) {
    KrMemoryDeleteArray(cache->passed);
    KrMemoryDeleteArray(cache->tags);
    KrMemoryDeleteArray(cache->slots);
    KrMemoryDelete(cache);
    return false;
  }
  const uintptr_t block = reinterpret_cast<uintptr_t>(cache->short_key_block);
  cache->short_keys = reinterpret_cast<uint8_t *>((block + kShortKeyBytes - 1) & ~uintptr_t(kShortKeyBytes - 1));
  cache->slot_count = slot_count;
  cache->chunk_count = chunk_count;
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
  for (uint32_t chunk = 0; chunk < cache->chunk_count; ++chunk) cache->passed[chunk] = 0;
  cache->entry_count = 0;
}

void KrGCacheDestroy(KrGCache *cache) {
  if (cache == nullptr) return;
  KrGCacheFlush(cache);
  KrMemoryDeleteArray(cache->slots);
  KrMemoryDeleteArray(cache->tags);
  KrMemoryDeleteArray(cache->passed);
  KrMemoryDeallocate(cache->short_key_block);
  KrMemoryDelete(cache);
}

uint32_t KrGCacheHash(const uint8_t *key, uint32_t key_length) {
  return KrGCacheHashFinish(KrGCacheHashBytes(0, key, key_length));
}

const uint8_t *KrGCacheFetch(const KrGCache *cache, const KrGCacheKey &key, uint32_t hash) {
  if (cache == nullptr) return nullptr;
  const uint32_t at = Find(cache, hash, key);
  return at < cache->slot_count ? cache->slots[at].value : nullptr;
}

const uint8_t *KrGCacheFetchOrPlace(KrGCache *cache, const KrGCacheKey &key, uint32_t hash, uint32_t &r_slot) {
  r_slot = cache != nullptr ? cache->slot_count : 0;
  if (cache == nullptr) return nullptr;
  const uint32_t at = Find(cache, hash, key);
  if (at < cache->slot_count) return cache->slots[at].value;
  r_slot = Place(cache, key, hash, true);
  return nullptr;
}

void KrGCacheStore(KrGCache *cache, const KrGCacheKey &key, uint32_t hash, const void *value,
                   uint32_t value_length) {
  if (cache == nullptr) return;
  KrGCacheSetValue(cache, Place(cache, key, hash, false), hash, value, value_length);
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
