// Image controls drawn on a card in real pixels: the current frame at the
// control's size, turned by its angle, mirrored, placed by an alignment or
// centred as an icon; a placeholder for a file that could not be opened and
// nothing for an image without pixels or name; a pattern of the image
// filling with its pixels; and the engine's regions.
#include "engine/render/image-drawing.h"

#include <gtest/gtest.h>

#include "engine/images/image-bitmap.h"
#include "engine/objects/image-rep.h"
#include "engine/objects/pattern-image-list.h"
#include "engine/render/engine-region.h"
#include "engine/render/tests/drawing-fixture.h"
#include "foundation/string.h"
#include "graphics/region.h"

namespace {

constexpr uint32_t kOpaqueRed = 0xFFFF0000;
constexpr uint32_t kOpaqueBlue = 0xFF0000FF;
// The card's back colour, where the image does not reach.
constexpr uint32_t kCard = kKrTestGreenPixel;

class ImageDrawingTest : public KrDrawingTest {
 protected:
  void SetUp() override {
    KrDrawingTest::SetUp();
    stack = make<KrStack>();
    card = make<KrCard>();
    card->setParent(stack);
    card->setRectangle({0, 0, 48, 48});
    image = new KrProbe<KrImage>(&alive);
    image->setId(stack->newObjectId());
    stack->appendControl(image);
    card->appendControl(image);
    KrTestSetColor(card, kKrColorBack, {0, 0xFFFF, 0});
    card->open();
  }
  void TearDown() override {
    if (card->isOpen()) card->close();
    card->removeControl(image, true);
    stack->removeControl(image);
    delete image;
    delete card;
    delete stack;
    KrDrawingTest::TearDown();
  }

  // Gives the image a width x height bitmap, red left of the middle and
  // blue right of it, and the rectangle.
  void giveHalves(uint32_t width, uint32_t height, KrRectangle rectangle) {
    KrImageBitmap *bitmap;
    ASSERT_TRUE(KrImageBitmapCreate(width, height, bitmap));
    KrImageBitmapFill(bitmap, kOpaqueBlue);
    KrImageBitmapFillRect(bitmap, {0, 0, uint16_t(width / 2), uint16_t(height)}, kOpaqueRed);
    ASSERT_TRUE(image->setBitmap(bitmap));
    KrImageFreeBitmap(bitmap);
    image->setRectangle(rectangle);
  }

  KrStack *stack = nullptr;
  KrCard *card = nullptr;
  KrImage *image = nullptr;
};

TEST_F(ImageDrawingTest, TheCurrentFrameShowsAtTheControlsSizeAngleAndMirroring) {
  struct Probe {
    int32_t x, y;
    uint32_t pixel;
  };
  struct Case {
    const char *name;
    KrRectangle rectangle;
    int32_t angle;
    bool mirrored;
    Probe probes[4];
  };
  // The bitmap is 20 x 10: red on the left, blue on the right.
  const Case kCases[] = {
      {"plain", {2, 2, 20, 10}, 0, false, {{4, 6, kOpaqueRed}, {19, 6, kOpaqueBlue}, {1, 1, kCard}, {23, 6, kCard}}},
      {"scaled", {0, 0, 40, 20}, 0, false, {{5, 15, kOpaqueRed}, {35, 15, kOpaqueBlue}, {41, 5, kCard}, {5, 21, kCard}}},
      // Turned a quarter anticlockwise: the left half goes to the bottom.
      {"angle 90", {0, 0, 10, 20}, 90, false, {{5, 3, kOpaqueBlue}, {5, 16, kOpaqueRed}, {11, 5, kCard}, {5, 21, kCard}}},
      {"angle 270", {0, 0, 10, 20}, 270, false, {{5, 3, kOpaqueRed}, {5, 16, kOpaqueBlue}, {11, 5, kCard}, {5, 21, kCard}}},
      {"angle 180", {0, 0, 20, 10}, 180, false, {{3, 5, kOpaqueBlue}, {16, 5, kOpaqueRed}, {21, 5, kCard}, {3, 11, kCard}}},
      {"mirrored", {0, 0, 20, 10}, 0, true, {{3, 5, kOpaqueBlue}, {16, 5, kOpaqueRed}, {21, 5, kCard}, {3, 11, kCard}}},
      // Turned and fitted to a control of another size.
      {"angle 90 scaled", {0, 0, 20, 40}, 90, false, {{10, 8, kOpaqueBlue}, {10, 32, kOpaqueRed}, {21, 5, kCard}, {0, 0, kOpaqueBlue}}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    giveHalves(20, 10, c.rectangle);
    image->setAngle(c.angle);
    if (c.mirrored) image->toggleMirror(true);
    KrGraphicsContext context(48, 48, true);
    card->draw(&context, {0, 0, 48, 48});
    for (const Probe &probe : c.probes)
      EXPECT_EQ(pixel(context, probe.x, probe.y), probe.pixel) << probe.x << "," << probe.y;
    if (c.mirrored) image->toggleMirror(true);
  }
}

// Nine-slice drawing: with a centre rectangle the corners keep their size
// and only the middle stretches.
TEST_F(ImageDrawingTest, ACentreRectangleKeepsTheCornersAtTheirSize) {
  for (bool centred : {false, true}) {
    SCOPED_TRACE(centred);
    KrImageBitmap *bitmap;
    ASSERT_TRUE(KrImageBitmapCreate(6, 6, bitmap));
    KrImageBitmapFill(bitmap, kOpaqueBlue);
    KrImageBitmapFillRect(bitmap, {0, 0, 2, 2}, kOpaqueRed);
    ASSERT_TRUE(image->setBitmap(bitmap));
    KrImageFreeBitmap(bitmap);
    image->setRectangle({0, 0, 30, 30});
    const KrRectangle center = {2, 2, 2, 2};
    image->setCenterRect(centred ? &center : nullptr);
    KrGraphicsContext context(48, 48, true);
    card->draw(&context, {0, 0, 48, 48});
    EXPECT_EQ(pixel(context, 1, 1), kOpaqueRed);
    EXPECT_EQ(pixel(context, 8, 8), centred ? kOpaqueBlue : kOpaqueRed);
    EXPECT_EQ(pixel(context, 20, 20), kOpaqueBlue);
  }
}

TEST_F(ImageDrawingTest, TheBestQualityResamplesOnceAtTheControlsSize) {
  giveHalves(20, 10, {0, 0, 40, 20});
  image->setResizeQuality(2);
  KrGraphicsContext context(48, 48, true);
  card->draw(&context, {0, 0, 48, 48});
  EXPECT_EQ(pixel(context, 5, 15), kOpaqueRed);
  EXPECT_EQ(pixel(context, 35, 15), kOpaqueBlue);
  EXPECT_EQ(pixel(context, 41, 5), kCard);
  KrGAffineTransform transform;
  bool transformed = true;
  KrImageRep *resampled = image->getDrawingRep(transform, transformed);
  ASSERT_NE(resampled, nullptr);
  EXPECT_EQ(resampled->getType(), uint32_t(kKrImageRepTypeResampled));
  EXPECT_FALSE(transformed) << "the resampled pixels are drawn as they are";
  card->draw(&context, {0, 0, 48, 48});
  EXPECT_EQ(image->getDrawingRep(transform, transformed), resampled) << "kept while it matches";
  // Mirrored, the pixels are resampled mirrored.
  image->toggleMirror(true);
  KrGraphicsContext mirrored(48, 48, true);
  card->draw(&mirrored, {0, 0, 48, 48});
  EXPECT_EQ(pixel(mirrored, 5, 15), kOpaqueBlue);
  EXPECT_EQ(pixel(mirrored, 35, 15), kOpaqueRed);
  // A turned image is drawn from its own pixels through the transform.
  image->toggleMirror(true);
  image->setAngle(90);
  image->setRectangle({0, 0, 20, 40});
  image->updateTransform();
  EXPECT_EQ(image->getDrawingRep(transform, transformed), image->getRep());
  EXPECT_TRUE(transformed);
}

TEST_F(ImageDrawingTest, OnlyTheDirtyPartOfTheImageIsDrawn) {
  giveHalves(20, 10, {0, 0, 20, 10});
  KrGraphicsContext context(48, 48, true);
  image->drawInRegion(&context, {12, 0, 4, 4});
  EXPECT_EQ(pixel(context, 13, 2), kOpaqueBlue);
  EXPECT_EQ(pixel(context, 13, 6), 0u);
  EXPECT_EQ(pixel(context, 4, 2), 0u);
  // A hidden image is not drawn with its card.
  image->setFlag(false, kKrObjectFlagVisible);
  KrGraphicsContext hidden(48, 48, true);
  card->draw(&hidden, {0, 0, 48, 48});
  EXPECT_EQ(pixel(hidden, 13, 2), kCard);
  image->setFlag(true, kKrObjectFlagVisible);
}

TEST_F(ImageDrawingTest, AnAlignmentPlacesTheWholeImageInTheRectangle) {
  struct Case {
    uint32_t alignment;
    KrRectangle expected;  // empty for none
  };
  // A 4 x 4 red image in a 12 x 12 box at 2, 2.
  const Case kCases[] = {
      {1, {2, 6, 4, 4}},   {2, {6, 2, 4, 4}},   {3, {10, 6, 4, 4}},  {4, {6, 10, 4, 4}},
      {5, {2, 2, 4, 4}},   {6, {10, 2, 4, 4}},  {7, {2, 10, 4, 4}},  {8, {10, 10, 4, 4}},
      {9, {6, 6, 4, 4}},   {10, {2, 2, 12, 12}}, {12, {2, 2, 12, 12}}, {13, {0, 0, 0, 0}},
      {0, {0, 0, 0, 0}},
  };
  KrImageBitmap *bitmap;
  ASSERT_TRUE(KrImageBitmapCreate(4, 4, bitmap));
  KrImageBitmapFill(bitmap, kOpaqueRed);
  ASSERT_TRUE(image->setBitmap(bitmap));
  KrImageFreeBitmap(bitmap);
  image->setRectangle({30, 30, 4, 4});
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.alignment);
    KrGraphicsContext context(16, 16, true);
    image->drawAligned(&context, {2, 2, 12, 12}, c.alignment);
    std::string expected;
    for (int32_t y = 0; y < 16; ++y) {
      for (int32_t x = 0; x < 16; ++x)
        expected += x >= c.expected.x && x < c.expected.x + c.expected.width && y >= c.expected.y &&
                            y < c.expected.y + c.expected.height
                        ? '#'
                        : '.';
      expected += '\n';
    }
    EXPECT_EQ(coverage(context), expected);
  }
  // An icon is centred on the point and shows no border of its own.
  image->setFlag(true, kKrObjectFlagShowBorder);
  KrGraphicsContext context(16, 16, true);
  image->drawCentered(&context, 8, 8, false);
  EXPECT_EQ(pixel(context, 6, 6), kOpaqueRed);
  EXPECT_EQ(pixel(context, 9, 9), kOpaqueRed);
  EXPECT_EQ(pixel(context, 5, 5), 0u);
  EXPECT_EQ(pixel(context, 10, 10), 0u);
  EXPECT_TRUE(image->getFlag(kKrObjectFlagShowBorder));
}

TEST_F(ImageDrawingTest, AMissingFileShowsAPlaceholderAndNoPixelsShowNothing) {
  image->setRectangle({4, 4, 8, 8});
  KrGraphicsContext empty(16, 16, true);
  image->drawInRegion(&empty, {0, 0, 16, 16});
  EXPECT_EQ(coverage(empty).find('#'), std::string::npos);

  KrAutoValue<__KrString> missing;
  ASSERT_TRUE(KrStringCreateWithCString("/nowhere/at/all.png", missing.out()));
  EXPECT_FALSE(image->setFilename(missing.get()));
  KrGraphicsContext placeholder(16, 16, true);
  image->drawInRegion(&placeholder, {0, 0, 16, 16});
  // A stipple over the control's area and nothing beside it.
  const std::string rows = coverage(placeholder);
  for (int32_t y = 0; y < 16; ++y) {
    const std::string row = rows.substr(size_t(y) * 17, 16);
    const bool inside = y >= 4 && y < 12;
    EXPECT_EQ(row.substr(4, 8).find('#') != std::string::npos, inside) << y;
    EXPECT_EQ(row.substr(0, 4) + row.substr(12), "........") << y;
  }
}

TEST_F(ImageDrawingTest, APatternOfTheImageFillsWithItsPixels) {
  giveHalves(4, 2, {0, 0, 4, 2});
  KrPattern *pattern = nullptr;
  ASSERT_TRUE(KrObjectsImagePatterns().create_pattern(image, pattern));
  KrGraphicsContext context(12, 6, true);
  context.setFillStyle(kKrFillStyleTiled, pattern, 0, 0);
  context.fillRect({0, 0, 12, 6}, false);
  KrPatternRelease(pattern);
  // The 4 x 2 tile repeats: red in columns 0-1, blue in 2-3 of each tile.
  for (int32_t y = 0; y < 6; ++y) {
    for (int32_t x = 0; x < 12; ++x)
      EXPECT_EQ(pixel(context, x, y), x % 4 < 2 ? kOpaqueRed : kOpaqueBlue) << x << "," << y;
  }
  // An image shown mirrored fills with its mirrored pixels.
  image->toggleMirror(true);
  ASSERT_TRUE(KrObjectsImagePatterns().create_pattern(image, pattern));
  KrGraphicsContext mirrored(4, 2, true);
  mirrored.setFillStyle(kKrFillStyleTiled, pattern, 0, 0);
  mirrored.fillRect({0, 0, 4, 2}, false);
  KrPatternRelease(pattern);
  EXPECT_EQ(pixel(mirrored, 0, 0), kOpaqueBlue);
  EXPECT_EQ(pixel(mirrored, 3, 1), kOpaqueRed);
  // No image gives no pattern.
  EXPECT_FALSE(KrObjectsImagePatterns().create_pattern(nullptr, pattern));
  EXPECT_EQ(pattern, nullptr);
}

TEST_F(ImageDrawingTest, RegionsHoldTheirRectanglesAndTheirTransformedCopies) {
  KrRegion *region = nullptr;
  ASSERT_TRUE(KrRegionCreate(region));
  EXPECT_TRUE(KrGRegionIsEmpty(KrRegionGetGRegion(region)));
  EXPECT_TRUE(KrRegionSetRect(region, {-4, 2, 10, 3}));
  EXPECT_TRUE(KrRegionAddRect(region, {20, 30, 65535, 1}));
  KrGIntegerRectangle bounds = KrGRegionGetBounds(KrRegionGetGRegion(region));
  EXPECT_EQ(bounds.x, -4);
  EXPECT_EQ(bounds.y, 2);
  EXPECT_EQ(bounds.width, 65535u + 24) << "a wide engine rectangle is not cut to 16 bits";
  EXPECT_EQ(bounds.height, 29u);
  KrRegion *copy = nullptr;
  ASSERT_TRUE(KrRegionCopyWithTransform(region, KrGAffineTransformMakeScale(2, 2), copy));
  bounds = KrGRegionGetBounds(KrRegionGetGRegion(copy));
  EXPECT_EQ(bounds.x, -8);
  EXPECT_EQ(bounds.y, 4);
  EXPECT_EQ(bounds.height, 58u);
  EXPECT_TRUE(KrRegionSetEmpty(region));
  EXPECT_TRUE(KrGRegionIsEmpty(KrRegionGetGRegion(region)));
  KrRegionDestroy(copy);
  KrRegionDestroy(region);
  KrRegionDestroy(nullptr);
}

}  // namespace
