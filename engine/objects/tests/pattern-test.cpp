// Fill patterns over a copy of a raster: the size they tile at through their
// scale, whether they cover what they fill, and what no pattern answers.
#include "engine/objects/pattern.h"

#include <gtest/gtest.h>

namespace {

struct PatternOf {
  PatternOf(int32_t format, uint32_t alpha, float scale) {
    uint32_t pixels[6];
    for (uint32_t &pixel : pixels) pixel = alpha << 24 | 0x102030;
    const KrGRaster raster = {format, 3, 2, 12, pixels};
    EXPECT_TRUE(KrPatternCreateWithImage(raster, scale, 0, pattern));
  }
  ~PatternOf() { KrPatternRelease(pattern); }
  KrPattern *pattern = nullptr;
};

TEST(PatternTest, TheSizeIsTheImagesThroughTheScaleRoundedUp) {
  struct Case {
    float scale;
    uint32_t width;
    uint32_t height;
  };
  const Case kCases[] = {{1.0f, 3, 2}, {2.0f, 6, 4}, {1.5f, 5, 3}, {0.25f, 1, 1}};
  for (const Case &item : kCases) {
    PatternOf made(kKrGRasterFormatOpaque, 0xFF, item.scale);
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(KrPatternGetSize(made.pattern, width, height)) << item.scale;
    EXPECT_EQ(width, item.width) << item.scale;
    EXPECT_EQ(height, item.height) << item.scale;
  }
  uint32_t width, height;
  EXPECT_FALSE(KrPatternGetSize(nullptr, width, height));
}

TEST(PatternTest, OnlyAnImageWithoutAlphaIsOpaque) {
  PatternOf opaque(kKrGRasterFormatOpaque, 0x80, 1.0f);
  PatternOf translucent(kKrGRasterFormatPremultiplied, 0x80, 1.0f);
  EXPECT_TRUE(KrPatternIsOpaque(opaque.pattern));
  EXPECT_FALSE(KrPatternIsOpaque(translucent.pattern));
  EXPECT_FALSE(KrPatternIsOpaque(nullptr));
}

}  // namespace
