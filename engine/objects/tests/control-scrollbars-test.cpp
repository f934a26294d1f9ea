// A group's own scrollbars: made while their flags are on as copies of the
// template scrollbar, embedded, hearing no messages and outside the tab
// order, gone when the flags go off, told when the group is disabled, and
// copied with the group.
#include <memory>

#include "engine/objects/object-classes.h"
#include "engine/objects/tests/property-fixture.h"

namespace {

// The group holds one plain button, so a test can tell its real children from the scrollbars it
// makes for itself, which have the group as parent but are not in its list.
class ControlScrollbarsTest : public KrPropertyTest {
 protected:
  void SetUp() override {
    KrPropertyTest::SetUp();
    home = makeStack("Home");
    page = makeCard(home);
    box = makeGroup(home, "Box", {makeButton(home, "In")});
    page->appendControl(box);
  }
  void TearDown() override {
    // A test may point this at a model it owns, which is destroyed with the test body, before
    // TearDown. Clearing it keeps later code from reaching the dead model.
    KrTemplateScrollbar = nullptr;
    KrPropertyTest::TearDown();
  }

  KrTestStack *home;
  KrCard *page;
  KrGroup *box;
};

TEST_F(ControlScrollbarsTest, TheFlagsMakeAndRemoveTheScrollbars) {
  // Set before the scrollbar exists, so the flag found on it below was taken from the group when
  // it was made.
  box->setFlag(true, kKrObjectFlagThreeD);
  ASSERT_EQ(set(box, "hScrollbar", "true"), "");
  KrControl *h = box->getHScrollbar();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->getType(), kKrObjectTypeScrollbar);
  EXPECT_EQ(h->getParent(), box);
  EXPECT_FALSE(h->getMessagesAllowed());
  EXPECT_FALSE(h->getFlag(kKrObjectFlagTraversalOn));
  EXPECT_TRUE(h->getFlag(kKrObjectFlagThreeD));
  EXPECT_TRUE(static_cast<KrScrollbar *>(h)->isEmbedded()) << "redrawn through the group";
  EXPECT_EQ(static_cast<KrScrollbar *>(h)->getOwner(), nullptr) << "a group reads its scrollbars itself";
  EXPECT_EQ(box->getVScrollbar(), nullptr);
  ASSERT_EQ(set(box, "vScrollbar", "true"), "");
  EXPECT_NE(box->getVScrollbar(), nullptr);
  EXPECT_EQ(get(box, "childControlNames"), "In") << "no child of the group";

  ASSERT_EQ(set(box, "hScrollbar", "false"), "");
  EXPECT_EQ(box->getHScrollbar(), nullptr);
  // The two scrollbars are independent: taking the horizontal one away leaves the other.
  EXPECT_NE(box->getVScrollbar(), nullptr);
}

TEST_F(ControlScrollbarsTest, AnOpenGroupTakesItsWidthFromTheTemplate) {
  auto model = std::make_unique<KrScrollbar>();
  ASSERT_TRUE(model->setNameFromCString("Model"));
  model->setRectangle({0, 0, 200, 15});
  KrTemplateScrollbar = model.get();
  box->open();
  ASSERT_EQ(set(box, "hScrollbar", "true"), "");
  KrControl *h = box->getHScrollbar();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(nameOf(h), "Model");
  EXPECT_TRUE(h->isOpen());
  // The model is 200 by 15. A horizontal scrollbar's thickness is its height, so the 15 becomes
  // the group's scrollbar width, while the length of 200 gives way to the group's own width.
  EXPECT_EQ(get(box, "scrollbarWidth"), "15");
  EXPECT_EQ(h->getRectangle().width, box->getRectangle().width) << "along the group's bottom edge";
  ASSERT_EQ(set(box, "hScrollbar", "false"), "");
  box->close();
}

TEST_F(ControlScrollbarsTest, DisablingAndCopyingReachTheScrollbars) {
  ASSERT_EQ(set(box, "hScrollbar", "true"), "");
  ASSERT_EQ(set(box, "vScrollbar", "true"), "");
  // The scrollbars exist by now, so the group has to hand the change on to them.
  ASSERT_EQ(set(box, "disabled", "true"), "");
  EXPECT_TRUE(box->getHScrollbar()->getFlag(kKrObjectFlagDisabled));
  EXPECT_TRUE(box->getVScrollbar()->getFlag(kKrObjectFlagDisabled));
  std::unique_ptr<KrGroup> copy(static_cast<KrGroup *>(box->clone(false, 0, false)));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->getHScrollbar(), nullptr);
  EXPECT_NE(copy->getHScrollbar(), box->getHScrollbar());
  // The copy makes its own scrollbars and points them at itself; pointing at the old group would
  // leave them with a dead parent once that group is gone.
  EXPECT_EQ(copy->getHScrollbar()->getParent(), copy.get());
  EXPECT_FALSE(copy->getVScrollbar()->getMessagesAllowed());
}

}  // namespace
