// A group written to a stack file and read back in every version: its
// label, its own margins and its locked bounding rectangle come back, its
// own scrollbars come back as its own, and its children and bounding
// rectangle are stored where they are when the group is not scrolled.
#include <gtest/gtest.h>

#include <string>

#include "engine/objects/card.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/tests/stack-file-io-fixture.h"

namespace {

// Builds a stack with one card and one group holding a button, saves it, loads the file and
// compares the group that comes back. The subclass writes the group's fields directly, so a test
// can give it a state such as a scroll offset without the rest of the group reacting. The saved
// stack has the root as parent but is not added to it, so loading finds no open "Main" and really
// reads the file. The loaded stack is registered, so each test destroys it before another load of
// the same name.
class KrScrolledGroup : public KrGroup {
 public:
  void scroll(int32_t h, int32_t v) {
    m_h_scroll = h;
    m_v_scroll = v;
  }
  void lockBounds(KrRectangle rectangle) {
    m_bounding_rect = rectangle;
    setFlag(true, kKrGroupFlagBoundingRectLocked);
  }
  void setMargins(int16_t left, int16_t right, int16_t top, int16_t bottom) {
    m_left_margin = left;
    m_right_margin = right;
    m_top_margin = top;
    m_bottom_margin = bottom;
    setFlag(true, kKrGroupFlagMarginsDiffer);
  }
  void setLabel(const char *text) {
    KrValueRelease(m_label);
    m_label = KrTestString(text);
    setFlag(true, kKrGroupFlagHasLabel);
  }
};

// Owns the saved tree: TearDown deletes the stack before the shared fixture is taken down. The
// loaded stack is left to each test.
class GroupRecordTest : public KrStackFileIoTest {
 protected:
  void SetUp() override {
    KrStackFileIoTest::SetUp();
    saved = make<KrStack>();
    ASSERT_TRUE(saved->setNameFromCString("Main"));
    saved->setParent(root);
    KrCard *card = make<KrCard>();
    saved->insertCard(card);
    group = make<KrScrolledGroup>();
    ASSERT_TRUE(group->setNameFromCString("Box"));
    group->setId(saved->newObjectId());
    // These numbers are the basis of the scroll test: the button starts at 15, 30.
    group->setRectangle({10, 10, 200, 100});
    KrButton *button = make<KrButton>();
    ASSERT_TRUE(button->setNameFromCString("In"));
    button->setId(saved->newObjectId());
    button->setRectangle({15, 30, 40, 20});
    group->appendControl(button);
    // readBack takes the first control of the loaded stack, so the group must be the first one
    // appended to the stack.
    saved->appendControl(group);
    card->appendControl(group);
  }
  void TearDown() override {
    delete saved;
    KrStackFileIoTest::TearDown();
  }

  KrGroup *readBack(uint32_t version) {
    EXPECT_EQ(save(saved, path, int32_t(version)), kKrIOStatusSuccess) << result();
    // Reset before loading, so a failed load gives null and not the stack of an earlier call.
    loaded = nullptr;
    EXPECT_EQ(load(path, loaded), kKrIOStatusSuccess) << result();
    return loaded != nullptr ? KrAsGroup(loaded->getControls()) : nullptr;
  }

  KrStack *saved;
  KrScrolledGroup *group;
  KrStack *loaded = nullptr;
};

TEST_F(GroupRecordTest, LabelMarginsAndBoundsReadBackInEveryVersion) {
  // The text includes letters outside ASCII, so the comparison also covers how each version
  // encodes a label.
  group->setLabel("Choices \xC3\xA9t\xC3\xA9");
  // The arguments are left, right, top, bottom. All four values differ, so margins stored in the
  // wrong order would show up in the left or bottom check.
  group->setMargins(10, 4, 6, 8);
  group->lockBounds({12, 14, 180, 90});
  for (uint32_t version : {7000u, 5500u, 2700u, 2400u}) {
    SCOPED_TRACE(version);
    KrGroup *read = readBack(version);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(KrTestText(read->getLabel()), "Choices \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(read->getLeftMargin(), 10);
    EXPECT_EQ(read->getBottomMargin(), 8);
    EXPECT_TRUE(read->getFlag(kKrGroupFlagMarginsDiffer));
    EXPECT_EQ(read->getBoundingRect().x, 12);
    EXPECT_EQ(read->getBoundingRect().height, 90);
    ASSERT_NE(read->getControls(), nullptr);
    EXPECT_EQ(nameOf(read->getControls()), "In") << "the children follow the group's own fields";
    // Without this the next load would find "Main" open from the same path and return it, and the
    // next version would not be read at all.
    root->destroyStack(loaded, true);
  }
}

TEST_F(GroupRecordTest, AScrolledGroupIsStoredUnscrolled) {
  group->lockBounds({12, 14, 180, 90});
  // Sets only the two offsets and moves nothing. Saving adds them to the stored positions: the
  // bounds go from 12, 14 to 17, 21 and the button from 15, 30 to 20, 37, while the scroll reads
  // back as 0.
  group->scroll(5, 7);
  KrGroup *read = readBack(7000);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getHScroll(), 0);
  EXPECT_EQ(read->getBoundingRect().x, 17);
  EXPECT_EQ(read->getBoundingRect().y, 21);
  EXPECT_EQ(read->getControls()->getRectangle().x, 20);
  EXPECT_EQ(read->getControls()->getRectangle().y, 37);
  root->destroyStack(loaded, true);
}

TEST_F(GroupRecordTest, DefaultMarginsAndNoLabelAddNothing) {
  // setMargins raises the flag whatever the values are, so the cleared flag below comes from the
  // round trip.
  group->setMargins(4, 4, 4, 4);
  KrGroup *read = readBack(7000);
  ASSERT_NE(read, nullptr);
  EXPECT_FALSE(read->getFlag(kKrGroupFlagMarginsDiffer)) << "cleared when every margin is the default";
  EXPECT_EQ(read->getLabel(), nullptr);
  root->destroyStack(loaded, true);
}

TEST_F(GroupRecordTest, OwnScrollbarsComeBackAsTheGroupsOwn) {
  group->setFlag(true, kKrGroupFlagHScrollbar);
  group->setFlag(true, kKrGroupFlagVScrollbar);
  for (bool vertical : {false, true}) {
    KrScrollbar *scrollbar = new KrScrollbar;
    // The horizontal bar is 100 by 18 and the vertical one 18 by 100, so the width check below
    // also shows that the two were not exchanged.
    scrollbar->setRectangle({0, 0, uint16_t(vertical ? 18 : 100), uint16_t(vertical ? 100 : 18)});
    group->adoptScrollbar(scrollbar, vertical);
  }
  KrGroup *read = readBack(7000);
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->getHScrollbar(), nullptr);
  ASSERT_NE(read->getVScrollbar(), nullptr);
  EXPECT_EQ(read->getVScrollbar()->getRectangle().width, 18);
  EXPECT_EQ(read->getScrollbarWidth(), 18);
  EXPECT_FALSE(read->getHScrollbar()->getMessagesAllowed());
  ASSERT_NE(read->getControls(), nullptr);
  // The child list is circular, so a control that is its own next node is alone in it and neither
  // scrollbar has slipped in among the children.
  EXPECT_EQ(read->getControls()->nextNode(), read->getControls()) << "the button is the only child";
  root->destroyStack(loaded, true);
}

}  // namespace
