// The control base class over the scripted tree: a new control's defaults
// and its copy, focus in and out with their redraws, keyboard activation,
// the pointer's enter, move and leave under the tools and during a drag,
// double clicks, the idle timer's "mouseWithin", the finding slots, the
// clone report and the own scrollbars' routing.
#include "engine/objects/control.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/objects/redraw-hooks.h"
#include "engine/objects/tests/scripted-tree.h"
#include "engine/objects/tests/window-stack.h"
#include "engine/runtime/interface.h"

namespace {

// The redraw requests the control made, as "outset <margin>".
std::vector<std::string> s_redraws;

// Takes the place of the redraw_outset hook while a test runs. The margin shows how far beyond the
// rectangle the control wants to be redrawn; the control is left out, so a test should check one
// at a time.
void RecordOutset(KrControl *, int16_t margin) { s_redraws.push_back("outset " + std::to_string(margin)); }

// A control that counts the pointer events its own scrollbar routing hands
// it, as a scrollbar would take them.
class CountingScrollbar : public KrButton {
 public:
  std::vector<std::string> events;
  // The handlers answer true, meaning the event is taken, so a false from the routing can only
  // come from the control that owns the scrollbar.
  bool mouseMove(int16_t x, int16_t y) override {
    events.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    return true;
  }
  void mouseLeave() override { events.push_back("leave"); }
  bool mouseDown(uint16_t button) override {
    events.push_back("down " + std::to_string(button));
    return true;
  }
  bool mouseUp(uint16_t button, bool released) override {
    events.push_back("up " + std::to_string(button));
    return true;
  }
  bool mouseDoubleDown(uint16_t button) override {
    events.push_back("double down " + std::to_string(button));
    return true;
  }
  bool mouseDoubleUp(uint16_t button) override {
    events.push_back("double up " + std::to_string(button));
    return true;
  }
};

// A control class with no copy of its own.
class BareControl : public KrControl {};

// A control holding children, as a group does.
class Container : public KrButton {
 public:
  // Plain pointers that the container does not own; a test fills the list with objects it has
  // added to the tree.
  std::vector<KrObject *> children;
  // The visit goes down through each child's own visit, so nested containers are reached too. A
  // false from a child ends the walk at once and is passed up, as the visitor's sign to stop.
  bool visitChildren(uint32_t options, uint32_t part, KrObjectVisitor *visitor) override {
    for (KrObject *child : children) {
      if (!child->visit(options, part, visitor)) return false;
    }
    return true;
  }
};

// A group that counts its reads of its scrollbars.
class ScrollingGroup : public KrGroup {
 public:
  // Counts instead of reading, so a test can see how often the routing asks the group to take over
  // a scrollbar's position.
  int reads = 0;
  void readScrollbars() override { reads += 1; }
};

// Two buttons lie on the card: A over x 10 to 110 and y 10 to 30, B over the same x and y 40 to
// 60. The points in the tests, such as 20,15 and 20,45, are chosen to fall inside one of them.
class ControlTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    // The tools other than browse work in an editable stack only.
    root->setFlag(true, kKrDispatchFlagEditingAllowed);
    // The dispatcher is set just for the opening of the window and cleared after it; a test that
    // needs it, as for a drag, sets it again.
    KrTheDispatcher = root;
    stack->openWindow(stack->getRectangle(), kKrStackModeTopLevel, nullptr, 0, 0);
    KrTheDispatcher = nullptr;
    first = add<KrButton>("A", card);
    first->setRectangle({10, 10, 100, 20});
    second = add<KrButton>("B", card);
    second->setRectangle({10, 40, 100, 20});
    // Installed after the window and the buttons are set up, and the list is cleared after that,
    // so a test starts with no redraws noted.
    KrTheRedrawHooks.redraw_outset = RecordOutset;
    s_redraws.clear();
  }
  void TearDown() override {
    // The hooks, tool, look and drag target are global, so each is put back before the base class
    // takes the tree down.
    KrTheRedrawHooks = KrTestNoRedraw();
    KrMouseControl.clear();
    KrDragTarget.clear();
    KrCurrentTool = kKrToolBrowse;
    KrLookAndFeel = kKrLookAndFeelMotif;
    KrTheDispatcher = nullptr;
    KrScriptedTreeTest::TearDown();
  }

  // Handlers that note the message's name, its object and its parameters.
  static std::string noting(const char *object, std::initializer_list<const char *> messages) {
    // For "A" and mouseMove this builds a handler that notes "mouseMove A" && a && b, so a move to
    // 20,15 is logged as "mouseMove A 20 15". A message without parameters leaves trailing spaces,
    // which entries() trims.
    std::string script;
    for (const char *message : messages) {
      script += std::string("on ") + message + " a, b\n  note \"" + message + " " + object +
                "\" && a && b\nend " + message + "\n";
    }
    return script;
  }
  void setScripts(const char *object_name, KrObject *object, std::initializer_list<const char *> messages) {
    setScript(object, noting(object_name, messages).c_str());
  }
  // The words of the log, trimmed of the spaces that absent parameters
  // leave.
  static std::string entries() {
    std::string text;
    // Taken by copy, since the loop below shortens it and the log itself must stay as it was.
    for (std::string entry : s_log) {
      while (!entry.empty() && entry.back() == ' ') entry.pop_back();
      text += (text.empty() ? "" : "; ") + entry;
    }
    return text;
  }
  // The pending "idle" messages of the object, each as the milliseconds
  // from the clock's now to its due time.
  std::vector<int> pendingIdles(KrObject *object) {
    // The times are rounded because the clock counts in seconds as floating point: after a few
    // steps of 0.2 the difference need not be exactly 0.2, and cutting it off could give 199.
    std::vector<int> due;
    for (uint32_t index = 0; index < screen.getPendingMessageCount(); ++index) {
      const KrPendingMessage &pending = screen.getPendingMessage(index);
      // Other messages of the object, and idles of other objects, are passed over, so an empty
      // result means that this object's timer has stopped.
      if (pending.target->getObject() == object && KrNameIsEqualToCaseless(pending.message, KrNameIdle))
        due.push_back(int(std::lround((pending.due_time - clock.now) * 1000)));
    }
    return due;
  }

  KrButton *first;
  KrButton *second;
};

// The position -1,-1 stands for a control not yet placed. The layer attributes begin as changed,
// so that the layer is worked out the first time it is needed.
TEST_F(ControlTest, ANewControlIs128By32AtMinusOneWithMargins4) {
  KrButton *made = make<KrButton>();
  const KrRectangle rectangle = made->getRectangle();
  EXPECT_EQ(rectangle.x, -1);
  EXPECT_EQ(rectangle.y, -1);
  EXPECT_EQ(rectangle.width, 128);
  EXPECT_EQ(rectangle.height, 32);
  EXPECT_EQ(made->getLeftMargin(), 4);
  EXPECT_EQ(made->getRightMargin(), 4);
  EXPECT_EQ(made->getTopMargin(), 4);
  EXPECT_EQ(made->getBottomMargin(), 4);
  EXPECT_EQ(made->getMouseX(), 0);
  EXPECT_EQ(made->getMouseY(), 0);
  EXPECT_EQ(made->getBitmapEffects(), nullptr);
  EXPECT_TRUE(made->getLayerAttrsChanged());
  EXPECT_EQ(made->getLayerModeHint(), kKrLayerModeStatic);
  EXPECT_EQ(made->getLayerId(), 0u);
  EXPECT_FALSE(made->hasLayerClipRect());
  delete made;
}

TEST_F(ControlTest, ACopyKeepsTheLayerRequestButNotTheFocusOrThePointer) {
  first->setFlag(true, kKrObjectFlagTraversalOn);
  first->focusIn();
  first->setMousePosition(20, 20);
  // The hint is what was asked for and is copied; the layer mode set below is what was worked out
  // for this one control, and the copy starts again at static.
  first->setLayerModeHint(kKrLayerModeDynamic);
  // Two flags are set to tell them apart: the clip rectangle was asked for and is kept, the opaque
  // flag was worked out and is dropped.
  first->setLayerFlag(true, kKrLayerFlagClipRect | kKrLayerFlagOpaque);
  first->setLayerMode(kKrLayerModeDynamic);
  first->setLayerId(9);
  first->setLayerAttrsChanged(false);
  // The cast gives back the class the fixture really made, whose copy constructor is the one under
  // test. The copy is a local and never joins the tree.
  KrProbe<KrButton> copy(*static_cast<KrProbe<KrButton> *>(first));
  EXPECT_FALSE(copy.getExtraFlag(kKrControlStateFocused));
  EXPECT_EQ(copy.getMouseX(), 0);
  EXPECT_EQ(copy.getMouseY(), 0);
  EXPECT_EQ(copy.getLayerModeHint(), kKrLayerModeDynamic);
  EXPECT_EQ(copy.getLayerFlags(), kKrLayerFlagClipRect);
  EXPECT_EQ(copy.getLayerMode(), kKrLayerModeStatic);
  EXPECT_EQ(copy.getLayerId(), 0u);
  EXPECT_TRUE(copy.getLayerAttrsChanged());
}

TEST_F(ControlTest, TheFirstOpenClearsTheTransientStateAndForgetsTheLayer) {
  KrButton *made = add<KrButton>(nullptr, nullptr);
  // The control comes from add already open, so it is closed to make the open below its first one
  // again.
  made->close();
  made->setParent(card);
  // Two bits must outlast the open, selected and 0x2, and two must not, mouse down and grabbed, so
  // clearing all the bits would fail as well as clearing none.
  made->setExtraFlag(true, kKrControlStateSelected | kKrControlStateMouseDown | kKrControlStateGrabbed | 0x2);
  made->setLayerId(5);
  made->setLayerAttrsChanged(false);
  made->open();
  EXPECT_EQ(made->getStateFlags(), kKrControlStateSelected | 0x2u);
  EXPECT_EQ(made->getLayerId(), 0u);
  EXPECT_TRUE(made->getLayerAttrsChanged());

  // A control that keeps its layer keeps it over the first open.
  made->close();
  // With this flag the id 5 set below outlives the very same open that reset it to 0 above.
  made->setExtraFlag(true, kKrControlStateKeepLayer);
  made->setLayerId(5);
  made->open();
  EXPECT_EQ(made->getLayerId(), 5u);
}

TEST_F(ControlTest, ClosingTheControlThePointerIsInClearsTheMouseControl) {
  first->enter();
  ASSERT_EQ(KrMouseControl.getObject(), first);
  // The control is now open twice, so the first close does not really close it and the pointer
  // stays. Only the close that ends the last open clears the mouse control.
  first->open();
  first->close();
  EXPECT_EQ(KrMouseControl.getObject(), first);
  first->close();
  EXPECT_EQ(KrMouseControl.getObject(), nullptr);
  // Opened again, so that the count is what it was before the test.
  first->open();
}

TEST_F(ControlTest, FocusNeedsTraversalAndRedrawsTheBorderItShowsOrShowed) {
  // Buttons focus and take keys their own way: a control of no class of its
  // own does what every control does.
  KrControl *plain = add<BareControl>("A", card);
  setScripts("A", plain, {"focusIn", "focusOut"});
  // Without the traversal flag focusIn does nothing at all: no state, no message and no redraw.
  plain->focusIn();
  EXPECT_FALSE(plain->getExtraFlag(kKrControlStateFocused));
  EXPECT_EQ(entries(), "");

  plain->setFlag(true, kKrObjectFlagTraversalOn);
  plain->focusIn();
  EXPECT_TRUE(plain->getExtraFlag(kKrControlStateFocused));
  // The border takes 2 pixels outside the rectangle, and only while the control has the focus;
  // after focusOut the margin is 0.
  EXPECT_EQ(plain->getDrawMargin(), 2);
  plain->focusOut();
  EXPECT_FALSE(plain->getExtraFlag(kKrControlStateFocused));
  EXPECT_EQ(plain->getDrawMargin(), 0);
  EXPECT_EQ(entries(), "focusIn A; focusOut A");
  // Both requests carry 2. On the way out the margin has to be taken before the focus flag is
  // cleared, since afterwards it is 0 and the old border would stay on the screen.
  EXPECT_EQ(s_redraws, (std::vector<std::string>{"outset 2", "outset 2"}));

  // An unfocused control does not lose the focus again.
  plain->focusOut();
  EXPECT_EQ(entries(), "focusIn A; focusOut A");
}

TEST_F(ControlTest, TheFocusBorderTakesAMarginOnlyInMotifAndWhenShown) {
  // Buttons focus and take keys their own way: a control of no class of its
  // own does what every control does.
  KrControl *plain = add<BareControl>("A", card);
  struct Case {
    uint16_t look;
    bool hidden;
    uint16_t margin;
  };
  const Case kCases[] = {
      {kKrLookAndFeelMotif, false, 2},
      {kKrLookAndFeelMotif, true, 0},
      {kKrLookAndFeelWindows95, false, 0},
      {kKrLookAndFeelMacintosh, false, 0},
  };
  plain->setFlag(true, kKrObjectFlagTraversalOn);
  for (const Case &c : kCases) {
    KrLookAndFeel = c.look;
    // The option hides the border, so even Motif leaves the margin at 0.
    plain->setOptionFlag(c.hidden, kKrObjectOptionHideFocusBorder);
    s_redraws.clear();
    plain->focusIn();
    EXPECT_EQ(plain->getDrawMargin(), c.margin) << c.look << " " << c.hidden;
    plain->focusOut();
    const std::string redraw = "outset " + std::to_string(c.margin);
    // A redraw is asked for both times even when the margin is 0, with the bare rectangle as its
    // area.
    EXPECT_EQ(s_redraws, (std::vector<std::string>{redraw, redraw}));
  }
}

TEST_F(ControlTest, SpaceReturnAndEnterClickTheControl) {
  // Buttons focus and take keys their own way: a control of no class of its
  // own does what every control does.
  KrControl *plain = add<BareControl>("A", card);
  struct Case {
    uint32_t key;
    bool taken;
  };
  // The codes are X key symbols, the first three being space, return and the keypad's enter. The
  // last two are keys the control does not take.
  const Case kCases[] = {{0x20, true}, {0xFF0D, true}, {0xFF8D, true}, {'a', false}, {0xFF1B, false}};
  setScripts("A", plain, {"mouseUp"});
  for (const Case &c : kCases) {
    s_log.clear();
    // The text is a space for each key, so the answer can depend only on the key code: with 'a'
    // the text still says space and the key is refused.
    KrAutoValue<__KrString> text(KrTestString(" "));
    EXPECT_EQ(plain->keyDown(text.get(), c.key), c.taken) << c.key;
    EXPECT_EQ(entries(), c.taken ? "mouseUp A 1" : "") << c.key;
  }
}

TEST_F(ControlTest, ADisabledControlIsOutOfReachOfTheBrowseToolOnly) {
  setScripts("A", first, {"mouseMove"});
  first->setFlag(true, kKrObjectFlagDisabled);
  // The browse tool sends moves to the mouse control alone, so without this line the missing
  // message would prove nothing about the disabled flag.
  KrMouseControl.setObject(first);
  EXPECT_FALSE(first->mouseMove(20, 15));
  EXPECT_EQ(first->findObjectAt(20, 15), nullptr);
  EXPECT_EQ(entries(), "");

  // The same point and the same disabled control: the editing tool must still reach it, or a
  // disabled control could not be edited.
  KrCurrentTool = kKrToolPointer;
  EXPECT_TRUE(first->mouseMove(20, 15));
  EXPECT_EQ(first->findObjectAt(20, 15), first);
  EXPECT_EQ(entries(), "mouseMove A 20 15");
}

TEST_F(ControlTest, AnInvisibleControlIsFoundOnlyWhileInvisibleObjectsShow) {
  first->setFlag(false, kKrObjectFlagVisible);
  EXPECT_EQ(first->findObjectAt(20, 15), nullptr);
  EXPECT_FALSE(first->intersectsRect({0, 0, 50, 50}));
  stack->setShowInvisiblesSetting(1);
  // The setting is read from the stack, and the control keeps its invisible flag throughout.
  EXPECT_EQ(first->findObjectAt(20, 15), first);
  // Showing invisible controls does not widen them: 5,5 lies outside the rectangle, which starts
  // at 10,10.
  EXPECT_EQ(first->findObjectAt(5, 5), nullptr);
}

TEST_F(ControlTest, RectanglesIntersectOnlyWithSomeArea) {
  struct Case {
    KrRectangle rectangle;
    bool intersects;
  };
  // The right and bottom edges are outside. A covers x 10 to 109 and y 10 to 29, so the pixel at
  // 109,29 meets it and 110 does not. A rectangle 10 wide from 0 only touches it, and one of width
  // 0 has no area even when it lies inside.
  const Case kCases[] = {
      {{10, 10, 1, 1}, true},    {{109, 29, 1, 1}, true},  {{110, 15, 5, 5}, false},
      {{0, 0, 10, 100}, false},  {{0, 0, 11, 11}, true},   {{20, 15, 0, 10}, false},
  };
  for (const Case &c : kCases) {
    EXPECT_EQ(first->intersectsRect(c.rectangle), c.intersects)
        << c.rectangle.x << "," << c.rectangle.y << " " << c.rectangle.width << "x" << c.rectangle.height;
  }
}

TEST_F(ControlTest, TheMoveAnswerAndItsMessageFollowTheTool) {
  // The answer and the message are separate. Browse and help need the control to be the mouse
  // control for the message, but not for the answer. In the editing rows the message goes out
  // whenever the pointer is over it, even where the answer is false, as with the button tool on an
  // unselected control. A press keeps the answer true off the control under browse and the field
  // tool, but not under the eraser.
  struct Case {
    uint32_t tool;
    bool selected;
    bool pressed;
    bool over;
    bool mouse_control;
    bool result;
    bool message;
  };
  const Case kCases[] = {
      {kKrToolBrowse, false, false, true, true, true, true},
      {kKrToolBrowse, false, false, true, false, true, false},
      {kKrToolBrowse, false, false, false, true, false, false},
      {kKrToolBrowse, false, true, false, true, true, true},
      {kKrToolHelp, false, false, true, true, true, true},
      {kKrToolPointer, false, false, true, false, true, true},
      {kKrToolButton, false, false, true, true, false, true},
      {kKrToolButton, true, false, true, true, true, true},
      {kKrToolField, false, true, false, false, true, false},
      {kKrToolPlayer, true, false, false, true, false, false},
      {7 /* eraser */, true, true, true, true, false, true},
  };
  setScripts("A", first, {"mouseMove"});
  for (const Case &c : kCases) {
    s_log.clear();
    KrCurrentTool = uint16_t(c.tool);
    first->setExtraFlag(c.selected, kKrControlStateSelected);
    first->setExtraFlag(c.pressed, kKrControlStateMouseDown);
    KrMouseControl.setObject(c.mouse_control ? first : nullptr);
    // The control spans x 10 to 110, so 50 is over it and 200 is beyond its right edge; y 20 is
    // inside in both cases.
    const int16_t x = c.over ? 50 : 200;
    EXPECT_EQ(first->mouseMove(x, 20), c.result) << c.tool << " " << c.selected << c.pressed << c.over;
    EXPECT_EQ(entries(), c.message ? "mouseMove A " + std::to_string(x) + " 20" : "")
        << c.tool << " " << c.selected << c.pressed << c.over;
    // The position is stored in each case, also when the move is refused and no message is sent.
    EXPECT_EQ(first->getMouseX(), x);
  }
}

TEST_F(ControlTest, AGrabbedControlFollowsThePointer) {
  setScripts("A", first, {"mouseMove"});
  first->setExtraFlag(true, kKrControlStateGrabbed);
  // The offsets say where inside the control it was grabbed, so the corner goes to the pointer
  // less the offset: 300 - 5 = 295 and 200 - 3 = 197, with the size unchanged.
  KrGrabOffsetX = 5;
  KrGrabOffsetY = 3;
  EXPECT_TRUE(first->mouseMove(300, 200));
  const KrRectangle moved = first->getRectangle();
  EXPECT_EQ(moved.x, 295);
  EXPECT_EQ(moved.y, 197);
  EXPECT_EQ(moved.width, 100);
  EXPECT_EQ(entries(), "mouseMove A 300 200");
  // These are global and the fixture's TearDown does not touch them, so the test sets them back
  // itself.
  KrGrabOffsetX = 0;
  KrGrabOffsetY = 0;
}

TEST_F(ControlTest, WithAMenuOpenTheMoveIsTheObjects) {
  setScripts("A", first, {"mouseMove"});
  KrMouseControl.setObject(first);
  // The point is inside and the control is the mouse control, so without this flag the move would
  // be sent and answered true, as in the table above.
  first->setExtraFlag(true, kKrControlStateMenuOpen);
  EXPECT_FALSE(first->mouseMove(20, 15));
  EXPECT_EQ(entries(), "");
  first->setExtraFlag(false, kKrControlStateMenuOpen);
}

TEST_F(ControlTest, MovingFromOneControlToAnotherLeavesTheFirstBeforeEnteringTheSecond) {
  setScripts("A", first, {"mouseEnter", "mouseLeave", "dragEnter", "dragLeave"});
  setScripts("B", second, {"mouseEnter", "mouseLeave", "dragEnter", "dragLeave"});
  first->enter();
  // The test never leaves the first control; entering the second has to do it, and before its own
  // message, which the order of the log shows.
  second->enter();
  EXPECT_EQ(KrMouseControl.getObject(), second);
  second->leave();
  EXPECT_EQ(KrMouseControl.getObject(), nullptr);
  EXPECT_EQ(entries(), "mouseEnter A; mouseLeave A; mouseEnter B; mouseLeave B");

  // A drag and drop comes over a window of the program.
  KrTestWindowStack *windowed = add<KrTestWindowStack>("W", root);
  // Any value will do as a handle, but the stack, the drag's arrival and its leaving must all use
  // the same one, as the dispatcher matches the window by it.
  KrWindow window = reinterpret_cast<KrWindow>(7);
  windowed->setWindow(window);
  root->addStack(windowed);
  // The dispatcher holds the dragging state. The same enter and leave calls as above now send the
  // drag messages and move the drag target instead of the mouse control.
  KrTheDispatcher = root;
  root->windowDragEnter(window);
  ASSERT_TRUE(root->isDragging());
  s_log.clear();
  // Set to something other than 0, so that the reset on entering can be seen: a new target must
  // not inherit the action chosen for the last one.
  KrDragAction = 2;
  first->enter();
  EXPECT_EQ(KrDragTarget.getObject(), first);
  EXPECT_EQ(KrDragAction, 0u);
  second->enter();
  EXPECT_EQ(KrDragTarget.getObject(), second);
  second->leave();
  EXPECT_EQ(KrDragTarget.getObject(), nullptr);
  EXPECT_EQ(entries(), "dragEnter A; dragLeave A; dragEnter B; dragLeave B");
  // The drag is ended before its stack is removed, so the dispatcher is not left dragging over a
  // window it no longer has.
  root->windowDragLeave(window);
  root->removeStack(windowed);
  KrTheDispatcher = nullptr;
}

TEST_F(ControlTest, AControlDeletedByItsEnterHandlerIsNotTheMouseControl) {
  // The mouseEnter handler deletes the control while enter is still running, so enter has to look
  // after the message whether the control is still there. The mouseWithin handler is there because
  // it would otherwise start the idle timer.
  setScript(first, "on mouseEnter\n  drop\nend mouseEnter\non mouseWithin\n  note \"within\"\nend mouseWithin\n");
  first->enter();
  EXPECT_EQ(KrMouseControl.getObject(), nullptr);
  // No timer may be left for a deleted control, or the queue would later call into it. The pointer
  // first is dangling from here on and must not be used.
  EXPECT_EQ(screen.getPendingMessageCount(), 0u);

  // Deleted by its leave handler, the first control still makes way for
  // the second.
  KrButton *third = add<KrButton>("C", card);
  setScript(second, "on mouseLeave\n  drop\nend mouseLeave\n");
  setScripts("C", third, {"mouseEnter"});
  second->enter();
  // Entering makes the second control leave, and its handler deletes it in the middle of that. The
  // third must still become the mouse control.
  third->enter();
  EXPECT_EQ(KrMouseControl.getObject(), third);
  EXPECT_EQ(entries(), "mouseEnter C");
}

TEST_F(ControlTest, MouseWithinComesEveryIdleIntervalWhileThePointerStays) {
  setScripts("A", first, {"mouseWithin"});
  first->enter();
  // Entering starts the timer, but only because the script handles mouseWithin; the interval is
  // 200 milliseconds.
  EXPECT_EQ(pendingIdles(first), std::vector<int>{200});
  // Gives the control a pointer position inside itself, which the timer checks before it sends the
  // message.
  first->mouseMove(20, 15);
  for (int tick = 0; tick < 3; ++tick) {
    // Stands in for the queue taking out the message it delivers. With the old one gone, the
    // single idle found below must be the one that timer has just set.
    screen.cancelMessages(first, nullptr, nullptr);
    clock.now += 0.2;
    first->timer(KrNameIdle, nullptr);
    EXPECT_EQ(pendingIdles(first), std::vector<int>{200});
  }
  EXPECT_EQ(entries(), "mouseWithin A; mouseWithin A; mouseWithin A");

  // Away from the control the timer stops.
  first->mouseLeave();
  screen.cancelMessages(first, nullptr, nullptr);
  first->timer(KrNameIdle, nullptr);
  EXPECT_TRUE(pendingIdles(first).empty());
  EXPECT_EQ(s_log.size(), 3u);
}

TEST_F(ControlTest, AnIdleHandlerKeepsItsOwnTimerAndAnErrorStopsIt) {
  setScript(first, "on idle\n  note \"idle\"\nend idle\non mouseWithin\n  note \"within\"\nend mouseWithin\n");
  first->enter();
  // Compiling the script scheduled the idle; entering adds none of its own.
  EXPECT_EQ(pendingIdles(first).size(), 1u);
  // The pointer has to be inside the control, or timer would send idle without mouseWithin.
  first->mouseMove(20, 15);
  first->timer(KrNameIdle, nullptr);
  // mouseWithin goes out before the idle, both from the one call.
  EXPECT_EQ(entries(), "within; idle");
  // Still a single message: where the script has its own idle handler, the timer does not add a
  // second one of its own.
  EXPECT_EQ(pendingIdles(first).size(), 1u);

  // An error in mouseWithin is reported once and keeps no timer going.
  setScript(second, "on mouseWithin\n  nosuch\nend mouseWithin\n");
  second->mouseMove(20, 45);
  second->timer(KrNameIdle, nullptr);
  // The failing handler ends the timer; otherwise the same error would come up again at each
  // interval.
  EXPECT_TRUE(pendingIdles(second).empty());
  // The error is queued as a message to be shown later and is not thrown back at the caller of
  // timer.
  ASSERT_EQ(screen.queued.size(), 1u);
  EXPECT_EQ(screen.queued[0].message, "errorDialog");

  // Under another tool, or closed, nothing is sent.
  s_log.clear();
  KrCurrentTool = kKrToolPointer;
  first->timer(KrNameIdle, nullptr);
  EXPECT_EQ(entries(), "");
}

TEST_F(ControlTest, APressHeldInTheControlSendsMouseStillDown) {
  setScripts("A", first, {"mouseStillDown"});
  first->setExtraFlag(true, kKrControlStateMouseDown);
  // The pointer is far outside, yet the press counts as held: while the mouse down flag is set,
  // the timer sends mouseStillDown wherever the pointer is and goes on every 200 milliseconds.
  first->mouseMove(500, 500);
  first->timer(KrNameIdle, nullptr);
  EXPECT_EQ(entries(), "mouseStillDown A");
  EXPECT_EQ(pendingIdles(first), std::vector<int>{200});
}

TEST_F(ControlTest, LeavingWithAButtonDownReleasesTheControl) {
  setScripts("A", first, {"mouseMove", "mouseRelease", "mouseLeave"});
  first->enter();
  first->mouseMove(20, 15);
  // Grabbed where it stands: the move at the stored position keeps it.
  first->setExtraFlag(true, kKrControlStateMouseDown | kKrControlStateGrabbed);
  // The pointer is stored as 20,15, so the offsets 10,5 put the corner at 20 - 10 = 10 and 15 - 5
  // = 10, where it already is.
  KrGrabOffsetX = 10;
  KrGrabOffsetY = 5;
  first->mouseLeave();
  KrGrabOffsetX = 0;
  KrGrabOffsetY = 0;
  EXPECT_FALSE(first->getExtraFlag(kKrControlStateMouseDown | kKrControlStateGrabbed));
  // The stored position becomes 9,9, one pixel outside the corner at 10,10, so the control no
  // longer counts the pointer as inside.
  EXPECT_EQ(first->getMouseX(), 9);
  EXPECT_EQ(first->getMouseY(), 9);

  // Without a press the control is left.
  first->mouseLeave();
  EXPECT_EQ(KrMouseControl.getObject(), nullptr);
  // The second move comes from the leave itself, a last one at the stored position before
  // mouseRelease. With a press that call stops there; mouseLeave and the clearing of the mouse
  // control wait for the next one.
  EXPECT_EQ(entries(), "mouseMove A 20 15; mouseMove A 20 15; mouseRelease A; mouseLeave A");
}

TEST_F(ControlTest, DoubleClicksFollowTheButtonAndTheTool) {
  struct Case {
    uint32_t tool;
    uint16_t button;
    bool down;
    bool up;
    const char *log;
  };
  // The tool matters for button 1 alone: help and the eraser refuse it, while buttons 2 and 3 are
  // answered under the eraser too. Button 4 is taken without a message.
  const Case kCases[] = {
      {kKrToolBrowse, 1, true, true, "mouseDoubleDown A 1; mouseDoubleUp A 1"},
      {kKrToolPointer, 1, true, true, "mouseDoubleDown A 1; mouseDoubleUp A 1"},
      {kKrToolGraphic, 1, true, true, "mouseDoubleDown A 1; mouseDoubleUp A 1"},
      {kKrToolHelp, 1, false, false, ""},
      {7 /* eraser */, 1, false, false, ""},
      {kKrToolBrowse, 2, true, true, "mouseDoubleDown A 2; mouseDoubleUp A 2"},
      {kKrToolPointer, 2, true, true, "mouseDoubleDown A 2; mouseDoubleUp A 2"},
      {7 /* eraser */, 2, true, true, "mouseDoubleDown A 2; mouseDoubleUp A 2"},
      {7 /* eraser */, 3, true, true, "mouseDoubleDown A 3; mouseDoubleUp A 3"},
      {kKrToolBrowse, 4, true, true, ""},
  };
  setScripts("A", first, {"mouseDoubleDown", "mouseDoubleUp"});
  for (const Case &c : kCases) {
    s_log.clear();
    KrCurrentTool = uint16_t(c.tool);
    EXPECT_EQ(first->mouseDoubleDown(c.button), c.down) << c.tool << " " << c.button;
    EXPECT_EQ(first->mouseDoubleUp(c.button), c.up) << c.tool << " " << c.button;
    EXPECT_EQ(entries(), c.log) << c.tool << " " << c.button;
  }

  // Under the pointer the double release ends the press first.
  KrCurrentTool = kKrToolPointer;
  first->setExtraFlag(true, kKrControlStatePointerBits);
  first->mouseDoubleUp(1);
  // No press bit may outlast the double release, or the next move would still count as part of a
  // drag.
  EXPECT_FALSE(first->getExtraFlag(kKrControlStatePointerBits));
}

TEST_F(ControlTest, CloningAClassWithoutACopyIsReportedOnStandardError) {
  KrControl *bare = add<BareControl>(nullptr, card);
  bare->setId(1007);
  // The report goes to standard error and not to the script, so the stream is caught around the
  // call. The id 1007 is set above to give the text a fixed number.
  testing::internal::CaptureStderr();
  EXPECT_EQ(bare->clone(true, 0, false), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Control: ERROR tried to clone control id 1007\n");
}

TEST_F(ControlTest, FindingByTypeNumberNameAndId) {
  first->setId(1010);
  first->setAltId(7);
  // The number counts down over the controls passed. With 1 the first match uses it up and is not
  // the answer; the count is now 0, so the next match is the one wanted.
  uint16_t count = 1;
  EXPECT_EQ(first->findByNumber(kKrObjectTypeButton, count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(first->findByNumber(kKrObjectTypeControl, count), first);
  count = 0;
  EXPECT_EQ(first->findByNumber(kKrObjectTypeField, count), nullptr);
  // A control of another type leaves the number alone, so it does not shift the numbering of the
  // type being looked for.
  EXPECT_EQ(count, 0);
  KrAutoValue<__KrString> a(KrTestString("a")), b(KrTestString("b"));
  // The name is set as "A" and found by "a", so the case does not matter.
  EXPECT_EQ(first->findByName(kKrObjectTypeButton, a.get()), first);
  EXPECT_EQ(first->findByName(kKrObjectTypeButton, b.get()), nullptr);
  EXPECT_EQ(first->findByName(kKrObjectTypeField, a.get()), nullptr);
  EXPECT_EQ(first->findById(kKrObjectTypeControl, 1010, false), first);
  // The alternative id is looked at only when the last argument is true; without it 7 finds
  // nothing.
  EXPECT_EQ(first->findById(kKrObjectTypeControl, 7, false), nullptr);
  EXPECT_EQ(first->findById(kKrObjectTypeControl, 7, true), first);
  count = 0;
  EXPECT_FALSE(first->countControls(kKrObjectTypeField, first == second ? first : second, count));
  EXPECT_EQ(count, 0);
  // True means the wanted control has been reached, and it is itself counted, so its number is 1.
  // Above, another type and another control gave false and counted nothing.
  EXPECT_TRUE(first->countControls(kKrObjectTypeControl, first, count));
  EXPECT_EQ(count, 1);
}

TEST_F(ControlTest, TheThemeStateSaysDisabledOrPressedInside) {
  KrThemeWidgetRecord info;
  first->getThemeInfo(info);
  EXPECT_EQ(info.state, 0u);
  EXPECT_EQ(info.object, first);
  first->setExtraFlag(true, kKrControlStateMouseDown);
  first->setMousePosition(20, 15);
  first->getThemeInfo(info);
  EXPECT_EQ(info.state, kKrThemeStatePressed);
  // The press is still held, but the pointer is at x 200, past the right edge at 110, so the
  // control is no longer drawn as pressed.
  first->setMousePosition(200, 15);
  first->getThemeInfo(info);
  EXPECT_EQ(info.state, 0u);
  first->setMousePosition(20, 15);
  // Back inside with the press held, but a selected control is being edited and is not shown as
  // pressed.
  first->setExtraFlag(true, kKrControlStateSelected);
  first->getThemeInfo(info);
  EXPECT_EQ(info.state, 0u);
  first->setFlag(true, kKrObjectFlagDisabled);
  first->getThemeInfo(info);
  // Disabled is the state even though the press flag is still set.
  EXPECT_EQ(info.state, kKrThemeStateDisabled);
}

TEST_F(ControlTest, TheVisibleRectangleHoldsTheFocusBorder) {
  const KrRectangle plain = first->getVisibleRect();
  EXPECT_EQ(plain.x, 10);
  EXPECT_EQ(plain.width, 100);
  first->setFlag(true, kKrObjectFlagTraversalOn);
  first->focusIn();
  const KrRectangle focused = first->getVisibleRect();
  // The border adds 2 pixels on each side: 10 - 2 = 8, 100 + 4 = 104 and 20 + 4 = 24. Anyone who
  // clips or redraws by the plain rectangle would cut the border off.
  EXPECT_EQ(focused.x, 8);
  EXPECT_EQ(focused.y, 8);
  EXPECT_EQ(focused.width, 104);
  EXPECT_EQ(focused.height, 24);
}

TEST_F(ControlTest, ReparentingPointsEveryDescendantAtItsContainerAgain) {
  Container *outer = add<Container>(nullptr, card);
  Container *inner = add<Container>(nullptr, nullptr);
  KrButton *child = add<KrButton>(nullptr, nullptr);
  outer->children = {inner};
  inner->children = {child};
  // As a deletion leaves them: the container without its proxy, the
  // parents pointing nowhere.
  outer->removeReferences();
  // Called on the outer container alone. The child of the inner one is reached through
  // visitChildren, so a container that does not visit its children would leave them without a
  // parent.
  outer->reparentChildren();
  // The parents are reached through the proxy, so the container needs a new one before its
  // children can point at it.
  ASSERT_NE(outer->getProxy(), nullptr);
  EXPECT_EQ(inner->getParent(), outer);
  EXPECT_EQ(child->getParent(), inner);
}

TEST_F(ControlTest, TheOwnScrollbarsTakeThePressesOverThem) {
  ScrollingGroup *owner = add<ScrollingGroup>(nullptr, card);
  // The group covers y 100 to 200. The horizontal scrollbar takes the lowest 20 pixels up to x
  // 180, the vertical one the last 20 columns down to y 180, so 50,190 and 190,120 each hit
  // exactly one.
  owner->setRectangle({0, 100, 200, 100});
  owner->setFlag(true, kKrControlFlagHScrollbar | kKrControlFlagVScrollbar);
  stack->setCard(card);
  // Passed in by the test and not made by the group, so the routing is checked apart from how a
  // group builds its scrollbars.
  CountingScrollbar horizontal, vertical;
  horizontal.setRectangle({0, 180, 180, 20});
  vertical.setRectangle({180, 100, 20, 80});
  setScripts("card", card, {"mouseMove"});

  // Over the horizontal one: the card hears the group's move, the press
  // tracks the scrollbar until the release.
  EXPECT_TRUE(owner->scrollbarMouseMove(50, 190, &horizontal, &vertical));
  EXPECT_EQ(entries(), "mouseMove card 50 190");
  EXPECT_TRUE(owner->scrollbarMouseDown(1, &horizontal, &vertical));
  EXPECT_TRUE(owner->getExtraFlag(kKrControlStateHScrollbarTracked));
  // The point 60,150 is above the horizontal scrollbar, which starts at y 180. It still gets the
  // move, because the tracked flag set by the press counts and not the place.
  EXPECT_TRUE(owner->scrollbarMouseMove(60, 150, &horizontal, &vertical));
  EXPECT_TRUE(owner->scrollbarMouseUp(1, &horizontal, &vertical));
  EXPECT_FALSE(owner->getExtraFlag(kKrControlStateHScrollbarTracked));
  // The first release ended the tracking, so a second one finds nothing to release and is left to
  // the group.
  EXPECT_FALSE(owner->scrollbarMouseUp(1, &horizontal, &vertical));
  EXPECT_EQ(horizontal.events, (std::vector<std::string>{"move 50,190", "down 1", "move 60,150", "up 1"}));
  // Three reads for four events handed on, so not each of them makes the group read its
  // scrollbars.
  EXPECT_EQ(owner->reads, 3);

  // The vertical one's double click; off its scrollbars, or with the flag
  // off, the scrollbars are left.
  owner->scrollbarMouseMove(190, 120, &horizontal, &vertical);
  EXPECT_TRUE(owner->scrollbarDoubleDown(1, &horizontal, &vertical));
  EXPECT_TRUE(owner->scrollbarDoubleUp(1, &horizontal, &vertical));
  EXPECT_EQ(vertical.events, (std::vector<std::string>{"move 190,120", "double down 1", "double up 1"}));
  // The pointer stays at 190,120; with the flag off the same place is no scrollbar, and the press
  // there is refused too.
  owner->setFlag(false, kKrControlFlagVScrollbar);
  EXPECT_FALSE(owner->scrollbarMouseMove(190, 120, &horizontal, &vertical));
  EXPECT_FALSE(owner->scrollbarMouseDown(1, &horizontal, &vertical));
  // Both scrollbars are told that the pointer has gone, also the horizontal one, which it was not
  // over.
  EXPECT_EQ(horizontal.events.back(), "leave");
  EXPECT_EQ(vertical.events.back(), "leave");
}

TEST_F(ControlTest, AControlOtherThanAGroupRoutesToItsScrollbarsUnderBrowseOnly) {
  setScripts("A", first, {"mouseMove"});
  first->setFlag(true, kKrControlFlagHScrollbar);
  CountingScrollbar horizontal;
  // The scrollbar covers the lower 10 rows of the button, y 20 to 30, so 20,25 is over both.
  horizontal.setRectangle({10, 20, 100, 10});
  EXPECT_TRUE(first->scrollbarMouseMove(20, 25, &horizontal, nullptr));
  EXPECT_EQ(entries(), "mouseMove A 20 25");
  KrCurrentTool = kKrToolPointer;
  EXPECT_FALSE(first->scrollbarMouseMove(20, 25, &horizontal, nullptr));
  // The leave comes from the call under the pointer tool. The one under browse was answered true,
  // and the button sent its mouseMove, without a move event for the scrollbar.
  EXPECT_EQ(horizontal.events, std::vector<std::string>{"leave"});
}

}  // namespace
