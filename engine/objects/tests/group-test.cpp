// Groups as containers: their children ring and bounds, opening and closing
// with the children, lookups and counts over nested groups, copies with
// their children, deletion, forgetting a child and the pointer's way into
// the child under it, drags started from a child, and a menu bar group
// going away.
#include "engine/objects/stack-menu.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/runtime/event-queue.h"

namespace {

// Every test starts from the same tree on a closed card: outer holds a, then inner with b in it,
// then c on top. The expected strings are written in that form, as outer[a inner[b] c], bottom
// first. Tests that need opened controls or input open the card themselves.
class GroupTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    home = makeStack("Home");
    page = makeCard(home);
    a = makeButton(home, "a", {10, 10, 20, 20});
    b = makeButton(home, "b", {50, 40, 10, 10});
    c = makeButton(home, "c", {100, 100, 5, 5});
    // The inner group is made first because the outer one takes it as a child. Its margins count
    // too: round b it covers x from 46 to 64 and y from 36 to 54.
    inner = makeGroup(home, "inner", {b});
    outer = makeGroup(home, "outer", {a, inner, c});
    page->appendControl(outer);
  }

  KrTestStack *home;
  KrCard *page;
  KrTestButton *a, *b, *c;
  KrGroup *inner, *outer;
};

TEST_F(GroupTest, ANewGroupIsATransparentTabbingRadioGroupWithNoBackgroundBehaviour) {
  KrGroup *fresh = make<KrGroup>();
  EXPECT_FALSE(fresh->getFlag(kKrObjectFlagShowBorder));
  EXPECT_FALSE(fresh->getFlag(kKrObjectFlagOpaque));
  EXPECT_TRUE(fresh->getFlag(kKrObjectFlagTraversalOn));
  EXPECT_TRUE(fresh->getFlag(kKrGroupFlagRadioBehavior));
  EXPECT_FALSE(fresh->isBackground());
  EXPECT_EQ(fresh->getCachedLayer(), 65535);
  // This group was never put in a stack, so the test deletes it itself.
  delete fresh;
}

TEST_F(GroupTest, TheRectangleFollowsTheVisibleChildrenWithTheMargins) {
  // The children reach from 10 to 105 both ways, which is 95. A margin of 4 on each side makes it
  // 103 and moves the origin to 6.
  const KrRectangle bounds = outer->getRectangle();
  EXPECT_EQ(bounds.x, 6);
  EXPECT_EQ(bounds.y, 6);
  EXPECT_EQ(bounds.width, 103);
  EXPECT_EQ(bounds.height, 103);
  c->setFlag(false, kKrObjectFlagVisible);
  // Changing the flag does not refit the group, so the bounds are asked for. Without c the
  // children end with inner at 64 across and 54 down, giving 54 + 8 = 62 and 44 + 8 = 52.
  outer->computeBounds(false);
  EXPECT_EQ(outer->getRectangle().width, 62);
  EXPECT_EQ(outer->getRectangle().height, 52);
  // The border adds 2 on each side outside the margins, so the origin goes from 6 to 4 and the
  // width from 62 to 66.
  outer->setFlag(true, kKrObjectFlagShowBorder);
  outer->computeBounds(false);
  EXPECT_EQ(outer->getRectangle().x, 6 - 2);
  // A locked location keeps the rectangle.
  outer->setFlag(true, kKrObjectFlagLocked);
  c->setFlag(true, kKrObjectFlagVisible);
  // With the location locked, showing c again changes nothing: the call returns false and the
  // width stays 66 instead of growing.
  EXPECT_FALSE(outer->computeBounds(false));
  EXPECT_EQ(outer->getRectangle().width, 66);
}

TEST_F(GroupTest, AnEmptyGroupIsItsMarginsWideAtItsOrigin) {
  KrGroup *empty = makeGroup(home, "empty", {});
  empty->setRectangle({30, 40, 200, 200});
  // With no child to fit, the old size of 200 is dropped and the margins remain, 4 + 4 = 8 each
  // way. The origin is kept, so the group does not jump.
  empty->computeBounds(false);
  const KrRectangle r = empty->getRectangle();
  EXPECT_EQ(r.x, 30);
  EXPECT_EQ(r.y, 40);
  EXPECT_EQ(r.width, 8);
  EXPECT_EQ(r.height, 8);
}

TEST_F(GroupTest, OpeningAndClosingPassToEveryChildAndFocusStartsOver) {
  // One open of the card must reach b through two groups and count once for each control, inner
  // included.
  page->open();
  for (KrControl *control : {static_cast<KrControl *>(a), static_cast<KrControl *>(b), static_cast<KrControl *>(c),
                             static_cast<KrControl *>(inner)})
    EXPECT_EQ(control->getOpenCount(), 1u) << nameOf(control);
  EXPECT_EQ(b->getParent(), inner);
  page->close();
  EXPECT_FALSE(b->isOpen());
  EXPECT_FALSE(outer->isOpen());
}

TEST_F(GroupTest, AChildAddedToAnOpenGroupOpensToItsCount) {
  // Opens are counted: the card gives the group its first and the next line its second, so a child
  // added now has to catch up to 2.
  page->open();
  outer->open();
  KrTestButton *d = makeButton(home, "d");
  // makeButton puts the button in the stack's own list. It has to leave that ring before it can
  // join the group's.
  home->removeControl(d);
  outer->appendControl(d);
  EXPECT_EQ(d->getOpenCount(), 2u);
  outer->close();
  // The group is still open once at this point, so removing the child must also close what is left
  // of its count. Its parent becomes the stack, but the test puts it back in the stack's list
  // itself.
  outer->removeControl(d, true);
  EXPECT_FALSE(d->isOpen());
  EXPECT_EQ(d->getParent(), home);
  home->appendControl(d);
}

TEST_F(GroupTest, LookupsWalkTheGroupBeforeItsChildren) {
  struct Case {
    uint32_t type;
    uint16_t index;
    const char *expected;
  };
  // The index counts from 0 among controls of the wanted type, and the group itself is counted
  // first. So as a control outer is 0 and b is 3, as a button b is 1 after a, and as a group inner
  // is 1. Index 5 is past the five controls and finds nothing.
  const Case kCases[] = {
      {kKrObjectTypeControl, 0, "outer"}, {kKrObjectTypeControl, 1, "a"}, {kKrObjectTypeControl, 2, "inner"},
      {kKrObjectTypeControl, 3, "b"},     {kKrObjectTypeControl, 4, "c"}, {kKrObjectTypeControl, 5, "-"},
      {kKrObjectTypeButton, 1, "b"},      {kKrObjectTypeGroup, 1, "inner"}, {kKrObjectTypeField, 0, "-"},
  };
  for (const Case &test : kCases) {
    // The search takes the number in a variable of its own, so each row starts from a fresh copy.
    uint16_t count = test.index;
    EXPECT_EQ(nameOf(outer->findByNumber(test.type, count)), test.expected) << test.type << " " << test.index;
  }
  uint16_t count = 0;
  // Counting stops at the target and includes it: outer, a, inner, b makes 4, and true says it was
  // found. With no target the walk covers the whole group and returns false, leaving the total of
  // 3 buttons.
  EXPECT_TRUE(outer->countControls(kKrObjectTypeControl, b, count));
  EXPECT_EQ(count, 4);
  count = 0;
  EXPECT_FALSE(outer->countControls(kKrObjectTypeButton, nullptr, count));
  EXPECT_EQ(count, 3);

  // A name may also be written with its type in front, and is then understood when any control is
  // asked for.
  KrAutoValue<__KrString> b_name(KrTestString("b")), group_name(KrTestString("group \"inner\""));
  EXPECT_EQ(outer->findByName(kKrObjectTypeButton, b_name.get()), b);
  EXPECT_EQ(outer->findByName(kKrObjectTypeControl, group_name.get()), inner);
  // Children are searched by id only where alternate ids are allowed.
  EXPECT_EQ(outer->findById(kKrObjectTypeButton, b->getId(), false), nullptr);
  EXPECT_EQ(outer->findById(kKrObjectTypeButton, b->getId(), true), b);
  EXPECT_EQ(home->getControlById(kKrObjectTypeControl, outer->getId()), outer);
}

TEST_F(GroupTest, TheHitTestFindsTheTopChildUnderThePoint) {
  // This puts c over a's corner. The point 12,12 is in both, and c wins because it lies higher.
  c->setRectangle({10, 10, 5, 5});
  EXPECT_EQ(outer->findObjectAt(12, 12), c);
  EXPECT_EQ(outer->findObjectAt(55, 45), b);
  // 80,80 is inside the group but on no child. A transparent group lets the point through; an
  // opaque one answers with itself, though still not for a point outside its rectangle.
  EXPECT_EQ(outer->findObjectAt(80, 80), nullptr);
  outer->setFlag(true, kKrObjectFlagOpaque);
  EXPECT_EQ(outer->findObjectAt(80, 80), outer);
  EXPECT_EQ(outer->findObjectAt(500, 500), nullptr);
  // Hiding the group hides its children from the search, although they are still marked visible
  // themselves.
  outer->setFlag(false, kKrObjectFlagVisible);
  EXPECT_EQ(outer->findObjectAt(12, 12), nullptr);
}

TEST_F(GroupTest, ACopyHoldsCopiesOfTheChildrenAndKeepsTheirIdsWhenAsked) {
  KrGroup *copy = outer->cloneGroup(false, 0, true, false);
  ASSERT_NE(copy, nullptr);
  // A copy made without attaching belongs to no stack yet, so the test adds it.
  home->appendControl(copy);
  EXPECT_EQ(describe(copy), "outer[a inner[b] c]");
  KrControl *copied_b = copy->findById(kKrObjectTypeButton, b->getId(), true);
  ASSERT_NE(copied_b, nullptr);
  EXPECT_NE(copied_b, b);
  // The copied b sits in a copied inner group, whose parent is the new outer one, so nothing in
  // the copy points back into the original.
  EXPECT_EQ(KrAsGroup(copied_b->getParent())->getParent(), copy);

  auto *plain = static_cast<KrGroup *>(outer->clone(false, 0, false));
  home->appendControl(plain);
  EXPECT_EQ(describe(plain), "outer[a inner[b] c]");
  // An ordinary copy does not take over the children's ids, so b's id finds nothing in it.
  EXPECT_EQ(plain->findById(kKrObjectTypeButton, b->getId(), true), nullptr);
}

TEST_F(GroupTest, AnAttachedCopyIsPlacedOnTheCardAsANewBackground) {
  setScript(page, "on newBackground\n  note \"new background\"\nend newBackground\n");
  // Attaching places the copy on the card within the call, 32 to the right of the original, and
  // sends newBackground, which the card's script notes.
  KrGroup *copy = outer->cloneGroup(true, kKrPlacementOffset, false, false);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getParent(), page);
  EXPECT_EQ(copy->getRectangle().x, outer->getRectangle().x + 32);
  EXPECT_EQ(describe(copy), "outer[a inner[b] c]");
  EXPECT_EQ(log(), "new background");
}

TEST_F(GroupTest, AGroupIsDeletableOnlyWhenEveryChildIs) {
  EXPECT_TRUE(outer->isDeletable(true));
  // A control with a running handler cannot be deleted. b is two groups down, so the refusal shows
  // that the check goes through nested groups as well.
  b->beginHandler();
  // The list is emptied so that the first error in it is the one from the check that follows.
  KrExecErrors->clear();
  EXPECT_FALSE(outer->isDeletable(true));
  EXPECT_EQ(KrTestErrorListText(KrExecErrors).substr(0, 4), "347,");
  b->endHandler();
  outer->setFlag(true, kKrGroupFlagCantDelete);
  // The argument decides whether the flag against deletion counts: with true it stops the
  // deletion, with false it is ignored.
  EXPECT_FALSE(outer->isDeletable(true));
  EXPECT_TRUE(outer->isDeletable(false));
}

TEST_F(GroupTest, QueuedForDeletionTheGroupGoesWithItsChildren) {
  // The group leaves the card and then the stack's list before it is queued, so neither still
  // holds it when it is deleted.
  page->removeControl(outer, true);
  home->removeControl(outer);
  // The handle does not keep b alive. It turns invalid when b is gone, which a plain pointer could
  // not show.
  KrObjectHandle held_b(b);
  outer->queueForDeletion(false);
  // Queueing does not delete anything yet; draining the pool does, and takes the nested child
  // along.
  KrDeletionPoolDrain();
  EXPECT_FALSE(held_b.isValid());
}

TEST_F(GroupTest, ForgettingAFocusedChildClearsTheFocusUpToTheCard) {
  page->open();
  page->setKeyFocus(b);
  EXPECT_EQ(page->getFocusedControl(), b);
  // The card answers with the innermost focused control, b, whereas a group answers with its
  // direct child. Forgetting b must therefore clear the link at every level, or outer would still
  // name inner as focused.
  EXPECT_EQ(outer->getFocusedControl(), inner);
  inner->forgetControl(b);
  EXPECT_EQ(inner->getFocusedControl(), nullptr);
  EXPECT_EQ(outer->getFocusedControl(), nullptr);
  EXPECT_EQ(page->getFocusedControl(), nullptr);
}

TEST_F(GroupTest, KeysGoToTheFocusedChild) {
  page->open();
  page->setKeyFocus(c);
  // Opening and focusing may have left entries of their own, and the check is about the key alone.
  s_log.clear();
  EXPECT_TRUE(page->keyDown(nullptr, 'k'));
  EXPECT_EQ(log(), "key c");
}

TEST_F(GroupTest, ThePointerReachesTheChildUnderItThroughNestedGroups) {
  setScript(b, "on mouseEnter\n  note \"enter b\"\nend mouseEnter\n"
               "on mouseLeave\n  note \"leave b\"\nend mouseLeave\n"
               "on mouseUp\n  note \"up b\"\nend mouseUp\n");
  setScript(a, "on mouseEnter\n  note \"enter a\"\nend mouseEnter\n");
  page->open();
  // 55,45 lies inside b, which covers 50 to 60 across and 40 to 50 down, so the pointer has to
  // pass through both groups to get there.
  EXPECT_TRUE(page->mouseMove(55, 45));
  // Held through the press, as the window reports it, and let go.
  KrButtonState = 1;
  EXPECT_TRUE(page->mouseDown(1));
  KrButtonState = 0;
  EXPECT_TRUE(page->mouseUp(1, false));
  EXPECT_EQ(page->getMouseControl(), b);
  EXPECT_TRUE(page->mouseMove(15, 15));
  EXPECT_EQ(page->getMouseControl(), a);
  // Entering comes before the first move, and on the way from b to a the old control is left
  // before the new one is entered.
  EXPECT_EQ(log(), "enter b move b up b leave b enter a move a");
}

TEST_F(GroupTest, NestedGroupsOpenParentsFirstAndCloseInnermostFirst) {
  KrGroup *deepest = makeGroup(home, "deepest", {});
  home->removeControl(deepest);
  inner->appendControl(deepest);
  setScript(inner, "on openControl\n  note \"open inner\"\nend openControl\n"
                   "on closeControl\n  note \"close inner\"\nend closeControl\n");
  setScript(deepest, "on openControl\n  note \"open deepest\"\nend openControl\n"
                     "on closeControl\n  note \"close deepest\"\nend closeControl\n");
  // Opening the card sends no openControl to these groups, so the log holds just what the next two
  // calls send.
  page->open();
  EXPECT_TRUE(outer->sendOpenControls(false));
  EXPECT_TRUE(outer->sendCloseControls());
  EXPECT_EQ(log(), "open inner open deepest close deepest close inner");
}

TEST_F(GroupTest, MovingChildrenWithinTheGroup) {
  outer->moveControlBefore(c, a);
  EXPECT_EQ(describe(outer), "outer[c a inner[b]]");
  // Without a target the control goes to the end, which is the top layer.
  outer->moveControlBefore(c, nullptr);
  EXPECT_EQ(describe(outer), "outer[a inner[b] c]");
  // a already lies directly below inner, so this move must leave the order as it is.
  outer->moveControlBefore(a, inner);
  EXPECT_EQ(describe(outer), "outer[a inner[b] c]");
  outer->extractControl(inner);
  EXPECT_EQ(describe(outer), "outer[a c]");
  // The control is put in below the one named, so inner returns to its place under c.
  outer->insertControl(inner, c);
  EXPECT_EQ(describe(outer), "outer[a inner[b] c]");
}

}  // namespace

namespace {

TEST_F(GroupTest, GroupingControlsOfACardPutsTheGroupOnTopWithThemInside) {
  KrTestButton *left = makeButton(home, "left", {0, 0, 10, 10});
  KrTestButton *right = makeButton(home, "right", {30, 0, 10, 10});
  page->appendControl(left);
  page->appendControl(right);
  page->open();
  // The loose controls are gathered in a ring that starts out empty. Each one first leaves the
  // card and the stack's list, since it cannot be linked in two rings at once.
  KrControl *ring = nullptr;
  for (KrControl *control : {static_cast<KrControl *>(left), static_cast<KrControl *>(right)}) {
    page->removeControl(control, true);
    home->removeControl(control);
    control->appendTo(ring);
  }
  KrGroup *grouped = make<KrGroup>();
  ASSERT_TRUE(grouped->setNameFromCString("G"));
  // This call does the rest: it puts the group on top of the card, gives it an id, becomes the
  // children's parent and makes them known to the stack again. As the card is open, the group is
  // opened too. The buttons span 0 to 40, which with the margins gives 48.
  grouped->adoptControls(ring, page);
  EXPECT_EQ(layers(page), "outer[a inner[b] c] G[left right]");
  EXPECT_NE(grouped->getId(), 0u);
  EXPECT_EQ(left->getParent(), grouped);
  EXPECT_EQ(home->getControlById(kKrObjectTypeButton, right->getId()), right);
  EXPECT_EQ(grouped->getRectangle().width, 48);
  EXPECT_TRUE(grouped->isOpen());
}

}  // namespace

namespace {

// The margins are written straight to the fields and no bounds are worked out, so they must be set
// before a child is added.
class KrMarginGroup : public KrProbe<KrGroup> {
 public:
  using KrProbe<KrGroup>::KrProbe;
  void setMargins(int16_t left, int16_t right, int16_t top, int16_t bottom) {
    m_left_margin = left;
    m_right_margin = right;
    m_top_margin = top;
    m_bottom_margin = bottom;
  }
};

TEST_F(GroupTest, TheGroupKeepsItsOwnMarginsRoundItsChildren) {
  auto *framed = new KrMarginGroup(&alive);
  framed->setMargins(1, 2, 3, 4);
  home->appendControl(framed);
  KrTestButton *inside = makeButton(home, "inside", {10, 10, 20, 20});
  home->removeControl(inside);
  framed->appendControl(inside);
  // The four values differ so that none can stand in for another: x is 10 - 1, y is 10 - 3, the
  // width is 20 + 1 + 2 and the height 20 + 3 + 4.
  const KrRectangle r = framed->getRectangle();
  EXPECT_EQ(r.x, 9);
  EXPECT_EQ(r.y, 7);
  EXPECT_EQ(r.width, 23);
  EXPECT_EQ(r.height, 27);
}

TEST_F(GroupTest, ADragStartsFromTheChildPressedInTheBrowseTool) {
  setScript(a, "on dragStart\n  note \"drag a\"\nend dragStart\n");
  page->open();
  // beginDrag relies on the press recorded by an earlier mouseDown, so it fails before one and
  // again after the release.
  EXPECT_FALSE(outer->beginDrag(1)) << "nothing is pressed";
  EXPECT_TRUE(page->mouseMove(15, 15));
  KrButtonState = 1;
  EXPECT_TRUE(page->mouseDown(1));
  // The move above was logged, and the next check should see the drag message alone.
  s_log.clear();
  EXPECT_TRUE(outer->beginDrag(1));
  EXPECT_EQ(log(), "drag a");
  EXPECT_EQ(KrDragObject.getObject(), a);
  // The dragged object is a global and would go on naming a after this test.
  KrDragObject.clear();
  KrButtonState = 0;
  page->mouseUp(1, false);
  EXPECT_FALSE(outer->beginDrag(1)) << "the press is over";
}

TEST_F(GroupTest, AMenuBarGroupGoingAwayStopsBeingTheMenuBar) {
  KrCurrentMenubar.setObject(outer);
  KrDefaultMenubar.setObject(inner);
  // Each global is cleared only if it names the group itself. Inner lies inside outer, yet its
  // going must not touch the menu bar that outer is.
  inner->removeReferences();
  EXPECT_EQ(KrDefaultMenubar.getObject(), nullptr);
  EXPECT_EQ(KrCurrentMenubar.getObject(), outer) << "another group stays";
  outer->removeReferences();
  EXPECT_EQ(KrCurrentMenubar.getObject(), nullptr);
}

}  // namespace
