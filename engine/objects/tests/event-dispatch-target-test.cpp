// The event queue dispatching into real objects: a stack open in its window
// with a button and a field on its card, whose handlers note what reaches
// them. Events are posted as the platform layer and extensions post them and
// dispatched as the waits dispatch them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/objects/field.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/program.h"
#include "engine/runtime/tests/event-state.h"
#include "engine/runtime/tooltip.h"
#include "engine/script/debug.h"

namespace {

class EventDispatchTargetTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    KrTheTooltip = KrTooltipNone();
    ASSERT_TRUE(KrEventQueueInitialize());
    home = makeStack("Home");
    home->setRectangle({0, 0, 200, 100});
    page = makeCard(home);
    page->setRectangle({0, 0, 200, 100});
    ok = makeButton(home, "OK", {10, 10, 50, 20});
    page->appendControl(ok);
    entry = makeControl<KrField>(home, "Entry");
    entry->setRectangle({10, 50, 100, 30});
    page->appendControl(entry);
    setScript(home, KrNotingHandlers({}, {"mouseRelease", "suspend", "resume"}).c_str());
    setScript(ok, KrNotingHandlers({}, {"mouseDown", "mouseUp", "mouseDoubleDown", "menuPick"}).c_str());
    setScript(entry, KrNotingHandlers({}, {"keyDown", "keyUp"}).c_str());
    ASSERT_EQ(home->openWindow(home->getRectangle(), kKrStackModeOwn, nullptr, 0, 0), kKrExecStatusNormal);
    ASSERT_EQ(home->getCurrentCard(), page);
    KrDefaultStack.setObject(home);
    s_log.clear();
  }
  void TearDown() override {
    KrEventQueueFinalize();
    home->close();
    KrTheObjectServices->setMouseStack(nullptr);
    KrTheObjectServices->setClickStack(nullptr);
    KrQuitting = 0;
    KrExitAllRequested = 0;
    KrTraceAbort = KrTraceReturn = 0;
    KrTestResetEventState();
    KrCardTest::TearDown();
  }

  static void dispatchAll() {
    while (KrEventQueueDispatch()) {
    }
  }
  // The pointer comes into the stack's window and moves to the point.
  void enterAt(int32_t x, int32_t y) {
    ASSERT_TRUE(KrEventQueuePostMouseFocus(home, 1, true));
    ASSERT_TRUE(KrEventQueuePostMousePosition(home, 2, 0, x, y));
    dispatchAll();
    s_log.clear();
  }
  KrObjectProxy *handleOf(KrObject *object) { return KrTheEventDispatchTarget->retainProxy(object); }

  KrTestStack *home;
  KrCard *page;
  KrTestButton *ok;
  KrField *entry;
};

// Suspend and resume go to the default stack's card and on along the
// message path; an object's own events go to the object.
TEST_F(EventDispatchTargetTest, ApplicationEventsReachTheirObjects) {
  ASSERT_TRUE(KrEventQueuePostSuspend());
  ASSERT_TRUE(KrEventQueuePostResume());
  ASSERT_TRUE(KrEventQueuePostObjectMouseDown(handleOf(ok)));
  KrAutoValue<__KrString> item(KrTestString("Open"));
  ASSERT_TRUE(KrEventQueuePostMenuPick(handleOf(ok), item.get()));
  dispatchAll();
  EXPECT_EQ(log(), "suspend resume mouseDown menuPick Open");
}

// The request asks the default card; a handler that does not pass it keeps
// the engine running, one that passes it lets the engine quit after
// "shutDown".
TEST_F(EventDispatchTargetTest, AQuitRequestAsksTheDefaultCardAndQuitsUnlessRefused) {
  struct Case {
    bool pass;
    const char *log;
    int32_t quitting;
  };
  const Case kCases[] = {{false, "shutDownRequest", 0}, {true, "shutDownRequest shutDown", 1}};
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pass);
    setScript(page, (KrNotingHandler("shutDownRequest", c.pass) + KrNotingHandler("shutDown", false)).c_str());
    s_log.clear();
    ASSERT_TRUE(KrEventQueuePostShutdownRequest());
    dispatchAll();
    EXPECT_EQ(log(), c.log);
    EXPECT_EQ(KrQuitting, c.quitting);
    EXPECT_EQ(KrExitAllRequested, c.quitting);
    EXPECT_EQ(KrTraceAbort, c.quitting);
  }
}

// A press reaches the control under the pointer, with the button counted
// from 1; a second press soon after at the same place is a double click,
// and a press released outside the engine goes up silently and is then
// told to the stack.
TEST_F(EventDispatchTargetTest, MousePressesReachTheControlUnderThePointer) {
  enterAt(20, 15);
  EXPECT_EQ(KrTheObjectServices->getMouseStack(), home);
  EXPECT_EQ(page->getMouseControl(), ok);
  struct Case {
    uint32_t time;
    uint32_t state;
    const char *log;
  };
  // The button notes its focus and the pointer moving over it as "focusIn
  // OK" and "move OK": the first press focuses it, and after a release the
  // stack moves the pointer over what is under it again.
  const Case kCases[] = {
      {1000, kKrMouseStateDown, "focusIn OK mouseDown 1"},
      {1050, kKrMouseStateUp, "mouseUp 1 move OK"},
      {1100, kKrMouseStateDown, "mouseDoubleDown 1"},
      {2000, kKrMouseStateUp, ""},
      {4000, kKrMouseStateDown, "mouseDown 1"},
      {4100, 2, "move OK mouseRelease 1"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.time);
    s_log.clear();
    ASSERT_TRUE(KrEventQueuePostMousePress(home, c.time, 0, c.state, 0));
    dispatchAll();
    EXPECT_EQ(log(), c.log);
  }
  EXPECT_EQ(KrLockMessages, 0);
  EXPECT_EQ(KrButtonState, 0);
}

// The wheel is a key to the control under the pointer: down and up for the
// second amount, left and right for the first.
TEST_F(EventDispatchTargetTest, TheWheelIsAKeyToTheControlUnderThePointer) {
  enterAt(20, 15);
  ASSERT_TRUE(KrEventQueuePostMouseWheel(home, 10, 0, 1, -1));
  dispatchAll();
  EXPECT_EQ(log(), "key OK key OK");
  // Away from the button the card takes it, and the wheel's keys along its
  // message path.
  setScript(page, KrNotingHandlers({}, {"rawKeyDown"}).c_str());
  enterAt(150, 90);
  ASSERT_TRUE(KrEventQueuePostMouseWheel(home, 11, 0, 0, 1));
  dispatchAll();
  EXPECT_EQ(log(), "rawKeyDown 65309");
}

// Keys go to the stack of the window, which hands them to the field with
// the keyboard focus: one posted press is a keyDown and a keyUp.
TEST_F(EventDispatchTargetTest, AKeyPressReachesTheFocusedField) {
  page->setKeyFocus(entry);
  ASSERT_EQ(page->getFocusedControl(), entry);
  s_log.clear();
  ASSERT_TRUE(KrEventQueuePostKeyPress(home, 0, 'k', 'k'));
  dispatchAll();
  EXPECT_EQ(log(), "keyDown k keyUp k");
}

// An event whose object was deleted after it was posted is dropped; the
// record's handle still goes back to the object's proxy.
TEST_F(EventDispatchTargetTest, TheEventOfADeletedObjectIsDropped) {
  KrButton *gone = makeButton(home, "Gone", {0, 0, 10, 10});
  setScript(gone, KrNotingHandlers({}, {"mouseDown"}).c_str());
  KrTestStack *other = makeStack("Other");
  makeCard(other);
  ASSERT_TRUE(KrEventQueuePostObjectMouseDown(handleOf(gone)));
  ASSERT_TRUE(KrEventQueuePostMouseFocus(other, 1, true));
  ASSERT_TRUE(KrEventQueuePostKeyPress(other, 0, 'k', 'k'));
  home->removeControl(gone);
  delete gone;
  objects.erase(std::find(objects.begin(), objects.end(), other));
  delete other;
  dispatchAll();
  EXPECT_EQ(log(), "");
  EXPECT_EQ(KrTheObjectServices->getMouseStack(), nullptr);
}

// A custom callback runs when it is dispatched, and hears that it was.
TEST_F(EventDispatchTargetTest, ACustomCallbackRuns) {
  std::vector<bool> runs;
  auto callback = [](void *context, bool dispatched) { static_cast<std::vector<bool> *>(context)->push_back(dispatched); };
  ASSERT_TRUE(KrEventQueuePostCustom(+callback, &runs));
  dispatchAll();
  EXPECT_EQ(runs, std::vector<bool>{true});
}

}  // namespace
