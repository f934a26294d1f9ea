// Turning, mirroring, trimming and scaling bitmaps, checked against
// ImageMagick's own rotate, flip and flop of the same pixels.
#include <gtest/gtest.h>

#include <string>

#include "engine/images/image-transform.h"
#include "engine/images/tests/image-test-support.h"

namespace {

using kr_image_test::BitmapHolder;
using kr_image_test::CommandOutput;
using kr_image_test::MakeBitmap;
using kr_image_test::RGBA;
using kr_image_test::TempPath;
using kr_image_test::WriteFile;

class ImageTransformTest : public KrFoundationTest {};

// A 3 x 2 bitmap of distinct opaque pixels.
std::vector<uint32_t> Pixels() {
  return {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFFD0E0F0, 0xFF0A0B0C};
}

// What ImageMagick makes of the 3 x 2 pixels with the operation, as RGBA.
std::string Magick(const std::string &operation) {
  BitmapHolder source{MakeBitmap(3, 2, Pixels())};
  const std::string path = TempPath("transform.rgba");
  WriteFile(path, RGBA(source.bitmap));
  const std::string out =
      CommandOutput("convert -size 3x2 -depth 8 rgba:'" + path + "' " + operation + " -depth 8 rgba:-");
  std::remove(path.c_str());
  return out;
}

// Turns are counter-clockwise on screen; ImageMagick turns clockwise.
TEST_F(ImageTransformTest, QuarterTurnsAndMirrorsMovePixelsAsImageMagickDoes) {
  struct Case {
    double angle;
    const char *magick;
    uint32_t width, height;
  };
  const Case kCases[] = {{90, "-rotate 270", 2, 3}, {180, "-rotate 180", 3, 2}, {270, "-rotate 90", 2, 3}};
  BitmapHolder source{MakeBitmap(3, 2, Pixels())};
  for (const Case &c : kCases) {
    BitmapHolder turned;
    ASSERT_TRUE(KrImageBitmapRotate(source.bitmap, c.angle, true, 0, turned.bitmap));
    EXPECT_EQ(turned.bitmap->width, c.width) << c.angle;
    EXPECT_EQ(turned.bitmap->height, c.height) << c.angle;
    EXPECT_EQ(RGBA(turned.bitmap), Magick(c.magick)) << c.angle;
    EXPECT_FALSE(turned.bitmap->has_transparency) << c.angle;
  }
  // The source's top-right pixel comes to the top left at 90 degrees.
  BitmapHolder quarter;
  ASSERT_TRUE(KrImageBitmapRotate(source.bitmap, 90, false, 0, quarter.bitmap));
  EXPECT_EQ(quarter.bitmap->pixels[0], 0xFF708090u);

  for (bool horizontal : {true, false}) {
    BitmapHolder mirrored;
    ASSERT_TRUE(KrImageBitmapFlip(source.bitmap, horizontal, mirrored.bitmap));
    EXPECT_EQ(RGBA(mirrored.bitmap), Magick(horizontal ? "-flop" : "-flip")) << horizontal;
  }
  // Both at once in place is the half turn, the middle column included.
  BitmapHolder copy{MakeBitmap(3, 2, Pixels())};
  KrImageBitmapFlipInPlace(copy.bitmap, true, true);
  EXPECT_EQ(RGBA(copy.bitmap), Magick("-rotate 180"));
}

// Other angles are a quarter turn then a resample: the result has the size
// of the turned box, a transparent background and the source's colour at
// its centre.
TEST_F(ImageTransformTest, RemainingAnglesAreResampledIntoTheTurnedBox) {
  struct Case {
    double angle;
    uint32_t width, height;
  };
  // The sizes of the 8 x 4 box turned by 45, 90 + 45, 270 + 30 and 10.
  const Case kCases[] = {{45, 9, 9}, {135, 9, 9}, {300, 8, 9}, {10, 9, 6}};
  BitmapHolder source{MakeBitmap(8, 4, std::vector<uint32_t>(32, 0xFF336699))};
  for (const Case &c : kCases) {
    for (bool smooth : {false, true}) {
      BitmapHolder turned;
      ASSERT_TRUE(KrImageBitmapRotate(source.bitmap, c.angle, smooth, 0, turned.bitmap));
      EXPECT_EQ(turned.bitmap->width, c.width) << c.angle;
      EXPECT_EQ(turned.bitmap->height, c.height) << c.angle;
      EXPECT_TRUE(turned.bitmap->has_transparency);
      EXPECT_EQ(KrImageBitmapRow(turned.bitmap, 0)[0], 0u) << c.angle;
      EXPECT_EQ(KrImageBitmapRow(turned.bitmap, c.height / 2)[c.width / 2], 0xFF336699u) << c.angle << smooth;
    }
  }
}

TEST_F(ImageTransformTest, OpaqueBoundsHoldEveryPixelAboveTheThreshold) {
  struct Case {
    std::vector<uint32_t> pixels;
    uint8_t threshold;
    KrRectangle32 bounds;
  };
  const Case kCases[] = {
      {std::vector<uint32_t>(9, 0), 0, {0, 0, 0, 0}},
      {std::vector<uint32_t>(9, 0xFF000000), 0, {0, 0, 3, 3}},
      {{0, 0, 0, 0, 0x01000000, 0, 0, 0, 0}, 0, {1, 1, 1, 1}},
      {{0, 0, 0, 0, 0x01000000, 0, 0, 0, 0}, 1, {0, 0, 0, 0}},
      {{0x80000000, 0, 0, 0, 0, 0, 0, 0, 0xFF000000}, 0, {0, 0, 3, 3}},
      {{0, 0xFF000000, 0, 0, 0xFF000000, 0, 0, 0, 0}, 0, {1, 0, 1, 2}},
  };
  for (const Case &c : kCases) {
    BitmapHolder bitmap{MakeBitmap(3, 3, c.pixels)};
    const KrRectangle32 bounds = KrImageBitmapGetOpaqueBounds(bitmap.bitmap, c.threshold);
    EXPECT_EQ(bounds.x, c.bounds.x);
    EXPECT_EQ(bounds.y, c.bounds.y);
    EXPECT_EQ(bounds.width, c.bounds.width);
    EXPECT_EQ(bounds.height, c.bounds.height);
  }
}

// Nearest keeps the pixels whole, aligned at the top left; bilinear mixes
// neighbours, and a zero size gives an empty bitmap.
TEST_F(ImageTransformTest, ScalingKeepsTheCornerAndMixesByQuality) {
  BitmapHolder source{MakeBitmap(2, 1, {0xFF000000, 0xFFFFFFFF})};
  BitmapHolder nearest, smooth, empty;
  ASSERT_TRUE(KrImageBitmapScale(source.bitmap, 4, 2, 0, nearest.bitmap));
  const uint32_t kNearest[] = {0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF};
  for (uint32_t y = 0; y < 2; ++y)
    for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(KrImageBitmapRow(nearest.bitmap, y)[x], kNearest[x]);
  ASSERT_TRUE(KrImageBitmapScale(source.bitmap, 4, 1, 1, smooth.bitmap));
  EXPECT_EQ(smooth.bitmap->pixels[0], 0xFF000000u);
  EXPECT_EQ(smooth.bitmap->pixels[1] & 0xFF, 128u);
  EXPECT_EQ(smooth.bitmap->pixels[3], 0xFFFFFFFFu);
  ASSERT_TRUE(KrImageBitmapScale(source.bitmap, 0, 3, 2, empty.bitmap));
  EXPECT_EQ(empty.bitmap->width, 0u);
}

}  // namespace
