/*
 * Steps the main loop by hand and checks when it goes on, when it quits and what a pass sends or
 * waits for. The fake clock records the waits in clock.polls and moves its own time forward, so a
 * wait of minutes costs no real time. Messages and updates land in services.calls, in order. What
 * keeps the loop alive is set through globals and through services.open_stacks, and the fixture
 * clears the two stack counts after each test.
 */
#include <algorithm>
#include <functional>

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/tests/display-fake.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

class KrMainLoopTest : public KrDisplayTest {
 protected:
  KrFakeObject &card = Make("card");

  void SetUp() override {
    // The base sets up first; the card then becomes the one that receives "shutDown", and the
    // longest wait of a pass becomes 60 seconds.
    KrDisplayTest::SetUp();
    services.default_card = &card;
    KrMaxWait = 60.0;
  }
  void TearDown() override {
    KrIconifiedStackCount = 0;
    services.open_stacks = 0;
    KrDisplayTest::TearDown();
  }
};

TEST_F(KrMainLoopTest, NothingOpenQuitsAtOnceAfterShutDown) {
  EXPECT_FALSE(KrMainLoopStep());
  EXPECT_EQ(KrQuitting, 1);
  EXPECT_EQ(services.calls, std::vector<std::string>{"message card shutDown"});
  EXPECT_TRUE(clock.polls.empty()) << "the quitting pass must not wait";
}

TEST_F(KrMainLoopTest, WithoutObjectModelTheLoopStopsNamingIt) {
  KrTheObjectServices = nullptr;
  // EXPECT_DEATH runs the step in a child process, so this process carries on and has to put the
  // object model back itself.
  EXPECT_DEATH(KrMainLoopStep(), "KrTheObjectServices is not installed");
  KrTheObjectServices = &services;
}

TEST_F(KrMainLoopTest, MessageDueLaterKeepsLoopAliveWaitingAtMostMaxWaitEachPass) {
  KrFakeObject &button = Make("a");
  // Ten times the longest wait, so one pass cannot reach it.
  const double due = clock.now + 600.0;
  ASSERT_TRUE(screen->delayMessage(Object(button), Name("later"), due, nullptr));
  int passes = 0;
  while (KrMainLoopStep()) {
    // A bound against a loop that never ends: about ten passes are needed, so 100 leaves ample
    // room.
    ASSERT_LT(++passes, 100) << "the loop never quit";
    ASSERT_EQ(KrQuitting, 0);
  }
  for (double poll : clock.polls) EXPECT_LE(poll, KrMaxWait);
  EXPECT_GE(passes, 10) << "a 600 s wait needs ten passes of 60 s";
  EXPECT_GE(clock.now, due);
  ASSERT_FALSE(services.calls.empty());
  EXPECT_EQ(services.calls.back(), "message card shutDown");
  // The delayed message must have been delivered as well; the check above already found "shutDown"
  // as the last call, so it came earlier.
  EXPECT_NE(std::find(services.calls.begin(), services.calls.end(), "timer a later"), services.calls.end());
}

// An iconified stack alone, or an open stack alone, keeps the loop waiting;
// the pass after the last one went sends "shutDown" and ends it.
TEST_F(KrMainLoopTest, IconifiedOrOpenStackKeepsLoopAliveUntilItGoes) {
  struct Case {
    const char *what;
    std::function<void(int)> set;
  };
  // Each setter changes one count and leaves the other at zero, so each reason to stay alive is
  // tested alone.
  const Case kCases[] = {
      {"iconified", [](int count) { KrIconifiedStackCount = uint16_t(count); }},
      {"open", [this](int count) { services.open_stacks = count; }},
  };
  for (const Case &item : kCases) {
    // The previous case ended with the loop quitting, so the flag and the log are cleared before
    // the next.
    KrQuitting = 0;
    services.calls.clear();
    item.set(1);
    const double start = clock.now;
    EXPECT_TRUE(KrMainLoopStep()) << item.what;
    EXPECT_EQ(KrQuitting, 0) << item.what;
    // With no message due, the pass waits the full 60 seconds.
    EXPECT_DOUBLE_EQ(clock.now - start, KrMaxWait) << item.what;
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "message card shutDown"), 0) << item.what;
    item.set(0);
    EXPECT_FALSE(KrMainLoopStep()) << item.what;
    EXPECT_EQ(KrQuitting, 1) << item.what;
    ASSERT_FALSE(services.calls.empty()) << item.what;
    EXPECT_EQ(services.calls.back(), "message card shutDown") << item.what;
  }
}

// Without a user interface no one could close an open stack: the loop ends
// once nothing else keeps it going.
TEST_F(KrMainLoopTest, OpenStackWithoutUserInterfaceDoesNotKeepLoopAlive) {
  services.open_stacks = 1;
  KrNoUserInterface = 1;
  EXPECT_FALSE(KrMainLoopStep());
  // Put back right after the step, since the fixture's own TearDown does not touch it.
  KrNoUserInterface = 0;
  EXPECT_EQ(services.calls, std::vector<std::string>{"message card shutDown"});
}

TEST_F(KrMainLoopTest, PassClearsAbortAndRedraws) {
  // Keeps the loop from quitting, so that the redraw, and not "shutDown", is the last call of the
  // pass.
  KrIconifiedStackCount = 1;
  KrAbortRequested = 1;
  KrPendingUpdates = kKrPendingUpdateRedraw;
  EXPECT_TRUE(KrMainLoopStep());
  EXPECT_EQ(KrAbortRequested, 0);
  EXPECT_EQ(KrPendingUpdates, 0u);
  ASSERT_FALSE(services.calls.empty());
  EXPECT_EQ(services.calls.back(), "updates 1");
}

TEST_F(KrMainLoopTest, TraceDoneGoesOnceToAnObjectThatStillExists) {
  KrIconifiedStackCount = 1;
  KrFakeObject &debugger = Make("debugger");
  KrTraceDoneTarget.set(Object(debugger));
  EXPECT_TRUE(KrMainLoopStep());
  EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "message debugger traceDone"), 1);
  EXPECT_TRUE(KrTraceDoneTarget.isEmpty());
  // The target was let go after the first delivery, so a second pass leaves the count at 1.
  EXPECT_TRUE(KrMainLoopStep());
  EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "message debugger traceDone"), 1);
  // One that was deleted meanwhile gets nothing, and the handle is let go.
  KrTraceDoneTarget.set(Object(debugger));
  debugger.alive = false;
  EXPECT_TRUE(KrMainLoopStep());
  EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "message debugger traceDone"), 1);
  EXPECT_TRUE(KrTraceDoneTarget.isEmpty());
}

TEST_F(KrMainLoopTest, PendingUpdatesRunMaskedBitsPoolFirst) {
  struct Case {
    uint32_t pending;
    uint32_t mask;
    std::vector<std::string> calls;
    uint32_t left;
  };
  // Pending 5 is the bits 4 and 1. Mask 5 runs both, with 4 first; mask 1 runs just that bit and
  // leaves 4 for later. A pending bit outside the mask stays, and so does bit 2, which causes no
  // call even when the mask includes it.
  const Case kCases[] = {
      {5, 5, {"updates 4", "updates 1"}, 0},
      {5, 1, {"updates 1"}, 4},
      {1, 4, {}, 1},
      {2, 7, {}, 2},
  };
  for (const Case &item : kCases) {
    services.calls.clear();
    KrPendingUpdates = item.pending;
    KrRunPendingUpdates(item.mask);
    EXPECT_EQ(services.calls, item.calls) << item.pending << " " << item.mask;
    EXPECT_EQ(KrPendingUpdates, item.left) << item.pending << " " << item.mask;
  }
}

}  // namespace
