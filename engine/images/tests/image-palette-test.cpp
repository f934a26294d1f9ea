// Palette reduction: the web and screen palettes, the colour budget, median
// cut keeping few colours exactly, transparency and dithering.
#include "engine/images/image-indexed.h"

#include "engine/images/tests/image-test-support.h"

namespace {

using namespace kr_image_test;

struct IndexedHolder {
  KrImageIndexed *indexed = nullptr;
  ~IndexedHolder() { KrImageFreeIndexed(indexed); }
};

TEST(ImagePaletteTest, WebAndScreenPalettesHaveTheirFixedEntries) {
  KrColor web[256];
  uint32_t count = 0;
  KrPaletteMakeWeb(count, web);
  ASSERT_EQ(count, 216u);
  EXPECT_EQ(web[0].red, 0xFFFF);
  EXPECT_EQ(web[0].blue, 0xFFFF);
  EXPECT_EQ(web[215].red | web[215].green | web[215].blue, 0);
  EXPECT_EQ(web[1].blue, 0xCCCC);
  struct Case {
    uint32_t index;
    uint32_t rgb;
  };
  const Case kCases[] = {{0, 0x000000}, {9, 0xA6CAF0}, {10, 0x000000}, {11, 0x000033}, {225, 0xFFFFFF},
                         {226, 0x101010}, {245, 0xF4F4F4}, {246, 0xFFF6F0}, {255, 0xFFFFFF}};
  for (const Case &c : kCases) {
    const KrColor color = KrScreenPaletteColor(c.index);
    EXPECT_EQ(uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 | (color.blue >> 8), c.rgb) << c.index;
  }
}

TEST(ImagePaletteTest, ReducesByThePaletteSetting) {
  struct Case {
    const char *name;
    KrImagePaletteSettingsKind kind;
    uint32_t count;
    bool transparent_pixel;
    uint32_t colors;  // entries of the result, the transparent one counted
  };
  const Case kCases[] = {
      {"few colours kept", kKrImagePaletteSettingsOptimal, 16, false, 16},
      {"budget with transparency", kKrImagePaletteSettingsOptimal, 5, true, 6},
      {"three of sixteen", kKrImagePaletteSettingsOptimal, 3, false, 3},
      {"web", kKrImagePaletteSettingsWeb, 0, true, 217},
      {"custom", kKrImagePaletteSettingsCustom, 2, false, 2},
  };
  for (const Case &c : kCases) {
    std::vector<uint32_t> pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFF0000};
    if (c.transparent_pixel) pixels.push_back(0);
    BitmapHolder holder{MakeBitmap(uint32_t(pixels.size()), 1, pixels)};
    const KrColor custom[] = {{0xFFFF, 0, 0}, {0, 0, 0xFFFF}};
    const KrImagePaletteSettings settings = {c.kind, custom, c.count};
    IndexedHolder result;
    ASSERT_TRUE(KrImageBitmapToIndexed(holder.bitmap, settings, false, true, result.indexed)) << c.name;
    EXPECT_EQ(result.indexed->color_count, c.colors) << c.name;
    EXPECT_EQ(KrImageIndexedHasTransparency(result.indexed), c.transparent_pixel) << c.name;
    if (c.kind == kKrImagePaletteSettingsOptimal && c.count >= 3) {
      BitmapHolder back;
      ASSERT_TRUE(KrImageIndexedToBitmap(result.indexed, back.bitmap));
      EXPECT_EQ(RGBA(back.bitmap), RGBA(holder.bitmap)) << c.name;
    }
  }
}

TEST(ImagePaletteTest, MedianCutFindsTheClustersOfManyColours) {
  // Two clusters of near colours: two entries land one in each.
  std::vector<uint32_t> pixels;
  for (uint32_t index = 0; index < 50; ++index) {
    pixels.push_back(0xFF000000 | (200 + index % 5) << 16 | index % 7);
    pixels.push_back(0xFF000000 | (index % 5) << 8 | (200 + index % 6));
  }
  BitmapHolder holder{MakeBitmap(100, 1, pixels)};
  KrColor palette[2];
  ASSERT_TRUE(KrImageBitmapMakePalette(holder.bitmap, 2, palette));
  const bool red_first = palette[0].red > palette[1].red;
  const KrColor &red = palette[red_first ? 0 : 1];
  const KrColor &blue = palette[red_first ? 1 : 0];
  EXPECT_EQ(red.red >> 8, 202);
  EXPECT_EQ(red.blue >> 8, 3);
  EXPECT_EQ(blue.blue >> 8, 202);
  EXPECT_EQ(blue.green >> 8, 2);
}

TEST(ImagePaletteTest, DithersGreyBetweenBlackAndWhiteOnly) {
  const KrColor black_white[] = {{0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}};
  struct Case {
    uint32_t grey;
    uint32_t whites_low, whites_high;  // of 64 pixels
  };
  const Case kCases[] = {{0xFF808080, 24, 40}, {0xFF000000, 0, 0}, {0xFFFFFFFF, 64, 64}};
  for (const Case &c : kCases) {
    BitmapHolder holder{MakeBitmap(8, 8, std::vector<uint32_t>(64, c.grey))};
    IndexedHolder result;
    ASSERT_TRUE(KrImageBitmapMapToPalette(holder.bitmap, black_white, 2, true, false, result.indexed));
    uint32_t whites = 0;
    for (uint32_t index = 0; index < 64; ++index) whites += result.indexed->pixels[index];
    EXPECT_GE(whites, c.whites_low) << std::hex << c.grey;
    EXPECT_LE(whites, c.whites_high) << std::hex << c.grey;
  }
}

TEST(ImagePaletteTest, TransparencyNeedsARoomInThePalette) {
  BitmapHolder holder{MakeBitmap(2, 1, {0, 0})};
  KrColor palette[256] = {};
  IndexedHolder result;
  ASSERT_TRUE(KrImageBitmapMapToPalette(holder.bitmap, palette, 255, false, true, result.indexed));
  EXPECT_EQ(result.indexed->pixels[0], result.indexed->transparent_index);
  EXPECT_EQ(result.indexed->transparent_index, 255u);
  IndexedHolder full;
  EXPECT_FALSE(KrImageBitmapMapToPalette(holder.bitmap, palette, 256, false, true, full.indexed));
}

}  // namespace
