// The card's and the group's properties on real stacks: the lists of their
// controls and of the cards that show a group, the card's number, the
// hilited button of a group, its label in both encodings, background and
// sharing behaviour with their refusals, scrolling, the bounding
// rectangle, the margins and the disabling that reaches every child.
#include <string>

#include "engine/objects/scrollbar.h"
#include "engine/objects/tests/property-fixture.h"
#include "engine/objects/tests/property-table-walk.h"

namespace {

// The tests go through the property names a script would use. set and setData give back an empty
// string on success and the error's text on refusal, so each refusal is checked with a second read
// showing that the old value stayed.
class GroupPropertiesTest : public KrPropertyTest {
 protected:
  void SetUp() override {
    KrPropertyTest::SetUp();
    home = makeStack("Home");
    page = makeCard(home);
    // The card list of a group is compared by name, so this card needs a known one.
    ASSERT_TRUE(page->setNameFromCString("First"));
  }
  // Cards take their ids on their first open; these have theirs at once.
  KrCard *makeCard(KrStack *owner) {
    // The base's method has the same name and must be called with its class, or this one would
    // call itself without end. The id comes from the owning stack, which keeps it distinct from
    // those of the controls the lists also report.
    KrCard *made = KrPropertyTest::makeCard(owner);
    made->setId(owner->newObjectId());
    return made;
  }

  // A group A holding a button B, with a field C after it on the card.
  KrGroup *placeGroupAndField() {
    // The button goes into the group before the group goes on the card. The order of the two
    // appendControl calls gives the layers the list tests expect: A below C.
    KrTestButton *b = makeButton(home, "B", {10, 10, 20, 20});
    KrGroup *a = makeGroup(home, "A", {b});
    KrField *c = makeControl<KrField>(home, "C");
    page->appendControl(a);
    page->appendControl(c);
    return a;
  }
  static std::string lines(std::initializer_list<uint32_t> ids) {
    std::string text;
    // The newline goes before every id but the first, so the ids 3 and 5 give "3\n5" with nothing
    // trailing, which is the form the id lists are read in.
    for (uint32_t id : ids) text += (text.empty() ? "" : "\n") + std::to_string(id);
    return text;
  }

  KrTestStack *home;
  KrCard *page;
};

// The child lists stop at what lies directly on the card, giving A and C. The control lists go
// down into a group right after naming it, so B comes between them.
TEST_F(GroupPropertiesTest, CardListsTakeTheGroupsContentsOnlyForTheControlLists) {
  KrGroup *a = placeGroupAndField();
  EXPECT_EQ(get(page, "childControlNames"), "A\nC");
  EXPECT_EQ(get(page, "controlNames"), "A\nB\nC");
  EXPECT_EQ(get(page, "groupNames"), "A");
  EXPECT_EQ(get(page, "backgroundNames"), "") << "A has no background behaviour";
  EXPECT_EQ(get(page, "sharedGroupNames"), "");
  // A's ring starts with its single child, B. C is reached through the card's second control
  // reference, since placeGroupAndField hands back only the group.
  KrControl *b = a->getControls();
  KrControl *c = page->getControlRefs()->next()->getControl();
  EXPECT_EQ(get(page, "controlIds"), lines({a->getId(), b->getId(), c->getId()}));
  EXPECT_EQ(get(page, "childControlIds"), lines({a->getId(), c->getId()}));
  EXPECT_EQ(get(page, "groupIds"), lines({a->getId()}));
}

TEST_F(GroupPropertiesTest, BackgroundAndSharedGroupsAreListedByTheirFlags) {
  KrGroup *plain = makeGroup(home, "Plain", {makeButton(home, "P")});
  // The last argument makes the group a background that is shared, so it shows up in both of those
  // lists, while Plain appears in the group list alone.
  KrGroup *shared = makeGroup(home, "Shared", {makeButton(home, "S")}, true);
  page->appendControl(plain);
  page->appendControl(shared);
  EXPECT_EQ(get(page, "backgroundNames"), "Shared");
  EXPECT_EQ(get(page, "sharedGroupNames"), "Shared");
  EXPECT_EQ(get(page, "backgroundIds"), lines({shared->getId()}));
  EXPECT_EQ(get(page, "groupNames"), "Plain\nShared");
}

// A nested group is named before its contents, so X follows Inner and is not gathered at the end.
// The same walk gives the same order whether it starts at the outer group or at the card.
TEST_F(GroupPropertiesTest, GroupListsWalkTheChildrenAndNestedGroups) {
  KrTestButton *inner_button = makeButton(home, "X");
  KrGroup *inner = makeGroup(home, "Inner", {inner_button});
  KrTestButton *first = makeButton(home, "First");
  KrGroup *outer = makeGroup(home, "Outer", {first, inner});
  page->appendControl(outer);
  EXPECT_EQ(get(outer, "childControlNames"), "First\nInner");
  EXPECT_EQ(get(outer, "controlNames"), "First\nInner\nX");
  EXPECT_EQ(get(outer, "controlIds"), lines({first->getId(), inner->getId(), inner_button->getId()}));
  EXPECT_EQ(get(page, "controlNames"), "Outer\nFirst\nInner\nX");
  EXPECT_EQ(get(inner, "childControlIds"), lines({inner_button->getId()}));
  // A group without children gives an empty list and no error.
  EXPECT_EQ(get(makeGroup(home, "Empty", {}), "controlNames"), "");
  EXPECT_NE(set(outer, "controlNames", "x"), "") << "read-only";
}

TEST_F(GroupPropertiesTest, TheCardNumberIsItsPlaceAndSettingItMovesTheCard) {
  KrCard *second = makeCard(home);
  KrCard *third = makeCard(home);
  EXPECT_EQ(get(page, "number"), "1");
  EXPECT_EQ(get(third, "number"), "3");
  // The card is taken out and put in at the third place, so the others move down: second goes from
  // 2 to 1 and third from 3 to 2. The last check reads third's place through layer, which gives
  // the same number for a card.
  ASSERT_EQ(set(page, "number", "3"), "");
  EXPECT_EQ(get(page, "number"), "3");
  EXPECT_EQ(get(second, "number"), "1");
  EXPECT_EQ(get(third, "layer"), "2");
}

// The field sits among the buttons to show that it takes no number: Three is the fourth child but
// button 3.
TEST_F(GroupPropertiesTest, TheHilitedButtonCountsOnlyButtons) {
  KrTestButton *one = makeButton(home, "One");
  KrField *between = makeControl<KrField>(home, "Between");
  KrTestButton *two = makeButton(home, "Two");
  KrTestButton *three = makeButton(home, "Three");
  KrGroup *group = makeGroup(home, "Choice", {one, between, two, three});
  page->appendControl(group);
  // With nothing hilited the number is 0 and the name is empty, neither of them an error.
  EXPECT_EQ(get(group, "hilitedButton"), "0");
  EXPECT_EQ(get(group, "hilitedButtonName"), "");
  three->setHiliteForCardId(page->getId(), true);
  EXPECT_EQ(get(group, "hilitedButton"), "3");
  EXPECT_EQ(get(group, "hilitedButtonId"), std::to_string(three->getId()));
  EXPECT_EQ(get(group, "hilitedButtonName"), "Three");
  // Button 0 does not exist, so setting it takes the hilite from every button of the group.
  ASSERT_EQ(set(group, "hilitedButton", "0"), "");
  for (KrButton *button : {static_cast<KrButton *>(one), static_cast<KrButton *>(two),
                           static_cast<KrButton *>(three)})
    EXPECT_FALSE(button->getHiliteForCard(page->getId()));
  ASSERT_EQ(set(group, "hilitedButton", "2"), "");
  EXPECT_TRUE(two->getHiliteForCard(page->getId()));
  EXPECT_EQ(get(group, "hilitedButtonName"), "Two");
  // The name is matched without regard to case: "one" finds the button One.
  ASSERT_EQ(set(group, "hilitedButtonName", "one"), "");
  EXPECT_EQ(get(group, "hilitedButton"), "1");
  // A name no button has is accepted without an error and leaves the group with nothing hilited,
  // just as setting the number to 0 does.
  ASSERT_EQ(set(group, "hilitedButtonName", "nobody"), "");
  EXPECT_EQ(get(group, "hilitedButton"), "0");
  ASSERT_EQ(set(group, "hilitedButtonId", std::to_string(three->getId()).c_str()), "");
  EXPECT_EQ(get(group, "hilitedButton"), "3");
}

TEST_F(GroupPropertiesTest, AButtonIsHilitedOnEachCardOnItsOwn) {
  KrCard *other = makeCard(home);
  KrTestButton *button = makeButton(home, "Shared");
  // The flag has to go first, because a shared hilite would read the same on both cards.
  button->setFlag(false, kKrButtonFlagSharedHilite);
  KrGroup *group = makeGroup(home, "Bg", {button}, true);
  page->appendControl(group);
  other->appendControl(group);
  // The card's id travels with the call, as the group itself is on two cards and cannot tell which
  // one is meant.
  ASSERT_EQ(set(group, "hilitedButton", "1", false, page->getId()), "");
  EXPECT_EQ(get(group, "hilitedButton", false, page->getId()), "1");
  EXPECT_EQ(get(group, "hilitedButton", false, other->getId()), "0");
  EXPECT_TRUE(KrButton(*button).getHiliteForCard(page->getId())) << "a copy keeps the hilites";
}

TEST_F(GroupPropertiesTest, AGroupOnTwoCardsCannotStopBeingShared) {
  KrGroup *group = makeGroup(home, "Bg", {makeButton(home, "In")}, true);
  KrCard *other = makeCard(home);
  page->appendControl(group);
  other->appendControl(group);
  // With the group on two cards the request is refused and the flag stays as it was. Once the
  // other card has let go of it, one card is left and the same request succeeds.
  EXPECT_EQ(set(group, "sharedBehavior", "false"), "<722,0,0>");
  EXPECT_TRUE(group->isShared());
  other->removeControl(group, true);
  EXPECT_EQ(set(group, "sharedBehavior", "false"), "");
  EXPECT_FALSE(group->isShared());
  EXPECT_EQ(get(group, "sharedBehavior"), "false");
  ASSERT_EQ(set(group, "sharedBehavior", "true"), "");
  EXPECT_EQ(get(group, "sharedBehavior"), "true");
}

// Two different states lead to the same error: lying inside another group, and being the
// background under edit. A nested group is refused sharing as well as background behaviour, and
// neither attempt may leave a flag behind.
TEST_F(GroupPropertiesTest, ANestedGroupOrAnEditedBackgroundRefusesBackgroundBehaviour) {
  KrGroup *inner = makeGroup(home, "Inner", {makeButton(home, "In")});
  KrGroup *outer = makeGroup(home, "Outer", {inner});
  page->appendControl(outer);
  EXPECT_EQ(set(inner, "backgroundBehavior", "true"), "<721,0,0>");
  EXPECT_EQ(get(inner, "backgroundBehavior"), "false");
  EXPECT_FALSE(inner->isShared());
  EXPECT_EQ(set(inner, "sharedBehavior", "true"), "<721,0,0>");
  EXPECT_FALSE(inner->isShared());

  // While the stack edits this group as a background, its behaviour cannot change. Passing null
  // ends the editing, after which the same request is accepted.
  home->editBackground(outer);
  EXPECT_EQ(set(outer, "backgroundBehavior", "true"), "<721,0,0>");
  home->editBackground(nullptr);
  ASSERT_EQ(set(outer, "backgroundBehavior", "true"), "");
  EXPECT_TRUE(outer->isShared()) << "a background is shared";
  EXPECT_EQ(get(outer, "bgBehavior"), "true");
  ASSERT_EQ(set(outer, "backgroundBehavior", "false"), "");
  EXPECT_EQ(get(outer, "backgroundBehavior"), "false");
}

TEST_F(GroupPropertiesTest, TheCardsOfAGroupAreTheOnesThatShowIt) {
  KrGroup *group = makeGroup(home, "Bg", {makeButton(home, "In")}, true);
  KrCard *other = makeCard(home);
  ASSERT_TRUE(other->setNameFromCString("Second"));
  // A third card never gets the group, so a list that named every card of the stack would fail
  // here.
  makeCard(home);
  page->appendControl(group);
  other->appendControl(group);
  EXPECT_EQ(get(group, "cardNames"), "First\nSecond");
  EXPECT_EQ(get(group, "cardIds"), lines({page->getId(), other->getId()}));
}

TEST_F(GroupPropertiesTest, TheLabelReadsInBothEncodingsAndMarksTheGroup) {
  KrGroup *group = makeGroup(home, "Box", {makeButton(home, "In")});
  // A group with no label reads as empty text. The label is set through its other name, title, and
  // setting it also raises the flag that marks the group as having one.
  EXPECT_EQ(get(group, "label"), "");
  ASSERT_EQ(set(group, "title", "Options"), "");
  EXPECT_EQ(get(group, "label"), "Options");
  EXPECT_TRUE(group->getFlag(kKrGroupFlagHasLabel));
  // Seven letters of two bytes each, low byte first, make 14 bytes. The length is given because
  // the text holds zero bytes, and a string built without it would stop after the first letter.
  EXPECT_EQ(getData(group, "unicodeLabel"), std::string("O\0p\0t\0i\0o\0n\0s\0", 14));
  ASSERT_EQ(setData(group, "unicodeTitle", std::string("N\0o\0", 4)), "");
  EXPECT_EQ(get(group, "label"), "No");
  // Three bytes cannot be split into two-byte units, so the value is refused and the label set
  // before it stays.
  EXPECT_NE(setData(group, "unicodeLabel", std::string("N\0o", 3)), "");
  EXPECT_EQ(get(group, "label"), "No");
  KrGroup copy(*group);
  EXPECT_EQ(get(&copy, "label"), "No") << "a copy keeps the label";
}

TEST_F(GroupPropertiesTest, ScrollingMovesOnlyAnOpenGroupAndStaysInRangeUnlessUnbounded) {
  KrGroup *group = makeGroup(home, "Pane", {makeButton(home, "In", {0, 0, 100, 300})});
  page->appendControl(group);
  // An unlocked group fits its rectangle to its children. The lock keeps it at 100 high round a
  // button of 300, which leaves something to scroll.
  ASSERT_EQ(set(group, "lockLoc", "true"), "");
  ASSERT_EQ(set(group, "rect", "0,0,100,100"), "");
  // Setting the scroll on a closed group reports no error, so the read after it is the sole sign
  // that nothing moved.
  ASSERT_EQ(set(group, "vScroll", "40"), "");
  EXPECT_EQ(get(group, "vScroll"), "0") << "a closed group does not scroll";
  ASSERT_EQ(set(group, "hScroll", "40"), "");
  EXPECT_EQ(get(group, "hScroll"), "0");

  page->open();
  // The range is the height of the content less the 100 that show. It is worked out from the group
  // so that its margins are counted, and must be above zero or the checks for clamping would prove
  // nothing.
  const int32_t range = group->getBoundingRect().height - 100;
  ASSERT_GT(range, 0);
  ASSERT_EQ(set(group, "vScroll", "40"), "");
  EXPECT_EQ(get(group, "vScroll"), "40");
  // 5000 is far beyond the content, so the scroll stops at the end of the range. With
  // unboundedVScroll on, the same value is kept as given.
  ASSERT_EQ(set(group, "vScroll", "5000"), "");
  EXPECT_EQ(get(group, "vScroll"), std::to_string(range));
  ASSERT_EQ(set(group, "unboundedVScroll", "true"), "");
  ASSERT_EQ(set(group, "vScroll", "5000"), "");
  EXPECT_EQ(get(group, "vScroll"), "5000");
  // Turning the setting off pulls the scroll back by itself, with no new vScroll needed.
  ASSERT_EQ(set(group, "unboundedVScroll", "false"), "");
  EXPECT_EQ(get(group, "vScroll"), std::to_string(range)) << "back in range";
  page->close();
}

TEST_F(GroupPropertiesTest, TheBoundingRectangleHoldsUntilItIsEmptied) {
  KrGroup *group = makeGroup(home, "Pane", {makeButton(home, "In", {10, 10, 20, 20})});
  page->appendControl(group);
  EXPECT_EQ(get(group, "boundingRect"), "");
  // The rectangle worked out from the children is remembered, to show that it returns once the
  // fixed one is gone.
  const std::string children = get(group, "formattedRect");
  ASSERT_EQ(set(group, "boundingRect", "0,0,200,150"), "");
  EXPECT_EQ(get(group, "boundingBox"), "0,0,200,150");
  EXPECT_EQ(get(group, "formattedWidth"), "200");
  // Empty text means no fixed rectangle, which is also how the property read before one was set.
  // While it held, the formatted size followed it and not the button.
  ASSERT_EQ(set(group, "boundingRect", ""), "");
  EXPECT_EQ(get(group, "boundingRect"), "");
  EXPECT_EQ(get(group, "formattedRect"), children);
}

TEST_F(GroupPropertiesTest, FlagsAndSettingsReadBackAsSet) {
  KrGroup *group = makeGroup(home, "Box", {makeButton(home, "In")});
  const struct Case {
    const char *word;
    const char *value;
  } kCases[] = {{"cantDelete", "true"},         {"dontSearch", "true"},       {"radioBehavior", "false"},
                {"tabGroupBehavior", "true"},   {"showName", "true"},         {"selectGroupedControls", "false"},
                {"lockUpdates", "true"},        {"clipsToRect", "true"},      {"unboundedHScroll", "true"},
                {"hScrollbar", "true"},         {"vScrollbar", "true"},       {"scrollbarWidth", "20"},
                {"backSize", "120,80"}};
  // The rows are set on the same group one after another and left in place, so a later row runs
  // with the earlier ones in effect.
  for (const Case &c : kCases) {
    ASSERT_EQ(set(group, c.word, c.value), "") << c.word;
    EXPECT_EQ(get(group, c.word), c.value) << c.word;
  }
  // The table left selectGroupedControls false. It is stored the other way round, as the flag that
  // makes a click select the whole group, so the flag is now set.
  EXPECT_TRUE(group->getFlag(kKrGroupFlagSelectWhole));
  EXPECT_EQ(get(group, "showPict"), "true");
  // showPict takes a value without complaint but goes on reading true.
  ASSERT_EQ(set(group, "showPict", "false"), "");
  EXPECT_EQ(get(group, "showPict"), "true");
  EXPECT_NE(set(group, "formattedRect", "0,0,1,1"), "") << "read-only";
}

TEST_F(GroupPropertiesTest, MarginsOtherThanTheDefaultAreNotedAndMoveTheBounds) {
  KrGroup *group = makeGroup(home, "Box", {makeButton(home, "In", {20, 20, 10, 10})});
  const KrRectangle before = group->getRectangle();
  // The default margin is 4. Going to 10 adds 6 on the left and 6 on the right, so the group grows
  // 12 wider.
  ASSERT_EQ(set(group, "margins", "10"), "");
  EXPECT_TRUE(group->getFlag(kKrGroupFlagMarginsDiffer));
  EXPECT_EQ(group->getRectangle().width, before.width + 12);
  // One margin is back at 4 while the others are still 10, so the flag stays. It goes when all of
  // them are 4 again.
  ASSERT_EQ(set(group, "leftMargin", "4"), "");
  EXPECT_TRUE(group->getFlag(kKrGroupFlagMarginsDiffer));
  ASSERT_EQ(set(group, "margins", "4"), "");
  EXPECT_FALSE(group->getFlag(kKrGroupFlagMarginsDiffer));
  EXPECT_EQ(group->getRectangle().width, before.width);
}

TEST_F(GroupPropertiesTest, DisablingAGroupDisablesEveryChild) {
  KrTestButton *one = makeButton(home, "One");
  KrTestButton *two = makeButton(home, "Two");
  KrGroup *group = makeGroup(home, "Box", {one, two});
  ASSERT_EQ(set(group, "disabled", "true"), "");
  EXPECT_TRUE(one->getFlag(kKrObjectFlagDisabled));
  EXPECT_TRUE(two->getFlag(kKrObjectFlagDisabled));
  // enabled is the opposite of disabled, and setting it must reach the children in the same way.
  ASSERT_EQ(set(group, "enabled", "true"), "");
  EXPECT_FALSE(one->getFlag(kKrObjectFlagDisabled));
  EXPECT_EQ(get(group, "enabled"), "true");
}

TEST_F(GroupPropertiesTest, TheGroupTableWalks) {
  // The group needs two buttons because one of the rows hilites button 2.
  KrGroup *group = makeGroup(home, "Box", {makeButton(home, "One"), makeButton(home, "Two")});
  page->appendControl(group);
  // A row gives a property and a value to set, and some add a value that must be refused. Rows
  // with no value are for properties that are read, such as formattedRect and controlNames.
  const KrPropertyWalkRow kRows[] = {
      {"cantDelete", "true", nullptr, "maybe", "error"},
      {"dontSearch", "true"},
      {"radioBehavior", "false"},
      {"tabGroupBehavior", "true"},
      {"showName", "true"},
      {"hilitedButton", "2"},
      {"label", "Choices"},
      {"unboundedVScroll", "true"},
      {"hScrollbar", "true"},
      {"scrollbarWidth", "20"},
      {"backgroundBehavior", "true"},
      {"boundingRect", "0,0,300,200", nullptr, "0,0", "error"},
      {"selectGroupedControls", "false"},
      {"lockUpdates", "true"},
      {"formattedRect"},
      {"controlNames"},
      {"cardIds"},
  };
  KrPropertyWalker(context, page->getId()).walk(group, kRows);
}

// An own scrollbar shows what the view shows of the content, and moved by
// the user it scrolls the group.
TEST_F(GroupPropertiesTest, AnOwnScrollbarFollowsTheViewAndScrollsTheGroup) {
  KrTestButton *tall = makeButton(home, "Tall", {0, 0, 100, 300});
  KrGroup *group = makeGroup(home, "Pane", {tall});
  page->appendControl(group);
  // Locked first, so that the rectangle set next is not fitted to the tall button again.
  group->setFlag(true, kKrObjectFlagLocked);
  // With margins of 4 round a button at 0,0 the content starts at -4, so this rectangle shows it
  // from its very top. The content is 300 high plus 4 above and 4 below, which is the 308 the bar
  // ends at.
  group->setRectangle({-4, -4, 100, 100});
  group->setScrollbarFlagProp(context, true, true);
  // As an open group lays its scrollbars out.
  group->layoutScrollbars();
  ASSERT_NE(group->getVScrollbar(), nullptr);
  // The type is checked before the cast below, which does no check of its own.
  ASSERT_EQ(group->getVScrollbar()->getType(), kKrObjectTypeScrollbar);
  auto *bar = static_cast<KrScrollbar *>(group->getVScrollbar());
  // 100 of the content's 308 show, from its top.
  EXPECT_EQ(bar->getThumbPosition(), 0);
  EXPECT_EQ(bar->getThumbSize(), 100);
  EXPECT_EQ(bar->getStartValue(), 0);
  EXPECT_EQ(bar->getEndValue(), 308);
  EXPECT_GT(bar->getLineIncrement(), 0);
  // Moving the thumb does not scroll the group until readScrollbars takes the value over. The
  // button then goes up by the same 40, from y 0 to -40, while the thumb and the range stay as
  // they were.
  bar->setThumbPosition(40);
  group->readScrollbars();
  EXPECT_EQ(group->getVScroll(), 40);
  EXPECT_EQ(tall->getRectangle().y, -40);
  EXPECT_EQ(bar->getThumbPosition(), 40);
  EXPECT_EQ(bar->getEndValue(), 308);
}

TEST_F(GroupPropertiesTest, TheCardTableWalksAndItsSettersReachTheObject) {
  // A second card has to exist, or the first row could not move the card to place 2.
  makeCard(home);
  const KrPropertyWalkRow kRows[] = {
      {"number", "2", nullptr, "x", "349,0,0"},
      {"cantDelete", "true"},
      {"mark", "true"},
      {"dontSearch", "true"},
      {"backColor", "red"},
      {"textSize", "18"},
      {"textFont", "Courier"},
      {"controlIds"},
      {"formattedRect"},
  };
  KrPropertyWalker(context).walk(page, kRows);
}

}  // namespace
