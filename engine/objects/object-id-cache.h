// The object id cache every stack keeps, so that an object found once by id
// is found again without walking the stack's cards, controls and groups. It
// is an open-addressed table with linear probing over prime capacities; its
// slots hold weak references, so an object deleted without leaving the
// cache is never answered and its slot is dropped when a probe meets it.
#pragma once

#include <cstdint>

class KrObject;
class KrObjectProxy;

// The capacities the table takes, and the most entries each is chosen for,
// indexed by the table's size index.
constexpr uint32_t kKrIdCacheSizeCount = 40;
extern const uint32_t kKrIdCacheCapacities[kKrIdCacheSizeCount];
extern const uint32_t kKrIdCacheThresholds[kKrIdCacheSizeCount];

class KrObjectIdCache {
 public:
  KrObjectIdCache() = default;
  KrObjectIdCache(const KrObjectIdCache &) = delete;
  KrObjectIdCache &operator=(const KrObjectIdCache &) = delete;
  // Every object still stored loses its in-cache mark.
  ~KrObjectIdCache();

  // The object stored under the id, or null.
  KrObject *lookup(uint32_t id);
  // Stores the object under its id, in place of another object of that id;
  // an object already marked as cached is left as it is. False when the
  // table cannot grow to take it: lookups then walk for it.
  bool insert(KrObject *object);
  // Takes a marked object out; false when it was not stored.
  bool remove(KrObject *object);
  // Room for extra more entries than the table holds; false, keeping the
  // table, when no capacity is large enough or memory runs out.
  bool grow(int32_t extra);
  // The slot holding the id; with lookup only false, else the first free
  // slot met on the way. -1 for none. Stale entries met are dropped.
  int32_t probe(uint32_t id, uint32_t hash, bool lookup_only);

  static uint32_t hash(uint32_t id);
  uint32_t getCapacity() const { return kKrIdCacheCapacities[m_size_index]; }
  uint32_t getCount() const { return m_count; }

 private:
  uint32_t m_size_index = 0;
  uint32_t m_count = 0;
  // Each slot is null (empty), deleted, or a proxy counted once by the cache.
  KrObjectProxy **m_slots = nullptr;
};
