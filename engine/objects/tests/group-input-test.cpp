// A group towards the user: a click on the card reaching the child under it
// inside the group, radio buttons of a group excluding each other on a
// card's input and on a script's hilite, the keyboard focus moving through a
// tab group with the arrows and out of it with Tab; under the pointer tool
// a click on a child selecting the whole group or the child.
#include <string>

#include "engine/objects/button.h"
#include "engine/objects/selected-objects.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/key-codes.h"

namespace {

// The fixture keeps one card of 200 by 100 in front of the tests, which call its mouse and key
// methods directly. What the window would otherwise supply, such as the button state, the current
// tool and the grouped selection setting, lives in globals, so the tests write those globals and
// TearDown puts them back.
class GroupInputTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    home = makeStack("Home");
    page = makeCard(home);
    page->setRectangle({0, 0, 200, 100});
  }
  // The stack is closed before the card because one test opens its window and the others open the
  // card directly; each isOpen check covers the case where there is nothing left to close. The
  // globals outlive the fixture, so a tool left on the pointer would change what a click means in
  // the next test.
  void TearDown() override {
    KrTheSelection.clear(false);
    if (home->isOpen()) home->close();
    if (page->isOpen()) page->close();
    KrButtonState = 0;
    KrModifierState = 0;
    KrCurrentTool = kKrToolBrowse;
    KrSelectGroupedControls = 0;
    KrCardTest::TearDown();
  }

  // The style bits are a field, not single switches, so the whole field is cleared before the
  // wanted style goes in; otherwise the style makeButton left there would mix with it. Auto hilite
  // is what lets a plain click change the hilite without a script.
  KrTestButton *styled(const char *name, KrRectangle rectangle, uint32_t style) {
    KrTestButton *made = makeButton(home, name, rectangle);
    made->setFlag(false, kKrButtonFlagStyle);
    made->setFlag(true, style | kKrButtonFlagAutoHilite);
    return made;
  }
  // Moved over, pressed and let go, as the window reports a click.
  void click(int16_t x, int16_t y) {
    // The move comes first so that the card knows which control lies under the pointer before the
    // press. The button state is written before each call, since it has to agree with the press or
    // release being reported.
    page->mouseMove(x, y);
    KrButtonState = 1;
    page->mouseDown(1);
    KrButtonState = 0;
    page->mouseUp(1, false);
  }
  // Each button's hilite on the card, as 1 or 0.
  static std::string hilites(std::initializer_list<KrButton *> buttons) {
    // Card 0 is enough because the callers leave the buttons' shared hilite flag alone; the test
    // of hilites per card clears that flag and passes real card ids instead.
    std::string text;
    for (KrButton *button : buttons) text += button->getHiliteForCard(0) ? "1" : "0";
    return text;
  }

  KrTestStack *home;
  KrCard *page;
};

// The four buttons stand 30 apart and are 20 wide, so x of 5, 35 and 65 falls inside one, two and
// three. The check box takes part in the group but must neither lose its hilite nor take one away.
TEST_F(GroupInputTest, ARadioButtonClickedInTheGroupUnhilitesItsOtherRadioButtons) {
  KrTestButton *one = styled("one", {0, 0, 20, 20}, kKrButtonStyleRadio);
  KrTestButton *two = styled("two", {30, 0, 20, 20}, kKrButtonStyleRadio);
  KrTestButton *three = styled("three", {60, 0, 20, 20}, kKrButtonStyleRadio);
  KrTestButton *box = styled("box", {90, 0, 20, 20}, kKrButtonStyleCheckbox);
  KrGroup *choices = makeGroup(home, "choices", {one, two, three, box});
  page->appendControl(choices);
  page->open();
  // The starting state is set directly, with one radio button and the check box hilited, so the
  // first click has something to switch off and something to leave alone.
  one->setHiliteForCardId(0, true);
  box->setHiliteForCardId(0, true);
  ASSERT_EQ(hilites({one, two, three, box}), "1001");

  setScript(two, "on mouseUp\n  note \"up two\"\nend mouseUp\n");
  click(35, 5);
  EXPECT_EQ(hilites({one, two, three, box}), "0101") << "the check box is no radio button";
  EXPECT_EQ(log(), "move two up two") << "the click reached the child under it";
  // From 0101 the click hilites three and takes the hilite from two, giving 0011.
  click(65, 5);
  EXPECT_EQ(hilites({one, two, three, box}), "0011");

  // Without radio behaviour each radio button keeps its own hilite.
  choices->setFlag(false, kKrGroupFlagRadioBehavior);
  // Three was hilited before this click and stays so beside one, which turns 0011 into 1011.
  click(5, 5);
  EXPECT_EQ(hilites({one, two, three, box}), "1011");
}

// Neither card is opened and nothing is clicked: applyRadioBehavior is called directly with a card
// id and the button that should win on that card.
TEST_F(GroupInputTest, RadioBehaviourHoldsOnTheCardWhoseButtonWasHilited) {
  KrCard *other = makeCard(home);
  KrTestButton *one = styled("one", {0, 0, 20, 20}, kKrButtonStyleRadio);
  KrTestButton *two = styled("two", {30, 0, 20, 20}, kKrButtonStyleRadio);
  // With a shared hilite a button would look the same on both cards, and the test could not tell
  // them apart.
  for (KrButton *button : {one, two}) button->setFlag(false, kKrButtonFlagSharedHilite);
  KrGroup *choices = makeGroup(home, "choices", {one, two});
  page->appendControl(choices);
  other->appendControl(choices);
  // The cards are never opened, so they get their ids by hand. Hilites are kept by card id, and
  // two cards with the same id would share them.
  page->setId(home->newObjectId());
  other->setId(home->newObjectId());
  // This leaves one hilited on both cards and two hilited on the other card alone, so the other
  // card holds two hilited radio buttons for the call to sort out.
  for (KrCard *card : {page, other}) one->setHiliteForCardId(card->getId(), true);
  two->setHiliteForCardId(other->getId(), true);
  choices->applyRadioBehavior(other->getId(), two);
  EXPECT_FALSE(one->getHiliteForCard(other->getId()));
  EXPECT_TRUE(one->getHiliteForCard(page->getId())) << "the other card keeps its own";
  // A button not hilited and not pressed changes nothing.
  choices->applyRadioBehavior(page->getId(), two);
  EXPECT_TRUE(one->getHiliteForCard(page->getId()));
}

TEST_F(GroupInputTest, ArrowsMoveTheFocusThroughATabGroupAndTabLeavesIt) {
  KrTestButton *p = makeButton(home, "p", {0, 0, 20, 20});
  KrTestButton *q = makeButton(home, "q", {30, 0, 20, 20});
  KrTestButton *r = makeButton(home, "r", {60, 0, 20, 20});
  KrTestButton *after = makeButton(home, "after", {100, 0, 20, 20});
  // A control without the traversal flag is passed over when the focus moves, so every button that
  // should be reached needs it, the one after the group included.
  for (KrControl *control : {static_cast<KrControl *>(p), static_cast<KrControl *>(q), static_cast<KrControl *>(r),
                             static_cast<KrControl *>(after)})
    control->setFlag(true, kKrObjectFlagTraversalOn);
  KrGroup *tabs = makeGroup(home, "tabs", {p, q, r});
  tabs->setFlag(true, kKrGroupFlagTabGroupBehavior);
  page->appendControl(tabs);
  page->appendControl(after);
  page->open();
  // The focus is given to the child through the card, and the group on the way must record that
  // child as its own focused control, since the arrows start from there.
  page->setKeyFocus(p);
  ASSERT_EQ(tabs->getFocusedControl(), p);
  struct Case {
    uint32_t key;
    const char *focused;
  };
  // The rows form one walk, each starting where the row before ended: p, q, r, p, r, q. Right and
  // down go forward, left and up go back, so the order of the rows matters.
  const Case kCases[] = {
      {kKrKeyRight, "q"}, {kKrKeyDown, "r"}, {kKrKeyRight, "p"} /* wraps to the first */,
      {kKrKeyLeft, "r"} /* and back to the last */, {kKrKeyUp, "q"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.key);
    page->keyDown(nullptr, c.key);
    EXPECT_EQ(nameOf(tabs->getFocusedControl()), c.focused);
  }
  // Other keys go to the focused child.
  s_log.clear();
  // The walk ended on q, so q has to receive the key.
  page->keyDown(nullptr, 'k');
  EXPECT_EQ(log(), "key q");
  // The child after q is r, yet Tab skips it, because in a tab group Tab leaves the group from any
  // child.
  page->keyDown(nullptr, kKrKeyTab);
  EXPECT_EQ(nameOf(page->getFocusedControl()), "after") << "Tab moves past the whole group";
  EXPECT_FALSE(tabs->getExtraFlag(kKrObjectStateFocused));
}

TEST_F(GroupInputTest, TabWalksIntoAndOutOfAGroupWithoutTabBehaviour) {
  KrTestButton *p = makeButton(home, "p", {0, 0, 20, 20});
  KrTestButton *q = makeButton(home, "q", {30, 0, 20, 20});
  KrTestButton *after = makeButton(home, "after", {100, 0, 20, 20});
  for (KrControl *control : {static_cast<KrControl *>(p), static_cast<KrControl *>(q), static_cast<KrControl *>(after)})
    control->setFlag(true, kKrObjectFlagTraversalOn);
  KrGroup *plain = makeGroup(home, "plain", {p, q});
  page->appendControl(plain);
  page->appendControl(after);
  page->open();
  std::string walk;
  // Nothing has the focus at first, so step one lands on p. Three controls can take the focus, and
  // the fourth step shows the wrap from the last back to the first.
  for (int step = 0; step < 4; ++step) {
    page->focusNext(false);
    KrControl *focused = page->getFocusedControl();
    // Should the card report the group as focused, the group is asked for its child; either way
    // the walk records the button's name.
    walk += (walk.empty() ? "" : " ") + nameOf(focused == plain ? plain->getFocusedControl() : focused);
  }
  EXPECT_EQ(walk, "p q after p");
}

TEST_F(GroupInputTest, UnderThePointerToolAClickOnAChildSelectsTheGroupUnlessBothSettingsLetItBeChosen) {
  KrTestButton *one = makeButton(home, "one", {10, 10, 20, 20});
  KrTestButton *two = makeButton(home, "two", {40, 10, 20, 20});
  KrGroup *box = makeGroup(home, "box", {one, two});
  page->appendControl(box);
  // The dispatcher must allow editing and be the current one while the window opens. The global is
  // emptied again right after, and the pointer tool is chosen only once the card is open.
  root->setFlag(true, kKrDispatchFlagEditingAllowed);
  KrTheDispatcher = root;
  ASSERT_EQ(home->openWindow(home->getRectangle(), kKrStackModeTopLevel, nullptr, 0, 0), kKrExecStatusNormal);
  KrTheDispatcher = nullptr;
  ASSERT_TRUE(page->isOpen());
  KrCurrentTool = kKrToolPointer;
  struct Case {
    uint8_t engine_setting;
    bool group_setting;
    const char *selected;
  };
  // The child is selected in one row out of four, when the engine's setting and the group's own
  // both allow it; either one alone still gives the whole group.
  const Case kCases[] = {
      {0, false, "box"},
      {1, false, "box"},
      {0, true, "box"},
      {1, true, "two"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.selected);
    KrTheSelection.clear(false);
    KrSelectGroupedControls = c.engine_setting;
    // The flag holds the opposite of the setting: it is set when grouped controls may not be
    // chosen. The point 45,15 used below lies inside two, which covers x from 40 to 60 and y from
    // 10 to 30.
    box->setFlag(!c.group_setting, kKrGroupFlagSelectWhole);
    page->mouseMove(45, 15);
    KrButtonState = 0;
    EXPECT_TRUE(page->mouseDown(1));
    page->mouseUp(1, false);
    EXPECT_EQ(nameOf(KrTheSelection.first()), c.selected);
  }
}

}  // namespace
