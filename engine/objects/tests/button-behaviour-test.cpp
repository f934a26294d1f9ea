// Buttons under the pointer and the keyboard, through the card as the
// window's events reach them: the messages of a click in their order, the
// hilite while a press lasts, check boxes and radio families, activation
// from the keyboard with its flash, the default ring and per-card hilites.
#include "engine/objects/button-behaviour.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/tests/control-behaviour-fixture.h"
#include "engine/objects/tests/window-stack.h"

namespace {

// Counts the waits and notes whether the waiting button showed hilited.
class WaitingScreen : public KrTestWindowScreen {
 public:
  // Returning at once keeps the tests from really sleeping. The hilite has to be sampled here
  // because the button has dropped it again by the time activation returns to the test.
  bool wait(double seconds, bool dispatch, bool return_on_any_event) override {
    waits.push_back(seconds);
    if (watched != nullptr) hilited_while_waiting = watched->isHilited();
    return false;
  }
  std::vector<double> waits;
  // Borrowed, and null until a test sets it, so buttons can be activated without being watched.
  KrButton *watched = nullptr;
  bool hilited_while_waiting = false;
};

// Tests place their buttons on the page before opening it, drive them with press, moveTo, release
// and key, and read back the messages the buttons' scripts noted.
class ButtonBehaviourTest : public KrControlBehaviourTest {
 protected:
  void SetUp() override {
    KrControlBehaviourTest::SetUp();
    // This must follow the base SetUp, which would otherwise be free to put its own screen back.
    // From here on the waits of a flash land in the recorder.
    KrTheScreen = &waiting;
    makeHome({0, 0, 300, 200});
  }
  // The stack and card are closed while the screen they were opened under is still current. The
  // tool and press state are globals that would carry over into the next test, and the screen
  // pointer must leave the member before the fixture is destroyed.
  void TearDown() override {
    home->close();
    page->close();
    KrCurrentTool = kKrToolBrowse;
    KrButtonPressState = 0;
    KrTheScreen = &screen;
    KrControlBehaviourTest::TearDown();
  }

  // The new button goes onto the page, and its script notes five messages in the log, the mouse
  // messages with their button number. The rectangle is left, top, width and height: {10, 10, 80,
  // 24} covers x 10 to 89 and y 10 to 33.
  KrButton *place(const char *button_name, KrRectangle rectangle, uint8_t style = kKrButtonStyleStandard) {
    KrButton *made = makeControl<KrButton>(home, button_name);
    made->setRectangle(rectangle);
    // A new button's flags: autoHilite, sharedHilite, traversalOn, showName.
    made->setFlag(true, kKrButtonFlagsDefault);
    // The style is a group of bits, so the old ones are cleared first; setting the new style over
    // them could blend two styles into a third.
    made->setFlag(false, kKrButtonFlagStyle);
    made->setFlag(true, style);
    setScript(made, KrNotingHandlers({}, {"mouseDown", "mouseUp", "mouseRelease", "focusIn", "focusOut"}).c_str());
    page->appendControl(made);
    return made;
  }

  WaitingScreen waiting;
};

TEST_F(ButtonBehaviourTest, APushButtonClickedInsideHilitesWhilePressedAndSendsDownThenUp) {
  KrButton *ok = place("OK", {10, 10, 80, 24});
  page->open();
  press(20, 20);
  EXPECT_TRUE(ok->isHilited()) << "hilited between press and release";
  EXPECT_EQ(log(), "mouseDown 1");
  // Visited marks a completed click, so it is still off during the press and comes on only with
  // the release inside.
  EXPECT_FALSE(ok->getExtraFlag(kKrButtonStateVisited));
  release();
  EXPECT_FALSE(ok->isHilited());
  EXPECT_TRUE(ok->getExtraFlag(kKrButtonStateVisited));
  EXPECT_FALSE(ok->getExtraFlag(kKrButtonStatePressed)) << "no press is tracked after the release";
  EXPECT_EQ(log(), "mouseDown 1 mouseUp 1");
}

TEST_F(ButtonBehaviourTest, APressDraggedOutFollowsThePointerAndEndsInMouseRelease) {
  KrButton *ok = place("OK", {10, 10, 80, 24});
  page->open();
  press(20, 20);
  struct Step {
    int16_t x;
    int16_t y;
    bool hilited;
  };
  // The steps try the edges. With left 10 and width 80, x 95 is outside while 89 is the last
  // column inside, and y 33 is the last row of a button 24 high from 10. The hilite must come back
  // each time the pointer returns, since the press is still being tracked.
  const Step kSteps[] = {{150, 100, false}, {30, 15, true}, {95, 20, false}, {89, 33, true}, {200, 20, false}};
  for (const Step &step : kSteps) {
    SCOPED_TRACE(std::to_string(step.x) + "," + std::to_string(step.y));
    moveTo(step.x, step.y);
    EXPECT_EQ(ok->isHilited(), step.hilited);
  }
  release();
  EXPECT_FALSE(ok->isHilited());
  EXPECT_FALSE(ok->getExtraFlag(kKrButtonStateVisited)) << "a release outside is no completed click";
  EXPECT_EQ(log(), "mouseDown 1 mouseRelease 1");
}

// Under this look the pressed state lives in KrButtonPressState and the hilite holds the check
// mark, so the mark changes only on release. The three clicks turn it on, leave it alone because
// the release is outside, and turn it off.
TEST_F(ButtonBehaviourTest, ACheckBoxUnderTheWindowsLookTogglesOnAReleaseInsideOnly) {
  KrLookAndFeel = kKrLookAndFeelWindows95;
  KrButton *box = place("Box", {10, 10, 80, 20}, kKrButtonStyleCheckbox);
  page->open();
  press(15, 15);
  EXPECT_FALSE(box->isHilited()) << "a press shows the pressed look only";
  EXPECT_EQ(KrButtonPressState, 1);
  release();
  EXPECT_TRUE(box->isHilited());
  press(15, 15);
  moveTo(150, 150);
  EXPECT_EQ(KrButtonPressState, 0) << "the pressed look goes with the pointer";
  release();
  EXPECT_TRUE(box->isHilited()) << "released outside: unchanged";
  press(15, 15);
  release();
  EXPECT_FALSE(box->isHilited());
  EXPECT_EQ(log(), "mouseDown 1 mouseUp 1 mouseDown 1 mouseRelease 1 mouseDown 1 mouseUp 1");
}

// The family number ties First and Second together. Alone is given none, so clicking it clears
// nobody, and clicks in the family do not clear it.
TEST_F(ButtonBehaviourTest, RadioButtonsOfAFamilyExcludeEachOtherAndStayOnWhenClickedAgain) {
  KrLookAndFeel = kKrLookAndFeelWindows95;
  KrButton *first = place("First", {10, 10, 80, 20}, kKrButtonStyleRadio);
  KrButton *second = place("Second", {10, 40, 80, 20}, kKrButtonStyleRadio);
  KrButton *alone = place("Alone", {10, 70, 80, 20}, kKrButtonStyleRadio);
  first->setFamily(1);
  second->setFamily(1);
  page->open();
  struct Click {
    const char *name;
    int16_t y;
    bool first;
    bool second;
    bool alone;
  };
  // The rows build on each other, since the buttons keep their state between clicks; reordering
  // them changes the expected values. The y positions 15, 45 and 75 fall into the rows starting at
  // 10, 40 and 70.
  const Click kClicks[] = {
      {"first", 15, true, false, false},
      {"first again", 15, true, false, false},
      {"second", 45, false, true, false},
      {"no family", 75, false, true, true},
      {"first", 15, true, false, true},
  };
  for (const Click &click : kClicks) {
    SCOPED_TRACE(click.name);
    press(20, click.y);
    release();
    EXPECT_EQ(first->isHilited(), click.first);
    EXPECT_EQ(second->isHilited(), click.second);
    EXPECT_EQ(alone->isHilited(), click.alone);
  }
}

TEST_F(ButtonBehaviourTest, SpaceActivatesAFocusedPushButtonWithAVisibleFlashButNotWithAlt) {
  KrLookAndFeel = kKrLookAndFeelWindows95;
  KrButton *ok = place("OK", {10, 10, 80, 24});
  page->open();
  page->setKeyFocus(ok);
  EXPECT_TRUE(ok->getExtraFlag(kKrButtonStateFocused | kKrButtonStateArmed));
  // Taking the focus has already noted a focusIn, which is dropped so that the log holds only what
  // the key causes.
  s_log.clear();
  waiting.watched = ok;
  EXPECT_TRUE(key(kKrKeySpace, " "));
  ASSERT_EQ(waiting.waits.size(), 1u);
  EXPECT_DOUBLE_EQ(waiting.waits[0], 0.2);
  EXPECT_TRUE(waiting.hilited_while_waiting) << "the button shows pressed during the wait";
  EXPECT_FALSE(ok->isHilited());
  EXPECT_TRUE(ok->getExtraFlag(kKrButtonStateVisited));
  // Activation from the keyboard sends mouseUp alone: no mouseDown comes before it, unlike a
  // click.
  EXPECT_EQ(log(), "mouseUp 1");

  s_log.clear();
  KrModifierState = kKrModifierOption;
  EXPECT_FALSE(key(kKrKeySpace, " "));
  EXPECT_EQ(log(), "");
  // The count is still 1 from the first key, so the refused key neither flashed nor sent a
  // message.
  EXPECT_EQ(waiting.waits.size(), 1u);
}

TEST_F(ButtonBehaviourTest, ADisabledButtonIgnoresActivation) {
  KrButton *ok = place("OK", {10, 10, 80, 24});
  page->open();
  ok->setFlag(true, kKrObjectFlagDisabled);
  ok->activate(false, kKrKeyReturn);
  EXPECT_EQ(log(), "");
  EXPECT_TRUE(waiting.waits.empty());
  // The same call is repeated with the flag off to show that the flag held it back, not something
  // else in the setup.
  ok->setFlag(false, kKrObjectFlagDisabled);
  ok->activate(false, kKrKeyReturn);
  EXPECT_EQ(log(), "mouseUp 1");
}

TEST_F(ButtonBehaviourTest, TheRingMarginIsFourAndOneUnderTheWindowsLook) {
  KrButton *ok = place("OK", {10, 10, 80, 24});
  ok->setFlag(true, kKrButtonFlagDefault);
  struct Case {
    uint16_t look;
    uint16_t margin;
  };
  // The page stays open while the look changes, so the margin has to follow the current look at
  // each call and cannot be kept from the time of opening.
  const Case kCases[] = {{kKrLookAndFeelMacintosh, 4}, {kKrLookAndFeelWindows95, 1}, {kKrLookAndFeelMotif, 4}};
  page->open();
  EXPECT_EQ(page->getDefaultButton(), ok) << "a default button is its card's on the first open";
  EXPECT_TRUE(ok->getExtraFlag(kKrButtonStateDefaultRing));
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.look);
    KrLookAndFeel = c.look;
    EXPECT_EQ(ok->getDrawMargin(), c.margin);
  }
  // The default flag is still set here. The margin depends on whether the ring is shown, so it
  // drops to 0 as soon as the ring is hidden.
  ok->setDefaultShown(false);
  EXPECT_EQ(ok->getDrawMargin(), 0);
  page->close();
  EXPECT_EQ(page->getDefaultButton(), nullptr);
}

TEST_F(ButtonBehaviourTest, ReturnActivatesTheDefaultButtonThroughTheStack) {
  KrLookAndFeel = kKrLookAndFeelWindows95;
  // The stack reaches button code through this hook. It is global, so the test puts the inactive
  // version back at its end.
  KrTheStackListHooks.activate_button = KrButtonActivateFromKey;
  KrButton *other = place("Other", {10, 50, 80, 24});
  KrButton *ok = place("OK", {10, 10, 80, 24});
  ok->setFlag(true, kKrButtonFlagDefault);
  // With traversal off, Other cannot be given the focus when the stack opens. A focused push
  // button takes over the default ring, as the next test shows, and Return could then reach the
  // wrong button.
  other->setFlag(false, kKrObjectFlagTraversalOn);
  home->open();
  ASSERT_EQ(home->getCurrentCard(), page);
  s_log.clear();
  KrAutoValue<__KrString> typed(KrTestString(""));
  EXPECT_TRUE(home->keyDown(typed.get(), kKrKeyReturn));
  EXPECT_EQ(log(), "mouseUp 1");
  KrTheStackListHooks.activate_button = KrStackListNoButtonActivation;
}

TEST_F(ButtonBehaviourTest, APushButtonTakingTheFocusShowsTheRingAndGivesItBack) {
  KrLookAndFeel = kKrLookAndFeelWindows95;
  KrButton *ok = place("OK", {10, 10, 80, 24});
  KrButton *other = place("Other", {10, 50, 80, 24});
  ok->setFlag(true, kKrButtonFlagDefault);
  page->open();
  page->setKeyFocus(other);
  EXPECT_TRUE(other->getExtraFlag(kKrButtonStateDefaultRing));
  EXPECT_EQ(page->getDefaultButton(), other);
  EXPECT_FALSE(ok->getExtraFlag(kKrButtonStateDefaultRing)) << "one ring at a time";
  // Focus moves on from Other, which gives up the ring. The log accounts for the moves: focusIn
  // for Other, then its focusOut, then focusIn for the next button.
  page->focusNext(false);
  EXPECT_FALSE(other->getExtraFlag(kKrButtonStateDefaultRing));
  EXPECT_EQ(log(), "focusIn focusOut focusIn");
}

TEST_F(ButtonBehaviourTest, ASharedHiliteShowsOnEveryCardAndAnOwnOneOnlyOnItsCard) {
  KrButton *shared = place("Shared", {10, 10, 80, 24});
  KrButton *own = place("Own", {10, 50, 80, 24});
  own->setFlag(false, kKrButtonFlagSharedHilite);
  // Hilites that are not shared are looked up by card id, so both cards need ids of their own
  // before the buttons are hilited.
  page->setId(home->newObjectId());
  home->open();
  KrCard *other_page = makeCard(home);
  other_page->setId(home->newObjectId());
  // Back on the first card, where the buttons are.
  home->setCard(page, true, false);
  ASSERT_EQ(home->getCurrentCard(), page);
  ASSERT_TRUE(shared->isOpen());
  // A card id of 0 stands for the current card, as the later lookup by the page's own id confirms.
  shared->setHiliteAndRedraw(0, 1);
  own->setHiliteAndRedraw(0, 1);
  EXPECT_TRUE(shared->isHilited());
  EXPECT_TRUE(own->isHilited());
  EXPECT_TRUE(shared->getHiliteForCard(other_page->getId())) << "shared: one hilite for every card";
  EXPECT_FALSE(own->getHiliteForCard(other_page->getId())) << "not shared: each card its own";
  EXPECT_TRUE(own->getHiliteForCard(page->getId()));
  // Another card's hilite leaves the shown state of the current card alone.
  own->setHiliteAndRedraw(other_page->getId(), 0);
  EXPECT_TRUE(own->isHilited());
  EXPECT_TRUE(own->getHiliteForCard(page->getId()));
}

}  // namespace
