// The stack record's fix-up after reading: which groups become shared.
#include "engine/objects/tests/card-fixture.h"

namespace {

class StackRecordTest : public KrCardTest {};

TEST_F(StackRecordTest, GroupsPlacedOnOneCardStayTheCardsOwn) {
  KrTestStack *stack = makeStack("Main");
  KrCard *first = makeCard(stack);
  KrCard *second = makeCard(stack);
  KrGroup *own = makeGroup(stack, "own", {});
  KrGroup *twice = makeGroup(stack, "twice", {});
  KrGroup *nowhere = makeGroup(stack, "nowhere", {});
  KrGroup *background = makeGroup(stack, "background", {}, true);
  KrTestButton *button = makeButton(stack, "button");
  first->appendControl(own);
  first->appendControl(twice);
  first->appendControl(button);
  // A button's own bit in the same place (sharedHilite) is no group's.
  button->setFlag(false, kKrGroupFlagShared);
  second->appendControl(twice);
  second->appendControl(background);
  // As read from a file: nothing is shared until the fix-up says so.
  background->setFlag(true, kKrGroupFlagShared);
  for (KrGroup *group : {own, twice, nowhere}) group->setFlag(false, kKrGroupFlagShared);

  stack->markSharedGroups();
  EXPECT_FALSE(own->isShared());
  EXPECT_TRUE(twice->isShared());
  EXPECT_TRUE(nowhere->isShared());
  EXPECT_TRUE(background->isShared()) << "a shared group stays shared";
  EXPECT_FALSE(button->getFlag(kKrGroupFlagShared)) << "controls other than groups are left alone";
}

TEST_F(StackRecordTest, AStackWithoutCardsOrControlsIsLeftAlone) {
  KrTestStack *empty = makeStack("Empty");
  empty->markSharedGroups();
  KrTestStack *stack = makeStack("Main");
  KrGroup *group = makeGroup(stack, "group", {});
  group->setFlag(false, kKrGroupFlagShared);
  stack->markSharedGroups();
  EXPECT_FALSE(group->isShared()) << "without cards nothing is counted";
}

}  // namespace
