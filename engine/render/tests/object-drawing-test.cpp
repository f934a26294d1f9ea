// The drawing every object shares, in real pixels of the Cairo-backed
// context: 3-D borders under Motif and under the platform looks in every
// style, the half-height limit of a border's width, plain borders, drop
// shadows, and the pressed look's swapped colours.
#include "engine/render/object-drawing.h"

#include <gtest/gtest.h>

#include "engine/render/tests/drawing-fixture.h"

namespace {

constexpr KrColor kRed = {0xFFFF, 0, 0};
constexpr KrColor kGreen = {0, 0xFFFF, 0};
constexpr KrColor kBlue = {0, 0, 0xFFFF};
constexpr uint32_t kGreyPixel = 0xFF808080;

class ObjectDrawingTest : public KrDrawingTest {
 protected:
  void SetUp() override {
    KrDrawingTest::SetUp();
    object = make<KrButton>();
  }
  void TearDown() override {
    delete object;
    KrDrawingTest::TearDown();
  }

  KrButton *object = nullptr;
};

TEST_F(ObjectDrawingTest, AMotifBorderIsTwoMitredBandsSwappedWhenPressed) {
  KrTestSetColor(object, kKrColorTop, kRed);
  KrTestSetColor(object, kKrColorBottom, kBlue);
  for (uint32_t style : {0u, 2u}) {
    KrGraphicsContext context(10, 10, true);
    object->draw3dBorder(&context, {0, 0, 10, 10}, style, 2);
    const uint32_t lit = style == 0 ? kKrTestRedPixel : kKrTestBluePixel, shaded = style == 0 ? kKrTestBluePixel : kKrTestRedPixel;
    EXPECT_EQ(pixel(context, 0, 5), lit) << style;
    EXPECT_EQ(pixel(context, 1, 5), lit) << style;
    EXPECT_EQ(pixel(context, 5, 0), lit) << style;
    EXPECT_EQ(pixel(context, 9, 5), shaded) << style;
    EXPECT_EQ(pixel(context, 5, 8), shaded) << style;
    EXPECT_EQ(pixel(context, 5, 5), 0u) << style;
    EXPECT_EQ(pixel(context, 2, 5), 0u) << style;
  }
}

TEST_F(ObjectDrawingTest, ABorderIsNeverWiderThanHalfItsRectangle) {
  KrGraphicsContext context(10, 4, true);
  object->draw3dBorder(&context, {0, 1, 10, 1}, 0, 1);
  object->draw3dBorder(&context, {0, 1, 10, 0}, 0, 2);
  EXPECT_EQ(coverage(context), "..........\n..........\n..........\n..........\n");
  // A 3-pixel-high rectangle takes a border of one pixel at most.
  object->draw3dBorder(&context, {0, 0, 10, 3}, 0, 5);
  EXPECT_EQ(coverage(context), "##########\n#........#\n##########\n..........\n");
}

TEST_F(ObjectDrawingTest, ThePlatformLooksDrawFourOnePixelBandsByStyle) {
  KrTestSetColor(object, kKrColorTop, kRed);
  KrTestSetColor(object, kKrColorBack, kGreen);
  KrTestSetColor(object, kKrColorBottom, kBlue);
  struct Case {
    uint16_t look;
    uint32_t style;
    bool opaque;
    // Outer top-left, inner top-left, inner bottom-right, outer
    // bottom-right, read across the middle row.
    uint32_t bands[4];
  };
  const Case kCases[] = {
      {kKrLookAndFeelWindows95, 0, true, {kKrTestRedPixel, kKrTestGreenPixel, kKrTestBluePixel, kKrTestBlackPixel}},
      {kKrLookAndFeelWindows95, 4, true, {kKrTestRedPixel, kKrTestGreenPixel, kKrTestBluePixel, kKrTestBlackPixel}},
      {kKrLookAndFeelWindows95, 1, true, {kGreyPixel, kKrTestRedPixel, kKrTestBluePixel, kKrTestBlackPixel}},
      {kKrLookAndFeelWindows95, 1, false, {kKrTestGreenPixel, kKrTestRedPixel, kKrTestBluePixel, kKrTestBlackPixel}},
      {kKrLookAndFeelWindows95, 2, true, {kKrTestBluePixel, kKrTestBlackPixel, kKrTestGreenPixel, kKrTestRedPixel}},
      {kKrLookAndFeelAppearanceManager, 2, true, {kKrTestBluePixel, kKrTestBlackPixel, kKrTestBlackPixel, kKrTestRedPixel}},
      {kKrLookAndFeelMacintosh, 2, true, {kKrTestBluePixel, kKrTestBlackPixel, kKrTestBlackPixel, kKrTestRedPixel}},
      {kKrLookAndFeelMacintosh, 3, true, {kKrTestBlackPixel, kKrTestBluePixel, kKrTestGreenPixel, kKrTestRedPixel}},
  };
  for (const Case &c : kCases) {
    KrLookAndFeel = c.look;
    object->setFlag(c.opaque, kKrObjectFlagOpaque);
    KrGraphicsContext context(10, 10, true);
    // The inner bottom-right band of the pressed styles keeps the black of
    // the band before it under some looks: it starts from black here.
    context.setForeground({0, 0, 0});
    object->draw3dBorder(&context, {0, 0, 10, 10}, c.style, 2);
    const int32_t columns[] = {0, 1, 8, 9};
    for (int band = 0; band < 4; ++band)
      EXPECT_EQ(pixel(context, columns[band], 5), c.bands[band]) << c.look << " " << c.style << " " << band;
    EXPECT_EQ(pixel(context, 5, 5), 0u);
  }
}

TEST_F(ObjectDrawingTest, APlainBorderIsStrokedInsideInTheBorderColour) {
  KrTestSetColor(object, kKrColorBorder, kBlue);
  KrGraphicsContext context(6, 6, true);
  object->drawBorder(&context, {0, 0, 6, 6}, 0);
  EXPECT_EQ(coverage(context), "......\n......\n......\n......\n......\n......\n");
  object->drawBorder(&context, {0, 0, 6, 6}, 1);
  EXPECT_EQ(coverage(context), "######\n#....#\n#....#\n#....#\n#....#\n######\n");
  EXPECT_EQ(pixel(context, 0, 3), kKrTestBluePixel);
  uint16_t width, style, cap, join;
  context.getLineAttributes(width, style, cap, join);
  EXPECT_EQ(width, 0);
}

TEST_F(ObjectDrawingTest, ADropShadowIsTwoBarsOnTheSideTheOffsetPointsTo) {
  KrTestSetColor(object, kKrColorShadow, kRed);
  KrGraphicsContext right(8, 8, true);
  object->drawDropShadow(&right, {0, 0, 8, 8}, 2);
  EXPECT_EQ(coverage(right),
            "........\n"
            "........\n"
            "......##\n"
            "......##\n"
            "......##\n"
            "......##\n"
            "..######\n"
            "..######\n");
  EXPECT_EQ(pixel(right, 7, 7), kKrTestRedPixel);
  KrGraphicsContext left(8, 8, true);
  object->drawDropShadow(&left, {0, 0, 8, 8}, -2);
  EXPECT_EQ(coverage(left),
            "######..\n"
            "######..\n"
            "##......\n"
            "##......\n"
            "##......\n"
            "##......\n"
            "........\n"
            "........\n");
}

TEST_F(ObjectDrawingTest, ThePressedLookSwapsBackForHiliteAndTopForBottom) {
  KrTestSetColor(object, kKrColorBack, kRed);
  KrTestSetColor(object, kKrColorHilite, kGreen);
  KrTestSetColor(object, kKrColorTop, kBlue);
  struct Case {
    uint32_t index;
    bool swap;
    uint32_t expected;
  };
  const Case kCases[] = {
      {kKrColorBack, false, kKrTestRedPixel},  {kKrColorBack, true, kKrTestGreenPixel},
      {kKrColorSelectedBack, true, kKrTestGreenPixel}, {kKrColorBottom, true, kKrTestBluePixel},
      {kKrColorTop, false, kKrTestBluePixel},  {kKrColorTop, true, kKrTestBlackPixel},
  };
  for (const Case &c : kCases) {
    KrGraphicsContext context(2, 2, true);
    object->setForeground(&context, c.index, c.swap, false, false);
    context.fillRect({0, 0, 2, 2}, false);
    EXPECT_EQ(pixel(context, 1, 1), c.expected) << c.index << " " << c.swap;
  }
}

}  // namespace
