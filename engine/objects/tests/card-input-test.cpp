// Card input routing: tab and shift-tab through the controls that take the
// focus, keys to the focused control, the pointer to the control under it,
// presses on controls and on the background under every tool, the marquee
// of the pointer tool, the "mouseStillDown" timer and the stack's moving of
// the keyboard focus.
#include "engine/objects/selected-objects.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/objects/tests/window-stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/tooltip.h"

namespace {

// Notes what the card tells the screen: focus changes for text input, the
// colour picked and the window given the keyboard focus.
class InputScreen : public KrTestWindowScreen {
 public:
  void activateTextInput(KrObject *stack, uint32_t control_id) override { note("activate", control_id); }
  void deactivateTextInput(KrObject *stack, uint32_t control_id) override { note("deactivate", control_id); }
  // The window's content stands at (100, 200) on the screen, whose pixels
  // are coloured by their place.
  bool getWindowGeometry(KrWindow window, KrRectangle &r_rectangle) override {
    // The origin is added to a card point to get the screen pixel: the dropper's press at (30, 40)
    // reads pixel (130, 240), which is what its test expects.
    r_rectangle = {100, 200, 200, 100};
    return true;
  }
  bool readScreenPixel(int16_t x, int16_t y, KrColor &r_color) override {
    calls.push_back("pixel " + std::to_string(x) + "," + std::to_string(y));
    // Red and green repeat the coordinates and blue is constant, so the picked colour by itself
    // proves which pixel was read.
    r_color = {uint16_t(x), uint16_t(y), 0x1234};
    return true;
  }
  void setInputFocus(KrWindow window) override { calls.push_back("input focus"); }
  std::string text() const {
    std::string joined;
    for (const std::string &call : calls) joined += (joined.empty() ? "" : " ") + call;
    return joined;
  }
  std::vector<std::string> calls;

 private:
  void note(const char *what, uint32_t id) { calls.push_back(std::string(what) + " " + std::to_string(id)); }
};

// Each override records its call and does nothing else, so a test can check that a key closes the
// tip and that a pointer move is passed to it.
class NotingTooltip : public KrTooltip {
 public:
  void mouseMoved(int16_t x, int16_t y, KrObject *card) override { calls.push_back("tip moved"); }
  void forgetCard(KrObject *card) override { calls.push_back("tip forgets"); }
  void close() override { calls.push_back("tip closed"); }
  void clearTip() override { calls.push_back("tip cleared"); }
  void finalize() override { calls.push_back("tip finalized"); }
  std::vector<std::string> calls;
};

// A filled graphic, which takes no press itself, noting each release and whether
// messages were locked for it; its press can end the press at once, as a
// handler that waited for the release would.
class ReleasingGraphic : public KrProbe<KrGraphic> {
 public:
  using KrProbe<KrGraphic>::KrProbe;
  bool mouseDown(uint16_t button) override {
    // Clearing the state here makes the button look released by the time the card has finished
    // sending the press. The false below leaves the press to the card's own mouseDown handler.
    if (release_in_press) KrButtonState = 0;
    return false;
  }
  bool mouseUp(uint16_t button, bool released) override {
    // The lock has to be noted during the call, because the count is back at 0 by the time the
    // press returns to the test.
    s_log.push_back("graphic up " + std::to_string(button) + (KrLockMessages != 0 ? " locked" : ""));
    return true;
  }
  bool release_in_press = false;
};

class CardInputTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    // Both globals point at members of this fixture, so TearDown has to replace them before the
    // fixture goes.
    KrTheScreen = &input_screen;
    KrTheTooltip = &tooltip;
    home = makeStack("Home");
    home->setRectangle({0, 0, 200, 100});
    page = makeCard(home);
    page->setRectangle({0, 0, 200, 100});
    // None of these handlers passes its message on, so a mouseDown ends at the card and starts no
    // marquee. Tests that need another course replace the script. The mouseMove handler notes x
    // alone.
    setScript(page, "on mouseDown b\n  note \"card down\" && b\nend mouseDown\n"
                    "on mouseUp b\n  note \"card up\" && b\nend mouseUp\n"
                    "on mouseMove x, y\n  note \"card move\" && x\nend mouseMove\n"
                    "on focusIn\n  note \"card focusIn\"\nend focusIn\n"
                    "on colorChanged\n  note \"colour\"\nend colorChanged\n"
                    "on objectSelectionStarted\n  note \"selecting\"\nend objectSelectionStarted\n"
                    "on objectSelectionEnded\n  note \"selected\"\nend objectSelectionEnded\n");
  }
  void TearDown() override {
    // The stack closes first, while the input screen and the tooltip are still installed to take
    // whatever closing tells them. The base class's TearDown comes last, once the globals are back
    // at their neutral values.
    home->close();
    root->setFlag(false, kKrDispatchFlagEditingAllowed);
    KrTheSelection.clear(false);
    // A press can leave an "idle" message waiting for the card. The queue belongs to the input
    // screen, so it is emptied for each object before that screen is replaced.
    for (KrObject *object : objects) input_screen.cancelMessages(object, nullptr, nullptr);
    KrCurrentTool = kKrToolBrowse;
    KrModifierState = 0;
    KrButtonState = 0;
    KrMouseX = 0;
    KrMouseY = 0;
    KrSelectionMode = 1;
    KrTheTooltip = KrTooltipNone();
    KrTheScreen = &screen;
    KrTheDispatcher = nullptr;
    KrCardTest::TearDown();
  }

  // Only a top-level editable stack has a tool other than browse: the
  // stack opens so, showing the card.
  void openEditable() {
    root->setFlag(true, kKrDispatchFlagEditingAllowed);
    // The dispatcher is set just for the opening and cleared again, so the tests then run without
    // one unless they set it themselves.
    KrTheDispatcher = root;
    ASSERT_EQ(home->openWindow(home->getRectangle(), kKrStackModeTopLevel, nullptr, 0, 0), kKrExecStatusNormal);
    KrTheDispatcher = nullptr;
    ASSERT_EQ(home->getCurrentCard(), page);
    ASSERT_TRUE(page->isOpen());
    // Whatever opening made the scripts and controls note is dropped, so that a test's log starts
    // with its own actions.
    s_log.clear();
  }
  // The button goes into two lists: makeButton gives it an id and adds it to the stack, then the
  // card gets a reference to it. The order of the calls to place is the tab order, and traversal
  // decides whether tab stops at the button.
  KrTestButton *place(const char *button_name, KrRectangle rectangle, bool traversal = true) {
    KrTestButton *button = makeButton(home, button_name, rectangle);
    button->setFlag(traversal, kKrObjectFlagTraversalOn);
    page->appendControl(button);
    return button;
  }
  template <typename T>
  T *placeControl(const char *control_name, KrRectangle rectangle) {
    T *control = makeControl<T>(home, control_name);
    control->setRectangle(rectangle);
    page->appendControl(control);
    return control;
  }
  // The pointer pressed at the point of the card, the button still held.
  bool pressAt(int16_t x, int16_t y, uint16_t button = 1) {
    KrMouseX = x;
    KrMouseY = y;
    // The move comes first because it settles which control is under the pointer, and mouseDown
    // then goes by that. Its own messages are cleared from the log, so what is left comes from the
    // press.
    page->mouseMove(x, y);
    s_log.clear();
    // One bit for each button: button 1 gives 1, button 2 gives 2 and button 3 gives 4. The bit
    // stays set after the press, and page->mouseUp in the tests does not clear it; a test that
    // depends on the release clears it itself.
    KrButtonState = uint16_t(1u << (button - 1));
    return page->mouseDown(button);
  }
  static std::string id(KrObject *object) { return std::to_string(object->getId()); }
  std::string pendingTo(KrObject *target) {
    std::string text;
    for (uint32_t index = 0; index < input_screen.getPendingMessageCount(); ++index) {
      const KrPendingMessage &pending = input_screen.getPendingMessage(index);
      // A pending message holds a handle to its target and not a pointer, so it is looked up
      // before it is compared. The names come out in queue order, with a space between them.
      if (KrTheObjectServices->getObject(pending.target) == target)
        text += (text.empty() ? "" : " ") + KrTestText(KrNameGetString(pending.message));
    }
    return text;
  }

  InputScreen input_screen;
  NotingTooltip tooltip;
  KrTestStack *home;
  KrCard *page;
};

// Focus.

TEST_F(CardInputTest, TabOnACardWhoseControlsAllRefuseFocusSendsFocusInAndShiftTabNothing) {
  place("A", {0, 0, 10, 10}, false);
  place("B", {20, 0, 10, 10}, false);
  page->open();
  // With no control to stop at, tab still counts as handled because the card itself gets focusIn.
  // Shift-tab in the same position returns false and sends nothing.
  EXPECT_TRUE(page->focusNext(false));
  EXPECT_EQ(log(), "card focusIn");
  s_log.clear();
  EXPECT_FALSE(page->focusPrevious(false));
  EXPECT_EQ(log(), "");
  EXPECT_EQ(page->getFocusedControl(), nullptr);
  EXPECT_EQ(input_screen.text(), "");
}

TEST_F(CardInputTest, TabAndShiftTabWalkTheControlsThatTakeFocusAndWrapAround) {
  KrTestButton *a = place("A", {0, 0, 10, 10});
  place("Skipped", {20, 0, 10, 10}, false);
  KrTestButton *b = place("B", {40, 0, 10, 10});
  page->open();
  EXPECT_TRUE(page->focusNext(false));
  EXPECT_EQ(page->getFocusedControl(), a);
  EXPECT_TRUE(page->focusNext(false));
  EXPECT_EQ(page->getFocusedControl(), b);
  // B is the last stop, so this tab wraps to A, and the shift-tab after it wraps the other way,
  // from A to B. The log confirms that "Skipped" was passed over both times.
  EXPECT_TRUE(page->focusNext(false));
  EXPECT_EQ(page->getFocusedControl(), a);
  EXPECT_TRUE(page->focusPrevious(false));
  EXPECT_EQ(page->getFocusedControl(), b);
  EXPECT_EQ(log(), "focusIn A focusOut A focusIn B focusOut B focusIn A focusOut A focusIn B");
  EXPECT_EQ(input_screen.text(), "activate " + id(a) + " deactivate " + id(a) + " activate " + id(b) +
                                     " deactivate " + id(b) + " activate " + id(a) + " deactivate " + id(a) +
                                     " activate " + id(b));
  // Losing and getting back the focus returns it to the same control.
  s_log.clear();
  // The card's loss of focus reaches B as focusOut, but the card remembers B. Otherwise focusIn
  // would start again at A, the first control in tab order.
  page->focusOut();
  page->focusIn();
  EXPECT_EQ(log(), "focusOut B focusIn B");
  // A closed card moves no focus.
  page->close();
  EXPECT_FALSE(page->focusNext(false));
}

TEST_F(CardInputTest, TheInitialDefaultButtonShowsAsDefaultWhileNoOtherButtonIs) {
  KrTestButton *ok = place("OK", {0, 0, 10, 10});
  KrTestButton *other = place("Other", {20, 0, 10, 10});
  page->setDefaultButton(ok);
  page->open();
  page->setKeyFocus(other);
  EXPECT_FALSE(ok->showsDefault()) << "the card's default button is still in force";
  page->focusNext(false);
  EXPECT_TRUE(ok->showsDefault()) << "moving the focus clears the default button";
}

TEST_F(CardInputTest, KeysReachTheFocusedControlOnlyUnderTheBrowseTool) {
  struct Case {
    uint32_t tool;
    const char *log;
  };
  const Case kCases[] = {{kKrToolBrowse, "key B"}, {kKrToolPointer, ""}, {kKrToolButton, ""}};
  KrTestButton *b = place("B", {0, 0, 10, 10});
  openEditable();
  // The focus is set once, ahead of the loop, so B holds it under each tool. The empty logs for
  // the pointer and button tools therefore come from the tool and not from a lack of focus.
  page->setKeyFocus(b);
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.tool);
    KrCurrentTool = uint16_t(c.tool);
    s_log.clear();
    tooltip.calls.clear();
    page->keyDown(nullptr, 'k');
    EXPECT_EQ(log(), c.log);
    // The tip is closed by a key under each of the three tools, even where the key goes no
    // further.
    EXPECT_EQ(tooltip.calls, std::vector<std::string>{"tip closed"});
  }
}

TEST_F(CardInputTest, TheStacksSetKeyFocusMovesTheFocusToTheControl) {
  KrTestButton *a = place("A", {0, 0, 10, 10});
  KrTestButton *b = place("B", {20, 0, 10, 10});
  // The stack is not open yet, so the request is dropped and not kept for later: after opening,
  // the test gives the focus to A explicitly.
  home->setKeyFocus(b);
  EXPECT_EQ(page->getFocusedControl(), nullptr) << "a closed stack moves no focus";
  ASSERT_EQ(home->openWindow(home->getRectangle(), kKrStackModeOwn, nullptr, 0, 0), kKrExecStatusNormal);
  ASSERT_EQ(home->getCurrentCard(), page);
  page->setKeyFocus(a);
  s_log.clear();
  input_screen.calls.clear();
  home->setKeyFocus(b);
  EXPECT_EQ(page->getFocusedControl(), b);
  EXPECT_EQ(log(), "focusOut A focusIn B");
  EXPECT_EQ(input_screen.text(), "deactivate " + id(a) + " activate " + id(b));
  home->close();
}

TEST_F(CardInputTest, AFieldOfAnotherStackHoldingTheTextFocusDropsItsHighlightAndKeepsTheTextFocus) {
  place("A", {0, 0, 10, 10});
  KrTestButton *b = place("B", {20, 0, 10, 10});
  KrTestStack *other = makeStack("Other");
  KrField *field = makeControl<KrField>(other, "Notes");
  // The field is made to look focused by hand, with its flag and KrActiveField both set, since its
  // stack is not opened. The flag is what the call below drops, while KrActiveField stays.
  field->setExtraFlag(true, kKrControlStateFocused);
  KrActiveField.set(field);
  ASSERT_EQ(home->openWindow(home->getRectangle(), kKrStackModeOwn, nullptr, 0, 0), kKrExecStatusNormal);
  // The card gives up the focus first, so that the log shows where it lands when it comes back: at
  // A, first in tab order, although B was asked for.
  page->focusOut();
  s_log.clear();
  home->setKeyFocus(b);
  EXPECT_FALSE(field->getExtraFlag(kKrControlStateFocused));
  // The card takes the focus back as it would by itself, not to B.
  EXPECT_EQ(log(), "focusIn A");
  EXPECT_EQ(KrActiveField.get(), field);
  KrActiveField.clear();
  home->close();
}

TEST_F(CardInputTest, OnlyAnOpenStackThatIsNotIconicAnswersItsWindow) {
  auto *owner = add<KrTestWindowStack>("Owner", root);
  // The stack serves as its own window, which is why the expected windows below are compared with
  // owner itself.
  owner->setWindow(owner);
  KrTestStack *sheet = makeStack("Sheet");
  sheet->setOwner(owner);
  EXPECT_EQ(owner->getWindowIfOpen(), owner);
  EXPECT_EQ(KrStackGetOwnerWindow(sheet), owner);
  owner->setIconic(true);
  EXPECT_EQ(owner->getWindowIfOpen(), nullptr);
  EXPECT_EQ(KrStackGetOwnerWindow(sheet), nullptr);
  owner->setIconic(false);
  owner->close();
  EXPECT_EQ(owner->getWindowIfOpen(), nullptr);
  EXPECT_TRUE(owner->hasWindow()) << "the hidden window stays";
  EXPECT_EQ(KrStackGetOwnerWindow(home), nullptr) << "no owner";
}

// The pointer.

TEST_F(CardInputTest, MovingOverAnEmptyCardSendsMouseMoveEveryTime) {
  page->open();
  // False means that no control is under the pointer. The second move is to the same point and
  // still sends a message and reaches the tooltip, so equal positions are not filtered out.
  EXPECT_FALSE(page->mouseMove(5, 5));
  EXPECT_FALSE(page->mouseMove(5, 5));
  EXPECT_EQ(log(), "card move 5 card move 5");
  EXPECT_EQ(tooltip.calls, (std::vector<std::string>{"tip moved", "tip moved"}));
}

TEST_F(CardInputTest, AWidgetBecomesTheMouseControlWithoutMouseEnterUnlessADragIsOn) {
  auto *windowed = add<KrTestWindowStack>("Windowed", root);
  windowed->setWindow(windowed);
  root->addStack(windowed);
  KrTheDispatcher = root;
  struct Case {
    bool dragging;
    const char *log;
  };
  const Case kCases[] = {{false, ""}, {true, "drag enter"}};
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.dragging);
    KrWidget *widget = placeControl<KrWidget>("W", {0, 0, 50, 50});
    setScript(widget, "on mouseEnter\n  note \"enter\"\nend mouseEnter\n"
                      "on dragEnter\n  note \"drag enter\"\nend dragEnter\n");
    page->open();
    // The drag starts after the card opens and before the pointer moves. The move then sends
    // dragEnter in place of mouseEnter, and without a drag the widget gets neither message.
    if (c.dragging) root->windowDragEnter(windowed);
    ASSERT_EQ(root->isDragging(), c.dragging);
    s_log.clear();
    EXPECT_TRUE(page->mouseMove(10, 10));
    EXPECT_EQ(page->getMouseControl(), widget);
    EXPECT_EQ(log(), c.log);
    if (c.dragging) root->windowDragLeave(windowed);
    page->close();
    // Each round places a new widget on the same rectangle. Taking the old one off the card leaves
    // the next as the one control under the pointer.
    page->removeControl(widget, true);
  }
  root->removeStack(windowed);
  KrDragTarget.clear();
}

TEST_F(CardInputTest, APressNotTakenByTheControlIsTheCardsAsButtonOne) {
  // A widget without a module takes no press (a graphic sends its own).
  placeControl<KrWidget>("G", {0, 0, 50, 50});
  page->open();
  for (uint16_t button : {1, 2, 3}) {
    SCOPED_TRACE(button);
    // Over the widget, each button reaches the card's handler as 1 and the press counts as taken.
    // On the bare background at (100, 80), button 2 keeps its number and the press returns false,
    // while button 1 returns true.
    EXPECT_TRUE(pressAt(10, 10, button));
    EXPECT_EQ(log(), "card down 1");
    page->mouseUp(button, false);
  }
  EXPECT_FALSE(pressAt(100, 80, 2));
  EXPECT_EQ(log(), "card down 2");
  page->mouseUp(2, false);
  EXPECT_TRUE(pressAt(100, 80, 1));
  EXPECT_EQ(log(), "card down 1");
  s_log.clear();
  EXPECT_TRUE(page->mouseUp(1, false));
  EXPECT_EQ(log(), "card up 1");
}

TEST_F(CardInputTest, APressReleasedWhileItsHandlersRanIsReleasedAtOnceWithMessagesLocked) {
  auto *graphic = new ReleasingGraphic(&alive);
  graphic->setId(home->newObjectId());
  graphic->setRectangle({0, 0, 50, 50});
  graphic->setFlag(true, kKrObjectFlagOpaque);
  home->appendControl(graphic);
  page->appendControl(graphic);
  page->open();
  EXPECT_TRUE(pressAt(10, 10));
  EXPECT_EQ(log(), "card down 1") << "still held: no release yet";
  // The first press has to end before the second begins. The "graphic up" this may note does no
  // harm, as pressAt clears the log before pressing again.
  page->mouseUp(1, false);
  graphic->release_in_press = true;
  EXPECT_TRUE(pressAt(10, 10));
  // The order matters: the card's handler gets the press first, and the release follows within the
  // same mouseDown call, with messages locked. The lock count must then be back at 0, or later
  // messages would stay blocked.
  EXPECT_EQ(log(), "card down 1 graphic up 1 locked");
  EXPECT_EQ(KrLockMessages, 0);
}

// The tools on the background.

TEST_F(CardInputTest, CreationToolsDrawOutANewControlOfTheirKind) {
  struct Case {
    uint32_t tool;
    uint32_t type;
  };
  const Case kCases[] = {{kKrToolButton, kKrObjectTypeButton},       {kKrToolField, kKrObjectTypeField},
                         {kKrToolGraphic, kKrObjectTypeGraphic},     {kKrToolImage, kKrObjectTypeImage},
                         {kKrToolScrollbar, kKrObjectTypeScrollbar}, {kKrToolPlayer, kKrObjectTypePlayer}};
  openEditable();
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.tool);
    KrCurrentTool = uint16_t(c.tool);
    // The point is off the grid on purpose: 21 goes down to 20 and 31 goes up to 32, the nearer
    // multiples of 4, so both directions of rounding are covered.
    EXPECT_TRUE(pressAt(21, 31));
    KrControl *made = page->getMouseControl();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getType(), c.type);
    EXPECT_EQ(page->getControlAtLayer(1), made);
    EXPECT_NE(made->getId(), 0u);
    EXPECT_EQ(made->getParent(), page);
    EXPECT_TRUE(made->getExtraFlag(kKrControlStateCreating));
    // Snapped to the grid, one size unit square.
    EXPECT_EQ(made->getRectangle().x, 20);
    EXPECT_EQ(made->getRectangle().y, 32);
    EXPECT_EQ(made->getRectangle().width, 8);
    page->mouseUp(1, false);
    // The tool made this control, so it is not among the fixture's objects and the test deletes
    // it. It leaves the card and then the stack before that, so neither list keeps a dangling
    // pointer, and the next round finds layer 1 free.
    page->removeControl(made, true);
    home->removeControl(made);
    delete made;
  }
}

TEST_F(CardInputTest, APaintToolMakesTheCardAnImageUnlessItHoldsOne) {
  KrCurrentTool = 2;  // brush
  openEditable();
  EXPECT_TRUE(pressAt(30, 40));
  KrControl *image = page->getMouseControl();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getType(), kKrObjectTypeImage);
  // The new image covers the whole card, 200 by 100, wherever the press was.
  EXPECT_EQ(image->getRectangle().width, 200);
  EXPECT_EQ(image->getRectangle().height, 100);
  page->mouseUp(1, false);
  // The image is under the pointer no longer once it is away from it; a
  // second press on the background finds the card's image and is not taken.
  page->removeControl(image, false);
  page->appendControl(image);
  // At (150, 80) and 10 by 10, the image no longer lies under (30, 40), yet the card still holds
  // it. Layer 2 staying empty shows that no second image was made.
  image->setRectangle({150, 80, 10, 10});
  EXPECT_FALSE(pressAt(30, 40));
  EXPECT_EQ(page->getControlAtLayer(2), nullptr);
  page->mouseUp(1, false);
  page->removeControl(image, true);
  home->removeControl(image);
  delete image;
}

TEST_F(CardInputTest, ToolsWithoutABackgroundActionTakeNoPress) {
  openEditable();
  for (uint16_t tool : {0, 7, 12, 23, 24}) {
    SCOPED_TRACE(tool);
    KrCurrentTool = tool;
    // Besides returning false, such a press sends the card no mouseDown, although its script has a
    // handler for it, and leaves the card without controls.
    EXPECT_FALSE(pressAt(30, 40));
    EXPECT_EQ(log(), "");
    EXPECT_EQ(page->getControlRefs(), nullptr);
    page->mouseUp(1, false);
  }
}

// The picked colour becomes the brush colour, or the pen colour with Shift,
// dropping that paint's pattern name; the other paint keeps its colour.
TEST_F(CardInputTest, TheDropperPicksTheColourUnderTheMouseAsTheBrushOrWithShiftThePen) {
  const KrColor kBrush = KrBrushColor;
  const KrColor kPen = KrPenColor;
  KrAutoValue<__KrString> red(KrTestString("red"));
  KrAutoValue<__KrString> blue(KrTestString("blue"));
  for (const bool shift : {false, true}) {
    SCOPED_TRACE(shift ? "shift" : "plain");
    // The paints start with different colours and names, so the checks can tell which one changed:
    // with Shift the brush keeps red 1, without it the pen keeps red 2.
    KrBrushColor = {1, 1, 1};
    KrPenColor = {2, 2, 2};
    KrValueAssign(KrBrushColorName, red.get());
    KrValueAssign(KrPenColorName, blue.get());
    KrCurrentTool = 6;
    KrModifierState = shift ? kKrModifierShift : 0;
    openEditable();
    input_screen.calls.clear();
    EXPECT_TRUE(pressAt(30, 40));
    EXPECT_EQ(input_screen.text(), "pixel 130,240");
    EXPECT_EQ(log(), "colour");
    const KrColor picked = shift ? KrPenColor : KrBrushColor;
    const KrColor kept = shift ? KrBrushColor : KrPenColor;
    EXPECT_EQ(picked.red, 130);
    EXPECT_EQ(picked.green, 240);
    EXPECT_EQ(picked.blue, 0x1234);
    EXPECT_EQ(kept.red, shift ? 1 : 2);
    EXPECT_TRUE(KrStringIsEmpty(shift ? KrPenColorName : KrBrushColorName));
    EXPECT_FALSE(KrStringIsEmpty(shift ? KrBrushColorName : KrPenColorName));
    // openEditable opens the stack again in the next round, so it is closed here.
    home->close();
  }
  KrBrushColor = kBrush;
  KrPenColor = kPen;
  KrValueAssign(KrBrushColorName, kKrEmptyString);
  KrValueAssign(KrPenColorName, kKrEmptyString);
}

TEST_F(CardInputTest, TheMarqueeSelectsWhatItTakesInAndShiftAddsToTheSelection) {
  struct Case {
    const char *name;
    uint16_t modifiers;
    uint16_t selection_mode;
    int16_t to_x;
    bool first_selected;
    bool second_selected;
  };
  // The marquee runs from (30, 30) to (to_x, 55), and Second spans 40 to 49 both ways. Ending at
  // 45 cuts through it, which is enough in mode 1 and not in mode 0; ending at 55 takes it in
  // whole. First lies outside throughout, so it stays selected just in the Shift case.
  const Case kCases[] = {
      {"intersect", 0, 1, 45, false, true},
      {"shift adds", 1, 1, 45, true, true},
      {"surround needs all of it", 0, 0, 45, false, false},
      {"surround", 0, 0, 55, false, true},
  };
  KrTestButton *first = place("First", {0, 0, 10, 10});
  KrTestButton *second = place("Second", {40, 40, 10, 10});
  // A card that lets its mouseDown pass on gets the marquee.
  setScript(page, "on mouseDown b\n  note \"card down\" && b\n  pass mouseDown\nend mouseDown\n"
                  "on mouseUp b\n  note \"card up\" && b\nend mouseUp\n"
                  "on mouseMove x, y\n  note \"card move\" && x\nend mouseMove\n"
                  "on objectSelectionStarted\n  note \"selecting\"\nend objectSelectionStarted\n"
                  "on objectSelectionEnded\n  note \"selected\"\nend objectSelectionEnded\n");
  KrCurrentTool = kKrToolPointer;
  openEditable();
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    KrTheSelection.clear(false);
    // First is selected ahead of each press, so that the marquee has an earlier selection to keep
    // or drop.
    KrTheSelection.add(first, false);
    KrModifierState = c.modifiers;
    KrSelectionMode = c.selection_mode;
    EXPECT_TRUE(pressAt(30, 30));
    EXPECT_TRUE(page->getExtraFlag(kKrCardStateMarquee));
    EXPECT_TRUE(page->mouseMove(c.to_x, 55));
    EXPECT_EQ(KrMarqueeRect.x, 30);
    // Both end pixels count: dragging from 30 to 45 gives a width of 16, and to 55 gives 26.
    EXPECT_EQ(KrMarqueeRect.width, uint16_t(c.to_x - 30 + 1));
    EXPECT_EQ(KrTheSelection.contains(first), c.first_selected);
    EXPECT_EQ(KrTheSelection.contains(second), c.second_selected);
    EXPECT_EQ(second->getExtraFlag(kKrObjectStateSelected), c.second_selected);
    EXPECT_TRUE(page->mouseUp(1, false));
    EXPECT_FALSE(page->getExtraFlag(kKrCardStateMarquee));
    // A control selected gives up the keyboard focus.
    EXPECT_EQ(log(), c.second_selected ? "card down 1 focusOut Second selecting card move " + std::to_string(c.to_x) +
                                             " selected card up 1"
                                       : "card down 1 card move " + std::to_string(c.to_x) + " card up 1");
  }
}

TEST_F(CardInputTest, AMouseDownTheCardHandlesStartsNoMarquee) {
  KrCurrentTool = kKrToolPointer;
  openEditable();
  // The press still returns true, because the card's handler took it. The fixture's script does
  // not pass mouseDown on, and that is what keeps the marquee from starting.
  EXPECT_TRUE(pressAt(30, 30));
  EXPECT_FALSE(page->getExtraFlag(kKrCardStateMarquee));
  page->mouseUp(1, false);
}

TEST_F(CardInputTest, APointerDoubleClickOnTheBackgroundSelectsTheCard) {
  place("A", {0, 0, 10, 10});
  // A is selected beforehand so that the double click has something to replace. The pointer then
  // moves to (100, 80), clear of A, to make the click one on the background.
  KrTheSelection.add(page->getControlAtLayer(1), false);
  KrCurrentTool = kKrToolPointer;
  openEditable();
  page->mouseMove(100, 80);
  EXPECT_TRUE(page->mouseDoubleUp(1));
  EXPECT_EQ(KrTheSelection.first(), page);
  EXPECT_FALSE(KrTheSelection.contains(page->getControlAtLayer(1)));
  // The change of selection is queued on the screen and not sent at once. The count stays at 1
  // after the alt double click, which leaves the selection alone.
  EXPECT_EQ(input_screen.queued.size(), 1u);
  EXPECT_EQ(input_screen.queued[0].message, "selectedObjectChanged");
  // With alt the card's script is asked for instead.
  setScript(page, "on editScript\n  note \"edit\"\nend editScript\n");
  KrModifierState = kKrModifierOption;
  s_log.clear();
  EXPECT_TRUE(page->mouseDoubleUp(1));
  EXPECT_EQ(log(), "edit");
  EXPECT_EQ(input_screen.queued.size(), 1u);
}

TEST_F(CardInputTest, MouseStillDownRepeatsWhileABackgroundPressLasts) {
  setScript(page, "on mouseStillDown\n  note \"still\"\nend mouseStillDown\n");
  page->open();
  pressAt(100, 80);
  EXPECT_EQ(pendingTo(page), "idle");
  // The timer is called directly, without waiting for the queue. It sends mouseStillDown because
  // the button is still held, and leaves a single "idle" pending for the next repetition.
  page->timer(KrNameIdle, nullptr);
  EXPECT_EQ(log(), "still");
  EXPECT_EQ(pendingTo(page), "idle");
  page->mouseUp(1, false);
  // The release needs both steps: the state is cleared because the timer goes by it, and the
  // leftover "idle" is cancelled so that the last check sees just what the timer itself would
  // queue.
  KrButtonState = 0;
  input_screen.cancelMessages(page, nullptr, nullptr);
  s_log.clear();
  page->timer(KrNameIdle, nullptr);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(pendingTo(page), "") << "released: no more repetition";
}

}  // namespace
