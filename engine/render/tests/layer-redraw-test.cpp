// The layer redraw of controls and cards on a stack with a tile cache: what
// each kind of change repaints in the window, and whether the next frame
// draws the layer again (its tiles were made stale) or only composites it
// elsewhere; and the card's layer list as controls come and go.
#include "engine/render/layer-redraw.h"

#include "engine/objects/redraw-hooks.h"
#include "engine/objects/stack-list.h"
#include "engine/render/tests/layer-fixture.h"

namespace {

class LayerRedrawTest : public KrLayerTest {
 protected:
  void SetUp() override {
    KrLayerTest::SetUp();
    useTileCache();
  }
  // Opens the card, builds a frame and forgets what that drew and asked.
  void start() {
    card->open();
    settle();
  }
  void settle() {
    stack->invalidateRect({0, 0, kWidth, kHeight});
    update();
    repaints.take();
    for (KrControl *control : controls) {
      if (auto *painted = dynamic_cast<KrPaintedControl *>(control)) painted->draws = 0;
      if (auto *group = dynamic_cast<KrPaintedGroup *>(control)) group->draws = 0;
    }
  }
  // The window repaint the change asked for, then the frame after it.
  std::string repaintAndFrame() {
    update();
    const std::string asked = repaints.take();
    stack->buildTileCacheScene();
    return asked;
  }
  KrPaintedControl *sprite(KrRectangle rectangle) {
    auto *made = add<KrPaintedControl>(rectangle);
    made->colour = {0xFFFF, 0, 0};
    made->setLayerModeHint(kKrLayerModeDynamic);
    return made;
  }
};

// A hidden control's change repaints nothing; a hidden sprite's tiles are
// still made stale, so that it is drawn again once it shows.
TEST_F(LayerRedrawTest, AChangeOfAHiddenControlRepaintsNothing) {
  auto *scenery = add<KrPaintedControl>({2, 2, 10, 10});
  auto *moving = sprite({20, 4, 12, 12});
  scenery->setFlag(false, kKrObjectFlagVisible);
  moving->setFlag(false, kKrObjectFlagVisible);
  start();
  scenery->layerRedrawAll();
  moving->layerRedrawAll();
  EXPECT_EQ(repaintAndFrame(), "");
  EXPECT_EQ(scenery->draws + moving->draws, 0);
  const KrRectangle old_visible = moving->getVisibleRect();
  moving->setFlag(true, kKrObjectFlagVisible);
  moving->layerRedrawVisibility(old_visible);
  EXPECT_EQ(repaintAndFrame(), "20,4,12,12");
  EXPECT_GT(moving->draws, 0);
}

TEST_F(LayerRedrawTest, HidingAndShowingASpriteRepaintsItsAreaAndKeepsItsTiles) {
  auto *moving = sprite({8, 8, 16, 16});
  moving->striped = true;
  start();
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    const KrRectangle old_visible = moving->getVisibleRect();
    moving->setFlag(shown, kKrObjectFlagVisible);
    moving->layerRedrawVisibility(old_visible);
    EXPECT_EQ(repaintAndFrame(), "8,8,16,16");
    EXPECT_EQ(moving->draws, 0);
  }
  MemorySurface frame = composite();
  EXPECT_EQ(frame.at(9, 9) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(LayerRedrawTest, AMoveRepaintsBothPlacesAndDrawsOnlyWhatIsNotASprite) {
  struct Case {
    bool is_sprite;
    KrRectangle to;
    bool drawn;
    const char *repainted;
  };
  const Case kCases[] = {
      // A pure move of a sprite touches no tiles.
      {true, {30, 20, 16, 16}, false, "8,8,38,28"},
      // A resize outside scrolling mode is a content change.
      {true, {8, 8, 20, 16}, true, "8,8,20,16"},
      {false, {30, 20, 16, 16}, true, "8,8,38,28"},
      {false, {8, 8, 16, 20}, true, "8,8,16,20"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(testing::Message() << c.is_sprite << " " << c.to.x << "," << c.to.y << "," << c.to.width);
    KrPaintedControl *moved = c.is_sprite ? sprite({8, 8, 16, 16}) : add<KrPaintedControl>({8, 8, 16, 16});
    moved->striped = true;
    start();
    moved->layerSetRect(c.to, false);
    EXPECT_EQ(repaintAndFrame(), c.repainted);
    EXPECT_EQ(moved->draws != 0, c.drawn);
    EXPECT_EQ(moved->getRectangle().x, c.to.x);
    // Put back through the object's own change, as a group's bounds do.
    const KrRectangle moved_to = moved->getRectangle();
    moved->setRectangle({8, 8, 16, 16});
    moved->layerRectChanged(moved_to, false);
    EXPECT_EQ(repaintAndFrame(), c.repainted);
    MemorySurface frame = composite();
    EXPECT_EQ(frame.at(8, 9) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(frame.at(9, 9) & 0xFFFFFF, c.is_sprite ? 0xFF0000u : 0x00FF00u);
    EXPECT_EQ(frame.at(40, 30) & 0xFFFFFF, 0x0000FFu);
    discard(moved);
  }
}

TEST_F(LayerRedrawTest, AChildChangeRedrawsTheLayerOfItsGroupClippedToTheGroup) {
  struct Case {
    KrLayerMode mode;
    const char *repainted;
  };
  const Case kCases[] = {
      {kKrLayerModeStatic, "16,16,8,8"},
      {kKrLayerModeScrolling, "16,16,8,8"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(int(c.mode));
    KrPaintedGroup *group = addGroup({4, 4, 20, 20});
    group->setLayerModeHint(c.mode);
    KrPaintedControl *child = addChild(group, {16, 16, 16, 16});
    start();
    ASSERT_EQ(group->getLayerMode(), c.mode);
    child->layerRedrawAll();
    EXPECT_EQ(repaintAndFrame(), c.repainted);
    EXPECT_GT(group->draws, 0);
    discard(group);
  }
}

TEST_F(LayerRedrawTest, ASpritesBlendLevelOnlyRepaintsTheWindow) {
  auto *moving = sprite({8, 8, 16, 16});
  start();
  KrTestSetBlendLevel(moving, 40);
  EXPECT_EQ(repaintAndFrame(), "8,8,16,16");
  EXPECT_EQ(moving->draws, 0);
  MemorySurface frame = composite();
  EXPECT_NEAR(int((frame.at(12, 12) >> 16) & 0xFF), 0x99, 2);
  // A scenery control draws again.
  auto *still = add<KrPaintedControl>({30, 8, 16, 16});
  card->close();
  start();
  KrTestSetBlendLevel(still, 40);
  EXPECT_EQ(repaintAndFrame(), "30,8,16,16");
  EXPECT_GT(still->draws, 0);
}

TEST_F(LayerRedrawTest, AGrowingCardRepaintsOnlyWhatItUncovers) {
  start();
  card->layerResize(40, 30);
  EXPECT_EQ(repaintAndFrame(), "");
  card->layerResize(40, 40);
  EXPECT_EQ(repaintAndFrame(), "0,30,40,10");
  card->layerResize(64, 40);
  EXPECT_EQ(repaintAndFrame(), "40,0,24,40");
  // With a border the whole card is painted again.
  card->setFlag(true, kKrObjectFlagShowBorder);
  card->layerResize(64, 48);
  EXPECT_EQ(repaintAndFrame(), "0,0,64,48");
}

TEST_F(LayerRedrawTest, ControlsEnteringAndLeavingTheCardKeepTheFrameRight) {
  add<KrPaintedControl>({4, 4, 20, 20});
  auto *top = add<KrPaintedControl>({10, 10, 20, 20});
  top->colour = {0xFFFF, 0, 0xFFFF};
  start();
  // A new control on top gets no layer until the next frame.
  auto *added = new KrPaintedControl(&alive);
  added->setRectangle({30, 20, 10, 10});
  added->setId(stack->newObjectId());
  added->open();
  stack->appendControl(added);
  card->appendControl(added);
  controls.push_back(added);
  EXPECT_EQ(added->getLayerId(), 0u);
  EXPECT_EQ(repaintAndFrame(), "30,20,10,10");
  EXPECT_NE(added->getLayerId(), 0u);

  card->removeControl(top, true);
  EXPECT_EQ(repaintAndFrame(), "10,10,20,20");
  MemorySurface frame = composite();
  EXPECT_EQ(frame.at(20, 20) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(frame.at(28, 28) & 0xFFFFFF, 0x0000FFu);
  top->close();
  stack->removeControl(top);
  std::erase(controls, top);
  delete top;
}

TEST_F(LayerRedrawTest, RedrawingEveryStackFlushesItsTilesAndRepaintsIt) {
  auto *still = add<KrPaintedControl>({4, 4, 20, 20});
  start();
  ASSERT_TRUE(KrOpenStacks.add(stack));
  KrRedrawAllStacks();
  EXPECT_EQ(repaintAndFrame(), "0,0,64,48");
  EXPECT_GT(still->draws, 0);
  KrOpenStacks.remove(stack);
}

}  // namespace
