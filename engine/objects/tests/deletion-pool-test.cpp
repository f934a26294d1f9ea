// Deleted objects wait on their pool and are destroyed only when it drains;
// pools popped while their objects live on last until the last one goes;
// an object deleted during its own message survives the waits its handlers
// enter. The sanitizer build turns any early destruction into a failure.
#include "engine/objects/deletion-pool.h"

#include <gtest/gtest.h>

#include "engine/objects/tests/object-fixture.h"
#include "engine/runtime/engine.h"

namespace {

using DeletionPoolTest = KrObjectTest;

TEST_F(DeletionPoolTest, ScheduledObjectWaitsForTheDrain) {
  KrObject *button = make<KrButton>();
  EXPECT_EQ(button->getDeletionPool(), KrDeletionPoolGetCurrent());
  KrObjectHandle handle(button);
  button->scheduleDeletion();
  EXPECT_EQ(alive, 1);
  EXPECT_EQ(handle.getObject(), button);
  EXPECT_NE(KrPendingUpdates & kKrPendingUpdateDeletionPool, 0u);
  KrDeletionPoolDrain();
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(handle.getObject(), nullptr);
}

TEST_F(DeletionPoolTest, DrainDestroysWhatTheDrainQueues) {
  // A card whose destruction deletes its child, as containers do.
  struct Owner : KrProbe<KrCard> {
    using KrProbe<KrCard>::KrProbe;
    KrObject *child = nullptr;
    ~Owner() override { child->scheduleDeletion(); }
  };
  auto *owner = new Owner(&alive);
  owner->child = make<KrButton>();
  owner->scheduleDeletion();
  KrDeletionPoolDrain();
  EXPECT_EQ(alive, 0);
}

TEST_F(DeletionPoolTest, PushDrainsAndNewObjectsCountInThePushedPool) {
  KrDeletionPool *outer = KrDeletionPoolGetCurrent();
  KrObject *early = make<KrButton>();
  early->scheduleDeletion();
  KrDeletionPoolPush(true);
  EXPECT_EQ(alive, 0);
  KrDeletionPool *inner = KrDeletionPoolGetCurrent();
  EXPECT_NE(inner, outer);
  EXPECT_EQ(inner->parent, outer);
  KrObject *late = make<KrButton>();
  EXPECT_EQ(late->getDeletionPool(), inner);
  late->scheduleDeletion();
  KrDeletionPoolPop(true);
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(KrDeletionPoolGetCurrent(), outer);
}

TEST_F(DeletionPoolTest, ObjectOfAPoppedPoolQueuesOnTheFirstPoolAbove) {
  KrDeletionPool *outer = KrDeletionPoolGetCurrent();
  KrDeletionPoolPush(true);
  KrObject *button = make<KrButton>();
  KrDeletionPoolPush(true);
  // The button's pool is popped while the button lives.
  KrDeletionPoolPop(true);
  KrDeletionPoolPop(true);
  EXPECT_EQ(KrDeletionPoolGetCurrent(), outer);
  KrDeletionPoolPush(true);
  KrPendingUpdates = 0;
  button->scheduleDeletion();
  // Queued on the outer pool, which is not current: the inner drain spares it.
  EXPECT_EQ(KrPendingUpdates & kKrPendingUpdateDeletionPool, 0u);
  KrDeletionPoolDrain();
  EXPECT_EQ(alive, 1);
  KrDeletionPoolPop(true);
  EXPECT_EQ(alive, 0);
}

TEST_F(DeletionPoolTest, PoppedPoolLivesUntilItsLastObjectGoes) {
  KrDeletionPool *outer = KrDeletionPoolGetCurrent();
  const uint32_t outer_count = outer->count;
  KrDeletionPoolPush(true);
  KrObject *first = make<KrButton>();
  KrObject *second = make<KrButton>();
  KrDeletionPool *inner = KrDeletionPoolGetCurrent();
  KrDeletionPoolPop(true);
  EXPECT_EQ(outer->count, outer_count + 1);
  EXPECT_EQ(inner->count, 2u);
  delete first;
  EXPECT_EQ(outer->count, outer_count + 1);
  delete second;
  EXPECT_EQ(outer->count, outer_count);
}

TEST_F(DeletionPoolTest, SuspendedPushesAndPopsChangeNothing) {
  KrDeletionPool *current = KrDeletionPoolGetCurrent();
  KrObject *button = make<KrButton>();
  button->scheduleDeletion();
  KrDeletionPoolsSuspend();
  KrDeletionPoolPush(true);
  KrDeletionPoolPop(true);
  KrDeletionPoolsResume();
  EXPECT_EQ(KrDeletionPoolGetCurrent(), current);
  EXPECT_EQ(alive, 1);
  KrDeletionPoolPush(false);
  EXPECT_EQ(KrDeletionPoolGetCurrent(), current);
  EXPECT_EQ(alive, 1);
  KrDeletionPoolDrain();
  EXPECT_EQ(alive, 0);
}

TEST_F(DeletionPoolTest, TheRootIsNeverPopped) {
  KrDeletionPoolPop(true);
  KrDeletionPool *root = KrDeletionPoolGetCurrent();
  EXPECT_EQ(root->parent, nullptr);
  KrDeletionPoolPop(true);
  EXPECT_EQ(KrDeletionPoolGetCurrent(), root);
  KrDeletionPoolPush(true);
  EXPECT_EQ(KrDeletionPoolGetCurrent()->parent, root);
}

TEST_F(DeletionPoolTest, FinalizeDestroysWhatStillWaits) {
  KrDeletionPoolPush(true);
  KrDeletionPoolPush(true);
  KrObject *button = make<KrButton>();
  KrDeletionPoolPop(true);
  button->scheduleDeletion();
  EXPECT_EQ(alive, 1);
  // The fixture's finalisation destroys it; its end checks nothing is left.
}

// A message to the object lifts its pool reference; the handler deletes the
// object and then waits, which pushes (draining the current pool) and pops.
TEST_F(DeletionPoolTest, ObjectDeletedInItsOwnMessageOutlivesTheHandlersWait) {
  KrDeletionPoolPush(true);
  KrObject *button = make<KrButton>();
  KrDeletionPool *saved;
  button->liftDeletionPool(saved);
  ASSERT_NE(saved, nullptr);
  button->scheduleDeletion();
  KrDeletionPoolPush(true);
  KrDeletionPoolDrain();
  KrDeletionPoolPop(true);
  EXPECT_EQ(alive, 1);
  button->restoreDeletionPool(saved);
  // Back in the wait that delivered the message; its end destroys it.
  KrDeletionPoolPop(true);
  EXPECT_EQ(alive, 0);
}

// When the object's own pool was popped already, the lift lands on the
// current pool, which the handler's wait drains: the drain must pass the
// object over while its message runs.
TEST_F(DeletionPoolTest, DrainSparesAnObjectWhoseMessageIsRunning) {
  KrDeletionPool *outer = KrDeletionPoolGetCurrent();
  KrDeletionPoolPush(true);
  KrObject *button = make<KrButton>();
  KrDeletionPoolPop(true);
  KrDeletionPool *saved;
  button->liftDeletionPool(saved);
  EXPECT_EQ(button->getDeletionPool(), outer);
  button->scheduleDeletion();
  KrDeletionPoolPush(true);
  KrDeletionPoolPop(true);
  KrDeletionPoolDrain();
  EXPECT_EQ(alive, 1);
  KrPendingUpdates = 0;
  button->restoreDeletionPool(saved);
  EXPECT_NE(KrPendingUpdates & kKrPendingUpdateDeletionPool, 0u);
  KrDeletionPoolDrain();
  EXPECT_EQ(alive, 0);
}

TEST_F(DeletionPoolTest, NestedLiftSavesNothing) {
  KrDeletionPoolPush(true);
  KrObject *button = make<KrButton>();
  KrDeletionPool *outer_saved, *inner_saved;
  button->liftDeletionPool(outer_saved);
  KrDeletionPool *lifted = button->getDeletionPool();
  button->liftDeletionPool(inner_saved);
  EXPECT_EQ(inner_saved, nullptr);
  EXPECT_EQ(button->getDeletionPool(), lifted);
  button->restoreDeletionPool(inner_saved);
  EXPECT_EQ(button->getDeletionPool(), lifted);
  button->restoreDeletionPool(outer_saved);
  EXPECT_EQ(button->getDeletionPool(), outer_saved);
  delete button;
}

}  // namespace
