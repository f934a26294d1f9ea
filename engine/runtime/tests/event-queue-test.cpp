// The event queue against a recording object model: posting and the
// replacing posts, dispatch with the engine state scripts see, queued clicks,
// purging, filtering and finalizing.
#include "engine/runtime/event-queue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/predefined-names.h"
#include "engine/runtime/tests/event-state.h"
#include "foundation/string.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// Objects of the recording model; each one is its own proxy.
struct FakeObject {
  const char *name;
  // Set to false to play an object that was deleted while events for it are queued; getObject then
  // gives null.
  bool alive = true;
  // Handles taken and not yet given back. TearDown expects 0, which catches a record that is
  // dropped without releasing its handle.
  int references = 0;
};

// The result is a disguised FakeObject and not a real KrObject. It works because the calls that
// need the object go through the target, which casts back with Fake.
KrObject *Object(FakeObject &fake) {
  return reinterpret_cast<KrObject *>(&fake);
}

FakeObject &Fake(KrObject *object) {
  return *reinterpret_cast<FakeObject *>(object);
}

std::string Text(__KrString *string) {
  std::string text;
  for (uint32_t index = 0; index < KrStringGetLength(string); ++index) {
    char16_t unit = KrStringGetCharAtIndex(string, index);
    if (unit >= 0x20 && unit < 0x7F) {
      text += char(unit);
    } else {
      // An escape is six characters and the closing null, so 8 bytes are enough for one 16-bit
      // unit.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", unsigned(unit));
      text += escaped;
    }
  }
  return text;
}

std::string Name(__KrName *name) {
  return Text(KrNameGetString(name));
}

// One call the queue made, with the engine state at that moment.
struct Call {
  // The receiver's name, a colon and the call with its arguments, as in "stack: mouseDown 1".
  std::string what;
  uint32_t time;
  uint16_t modifiers;
  int16_t mouse_x;
  int16_t mouse_y;
  bool messages_locked;
};

// Stands for the object model: it answers the queue's questions from plain fields that a test
// sets, and writes each delivery into calls. Objects passed to Record must not be null, since
// their name is read.
class RecordingTarget : public KrEventDispatchTarget {
 public:
  std::vector<Call> calls;
  KrObject *menu_stack = nullptr;
  KrObject *default_card = nullptr;
  KrObject *mouse_stack = nullptr;
  KrObject *click_stack = nullptr;
  KrObject *current_card = nullptr;
  KrObject *mouse_control = nullptr;
  KrObject *active_field = nullptr;
  bool messages_locked = false;
  // What each message reports back. With 10 a quit request counts as not handled, so the quit goes
  // ahead unless a test sets another status.
  int32_t message_status = 10;
  int quits = 0;
  // Window to stack coordinates: the stack's window starts at (10, 20).
  int16_t window_left = 10;
  int16_t window_top = 20;

  // Drops the recorded state, for tests that check just the order and content of the calls.
  std::vector<std::string> What() const {
    std::vector<std::string> what;
    for (const Call &call : calls) what.push_back(call.what);
    return what;
  }

  KrObjectProxy *retainProxy(KrObject *object) override {
    Fake(object).references += 1;
    // The handle is the object's own address, so releaseProxy and getObject can cast it back
    // without a table.
    return reinterpret_cast<KrObjectProxy *>(object);
  }
  void releaseProxy(KrObjectProxy *proxy) override { reinterpret_cast<FakeObject *>(proxy)->references -= 1; }
  KrObject *getObject(KrObjectProxy *proxy) override {
    FakeObject *fake = reinterpret_cast<FakeObject *>(proxy);
    // A dead object still has its handle, which must be released as usual; only the way back to
    // the object is closed.
    return fake->alive ? reinterpret_cast<KrObject *>(fake) : nullptr;
  }
  KrObject *getMenuStack() override { return menu_stack; }
  KrObject *getDefaultCard() override { return default_card; }
  KrObject *getMouseStack() override { return mouse_stack; }
  void setMouseStack(KrObject *stack) override { mouse_stack = stack; }
  void setClickStack(KrObject *stack) override { click_stack = stack; }
  // A press counts as a repeat when it comes within 250 of the last release and moves less than 4
  // pixels. The times and positions in the click tests are chosen around these two numbers.
  uint32_t getDoubleClickInterval() override { return 250; }
  uint32_t getDoubleClickDelta() override { return 4; }
  // Returns the earlier state, so a caller can lock for a moment and then restore what was there.
  bool setLockMessages(bool locked) override {
    bool was = messages_locked;
    messages_locked = locked;
    return was;
  }
  void quit() override { quits += 1; }
  int32_t message(KrObject *object, __KrName *message) override {
    Record(object, Name(message));
    return message_status;
  }
  int32_t messageWithString(KrObject *object, __KrName *message, __KrString *text) override {
    Record(object, Name(message) + " \"" + Text(text) + "\"");
    return message_status;
  }
  int32_t messageWithInteger(KrObject *object, __KrName *message, int32_t value) override {
    Record(object, Name(message) + " " + std::to_string(value));
    return message_status;
  }
  void setScaleFactor(KrObject *stack, float scale) override {
    // to_string writes six decimals, and the cut to four characters turns 1.500000 into "1.50".
    Record(stack, "setScaleFactor " + std::to_string(scale).substr(0, 4));
  }
  void syncWindowRect(KrObject *stack, bool force) override {
    Record(stack, std::string("syncWindowRect ") + (force ? "true" : "false"));
  }
  void enter(KrObject *stack) override { Record(stack, "enter"); }
  void windowToStackPoint(KrObject *stack, int16_t &x_x, int16_t &x_y) override {
    // With the window at (10, 20), the window point (15, 45) becomes (5, 25) in the stack.
    x_x = int16_t(x_x - window_left);
    x_y = int16_t(x_y - window_top);
  }
  // Answers the same card for whatever stack is asked about; null means that the stack has none.
  KrObject *getCurrentCard(KrObject *stack) override { return current_card; }
  KrObject *getMouseControl(KrObject *card) override { return mouse_control; }
  void mouseMove(KrObject *object, int16_t x, int16_t y) override {
    Record(object, "mouseMove " + std::to_string(x) + " " + std::to_string(y));
  }
  void mouseLeave(KrObject *object) override { Record(object, "mouseLeave"); }
  void mouseDown(KrObject *object, uint32_t button) override {
    Record(object, "mouseDown " + std::to_string(button));
  }
  void mouseUp(KrObject *object, uint32_t button, bool released_elsewhere) override {
    // Marks a release flagged as elsewhere, so a test that expects a plain "mouseUp 1" also checks
    // that the flag was not set.
    Record(object, "mouseUp " + std::to_string(button) + (released_elsewhere ? " elsewhere" : ""));
  }
  void mouseDoubleDown(KrObject *object, uint32_t button) override {
    Record(object, "mouseDoubleDown " + std::to_string(button));
  }
  void mouseDoubleUp(KrObject *object, uint32_t button) override {
    Record(object, "mouseDoubleUp " + std::to_string(button));
  }
  void keyDown(KrObject *object, __KrString *text, uint32_t key_code) override {
    // Key codes are written in upper-case hex, so 'x' is 78 and 0xFF0D is FF0D.
    Record(object, "keyDown \"" + Text(text) + "\" " + Hex(key_code));
  }
  void keyUp(KrObject *object, __KrString *text, uint32_t key_code) override {
    Record(object, "keyUp \"" + Text(text) + "\" " + Hex(key_code));
  }
  void focusIn(KrObject *object) override { Record(object, "focusIn"); }
  void focusOut(KrObject *object) override { Record(object, "focusOut"); }
  // The composition hooks, which the fields install apart from the target.
  void startComposition(KrObject *field) { Record(field, "startComposition"); }
  void stopComposition(KrObject *field) { Record(field, "stopComposition"); }
  void setCompositionCursor(KrObject *field, uint32_t offset) {
    Record(field, "setCompositionCursor " + std::to_string(offset));
  }
  void typeComposedText(KrObject *field, __KrString *text) {
    Record(field, "typeComposedText \"" + Text(text) + "\"");
  }
  void moveCompositionWindow(KrObject *field) { Record(field, "moveCompositionWindow"); }

 private:
  static std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", unsigned(value));
    return text;
  }
  void Record(KrObject *object, const std::string &what) {
    // Copies the engine's time, modifiers and mouse position at the moment of the call. Reading
    // these globals after the dispatch would show just the last event's state.
    calls.push_back({std::string(Fake(object).name) + ": " + what, KrEventTime, KrModifierState, KrMouseX, KrMouseY,
                     messages_locked});
  }
};

// Notes running and releasing separately, so a test can see an action released without having run.
// Release does not delete it: the actions are locals of the tests, and the log they refer to must
// outlive them.
class Action : public KrDeferredAction {
 public:
  explicit Action(std::vector<std::string> &log, const char *name) : log_(log), name_(name) {}
  void run() override { log_.push_back(std::string(name_) + " ran"); }
  void release() override { log_.push_back(std::string(name_) + " released"); }

 private:
  std::vector<std::string> &log_;
  const char *name_;
};

// The composition hooks carry no context argument, so they find the recording target through this
// pointer. SetUp must set it before an event reaches them.
RecordingTarget *s_composing_target = nullptr;

// None of the lambdas captures anything, which is what lets them stand as plain function pointers
// in a constant table.
const KrCompositionHooks kRecordingCompositionHooks = {
    .get_active_field = [] { return s_composing_target->active_field; },
    .start = [](KrObject *field) { s_composing_target->startComposition(field); },
    .stop = [](KrObject *field) { s_composing_target->stopComposition(field); },
    .set_cursor = [](KrObject *field, uint32_t offset) { s_composing_target->setCompositionCursor(field, offset); },
    .type_composed_text = [](KrObject *field,
                             __KrString *text) { s_composing_target->typeComposedText(field, text); },
    .move_window = [](KrObject *field) { s_composing_target->moveCompositionWindow(field); },
};

class EventQueueTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrNamesInitialize();
    ASSERT_TRUE(KrEventQueueInitialize());
    KrTheEventDispatchTarget = &target_;
    s_composing_target = &target_;
    // Saved before they are replaced, so that TearDown can put back the set that was installed.
    saved_composition_hooks_ = KrTheCompositionHooks;
    KrTheCompositionHooks = kRecordingCompositionHooks;
    KrTestResetEventState();
  }
  void TearDown() override {
    // Finalizing has to come first: it gives back the handles of events still queued, and it does
    // so through the target, which is taken away below.
    KrEventQueueFinalize();
    // Every handle a record took was given back.
    for (FakeObject *fake : {&stack_, &other_stack_, &menu_, &card_, &button_, &field_})
      EXPECT_EQ(fake->references, 0) << fake->name;
    KrTheEventDispatchTarget = nullptr;
    KrTheCompositionHooks = saved_composition_hooks_;
    s_composing_target = nullptr;
    KrNamesFinalize();
    KrFoundationTest::TearDown();
  }

  void DispatchAll() {
    // Dispatch returns false once the queue is empty. An event posted by a handler during the loop
    // is dispatched as well.
    while (KrEventQueueDispatch()) {
    }
  }

  // The queue's types from head to tail.
  std::vector<uint32_t> Types() {
    std::vector<uint32_t> types;
    KrEventQueueFilter(
        [](void *context, const KrEvent *event) {
          static_cast<std::vector<uint32_t> *>(context)->push_back(event->type);
          return true;
        },
        &types);
    return types;
  }

  // Makes the stack the mouse stack with the mouse at the window point.
  void EnterAt(FakeObject &stack, int32_t x, int32_t y) {
    // The focus event makes this the mouse stack, without which moves and presses over it are
    // dropped. With the window at (10, 20), the usual call with that point puts the mouse at (0,
    // 0) in the stack.
    ASSERT_TRUE(KrEventQueuePostMouseFocus(Object(stack), 0, true));
    ASSERT_TRUE(KrEventQueuePostMousePosition(Object(stack), 0, 0, x, y));
    DispatchAll();
    // The enter and the moves made on the way are forgotten, so a test sees just its own calls.
    target_.calls.clear();
  }

  // Takes a reference that the post then owns. The caller must not release it; the queue does when
  // the record goes.
  KrObjectProxy *Handle(FakeObject &fake) { return target_.retainProxy(Object(fake)); }

  // The post takes a copy of the text.
  bool PostMenuPick(FakeObject &fake, const char *text) {
    __KrString *string = KrTestString(text);
    bool posted = KrEventQueuePostMenuPick(Handle(fake), string);
    // Gives up the test's own reference right after the post, so a record that merely borrowed the
    // string would be left without it.
    KrValueRelease(string);
    return posted;
  }

  RecordingTarget target_;
  KrCompositionHooks saved_composition_hooks_{};
  FakeObject stack_{"stack"};
  FakeObject other_stack_{"other"};
  FakeObject menu_{"menu"};
  FakeObject card_{"card"};
  FakeObject button_{"button"};
  FakeObject field_{"field"};
};

using Strings = std::vector<std::string>;

TEST_F(EventQueueTest, EventsDispatchInPostOrderAndDeferredFirstGoesAhead) {
  Strings log;
  Action tail(log, "tail"), head(log, "head");
  auto custom = [](void *context, bool dispatched) {
    static_cast<Strings *>(context)->push_back(dispatched ? "custom dispatched" : "custom cancelled");
  };
  target_.default_card = Object(card_);
  // The plus sign turns the lambda into a plain function pointer, the form the post expects.
  ASSERT_TRUE(KrEventQueuePostCustom(+custom, &log));
  ASSERT_TRUE(KrEventQueuePostSuspend());
  ASSERT_TRUE(KrEventQueuePostDeferred(&tail));
  ASSERT_TRUE(KrEventQueuePostResume());
  ASSERT_TRUE(KrEventQueuePostDeferredFirst(&head));
  // The types show the order: 20 is a deferred action, 0 a custom event, 2 suspend and 3 resume.
  // The action posted last with the first-place call stands at the front.
  EXPECT_EQ(Types(), (std::vector<uint32_t>{20, 0, 2, 20, 3}));
  DispatchAll();
  EXPECT_EQ(log, (Strings{"head ran", "head released", "custom dispatched", "tail ran", "tail released"}));
  EXPECT_EQ(target_.What(), (Strings{"card: suspend", "card: resume"}));
  EXPECT_FALSE(KrEventQueueDispatch());
  // An empty queue takes a deferred-first event as its only one.
  ASSERT_TRUE(KrEventQueuePostDeferredFirst(&head));
  // Must land behind the action. If the front post into an empty queue did not also set the tail,
  // this event would be lost or misplaced.
  ASSERT_TRUE(KrEventQueuePostResume());
  EXPECT_EQ(Types(), (std::vector<uint32_t>{20, 3}));
  // TearDown finalizes again, so a second call on an emptied queue has to do nothing.
  KrEventQueueFinalize();
  EXPECT_EQ(log.back(), "head released");
}

TEST_F(EventQueueTest, FinalizeCancelsCustomEventsAndReleasesWhatRecordsHold) {
  Strings log;
  Action action(log, "action");
  auto custom = [](void *context, bool dispatched) {
    static_cast<Strings *>(context)->push_back(dispatched ? "custom dispatched" : "custom cancelled");
  };
  const char16_t composed[] = u"ka";
  ASSERT_TRUE(KrEventQueuePostCustom(+custom, &log));
  ASSERT_TRUE(KrEventQueuePostDeferred(&action));
  // Holds a handle on the stack and the two composed units until the record goes.
  ASSERT_TRUE(KrEventQueuePostImeCompose(Object(stack_), true, 1, composed, 2));
  ASSERT_TRUE(PostMenuPick(button_, "Open"));
  ASSERT_TRUE(KrEventQueuePostKeyPress(Object(stack_), 0, 'a', 'a'));
  // One handle for the composition and one for the key press; the menu pick holds its handle on
  // the button.
  EXPECT_EQ(stack_.references, 2);
  KrEventQueueFinalize();
  // Finalizing tells the custom event that it was cancelled and releases the action without
  // running it, in queue order.
  EXPECT_EQ(log, (Strings{"custom cancelled", "action released"}));
  EXPECT_FALSE(KrEventQueueDispatch());
  EXPECT_TRUE(target_.calls.empty());
}

TEST_F(EventQueueTest, AReshapeReplacesTheOneQueuedForItsStack) {
  ASSERT_TRUE(KrEventQueuePostWindowReshape(Object(stack_), 1.0f));
  ASSERT_TRUE(KrEventQueuePostWindowReshape(Object(other_stack_), 1.5f));
  ASSERT_TRUE(KrEventQueuePostSuspend());
  ASSERT_TRUE(KrEventQueuePostWindowReshape(Object(stack_), 2.0f));
  // The first reshape is taken out of its place and the new one joins at the tail, so the order is
  // the other stack, suspend, then this stack. Its scale is the later 2.0, and 1.0 is not
  // delivered at all.
  EXPECT_EQ(Types(), (std::vector<uint32_t>{6, 2, 6}));
  target_.default_card = Object(card_);
  DispatchAll();
  EXPECT_EQ(target_.What(), (Strings{"other: setScaleFactor 1.50", "other: syncWindowRect true", "card: suspend",
                                     "stack: setScaleFactor 2.00", "stack: syncWindowRect true"}));
}

TEST_F(EventQueueTest, AMoveReplacesTheStacksLastMoveOnlyWhenNoOtherMouseInputFollowsIt) {
  struct Case {
    const char *name;
    // The numbers are the event types themselves, except 11, which is this test's own mark for a
    // move of the other stack.
    std::vector<int> posts;  // 10 move of the stack, 8 press of the stack, 12 key press, 11 move of the other
    std::vector<uint32_t> queued;
  };
  // A press between two moves keeps both, since the press belongs at the first point. A key press
  // does not: the old move goes and the new one lands behind the key, giving 12, 10. The other
  // stack's move does not protect the first move either, so three posts leave two events.
  const Case kCases[] = {
      {"move, move", {10, 10}, {10}},
      {"move, press, move", {10, 8, 10}, {10, 8, 10}},
      {"move, key press, move", {10, 12, 10}, {12, 10}},
      {"move, other stack's move, move", {10, 11, 10}, {10, 10}},
  };
  for (const Case &test : kCases) {
    for (int post : test.posts) {
      // The conditional picks one post for each number, so a table row reads as a sequence of
      // inputs.
      bool posted = post == 10   ? KrEventQueuePostMousePosition(Object(stack_), 5, 0, 1, 2)
                    : post == 8  ? KrEventQueuePostMousePress(Object(stack_), 5, 0, 1, 0)
                    : post == 12 ? KrEventQueuePostKeyPress(Object(stack_), 0, 'a', 'a')
                                 : KrEventQueuePostMousePosition(Object(other_stack_), 5, 0, 1, 2);
      ASSERT_TRUE(posted);
    }
    EXPECT_EQ(Types(), test.queued) << test.name;
    // A filter that keeps nothing empties the queue between rows without dispatching.
    KrEventQueueFilter([](void *, const KrEvent *) { return false; }, nullptr);
  }
}

TEST_F(EventQueueTest, AMoveConvertsItsPointAndCarriesTimeAndModifiers) {
  EnterAt(stack_, 10, 20);
  // The low 16 bits of the window coordinates count.
  ASSERT_TRUE(KrEventQueuePostMousePosition(Object(stack_), 777, 0x4, 0x10000 + 15, 45));
  DispatchAll();
  ASSERT_EQ(target_.What(), (Strings{"stack: mouseMove 5 25"}));
  EXPECT_EQ(target_.calls[0].time, 777u);
  EXPECT_EQ(target_.calls[0].modifiers, 0x4);
  EXPECT_EQ(KrMouseX, 5);
  EXPECT_EQ(KrMouseY, 25);
  // A move over a stack that is not the mouse stack does nothing, unless a
  // menu is open, which then takes it.
  target_.calls.clear();
  ASSERT_TRUE(KrEventQueuePostMousePosition(Object(other_stack_), 800, 0, 30, 40));
  DispatchAll();
  EXPECT_TRUE(target_.calls.empty());
  // The dropped move at 800 did not touch the clock, which still shows the last delivered event.
  EXPECT_EQ(KrEventTime, 777u);
  target_.menu_stack = Object(menu_);
  // The same point (30, 40) is now delivered, to the menu and not to the stack it was posted for,
  // as (20, 20).
  ASSERT_TRUE(KrEventQueuePostMousePosition(Object(other_stack_), 900, 0, 30, 40));
  DispatchAll();
  EXPECT_EQ(target_.What(), (Strings{"menu: mouseMove 20 20"}));
}

TEST_F(EventQueueTest, FocusEntersAndLeavesTheMouseStack) {
  // The first focus enters the stack and moves the mouse. The second finds it already the mouse
  // stack, so there is another move but no second enter. Leaving a stack that is not the mouse
  // stack changes nothing.
  ASSERT_TRUE(KrEventQueuePostMouseFocus(Object(stack_), 1, true));
  ASSERT_TRUE(KrEventQueuePostMouseFocus(Object(stack_), 2, true));
  ASSERT_TRUE(KrEventQueuePostMouseFocus(Object(other_stack_), 3, false));
  DispatchAll();
  EXPECT_EQ(target_.mouse_stack, Object(stack_));
  ASSERT_TRUE(KrEventQueuePostMouseFocus(Object(stack_), 4, false));
  ASSERT_TRUE(KrEventQueuePostKeyFocus(Object(stack_), true));
  // Key focus reaches the stack it was posted for whether or not the mouse is over it.
  ASSERT_TRUE(KrEventQueuePostKeyFocus(Object(other_stack_), false));
  DispatchAll();
  EXPECT_EQ(target_.What(), (Strings{"stack: enter", "stack: mouseMove 0 0", "stack: mouseMove 0 0",
                                     "stack: mouseLeave", "stack: focusIn", "other: focusOut"}));
  EXPECT_EQ(target_.mouse_stack, nullptr);
}

TEST_F(EventQueueTest, PressesCountClicksWithinTheIntervalAndDelta) {
  struct Step {
    uint32_t time;
    uint32_t state;
    int32_t x;  // window coordinates of a move before the press, or -1
    const char *delivered;
    int32_t click_count;
  };
  // The press at 1200 comes 100 after the release at 1100 and 3 pixels away, from 10 to 13, so it
  // is a double. At 1600 the gap from 1250 is 350, beyond 250, and the count starts again. At 1620
  // the gap is 10, but going from 13 to 17 is 4 pixels, which the limit no longer admits.
  const Step kSteps[] = {
      {1000, 1, -1, "stack: mouseDown 1", 0},
      {1100, 0, -1, "stack: mouseUp 1", 0},
      {1200, 1, 13, "stack: mouseDoubleDown 1", 1},
      {1250, 0, -1, "stack: mouseDoubleUp 1", 1},
      {1600, 1, -1, "stack: mouseDown 1", 0},
      {1610, 0, -1, "stack: mouseUp 1", 0},
      // Within the interval but 4 pixels away: not a double click.
      {1620, 1, 17, "stack: mouseDown 1", 0},
  };
  EnterAt(stack_, 10, 20);
  for (const Step &step : kSteps) {
    if (step.x >= 0) {
      // Sent with no modifiers, so the 0x2 checked below must come from the press.
      ASSERT_TRUE(KrEventQueuePostMousePosition(Object(stack_), step.time, 0, step.x, 20));
    }
    ASSERT_TRUE(KrEventQueuePostMousePress(Object(stack_), step.time, 0x2, step.state, 0));
    DispatchAll();
    ASSERT_FALSE(target_.calls.empty());
    // The last call is the one to compare, because a move before the press is recorded too.
    EXPECT_EQ(target_.calls.back().what, step.delivered) << "at " << step.time;
    EXPECT_EQ(target_.calls.back().time, step.time);
    EXPECT_EQ(target_.calls.back().modifiers, 0x2);
    EXPECT_EQ(KrClickCount, step.click_count) << "at " << step.time;
    // The first button is bit 0, set while it is down and cleared by the release.
    EXPECT_EQ(KrButtonState, step.state == 1 ? 1 : 0);
    EXPECT_EQ(target_.click_stack, Object(stack_));
  }
}

TEST_F(EventQueueTest, APressAfterALongPauseIsASingleClickAndDoubleClickedFollowsTheCount) {
  EnterAt(stack_, 10, 20);
  // The press at 1300 is 300 after this release, more than the 250 allowed.
  KrLastReleaseTime = 1000;
  ASSERT_TRUE(KrEventQueuePostMousePress(Object(stack_), 1300, 0, 1, 2));
  DispatchAll();
  EXPECT_EQ(target_.What(), (Strings{"stack: mouseDown 3"}));
  // Buttons are posted from 0 and delivered from 1: button 2 arrives as 3, while the state keeps
  // it as bit 2.
  EXPECT_EQ(KrButtonState, 1 << 2);
  // A third quick press makes the count 2, which is what doubleClicked reports.
  KrClickCount = 1;
  // The press at 1310 comes 20 later at the same place, so the count goes from 1 to 2. A count of
  // 2 is delivered as a plain mouseDown again, not as a double.
  KrLastReleaseTime = 1290;
  ASSERT_TRUE(KrEventQueuePostMousePress(Object(stack_), 1310, 0, 1, 2));
  DispatchAll();
  EXPECT_EQ(KrClickCount, 2);
  EXPECT_EQ(KrDoubleClicked, 1);
  EXPECT_EQ(target_.calls.back().what, "stack: mouseDown 3");
}

TEST_F(EventQueueTest, AReleaseElsewhereSendsASilentMouseUpThenMouseRelease) {
  EnterAt(stack_, 10, 20);
  ASSERT_TRUE(KrEventQueuePostMousePress(Object(stack_), 5000, 0, 1, 0));
  DispatchAll();
  // The count is cleared before the up, which is then a plain one.
  KrClickCount = 1;
  KrDoubleClicked = 1;
  // State 2 stands for a release outside the stack, next to 1 for a press and 0 for an ordinary
  // release.
  ASSERT_TRUE(KrEventQueuePostMousePress(Object(stack_), 5010, 0, 2, 0));
  DispatchAll();
  ASSERT_EQ(target_.What(), (Strings{"stack: mouseDown 1", "stack: mouseUp 1", "stack: mouseRelease 1"}));
  // The up is sent with messages locked, so it resets the object without a script hearing of it.
  // The lock is off again before mouseRelease, which scripts do get.
  EXPECT_TRUE(target_.calls[1].messages_locked);
  EXPECT_FALSE(target_.calls[2].messages_locked);
  EXPECT_EQ(KrClickCount, 0);
  EXPECT_EQ(KrDoubleClicked, 0);
  // The release still counts as the last one for timing the next press.
  EXPECT_EQ(KrLastReleaseTime, 5010u);
  EXPECT_EQ(KrButtonState, 0);
}

TEST_F(EventQueueTest, PressesGoToAnOpenMenuAndOtherStacksPressesAreDropped) {
  EnterAt(stack_, 10, 20);
  // The other stack is not the mouse stack and no menu is open, so nobody gets this press.
  ASSERT_TRUE(KrEventQueuePostMousePress(Object(other_stack_), 5000, 0, 1, 0));
  DispatchAll();
  EXPECT_TRUE(target_.calls.empty());
  target_.menu_stack = Object(menu_);
  ASSERT_TRUE(KrEventQueuePostMousePress(Object(other_stack_), 5000, 0, 1, 1));
  // Keys go to the open menu as well, whichever stack they were posted for.
  ASSERT_TRUE(KrEventQueuePostKeyPress(Object(other_stack_), 0, 'x', 'x'));
  DispatchAll();
  EXPECT_EQ(target_.What(), (Strings{"menu: mouseDown 2", "menu: keyDown \"x\" 78", "menu: keyUp \"x\" 78"}));
}

TEST_F(EventQueueTest, AKeyPressDeliversKeyDownThenKeyUpWithItsCharacter) {
  struct Case {
    uint32_t character;
    uint32_t key_code;
    const char *text;
  };
  // A character above 0xFFFF becomes two units. Character 0 gives empty text but the key code
  // still arrives, as for 0xFF0D. 0x110000 lies beyond Unicode's last code point, 0x10FFFF, and is
  // replaced by U+FFFD.
  const Case kCases[] = {
      {0x1F600, 0x1F600, "\\uD83D\\uDE00"},
      {'a', 'a', "a"},
      {0, 0xFF0D, ""},
      {0xE9, 0xE9, "\\u00E9"},
      {0x110000, 0, "\\uFFFD"},
  };
  for (const Case &test : kCases) {
    target_.calls.clear();
    // Modifiers keep their low 16 bits, so 0x10008 arrives as 0x8.
    ASSERT_TRUE(KrEventQueuePostKeyPress(Object(stack_), 0x10008, test.character, test.key_code));
    DispatchAll();
    char code[16];
    std::snprintf(code, sizeof code, "%X", unsigned(test.key_code));
    std::string quoted = std::string("\"") + test.text + "\" " + code;
    EXPECT_EQ(target_.What(), (Strings{"stack: keyDown " + quoted, "stack: keyUp " + quoted}));
    EXPECT_EQ(KrModifierState, 0x8);
  }
}

TEST_F(EventQueueTest, CodePointsBecomeOneUnitOrASurrogatePair) {
  // For a pair, 0x10000 is taken off first: 0x1F600 leaves 0xF600, whose upper ten bits, 0x3D,
  // give 0xD83D and whose lower ten, 0x200, give 0xDE00. The rows stand on both sides of the
  // limits 0xFFFF and 0x10FFFF.
  struct Case {
    uint32_t codepoint;
    bool pair;
    char16_t first;
    char16_t second;
  };
  // Pairs as Python's UTF-16 encoder writes them.
  const Case kCases[] = {
      {0x41, false, 0x41, 0},         {0xFFFF, false, 0xFFFF, 0},     {0x10000, true, 0xD800, 0xDC00},
      {0x1F600, true, 0xD83D, 0xDE00}, {0x10FFFF, true, 0xDBFF, 0xDFFF}, {0x110000, false, 0xFFFD, 0},
  };
  for (const Case &test : kCases) {
    char16_t first = 0, second = 0;
    EXPECT_EQ(KrCodepointToUtf16(test.codepoint, first, second), test.pair) << test.codepoint;
    EXPECT_EQ(first, test.first) << test.codepoint;
    // The second unit has a meaning only when a pair was reported, so it is not checked otherwise.
    if (test.pair) {
      EXPECT_EQ(second, test.second) << test.codepoint;
    }
  }
}

TEST_F(EventQueueTest, TheWheelBecomesKeyDownsForTheControlUnderTheMouse) {
  EnterAt(stack_, 10, 20);
  target_.current_card = Object(card_);
  target_.mouse_control = Object(button_);
  // Both directions are non-zero, so this one event sends two key downs. The sign chooses the key
  // and the amount does not matter: 3 still sends one. A direction of 0 sends nothing, and no key
  // up follows.
  ASSERT_TRUE(KrEventQueuePostMouseWheel(Object(stack_), 40, 0x1, 3, -1));
  ASSERT_TRUE(KrEventQueuePostMouseWheel(Object(stack_), 41, 0, -2, 0));
  DispatchAll();
  // With no control under the mouse the key goes to the card, and once there is no card either it
  // goes to the stack itself.
  target_.mouse_control = nullptr;
  ASSERT_TRUE(KrEventQueuePostMouseWheel(Object(stack_), 42, 0, 0, 5));
  DispatchAll();
  target_.current_card = nullptr;
  ASSERT_TRUE(KrEventQueuePostMouseWheel(Object(stack_), 42, 0, 0, 5));
  // Not over the mouse stack, even with a menu open: nothing.
  target_.menu_stack = Object(menu_);
  // Unlike moves and presses, the wheel is not passed to an open menu.
  ASSERT_TRUE(KrEventQueuePostMouseWheel(Object(other_stack_), 43, 0, 1, 1));
  DispatchAll();
  EXPECT_EQ(target_.What(), (Strings{"button: keyDown \"\" FF1C", "button: keyDown \"\" FF1F",
                                     "button: keyDown \"\" FF1E", "card: keyDown \"\" FF1D",
                                     "stack: keyDown \"\" FF1D"}));
  EXPECT_EQ(target_.calls[0].time, 40u);
  EXPECT_EQ(target_.calls[0].modifiers, 0x1);
}

TEST_F(EventQueueTest, AQuitRequestQuitsOnlyWhenTheRequestIsNotHandled) {
  struct Case {
    int32_t status;
    Strings sent;
    int quits;
  };
  // Status 0 or 1 means that a script dealt with the request, and the program goes on. With 8 or
  // 10 shutDown is sent and quit is called once.
  const Case kCases[] = {
      {1, {"card: shutDownRequest"}, 0},
      {0, {"card: shutDownRequest"}, 0},
      {8, {"card: shutDownRequest", "card: shutDown"}, 1},
      {10, {"card: shutDownRequest", "card: shutDown"}, 1},
  };
  target_.default_card = Object(card_);
  for (const Case &test : kCases) {
    target_.calls.clear();
    target_.quits = 0;
    target_.message_status = test.status;
    ASSERT_TRUE(KrEventQueuePostShutdownRequest());
    DispatchAll();
    EXPECT_EQ(target_.What(), test.sent) << test.status;
    EXPECT_EQ(target_.quits, test.quits) << test.status;
  }
}

TEST_F(EventQueueTest, ObjectEventsReachTheirObjectWhileItExists) {
  // Object events carry a handle made by the caller, and they need no mouse stack.
  ASSERT_TRUE(KrEventQueuePostObjectMouseDown(Handle(button_)));
  ASSERT_TRUE(PostMenuPick(button_, "Save As"));
  ASSERT_TRUE(PostMenuPick(field_, "gone"));
  // The object goes after its event was queued, so the check has to happen at dispatch. The handle
  // is still given back, as TearDown verifies.
  field_.alive = false;
  DispatchAll();
  EXPECT_EQ(target_.What(), (Strings{"button: mouseDown \"\"", "button: menuPick \"Save As\""}));
}

TEST_F(EventQueueTest, EventsOfGoneStacksAreDropped) {
  EnterAt(stack_, 10, 20);
  ASSERT_TRUE(KrEventQueuePostMousePress(Object(stack_), 5, 0, 1, 0));
  ASSERT_TRUE(KrEventQueuePostKeyPress(Object(stack_), 0, 'a', 'a'));
  ASSERT_TRUE(KrEventQueuePostWindowReshape(Object(stack_), 2.0f));
  ASSERT_TRUE(KrEventQueuePostKeyFocus(Object(stack_), true));
  // Four kinds of event are waiting when the stack goes. None is delivered, and their handles
  // still have to be released.
  stack_.alive = false;
  DispatchAll();
  EXPECT_TRUE(target_.calls.empty());
}

TEST_F(EventQueueTest, CompositionGoesToTheActiveField) {
  const char16_t composed[] = u"\u304B\u306A";
  // There is no active field yet, so this composition is dropped and not kept for a field that
  // becomes active later.
  ASSERT_TRUE(KrEventQueuePostImeCompose(Object(stack_), true, 1, composed, 2));
  DispatchAll();
  EXPECT_TRUE(target_.calls.empty());
  target_.active_field = Object(field_);
  ASSERT_TRUE(KrEventQueuePostImeCompose(Object(stack_), true, 1, composed, 2));
  // An event that ends the composition stops it first, then sets the caret and types the text, and
  // does not move the window. The caret 2 is passed on as posted although the text has just 1
  // unit.
  ASSERT_TRUE(KrEventQueuePostImeCompose(Object(stack_), false, 2, composed, 1));
  DispatchAll();
  // The caret is the offset in the composed text's UTF-16 units.
  EXPECT_EQ(target_.What(),
            (Strings{"field: startComposition", "field: setCompositionCursor 1",
                     "field: typeComposedText \"\\u304B\\u306A\"", "field: moveCompositionWindow",
                     "field: stopComposition", "field: setCompositionCursor 2",
                     "field: typeComposedText \"\\u304B\""}));
}

TEST_F(EventQueueTest, CompositionNeedsOnlyTheFieldsHooks) {
  // The platform's composition reaches the field whether or not the rest of
  // the object model takes the queue's input.
  target_.active_field = Object(field_);
  const char16_t composed[] = u"k";
  // A null stack is accepted here, so the record holds no handle and needs nothing from the
  // target.
  ASSERT_TRUE(KrEventQueuePostImeCompose(nullptr, true, 1, composed, 1));
  KrTheEventDispatchTarget = nullptr;
  DispatchAll();
  // Put back before the checks, because later steps of the fixture release handles through it.
  KrTheEventDispatchTarget = &target_;
  EXPECT_EQ(target_.What(), (Strings{"field: startComposition", "field: setCompositionCursor 1",
                                     "field: typeComposedText \"k\"", "field: moveCompositionWindow"}));
}

TEST_F(EventQueueTest, AQueuedClickIsTakenWithTheMouseInputBeforeIt) {
  EnterAt(stack_, 10, 20);
  // Differs from the point of the queued move, so the checks below can tell which of the two a
  // click used.
  KrMouseX = 7;
  KrMouseY = 8;
  target_.default_card = Object(card_);
  ASSERT_TRUE(KrEventQueuePostMousePosition(Object(stack_), 1, 0, 30, 50));
  ASSERT_TRUE(KrEventQueuePostSuspend());
  ASSERT_TRUE(KrEventQueuePostMousePress(Object(stack_), 2, 0, 1, 0));
  // A press alone is not a click: nothing changes.
  EXPECT_FALSE(KrEventQueueGetMouseClick(0));
  // The failed look leaves the move, the suspend and the press where they were.
  EXPECT_EQ(Types(), (std::vector<uint32_t>{10, 2, 8}));
  ASSERT_TRUE(KrEventQueuePostMousePress(Object(stack_), 3, 0x4, 0, 0));
  // A second press with no release yet; it must survive when the click before it is taken.
  ASSERT_TRUE(KrEventQueuePostMousePress(Object(stack_), 4, 0, 1, 0));
  // Buttons are asked for from 1: the middle button was not clicked.
  EXPECT_FALSE(KrEventQueueGetMouseClick(2));
  EXPECT_TRUE(KrEventQueueGetMouseClick(1));
  // The move, the press and its release are gone, while the suspend between them and the later
  // press stay queued.
  EXPECT_EQ(Types(), (std::vector<uint32_t>{2, 8}));
  // Taken from the release, the last event of the click; the press carried 0.
  EXPECT_EQ(KrModifierState, 0x4);
  // The queued move to (30, 50) gives (20, 30) in the stack, although that move was never
  // dispatched.
  EXPECT_EQ(KrClickX, 20);
  EXPECT_EQ(KrClickY, 30);
  EXPECT_EQ(target_.click_stack, Object(stack_));
  // Without a move before the press, the click is where the mouse is.
  ASSERT_TRUE(KrEventQueuePostMousePress(Object(stack_), 5, 0, 0, 0));
  // Asking for 0 accepts whichever button was clicked. The press left over from before now has its
  // release.
  EXPECT_TRUE(KrEventQueueGetMouseClick(0));
  EXPECT_EQ(KrClickX, 7);
  EXPECT_EQ(KrClickY, 8);
  EXPECT_EQ(Types(), (std::vector<uint32_t>{2}));
}

TEST_F(EventQueueTest, PurgingAStackDropsItsInputAndThatOfGoneStacks) {
  Strings log;
  Action action(log, "action");
  ASSERT_TRUE(KrEventQueuePostKeyPress(Object(stack_), 0, 'a', 'a'));
  ASSERT_TRUE(KrEventQueuePostDeferred(&action));
  ASSERT_TRUE(KrEventQueuePostKeyPress(Object(other_stack_), 0, 'b', 'b'));
  ASSERT_TRUE(KrEventQueuePostWindowReshape(Object(menu_), 1.0f));
  ASSERT_TRUE(KrEventQueuePostObjectMouseDown(Handle(button_)));
  ASSERT_TRUE(KrEventQueuePostMouseFocus(Object(stack_), 0, true));
  // This stack is not the one being purged, but its queued reshape has no receiver any more.
  menu_.alive = false;
  KrEventQueuePurgeTarget(Object(stack_));
  // What stays is the deferred action, the other stack's key press and the event of the button,
  // which belongs to an object and not to the purged stack.
  EXPECT_EQ(Types(), (std::vector<uint32_t>{20, 12, 4}));
  EXPECT_EQ(stack_.references, 0);
  EXPECT_EQ(menu_.references, 0);
  // The action was passed over, neither run nor released; it stays owned by the queue until
  // finalize.
  EXPECT_TRUE(log.empty());
  KrEventQueueFinalize();
  EXPECT_EQ(log, (Strings{"action released"}));
}

TEST_F(EventQueueTest, FilteringDropsEventsWithoutRunningThem) {
  Strings log;
  Action action(log, "action");
  auto custom = [](void *context, bool dispatched) { static_cast<Strings *>(context)->push_back("custom"); };
  ASSERT_TRUE(KrEventQueuePostCustom(+custom, &log));
  ASSERT_TRUE(KrEventQueuePostSuspend());
  ASSERT_TRUE(KrEventQueuePostDeferred(&action));
  ASSERT_TRUE(KrEventQueuePostResume());
  // The callback returns true for the events to keep, here just the suspend.
  KrEventQueueFilter([](void *, const KrEvent *event) { return event->type == kKrEventSuspend; }, nullptr);
  EXPECT_EQ(Types(), (std::vector<uint32_t>{2}));
  // The action is released without running, and the custom callback is not called at all, whereas
  // finalizing calls it as cancelled.
  EXPECT_EQ(log, (Strings{"action released"}));
  // The tail follows the filter: a new post lands after the one kept.
  ASSERT_TRUE(KrEventQueuePostResume());
  EXPECT_EQ(Types(), (std::vector<uint32_t>{2, 3}));
}

TEST_F(EventQueueTest, TheQueueHasNoBoundAndKeepsALongRunInOrder) {
  constexpr int kEvents = 50000;
  struct Log {
    std::vector<int> order;
  } log;
  // Sized in full beforehand, because the queue keeps pointers to the elements and growing the
  // vector would move them.
  std::vector<std::pair<Log *, int>> contexts(kEvents);
  auto custom = [](void *context, bool dispatched) {
    auto *entry = static_cast<std::pair<Log *, int> *>(context);
    // A cancelled event is noted as -1, so one list shows both the order and how each event ended.
    entry->first->order.push_back(dispatched ? entry->second : -1);
  };
  for (int index = 0; index < kEvents; ++index) {
    contexts[index] = {&log, index};
    ASSERT_TRUE(KrEventQueuePostCustom(+custom, &contexts[index]));
    // Mixed in so that records of two kinds, one of them holding a handle, share the long queue.
    ASSERT_TRUE(KrEventQueuePostKeyPress(Object(stack_), 0, 'a', 'a'));
  }
  EXPECT_EQ(stack_.references, kEvents);
  for (int index = 0; index < kEvents / 2; ++index) {
    // Two dispatches take one pair, a custom event and a key press, so 25000 turns leave the other
    // 25000 pairs queued.
    ASSERT_TRUE(KrEventQueueDispatch());
    ASSERT_TRUE(KrEventQueueDispatch());
  }
  target_.calls.clear();
  // What is left is cancelled in order at finalize.
  KrEventQueueFinalize();
  ASSERT_EQ(log.order.size(), size_t(kEvents));
  for (int index = 0; index < kEvents; ++index)
    ASSERT_EQ(log.order[index], index < kEvents / 2 ? index : -1) << index;
}

// Stack input needs the object model for its handle and its dispatch: a
// program without the target stops at the first such event, naming it,
// rather than losing the event without a word.
TEST_F(EventQueueTest, WithoutATargetStackInputStopsNamingIt) {
  KrTheEventDispatchTarget = nullptr;
  // The statement runs in a child process that is expected to die, so the queue of this process is
  // unchanged. The pattern pins the message to the start of the error output.
  EXPECT_DEATH((void)KrEventQueuePostMousePress(Object(stack_), 1, 0, 1, 0),
               "^KrTheEventDispatchTarget is not installed\n");
  // A shutdown request has no stack to take a handle on, so posting works without the target and
  // the stop comes at dispatch.
  ASSERT_TRUE(KrEventQueuePostShutdownRequest());
  EXPECT_DEATH(KrEventQueueDispatch(), "^KrTheEventDispatchTarget is not installed\n");
  // The request is still queued in this process; TearDown drops it by finalizing with the target
  // back in place.
  KrTheEventDispatchTarget = &target_;
}

}  // namespace
