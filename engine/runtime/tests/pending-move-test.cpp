// Moving objects along paths against a fake clock: the positions on the way,
// segment changes, "moveStopped", locked moves and stopping early.
#include <gtest/gtest.h>

#include "engine/runtime/tests/display-fake.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

using Calls = std::vector<std::string>;

// A path of 500 and then 100 pixels.
const KrMovePoint kPath[] = {{0, 0}, {300, 400}, {300, 500}};

class MoveTest : public KrDisplayTest {
 protected:
  // The time Step counts from. Each Move resets it, so after several moves the elapsed time refers
  // to the latest.
  double start = 0.0;

  // Starts a move of the path at the clock's time; answers the duration.
  double Move(KrFakeObject &object, double duration = 0.0, bool no_message = false) {
    start = clock.now;
    // addMove takes the duration by reference: a zero comes back as the time the path takes at the
    // default speed, another value is kept.
    EXPECT_TRUE(screen->addMove(Object(object), kPath, 3, duration, no_message));
    return duration;
  }

  // Steps the moves at start + elapsed; answers the wake time asked for.
  double Step(double elapsed) {
    // Set from start and not added to the clock, so successive steps name times since the move
    // began: Step(1.25), then Step(2.6).
    clock.now = start + elapsed;
    // A wake time far ahead, which handleMoves brings forward when a move needs an earlier one.
    double next = clock.now + 60.0;
    screen->handleMoves(clock.now, next);
    return next;
  }
};

TEST_F(MoveTest, WalksThePathAtTheMoveSpeedAndSaysWhenItStopped) {
  KrFakeObject &button = Make("b");
  // 600 pixels in 3 seconds, so 200 pixels a second. At 1.25 s the object is 250 pixels along, at
  // (150,200), recorded 10 and 5 less as 140,195.
  EXPECT_DOUBLE_EQ(Move(button), 3.0);
  EXPECT_NEAR(Step(1.25) - clock.now, 0.02, 1e-9);
  // 520 pixels would lie past the corner, but the step that crosses it stops at (300,400). No time
  // is lost: at 2.85 s it is 570 pixels along, 70 into the second segment.
  Step(2.6);
  Step(2.85);
  Step(3.1);
  // The move ended in the step before, so this one must add no call.
  Step(4.0);
  EXPECT_EQ(services.calls, (Calls{"control b -10,-5", "control b 140,195", "control b 290,395", "control b 290,465",
                                   "control b 290,495", "message b moveStopped"}));
  __KrString *list;
  ASSERT_TRUE(screen->listMovingObjects(list));
  EXPECT_EQ(KrTestText(list), "");
  KrValueRelease(list);
}

TEST_F(MoveTest, GivenADurationSetsTheSpeed) {
  KrFakeObject &card = Make("card", 46);
  EXPECT_DOUBLE_EQ(Move(card, 1.5), 1.5);
  // 600 pixels in 1.5 seconds is 400 a second, so 0.625 s gives the same 250 pixels as 1.25 s at
  // the default speed.
  Step(0.625);
  Step(1.5);
  EXPECT_EQ(services.calls, (Calls{"rect card -10,-5", "rect card 140,195", "rect card 290,495",
                                   "message card moveStopped"}));
}

TEST_F(MoveTest, TheWakeTimeOnlyComesForward) {
  KrFakeObject &button = Make("b");
  Move(button);
  clock.now += 1.0;
  // Nearer than the 20 ms a running move asks for, so handleMoves must leave it alone.
  double next = clock.now + 0.005;
  screen->handleMoves(clock.now, next);
  EXPECT_DOUBLE_EQ(next, clock.now + 0.005);
}

TEST_F(MoveTest, QuietMovesAndLockedMessages) {
  KrFakeObject &quiet = Make("quiet");
  Move(quiet, 0.0, true);
  Step(5.0);
  EXPECT_EQ(services.calls.back(), "control quiet 290,495");

  KrFakeObject &locked = Make("locked");
  KrLockMessages = 1;
  Move(locked);
  Step(5.0);
  EXPECT_EQ(services.calls.back(), "control locked 290,495");
  // With messages locked, moveStopped is queued instead of sent. Its nonzero id marks it as a
  // script message; engine timers have id 0.
  ASSERT_EQ(screen->getPendingMessageCount(), 1u);
  EXPECT_NE(screen->getPendingMessage(0).id, 0u);
  KrLockMessages = 0;
  double now = clock.now;
  double next = now + 1.0;
  EXPECT_TRUE(screen->handlePendingMessages(now, next, true));
  EXPECT_EQ(services.calls.back(), "timer locked moveStopped");
}

TEST_F(MoveTest, LockedMovesResumeWhereTheyStood) {
  KrFakeObject &button = Make("b");
  Move(button);
  Step(1.25);
  screen->setLockMoves(true);
  EXPECT_TRUE(screen->getLockMoves());
  // Five seconds pass under the lock and the move is put back by as much. At 6.25 it still stands
  // at 1.25, so no call is recorded, and at 7.5 it has run 2.5 s, 500 pixels, to the corner.
  Step(6.25);
  screen->setLockMoves(false);
  Step(6.25);
  Step(7.5);
  EXPECT_EQ(services.calls, (Calls{"control b -10,-5", "control b 140,195", "control b 290,395"}));

  // A move started while moves are locked starts when the lock began.
  screen->stopMove(Object(button), false);
  KrFakeObject &other = Make("other");
  screen->setLockMoves(true);
  double locked_at = clock.now;
  clock.now += 3.0;
  Move(other);
  screen->setLockMoves(false);
  // Move set start to a time inside the lock. Counted from the lock's beginning, 4.25 s less the 3
  // s locked leaves 1.25 s of movement.
  start = locked_at;
  Step(4.25);
  EXPECT_EQ(services.calls.back(), "control other 140,195");
}

TEST_F(MoveTest, StopsEarlyOrAtTheEndAndListsWhatMoves) {
  KrFakeObject &one = Make("one");
  KrFakeObject &two = Make("two");
  KrFakeObject &gone = Make("gone");
  Move(one);
  Move(two);
  Move(gone);
  gone.alive = false;
  __KrString *list;
  ASSERT_TRUE(screen->listMovingObjects(list));
  EXPECT_EQ(KrTestText(list), "one\ntwo");
  KrValueRelease(list);

  services.calls.clear();
  // True puts the object at the path's end, false leaves it where it is; neither sends
  // moveStopped.
  screen->stopMove(Object(one), true);
  screen->stopMove(Object(two), false);
  Step(10.0);
  EXPECT_EQ(services.calls, (Calls{"control one 290,495"}));
}

TEST_F(MoveTest, RunsThePendingRedrawWhenSomethingMoved) {
  KrFakeObject &button = Make("b");
  KrPendingUpdates = 1;
  Move(button);
  Step(1.0);
  // The redraw has to come after the new position, or it would show the old one.
  EXPECT_EQ(services.calls.back(), "updates 1");
}

TEST_F(MoveTest, APathOfOnePointDoesNotMove) {
  KrFakeObject &button = Make("b");
  double duration = 0.0;
  // Accepted without error, yet no position is set and no moveStopped follows.
  EXPECT_TRUE(screen->addMove(Object(button), kPath, 1, duration, false));
  Step(1.0);
  EXPECT_TRUE(services.calls.empty());
}

}  // namespace
