// The object id cache: its growth through the prime capacities, objects
// found again by id, entries whose object was deleted never answered and
// dropped, the in-cache mark that keeps an object from being stored twice,
// and an object whose id changes.
#include "engine/objects/object-id-cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/objects/tests/object-fixture.h"

namespace {

class ObjectIdCacheTest : public KrObjectTest {
 protected:
  void TearDown() override {
    cache.reset();
    for (KrObject *object : objects) delete object;
    objects.clear();
    KrObjectTest::TearDown();
  }

  KrObject *button(uint32_t id) {
    KrObject *made = make<KrButton>();
    made->setId(id);
    objects.push_back(made);
    return made;
  }
  void destroy(KrObject *object) {
    std::erase(objects, object);
    delete object;
  }
  static bool marked(KrObject *object) { return (object->getEditTracking() & kKrObjectEditInIdCache) != 0; }
  // Ids from the first up whose home slot in a table of the capacity is
  // the same as the first's.
  static std::vector<uint32_t> collidingIds(uint32_t first, uint32_t capacity, uint32_t count) {
    std::vector<uint32_t> ids;
    const uint32_t home = KrObjectIdCache::hash(first) % capacity;
    for (uint32_t id = first; ids.size() < count; ++id)
      if (KrObjectIdCache::hash(id) % capacity == home) ids.push_back(id);
    return ids;
  }

  std::unique_ptr<KrObjectIdCache> cache = std::make_unique<KrObjectIdCache>();
  std::vector<KrObject *> objects;
};

TEST_F(ObjectIdCacheTest, TheTableGrowsThroughThePrimesOnlyWhenItIsFull) {
  struct Case {
    uint32_t inserted;
    uint32_t capacity;
  };
  const Case kCases[] = {{1, 3}, {3, 3}, {4, 7}, {7, 7}, {8, 13}, {13, 13}, {14, 23}, {127, 127}, {128, 251}};
  EXPECT_EQ(cache->getCapacity(), 0u);
  uint32_t inserted = 0;
  for (const Case &test : kCases) {
    while (inserted < test.inserted) ASSERT_TRUE(cache->insert(button(1002 + inserted++)));
    EXPECT_EQ(cache->getCapacity(), test.capacity) << test.inserted;
    EXPECT_EQ(cache->getCount(), test.inserted);
  }
  for (KrObject *object : objects) {
    EXPECT_EQ(cache->lookup(object->getId()), object);
    EXPECT_TRUE(marked(object));
  }
  EXPECT_EQ(cache->lookup(1002 + inserted), nullptr);
}

TEST_F(ObjectIdCacheTest, TheCapacityTablesPairEachPrimeWithTheMostEntriesItTakes) {
  EXPECT_EQ(kKrIdCacheCapacities[0], 0u);
  EXPECT_EQ(kKrIdCacheCapacities[kKrIdCacheSizeCount - 1], 472907251u);
  EXPECT_EQ(kKrIdCacheThresholds[kKrIdCacheSizeCount - 1], 292272755u);
  for (uint32_t index = 1; index < kKrIdCacheSizeCount; ++index) {
    EXPECT_GT(kKrIdCacheCapacities[index], kKrIdCacheCapacities[index - 1]) << index;
    EXPECT_LE(kKrIdCacheThresholds[index], kKrIdCacheCapacities[index]) << index;
  }
}

TEST_F(ObjectIdCacheTest, AnObjectDeletedBehindTheCacheIsNeverAnsweredAndItsSlotIsDropped) {
  KrObject *kept = button(1002);
  KrObject *gone = button(1003);
  ASSERT_TRUE(cache->insert(kept));
  ASSERT_TRUE(cache->insert(gone));
  destroy(gone);
  EXPECT_EQ(cache->getCount(), 2u);
  EXPECT_EQ(cache->lookup(1003), nullptr);
  EXPECT_EQ(cache->getCount(), 1u);
  EXPECT_EQ(cache->lookup(1002), kept);
  // A new object of the id takes the place.
  KrObject *again = button(1003);
  ASSERT_TRUE(cache->insert(again));
  EXPECT_EQ(cache->lookup(1003), again);
  EXPECT_EQ(cache->getCount(), 2u);
}

// Ids sharing a home slot lie in a run of slots: deleting one in the middle
// leaves the ones after it reachable, and its slot is taken again.
TEST_F(ObjectIdCacheTest, ProbingPassesDeletedSlotsAndReusesThem) {
  ASSERT_TRUE(cache->grow(7));
  ASSERT_EQ(cache->getCapacity(), 13u);
  std::vector<KrObject *> run;
  for (uint32_t id : collidingIds(2000, 13, 3)) {
    run.push_back(button(id));
    ASSERT_TRUE(cache->insert(run.back()));
  }
  ASSERT_TRUE(cache->remove(run[1]));
  EXPECT_FALSE(marked(run[1]));
  EXPECT_EQ(cache->lookup(run[2]->getId()), run[2]);
  const uint32_t gone_id = run[2]->getId();
  destroy(run[2]);
  EXPECT_EQ(cache->lookup(gone_id), nullptr);
  EXPECT_EQ(cache->getCount(), 1u);
  EXPECT_EQ(cache->lookup(run[0]->getId()), run[0]);
  // The first free slot of the run is the one the removal left.
  const uint32_t id = run[1]->getId();
  const int32_t free_slot = cache->probe(id, KrObjectIdCache::hash(id), false);
  ASSERT_GE(free_slot, 0);
  EXPECT_EQ(uint32_t(free_slot), (KrObjectIdCache::hash(id) + 1) % 13);
  ASSERT_TRUE(cache->insert(run[1]));
  EXPECT_EQ(cache->probe(id, KrObjectIdCache::hash(id), true), free_slot);
  EXPECT_EQ(cache->getCapacity(), 13u);
}

TEST_F(ObjectIdCacheTest, TheMarkKeepsAnObjectFromBeingStoredTwice) {
  KrObject *object = button(1002);
  ASSERT_TRUE(cache->insert(object));
  ASSERT_TRUE(cache->insert(object));
  EXPECT_EQ(cache->getCount(), 1u);
  // Another object of the same id takes the entry over; the first loses
  // its mark.
  KrObject *rival = button(1002);
  ASSERT_TRUE(cache->insert(rival));
  EXPECT_EQ(cache->getCount(), 1u);
  EXPECT_FALSE(marked(object));
  EXPECT_EQ(cache->lookup(1002), rival);
  // Removing the unmarked one leaves the other where it is.
  EXPECT_FALSE(cache->remove(object));
  EXPECT_EQ(cache->lookup(1002), rival);
}

TEST_F(ObjectIdCacheTest, AnObjectWhoseIdChangesIsFoundUnderItsNewId) {
  KrObject *object = button(1002);
  ASSERT_TRUE(cache->insert(object));
  ASSERT_TRUE(cache->remove(object));
  object->setId(1500);
  ASSERT_TRUE(cache->insert(object));
  EXPECT_EQ(cache->lookup(1002), nullptr);
  EXPECT_EQ(cache->lookup(1500), object);
  EXPECT_EQ(cache->getCount(), 1u);
}

// An object renumbered without leaving the cache must not take the entry
// of the object that now has its id out of the cache.
TEST_F(ObjectIdCacheTest, RemovingAnObjectStoredUnderAnOldIdLeavesTheOwnerOfItsNewId) {
  KrObject *renumbered = button(1002);
  KrObject *owner = button(1003);
  ASSERT_TRUE(cache->insert(renumbered));
  ASSERT_TRUE(cache->insert(owner));
  renumbered->setId(1003);
  EXPECT_FALSE(cache->remove(renumbered));
  EXPECT_EQ(cache->lookup(1003), owner);
  EXPECT_TRUE(marked(owner));
}

TEST_F(ObjectIdCacheTest, ObjectsWithoutReferencesAreNotStoredAndDestroyingClearsEveryMark) {
  KrObject *unreachable = button(1002);
  unreachable->removeReferences();
  EXPECT_FALSE(cache->insert(unreachable));
  EXPECT_FALSE(marked(unreachable));
  KrObject *first = button(1003);
  KrObject *second = button(1004);
  ASSERT_TRUE(cache->insert(first));
  ASSERT_TRUE(cache->insert(second));
  cache.reset();
  EXPECT_FALSE(marked(first));
  EXPECT_FALSE(marked(second));
}

TEST_F(ObjectIdCacheTest, GrowingPastTheLargestCapacityFailsAndKeepsTheTable) {
  KrObject *object = button(1002);
  ASSERT_TRUE(cache->insert(object));
  EXPECT_FALSE(cache->grow(INT32_MAX));
  EXPECT_EQ(cache->getCapacity(), 3u);
  EXPECT_EQ(cache->lookup(1002), object);
}

}  // namespace
