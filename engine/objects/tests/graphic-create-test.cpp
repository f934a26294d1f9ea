// Graphics drawn out with the graphic tool through the card's input: a
// rectangle sized by the drag, a line whose second point follows the
// pointer (snapped to the slices with shift), a curve that collects the
// pointer's path, and a polygon that adds a vertex at every press and ends on
// its first point or on a double click without the vertex that followed.
#include <string>
#include <vector>

#include "engine/objects/graphic.h"
#include "engine/objects/tests/control-edit-fixture.h"

namespace {

std::string Text(const std::vector<KrPoint> &points) {
  std::string text;
  for (KrPoint p : points) {
    if (!text.empty()) text += " ";
    text += std::to_string(p.x) + "," + std::to_string(p.y);
  }
  return text;
}

class GraphicCreateTest : public KrEditTest {
 protected:
  void SetUp() override {
    KrEditTest::SetUp();
    KrCurrentTool = kKrToolGraphic;
  }
  void TearDown() override {
    if (made != nullptr) {
      KrTheSelection.clear(false);
      page->removeControl(made, true);
      home->removeControl(made);
      delete made;
    }
    KrEditTest::TearDown();
  }

  // The press of the graphic tool at a point of the card: the new graphic,
  // given the style before the pointer moves on.
  KrGraphic *pressToCreate(int16_t x, int16_t y, KrGraphicStyle style) {
    KrMouseX = x;
    KrMouseY = y;
    KrButtonState = 1;
    page->mouseMove(x, y);
    EXPECT_TRUE(page->mouseDown(1));
    made = KrAsGraphic(page->getMouseControl());
    if (made != nullptr) made->setStyle(style);
    return made;
  }
  void moveTo(int16_t x, int16_t y) {
    KrMouseX = x;
    KrMouseY = y;
    page->mouseMove(x, y);
  }
  void press() {
    KrButtonState = 1;
    page->mouseDown(1);
  }
  void release() {
    KrButtonState = 0;
    page->mouseUp(1, false);
  }

  KrGraphic *made = nullptr;
};

TEST_F(GraphicCreateTest, TheToolDrawsOutARectangle) {
  KrGraphic *graphic = pressToCreate(20, 30, kKrGraphicStyleRectangle);
  ASSERT_NE(graphic, nullptr);
  EXPECT_TRUE(graphic->getExtraFlag(kKrControlStateCreating));
  moveTo(60, 70);
  release();
  EXPECT_EQ(rect(graphic), "20,30,41,41");
  EXPECT_FALSE(graphic->getExtraFlag(kKrControlStateCreating));
  EXPECT_EQ(graphic->getPointCount(), 0u);
}

TEST_F(GraphicCreateTest, ALineMovesItsSecondPointUntilTheRelease) {
  KrGraphic *graphic = pressToCreate(20, 30, kKrGraphicStyleLine);
  ASSERT_NE(graphic, nullptr);
  moveTo(40, 35);
  EXPECT_TRUE(graphic->getExtraFlag(kKrGraphicStateDrawing));
  moveTo(80, 60);
  EXPECT_EQ(Text(graphic->getPointList()), "20,30 80,60");
  // The rectangle follows the points, a stroke of 1 around them.
  EXPECT_EQ(rect(graphic), "19,29,62,32");
  release();
  EXPECT_FALSE(graphic->getExtraFlag(kKrGraphicStateDrawing));
  EXPECT_FALSE(graphic->getExtraFlag(kKrControlStateCreating));
  EXPECT_EQ(Text(graphic->getPointList()), "20,30 80,60");
}

TEST_F(GraphicCreateTest, ShiftSnapsTheDirectionToTheSlices) {
  KrGraphic *graphic = pressToCreate(20, 30, kKrGraphicStyleLine);
  ASSERT_NE(graphic, nullptr);
  KrModifierState = kKrModifierShift;
  // 16 slices: 22.5 degrees; a pointer at about 10 degrees snaps to 0.
  moveTo(70, 39);
  EXPECT_EQ(Text(graphic->getPointList()), "20,30 70,30");
  release();
}

TEST_F(GraphicCreateTest, ACurveCollectsThePointersPath) {
  KrGraphic *graphic = pressToCreate(20, 30, kKrGraphicStyleCurve);
  ASSERT_NE(graphic, nullptr);
  moveTo(25, 32);
  moveTo(30, 40);
  moveTo(41, 44);
  release();
  EXPECT_EQ(Text(graphic->getPointList()), "25,32 30,40 41,44");
  EXPECT_FALSE(graphic->getExtraFlag(kKrGraphicStateDrawing));
}

TEST_F(GraphicCreateTest, APolygonEndsWhenAPressFallsOnItsFirstPoint) {
  KrGraphic *graphic = pressToCreate(20, 30, kKrGraphicStylePolygon);
  ASSERT_NE(graphic, nullptr);
  moveTo(60, 30);
  release();
  EXPECT_TRUE(graphic->getExtraFlag(kKrGraphicStateDrawing)) << "a polygon's release is not its end";
  press();
  release();
  moveTo(60, 70);
  press();
  release();
  moveTo(20, 30);
  EXPECT_EQ(Text(graphic->getPointList()), "20,30 60,30 60,70 20,30");
  press();
  EXPECT_FALSE(graphic->getExtraFlag(kKrGraphicStateDrawing));
  release();
  EXPECT_EQ(Text(graphic->getPointList()), "20,30 60,30 60,70 20,30");
}

TEST_F(GraphicCreateTest, ADoubleClickEndsAPolygonWithoutTheFollowingVertex) {
  KrGraphic *graphic = pressToCreate(20, 30, kKrGraphicStylePolygon);
  ASSERT_NE(graphic, nullptr);
  moveTo(60, 30);
  release();
  press();
  release();
  moveTo(60, 70);
  EXPECT_EQ(Text(graphic->getPointList()), "20,30 60,30 60,70");
  EXPECT_TRUE(graphic->mouseDoubleUp(1));
  EXPECT_FALSE(graphic->getExtraFlag(kKrGraphicStateDrawing));
  EXPECT_EQ(Text(graphic->getPointList()), "20,30 60,30");
}

}  // namespace
