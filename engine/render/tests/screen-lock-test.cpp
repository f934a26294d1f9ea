// The screen lock and the repaint pass: when the main loop is asked for a
// repaint (its redraw bit), and what one pass does with the open stacks.
#include "engine/render/screen-lock.h"

#include <gtest/gtest.h>

#include "engine/objects/tests/stack-window-fixture.h"

namespace {

bool RedrawRequested() { return (KrPendingUpdates & kKrPendingUpdateRedraw) != 0; }

class ScreenLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KrPendingUpdates = 0;
    KrRenderInstallScreenLock();
  }
  void TearDown() override {
    KrRenderRemoveScreenLock();
    KrPendingUpdates = 0;
  }
};

// Each row runs steps on a fresh lock; the letters are lock (L), unlock
// (U), force unlock (F), schedule (S), disable (D), enable (E), save (V) and
// restore (R); after each step the redraw bit is read and cleared.
TEST_F(ScreenLockTest, AnUpdateIsRequestedOnlyWhenUnlockedPendingAndEnabled) {
  struct Case {
    const char *steps;
    const char *requests;  // one letter per step: y requested, . not
    uint16_t count;
    bool pending;
  };
  const Case kCases[] = {
      {"LLSUU", "....y", 0, true},  // two locks, one update at the last unlock
      {"UU", "..", 0, false},       // an unlocked screen stays at 0
      {"U", ".", 0, false},
      {"LSU", "..y", 0, true},
      {"S", "y", 0, true},
      {"LLSF", "...y", 0, true},
      {"VLSR", "...y", 0, true},  // restoring a saved 0 asks for what was scheduled
      {"LVLSR", ".....", 1, true},
      {"DSE", "..y", 0, true},
      {"DSLEU", "....y", 0, true},  // enabled while locked: asked at the unlock
      {"LU", "..", 0, false},       // nothing scheduled, nothing asked
  };
  for (const Case &c : kCases) {
    KrRenderInstallScreenLock();
    KrPendingUpdates = 0;
    uint16_t saved = 0;
    std::string requests;
    for (const char *step = c.steps; *step != '\0'; ++step) {
      switch (*step) {
        case 'L': KrRedrawLockScreen(); break;
        case 'U': KrRedrawUnlockScreen(); break;
        case 'F': KrRedrawForceUnlockScreen(); break;
        case 'S': KrRedrawScheduleUpdate(nullptr); break;
        case 'D': KrRedrawDisableUpdates(); break;
        case 'E': KrRedrawEnableUpdates(); break;
        case 'V': KrRedrawSaveLockScreen(saved); break;
        case 'R': KrRedrawRestoreLockScreen(saved); break;
      }
      requests += RedrawRequested() ? 'y' : '.';
      KrPendingUpdates = 0;
    }
    EXPECT_EQ(requests, c.requests) << c.steps;
    EXPECT_EQ(KrScreenLockCount, c.count) << c.steps;
    EXPECT_EQ(KrRedrawIsScreenLocked(), c.count != 0) << c.steps;
    EXPECT_EQ(KrRedrawIsUpdatePending(), c.pending) << c.steps;
  }
}

TEST_F(ScreenLockTest, ALockThatWrapsTheCountToZeroActsAsTheLastUnlock) {
  KrRedrawRestoreLockScreen(65535);
  KrRedrawScheduleUpdate(nullptr);
  EXPECT_FALSE(RedrawRequested());
  KrRedrawLockScreen();
  EXPECT_EQ(KrScreenLockCount, 0);
  EXPECT_TRUE(RedrawRequested());
}

// A screen that notes the repaints and raises of the windows it shows.
class RepaintNotingScreen : public KrWindowNotingScreen {
 public:
  void invalidateWindowRegion(KrWindow window, const KrGRegion *) override { note("paint", window); }
  void raiseWindow(KrWindow window) override { note("raise", window); }
};

class RepaintPassTest : public KrStackWindowTest {
 protected:
  void SetUp() override {
    KrStackWindowTest::SetUp();
    KrTheScreen = &painting;
    KrRenderInstallScreenLock();
  }
  void TearDown() override {
    KrRenderRemoveScreenLock();
    KrStackWindowTest::TearDown();
  }
  // Opens a stack in a window of its own, with nothing left to repaint.
  KrStack *opened(const char *name) {
    KrStack *made = windowStack(name);
    EXPECT_EQ(openIn(made, kKrStackModeTopLevel), kKrExecStatusNormal);
    made->applyPendingUpdates();
    return made;
  }
  // Runs what the main loop runs after its wait.
  void mainLoopRedraw() {
    if (RedrawRequested()) KrRunPendingUpdates(kKrPendingUpdateRedraw);
  }

  RepaintNotingScreen painting;
};

TEST_F(RepaintPassTest, WithNoOpenStackThePassOnlyClearsThePendingFlag) {
  KrRedrawScheduleUpdate(nullptr);
  mainLoopRedraw();
  EXPECT_FALSE(KrRedrawIsUpdatePending());
  EXPECT_FALSE(RedrawRequested());
  EXPECT_TRUE(painting.calls.empty());
}

TEST_F(RepaintPassTest, ChangesWhileLockedAreRepaintedOnceAtTheUnlock) {
  KrStack *back = opened("back");
  KrStack *front = opened("front");
  painting.calls.clear();
  KrRedrawLockScreen();
  back->invalidateRect({0, 0, 10, 10});
  front->invalidateRect({0, 0, 10, 10});
  front->invalidateRect({20, 20, 10, 10});
  mainLoopRedraw();
  EXPECT_TRUE(painting.calls.empty());
  EXPECT_TRUE(KrRedrawIsUpdatePending());
  // The pass is a no-op while the screen is locked, and keeps the work.
  KrRedrawUpdateScreen();
  EXPECT_TRUE(KrRedrawIsUpdatePending());
  KrRedrawUnlockScreen();
  mainLoopRedraw();
  EXPECT_EQ(painting.calls, (std::vector<std::string>{"paint back", "paint front"}));
  EXPECT_FALSE(KrRedrawIsUpdatePending());
  painting.calls.clear();
  mainLoopRedraw();
  EXPECT_TRUE(painting.calls.empty());
}

TEST_F(RepaintPassTest, AWindowShownAgainWhileLockedIsRaisedAndThePassStartsOver) {
  KrStack *back = opened("back");
  KrStack *front = opened("front");
  KrRedrawLockScreen();
  back->invalidateRect({0, 0, 10, 10});
  // Showing an open stack again waits for the unlock.
  EXPECT_EQ(openIn(front, kKrStackModeTopLevel), kKrExecStatusNormal);
  EXPECT_TRUE(front->hasDeferredWindowUpdate());
  painting.calls.clear();
  KrRedrawUnlockScreen();
  mainLoopRedraw();
  EXPECT_EQ(painting.calls, (std::vector<std::string>{"paint back", "raise front"}));
  EXPECT_FALSE(front->hasDeferredWindowUpdate());
  EXPECT_FALSE(KrRedrawIsUpdatePending());
  EXPECT_FALSE(RedrawRequested());
}

}  // namespace
