// A group's geometry: its rectangle fitted to its visible children (nested
// groups passing their changes up), the room its border and scrollbars
// take, scrolling that moves the children and stays in range, and a new
// rectangle that moves the children or keeps them in place.
#include <functional>
#include <string>

#include "engine/objects/tests/card-fixture.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/tests/rectangle-text.h"

namespace {

class GroupGeometryTest : public KrCardTest {
 protected:
  // The buttons are made before the groups that take them, and inner before outer. The card gets
  // outer alone; inner and b reach it through outer.
  void SetUp() override {
    KrCardTest::SetUp();
    home = makeStack("Home");
    page = makeCard(home);
    a = makeButton(home, "a", {10, 10, 20, 20});
    b = makeButton(home, "b", {50, 40, 10, 10});
    inner = makeGroup(home, "inner", {b});
    outer = makeGroup(home, "outer", {a, inner});
    page->appendControl(outer);
  }

  // A group of one tall child shown through a 100 x 100 window at the
  // content's top-left corner.
  KrGroup *pane(KrTestButton *&r_child) {
    // Around the 100 by 300 child and its margins of 4 the content is 108 by 308, larger both ways
    // than the window, so there is something to scroll.
    r_child = makeButton(home, "tall", {0, 0, 100, 300});
    KrGroup *made = makeGroup(home, "pane", {r_child});
    page->appendControl(made);
    // Locked first, so that the group keeps the 100 by 100 window and is not fitted to its child
    // again.
    made->setFlag(true, kKrObjectFlagLocked);
    made->setRectangle({-4, -4, 100, 100});
    return made;
  }

 public:
  // The cases of the table reach them.
  KrTestStack *home;
  KrCard *page;
  KrTestButton *a, *b;
  KrGroup *inner, *outer;
};

TEST_F(GroupGeometryTest, TheRectangleFollowsTheVisibleChildrenThroughNestedGroups) {
  struct Case {
    const char *what;
    // The change gets the fixture as a parameter. A test body is a class derived from the fixture,
    // and C++ lets it reach protected members only through its own type, not through a reference
    // to the base; the pointers used here are therefore public.
    std::function<void(GroupGeometryTest &)> change;
    const char *inner_rect;
    const char *outer_rect;
  };
  // A group adds 4 on each side: b at 50,40,10,10 gives inner 46,36,18,18. Outer spans a and
  // inner, 10 to 64 and 10 to 54, which gives 6,6,62,52. The border adds 2 on each side, the
  // scrollbars 20 to the width and the height.
  const Case kCases[] = {
      {"as placed", [](GroupGeometryTest &) {}, "46,36,18,18", "6,6,62,52"},
      {"a child moved",
       [](GroupGeometryTest &t) {
         t.a->setRectangle({0, 0, 20, 20});
         t.outer->computeBounds(false);
       },
       "46,36,18,18", "-4,-4,72,62"},
      {"a child hidden",
       [](GroupGeometryTest &t) {
         t.a->setFlag(false, kKrObjectFlagVisible);
         t.outer->computeBounds(false);
       },
       "46,36,18,18", "42,32,26,26"},
      {"a nested child moved: the change reaches the outer group",
       [](GroupGeometryTest &t) {
         t.b->setRectangle({100, 100, 10, 10});
         // Only inner is told to work out its bounds; outer must change because inner passes the
         // news up.
         t.inner->computeBounds(false);
       },
       "96,96,18,18", "6,6,112,112"},
      {"a nested group hidden",
       [](GroupGeometryTest &t) {
         t.inner->setFlag(false, kKrObjectFlagVisible);
         t.outer->computeBounds(false);
       },
       "46,36,18,18", "6,6,28,28"},
      {"a border round the content",
       [](GroupGeometryTest &t) {
         t.outer->setFlag(true, kKrObjectFlagShowBorder);
         t.outer->computeBounds(false);
       },
       "46,36,18,18", "4,4,66,56"},
      {"room for the scrollbars",
       [](GroupGeometryTest &t) {
         t.outer->setFlag(true, kKrGroupFlagHScrollbar | kKrGroupFlagVScrollbar);
         t.outer->computeBounds(false);
       },
       "46,36,18,18", "6,6,82,72"},
      {"a locked location keeps the rectangle",
       [](GroupGeometryTest &t) {
         t.outer->setFlag(true, kKrObjectFlagLocked);
         t.b->setRectangle({100, 100, 10, 10});
         t.inner->computeBounds(false);
       },
       "96,96,18,18", "6,6,62,52"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    // Each row starts from a fresh layout, since a change would otherwise carry over into the
    // next. gtest's own SetUp comes before the loop and its TearDown after it, so the calls stay
    // paired.
    TearDown();
    SetUp();
    c.change(*this);
    EXPECT_EQ(KrTestRectText(inner->getRectangle()), c.inner_rect);
    EXPECT_EQ(KrTestRectText(outer->getRectangle()), c.outer_rect);
  }
}

TEST_F(GroupGeometryTest, ScrollingMovesTheChildrenWithinTheContent) {
  KrTestButton *tall;
  KrGroup *group = pane(tall);
  // The content: the child and the margins, 308 high, of which 100 show.
  ASSERT_EQ(KrTestRectText(group->getBoundingRect()), "-4,-4,108,308");
  struct Case {
    const char *what;
    uint32_t flags;
    int32_t delta;
    int32_t offset;
  };
  // The furthest offset is 308 - 100 = 208. The horizontal scrollbar takes 20 from the visible
  // height, so 308 - 80 = 228 can be reached.
  const Case kCases[] = {
      {"down by 40", 0, 40, 40},
      {"up past the start stops at 0", 0, -500, 0},
      {"down past the end stops at the end", 0, 5000, 208},
      {"an unbounded axis goes anywhere", kKrGroupFlagUnboundedVScroll, 5000, 5000},
      {"an unbounded axis with a scrollbar stays in range", kKrGroupFlagUnboundedVScroll | kKrGroupFlagVScrollbar,
       5000, 208},
      {"the horizontal scrollbar's room shows less", kKrGroupFlagHScrollbar, 5000, 208 + 20},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    // The flags of the last case go first, then its offset is scrolled back: from 5000 a delta of
    // -5000 ends at 0 within the normal range.
    group->setFlag(false, kKrGroupFlagUnboundedVScroll | kKrGroupFlagVScrollbar | kKrGroupFlagHScrollbar);
    group->vScroll(-group->getVScroll(), false);
    ASSERT_EQ(tall->getRectangle().y, 0);
    group->setFlag(true, c.flags);
    group->vScroll(c.delta, false);
    EXPECT_EQ(group->getVScroll(), c.offset);
    EXPECT_EQ(tall->getRectangle().y, -c.offset) << "the child moves by the offset";
    EXPECT_EQ(group->getBoundingRect().y, -4 - c.offset) << "and the content with it";
  }
}

TEST_F(GroupGeometryTest, ScrollingANestedGroupMovesItsChildrenToo) {
  KrTestButton *tall;
  KrGroup *group = pane(tall);
  KrTestButton *deep = makeButton(home, "deep", {10, 150, 10, 10});
  KrGroup *nested = makeGroup(home, "nested", {deep});
  // The nested group leaves the stack before the pane takes it in, so it is moved and not listed
  // in two places.
  home->removeControl(nested);
  group->appendControl(nested);
  group->vScroll(100, false);
  // The nested group starts its margin of 4 above its child, at 146, and goes to 46; the child
  // goes from 150 to 50.
  EXPECT_EQ(nested->getRectangle().y, 150 - 4 - 100);
  EXPECT_EQ(deep->getRectangle().y, 50);
}

TEST_F(GroupGeometryTest, ANewRectangleMovesTheChildrenOrKeepsThemWhereTheyAre) {
  KrTestButton *tall;
  KrGroup *group = pane(tall);
  group->setFlag(true, kKrGroupFlagVScrollbar);
  // The size stays 100 by 100, so this counts as a move: the group goes 34 right and 24 down and
  // takes the child along.
  group->setRectangle({30, 20, 100, 100});
  EXPECT_EQ(KrTestRectText(tall->getRectangle()), "34,24,100,300") << "the whole group moved";
  group->vScroll(50, false);
  ASSERT_EQ(tall->getRectangle().y, -26);
  // Only the top-left corner moves: the children stay on the screen and
  // the offset is what the view now shows of the content past its start.
  group->setRectangle({30, 10, 100, 110});
  EXPECT_EQ(tall->getRectangle().y, -26);
  // The content starts 4 above the child, at -30, and the top of the view is now 10, so the offset
  // is 10 + 30 = 40. With the top at 30 it is 60. The bottom edge stays at 120 throughout.
  EXPECT_EQ(group->getVScroll(), 40);
  group->setRectangle({30, 30, 100, 90});
  EXPECT_EQ(tall->getRectangle().y, -26);
  EXPECT_EQ(group->getVScroll(), 60);
}

TEST_F(GroupGeometryTest, TheContentRectangleLeavesOutTheBorderAndTheScrollbars) {
  KrTestButton *tall;
  KrGroup *group = pane(tall);
  EXPECT_EQ(KrTestRectText(group->getContentRect()), "-4,-4,100,100");
  group->setFlag(true, kKrGroupFlagHScrollbar | kKrGroupFlagVScrollbar | kKrObjectFlagShowBorder);
  // The border takes 2 on each side, leaving 96, and the scrollbars take 20 from both width and
  // height: 76.
  EXPECT_EQ(KrTestRectText(group->getContentRect()), "-2,-2,76,76");
}

TEST_F(GroupGeometryTest, AnEmptyGroupMeetsEverythingInItsRectangleButUnderTheBrowseTool) {
  // Outside any stack the engine's tool is the one in effect.
  KrStack *default_stack = KrDefaultStack.getObject();
  KrDefaultStack.clear();
  KrGroup *empty = make<KrGroup>();
  // Locked so that the rectangle given next stays, with no children to fit it to.
  empty->setFlag(true, kKrObjectFlagLocked);
  empty->setRectangle({0, 0, 50, 50});
  KrCurrentTool = kKrToolPointer;
  EXPECT_TRUE(empty->intersectsRect({10, 10, 1, 1}));
  EXPECT_FALSE(empty->intersectsRect({60, 60, 1, 1}));
  KrCurrentTool = kKrToolBrowse;
  EXPECT_FALSE(empty->intersectsRect({10, 10, 1, 1}));
  // The group was put on no card or stack, so the test deletes it itself.
  delete empty;
  KrDefaultStack.setObject(default_stack);
  // With children only they are hit.
  EXPECT_TRUE(outer->intersectsRect({12, 12, 1, 1}));
  // The point is inside outer's rectangle but between a, which ends at x = 30, and inner, which
  // starts at 46.
  EXPECT_FALSE(outer->intersectsRect({40, 12, 1, 1}));
}

}  // namespace
