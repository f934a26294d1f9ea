// The EPS control drawn in real pixels: its opaque background inside a
// plain border, nothing of the document, and the dashed cross over it only
// while the pointer tool moves it.
#include "engine/render/eps-drawing.h"

#include <gtest/gtest.h>

#include "engine/objects/eps.h"
#include "engine/render/tests/drawing-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"

namespace {

constexpr KrColor kBack = {0, 0xFFFF, 0};
constexpr KrColor kBorder = {0, 0, 0xFFFF};
constexpr uint32_t kBackPixel = 0xFF00FF00;
constexpr uint32_t kBorderPixel = 0xFF0000FF;
constexpr uint32_t kBlackPixel = 0xFF000000;

class EPSDrawingTest : public KrDrawingTest {
 protected:
  void SetUp() override {
    KrDrawingTest::SetUp();
    KrRenderInstallEPSDrawing();
    eps = new KrProbe<KrEPS>(&alive);
    KrTestSetColor(eps, kKrColorBack, kBack);
    KrTestSetColor(eps, kKrColorBorder, kBorder);
    eps->setFlag(false, kKrObjectFlagThreeD);
    KrExecContext exec{nullptr, nullptr, nullptr};
    eps->setBorderWidthProp(exec, 1);
    eps->setRectangle({4, 4, 40, 30});
  }
  void TearDown() override {
    delete eps;
    KrRenderRemoveEPSDrawing();
    KrDrawingTest::TearDown();
  }
  void drawInto(KrGraphicsContext &context) {
    drawOverUnder(context, *eps, {0, 0, 50, 40});
  }

  KrEPS *eps = nullptr;
};

TEST_F(EPSDrawingTest, AnOpaqueControlShowsItsBackgroundInsideItsBorder) {
  KrGraphicsContext context(50, 40, true);
  drawInto(context);
  EXPECT_EQ(pixel(context, 4, 10), kBorderPixel);
  EXPECT_EQ(pixel(context, 24, 19), kBackPixel);
  EXPECT_EQ(pixel(context, 5, 5), kBackPixel) << "no cross while it stands still";
  EXPECT_EQ(pixel(context, 2, 2), kKrTestUnder);
  eps->setFlag(false, kKrObjectFlagOpaque);
  KrGraphicsContext clear(50, 40, true);
  drawInto(clear);
  EXPECT_EQ(pixel(clear, 24, 19), kKrTestUnder);
}

TEST_F(EPSDrawingTest, MovingWithThePointerToolShowsADashedCross) {
  const uint32_t tool = KrCurrentTool;
  KrCurrentTool = kKrToolPointer;
  eps->setExtraFlag(true, kKrControlStateMoving);
  KrGraphicsContext context(50, 40, true);
  drawInto(context);
  // The diagonal from the top-left corner inside the border: dashes of 4
  // on and 4 off.
  EXPECT_EQ(pixel(context, 6, 6), kBlackPixel);
  EXPECT_NE(pixel(context, 10, 10), kBlackPixel);
  eps->setExtraFlag(false, kKrControlStateMoving);
  KrCurrentTool = tool;
}

}  // namespace
