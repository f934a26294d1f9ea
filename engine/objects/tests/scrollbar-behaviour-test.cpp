// Scrollbars under the pointer and the keyboard, through the card as the
// window's events reach them: a press on each part moves the value by that
// part's step and sends its message after "mouseDown", a held arrow or page
// area repeats through its timers, the thumb follows a drag, and the keys
// step the value the way the range runs.
#include <string>

#include "engine/objects/scrollbar.h"
#include "engine/objects/tests/control-behaviour-fixture.h"
#include "engine/runtime/predefined-names.h"

namespace {

class ScrollbarBehaviourTest : public KrControlBehaviourTest {
 protected:
  void SetUp() override {
    KrControlBehaviourTest::SetUp();
    // The window is larger than the bar on every side, so a test can move the pointer off the bar
    // and stay inside the window.
    makeHome({0, 0, 300, 300});
    // A vertical bar: arrows above y 29 and below y 191; at 10000 its
    // thumb takes y 53 to 73.
    bar = makeControl<KrScrollbar>(home, "Bar");
    // Covers x 10 to 29 and y 10 to 209, so the x of 20 used for presses lies in the middle of its
    // width.
    bar->setRectangle({10, 10, 20, 200});
    setScript(bar, KrNotingHandlers({}, {"scrollbarDrag", "scrollbarBeginning", "scrollbarEnd", "scrollbarLineDec",
                                         "scrollbarLineInc", "scrollbarPageDec", "scrollbarPageInc", "mouseDown",
                                         "mouseUp", "mouseRelease"})
                       .c_str());
    page->appendControl(bar);
    page->open();
    // Every test starts from this value unless it sets its own. Setting it sends no message, so
    // the logs begin with the press.
    bar->setThumbPosition(10000);
  }
  void TearDown() override {
    // A press that was never released can leave a repeat waiting with the bar as its target, so it
    // is cancelled before the bar goes away.
    screen.cancelMessages(bar, nullptr, nullptr);
    page->close();
    // The mode is global and would otherwise carry an unfinished press into the next test.
    KrScrollbarMode = kKrScrollbarPartNone;
    KrControlBehaviourTest::TearDown();
  }

  // Lets the clock run on by the seconds and delivers what fell due.
  void wait(double seconds) {
    // Only the fake clock moves, so the repeats are exact and the tests take no real time.
    clock.now += seconds;
    double now = clock.now, next = 0;
    screen.handlePendingMessages(now, next, false);
  }
  // Seconds until the scrollbar's next repeat, -1 for none.
  double nextRepeat() {
    for (uint32_t index = 0; index < screen.getPendingMessageCount(); ++index) {
      const KrPendingMessage &pending = screen.getPendingMessage(index);
      // The repeat is recognised by its message name, and the wait is counted from the fake
      // clock's present time.
      if (pending.message == KrNameInternal2) return pending.due_time - clock.now;
    }
    return -1;
  }

  KrScrollbar *bar = nullptr;
};

TEST_F(ScrollbarBehaviourTest, APressOnEachPartStepsTheValueAndSendsItsMessage) {
  struct Case {
    const char *part;
    int16_t y;
    uint16_t modifiers;
    const char *messages;
    double value;
  };
  // An arrow moves the value by 512 and a page area by 7680, so 10000 becomes 9488 or 10512, and
  // 2320 or 17680. With shift the arrows jump to the ends, where 57343 is 65535 less 8192. The
  // thumb at y 53 to 73 takes the press at 60 without a step.
  const Case kCases[] = {
      {"up arrow", 15, 0, "mouseDown 1 scrollbarLineDec 9488 mouseUp 1", 9488},
      {"down arrow", 200, 0, "mouseDown 1 scrollbarLineInc 10512 mouseUp 1", 10512},
      {"page up", 40, 0, "mouseDown 1 scrollbarPageDec 2320 mouseUp 1", 2320},
      {"page down", 150, 0, "mouseDown 1 scrollbarPageInc 17680 mouseUp 1", 17680},
      {"shift up arrow", 15, kKrModifierShift, "mouseDown 1 scrollbarBeginning 0 mouseUp 1", 0},
      {"shift down arrow", 200, kKrModifierShift, "mouseDown 1 scrollbarEnd 57343 mouseUp 1", 57343},
      {"thumb", 60, 0, "mouseDown 1 mouseUp 1", 10000},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.part);
    // The row before has moved the value, and with it the thumb that separates the two page areas.
    bar->setThumbPosition(10000);
    s_log.clear();
    // Set before the press, which reads it. The last row sets it to 0, so no modifier is left
    // behind.
    KrModifierState = c.modifiers;
    press(20, c.y);
    release();
    EXPECT_EQ(log(), c.messages);
    EXPECT_EQ(bar->getThumbPosition(), c.value);
    EXPECT_EQ(KrScrollbarMode, kKrScrollbarPartNone) << "the release ends the press";
  }
}

TEST_F(ScrollbarBehaviourTest, AReleaseOutsideSendsMouseRelease) {
  press(20, 15);
  // This point lies off the bar on both axes, which turns the "mouseUp" into "mouseRelease".
  moveTo(200, 250);
  release();
  EXPECT_EQ(log(), "mouseDown 1 scrollbarLineDec 9488 mouseRelease 1");
}

TEST_F(ScrollbarBehaviourTest, AHeldArrowAtTheEndKeepsSendingItsMessage) {
  // The value cannot rise any further, so each message below repeats the same number.
  bar->setThumbPosition(57343);
  press(20, 200);
  EXPECT_EQ(log(), "mouseDown 1 scrollbarLineInc 57343");
  EXPECT_NEAR(nextRepeat(), 0.25, 1e-6) << "the first repeat waits the repeat delay";
  wait(0.25);
  EXPECT_NEAR(nextRepeat(), 0.05, 1e-6) << "then every repeat rate";
  wait(0.05);
  EXPECT_EQ(log(), "mouseDown 1 scrollbarLineInc 57343 scrollbarLineInc 57343 scrollbarLineInc 57343");
  release();
  // Emptied after the release, so that only a late repeat could put something into it.
  s_log.clear();
  wait(0.05);
  EXPECT_EQ(log(), "") << "the release stops the repeat";
}

TEST_F(ScrollbarBehaviourTest, AHeldPageAreaStopsOnceTheThumbHasPassedThePointer) {
  bar->setThumbPosition(0);
  press(20, 150);
  // Ten waits are more than the six repeats expected, so the thumb ends the stepping and not the
  // loop. After 46080 the thumb is still short of 48640; one more step gives 53760, which is past
  // it.
  for (int i = 0; i < 10; ++i) wait(0.25);
  // Each step is 7680; the thumb passes y 150 at the value 48640.
  EXPECT_EQ(log(),
            "mouseDown 1 scrollbarPageInc 7680 scrollbarPageInc 15360 scrollbarPageInc 23040 scrollbarPageInc 30720 "
            "scrollbarPageInc 38400 scrollbarPageInc 46080 scrollbarPageInc 53760");
  release();
}

TEST_F(ScrollbarBehaviourTest, AReleaseThatWentElsewhereIsMadeUpForByTheRepeat) {
  press(20, 15);
  // Stands for a release that the bar never saw. The next repeat finds the button up and sends
  // "mouseUp" in place of another step.
  KrButtonState = 0;
  wait(0.25);
  EXPECT_EQ(log(), "mouseDown 1 scrollbarLineDec 9488 mouseUp 1");
  EXPECT_FALSE(bar->getExtraFlag(kKrControlStateMouseDown));
}

TEST_F(ScrollbarBehaviourTest, TheThumbFollowsADrag) {
  press(20, 60);
  EXPECT_TRUE(bar->getExtraFlag(kKrScrollbarStateDragging));
  // The track is 165 pixels for 65535 values; the thumb travels 145 of them
  // for 57343.
  moveTo(20, 89);
  const double moved = bar->getThumbPosition();
  // The pointer went from y 60 to 89, 29 pixels, which is about 11469 values. One pixel is worth
  // about 395, so the tolerance allows roughly one pixel of rounding.
  EXPECT_NEAR(moved, 10000 + 29 * 57343.0 / 145, 400);
  moveTo(20, 400);
  EXPECT_EQ(bar->getThumbPosition(), 57343) << "a drag past the end stops there";
  moveTo(20, -100);
  EXPECT_EQ(bar->getThumbPosition(), 0);
  release();
  EXPECT_FALSE(bar->getExtraFlag(kKrScrollbarStateDragging));
  const std::string text = log();
  // Searching backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves the value of the first drag open.
  EXPECT_EQ(text.rfind("mouseDown 1 scrollbarDrag ", 0), 0u) << text;
  EXPECT_NE(text.find("scrollbarDrag 57343 scrollbarDrag 0 mouseRelease 1"), std::string::npos)
      << "the drag ended outside: " << text;
}

TEST_F(ScrollbarBehaviourTest, ADragEndedBackInsideSendsMouseUp) {
  press(20, 60);
  moveTo(20, -100);
  // Back within y 10 to 209. Only where the pointer is at the release counts, not that it left
  // during the drag.
  moveTo(20, 100);
  release();
  const std::string text = log();
  EXPECT_NE(text.find("mouseUp 1"), std::string::npos) << text;
  EXPECT_EQ(text.find("mouseRelease"), std::string::npos) << text;
}

TEST_F(ScrollbarBehaviourTest, AProgressBarTakesNoPress) {
  bar->setFlag(true, kKrScrollbarFlagProgress);
  // This is where the up arrow of a normal bar lies; the mouse messages still arrive, but nothing
  // steps.
  press(20, 15);
  release();
  EXPECT_EQ(log(), "mouseDown 1 mouseUp 1");
  EXPECT_EQ(bar->getThumbPosition(), 10000);
}

TEST_F(ScrollbarBehaviourTest, KeysStepTheValueTheWayTheRangeRuns) {
  page->setKeyFocus(bar);
  KrExecContext context{nullptr, nullptr, nullptr};
  KrAutoValue<__KrString> start(KrTestString("100")), end(KrTestString("0")), step(KrTestString("10"));
  // Together these make a range that runs down from 100 to 0, with a thumb and a line step of 10
  // each.
  ASSERT_TRUE(bar->setStringProp(context, 0, kKrPropertyEndvalue, false, end.get()));
  ASSERT_TRUE(bar->setStringProp(context, 0, kKrPropertyStartvalue, false, start.get()));
  ASSERT_TRUE(bar->setStringProp(context, 0, kKrPropertyThumbsize, false, step.get()));
  ASSERT_TRUE(bar->setStringProp(context, 0, kKrPropertyLineinc, false, step.get()));
  bar->setThumbPosition(50);
  s_log.clear();
  struct Case {
    uint32_t key;
    const char *messages;
  };
  // Each row goes on from the value the last one left. An increment moves towards the end value,
  // so Down takes 50 to 40, and End stops at 10 because the thumb's own 10 lies between it and 0.
  const Case kCases[] = {
      {kKrKeyDown, "scrollbarLineInc 40 mouseUp 1"},    {kKrKeyUp, "scrollbarLineDec 50 mouseUp 1"},
      {kKrKeyHome, "scrollbarBeginning 100 mouseUp 1"}, {kKrKeyEnd, "scrollbarEnd 10 mouseUp 1"},
      {kKrKeyPageUp, "scrollbarPageDec 20 mouseUp 1"},  {kKrKeyPageDown, "scrollbarPageInc 10 mouseUp 1"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.messages);
    EXPECT_TRUE(key(c.key));
    EXPECT_EQ(log(), c.messages);
    s_log.clear();
  }
  // A key the bar has no use for is reported as not handled.
  EXPECT_FALSE(key('a'));
}

TEST_F(ScrollbarBehaviourTest, AnEmbeddedScrollbarSendsNothingAndTellsItsOwner) {
  bar->setMessagesAllowed(false);
  bar->setEmbedded(true);
  press(20, 200);
  release();
  // Even "mouseDown" is missing, while the value below has still taken its step of 512.
  EXPECT_EQ(log(), "");
  EXPECT_EQ(bar->getThumbPosition(), 10512);
}

}  // namespace
