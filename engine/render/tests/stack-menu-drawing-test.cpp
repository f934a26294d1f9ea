// The menu's fills in real pixels of the Cairo-backed context: a rectangle
// and the triangle of a scroll arrow, in the context's foreground.
#include "engine/render/stack-menu-drawing.h"

#include <gtest/gtest.h>

#include "engine/objects/stack-menu.h"
#include "engine/render/tests/graphics-context-fixture.h"

namespace {

class StackMenuDrawingTest : public GraphicsContextTest {
 protected:
  void SetUp() override {
    GraphicsContextTest::SetUp();
    KrTheStackMenuHooks = KrObjectsStackMenuHooksNone();
    KrRenderInstallStackMenuFills();
  }
  void TearDown() override {
    KrTheStackMenuHooks = KrObjectsStackMenuHooksNone();
    GraphicsContextTest::TearDown();
  }
};

TEST_F(StackMenuDrawingTest, TheFillsCoverTheRectangleAndTheTriangle) {
  KrGraphicsContext context(8, 6, true);
  context.setForeground({0xFFFF, 0, 0});
  KrTheStackMenuHooks.fill_rect(&context, {1, 1, 3, 2});
  EXPECT_EQ(KrTestCoverage(context.getGContext()),
            "........\n.###....\n.###....\n........\n........\n........\n");
  EXPECT_EQ(KrTestPixel(context.getGContext(), 2, 2), 0xFFFF0000u);

  KrGraphicsContext arrow(8, 6, true);
  arrow.setForeground({0, 0, 0xFFFF});
  const KrPoint triangle[3] = {{4, 0}, {8, 4}, {0, 4}};
  KrTheStackMenuHooks.fill_polygon(&arrow, triangle, 3);
  EXPECT_EQ(KrTestPixel(arrow.getGContext(), 4, 3), 0xFF0000FFu);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(arrow.getGContext(), 0, 0)), 0u);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(arrow.getGContext(), 4, 5)), 0u);
}

}  // namespace
