// Images: the three raster modes, premultiplying on the way in, and the
// queries over what an image holds.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/image.h"

namespace {

// Creation functions fill i by reference, and the destructor gives the reference back. Copying the
// struct would release the same reference twice, so keep it as a local.
struct Image {
  KrGImage *i = nullptr;
  ~Image() { KrGImageRelease(i); }
};

uint32_t Pixel(const KrGImage *image, uint32_t x, uint32_t y) {
  // The starting value is easy to recognise, so a failed read that leaves it alone is not mistaken
  // for an empty pixel.
  uint32_t pixel = 0xdeadbeef;
  EXPECT_TRUE(KrGImageGetPixel(image, x, y, pixel));
  return pixel;
}

TEST(ImageTest, UnpremultipliedRastersAreCopiedAndPremultipliedInEveryMode) {
  using Create = bool (*)(const KrGRaster &, KrGImage *&);
  const Create kCreators[] = {KrGImageCreateWithRasterNoCopy, KrGImageCreateWithRaster, KrGImageCreateWithRasterCopy};
  for (Create create : kCreators) {
    // At alpha 128, red 255 becomes 128 (0x80) and blue 64 becomes 64 * 128 / 255, about 32
    // (0x20). The second pixel has alpha 0, so its white must vanish entirely.
    uint32_t pixels[2] = {0x80ff0040, 0x00ffffff};
    KrGRaster raster = {kKrGRasterFormatUnpremultiplied, 2, 1, 8, pixels};
    Image image;
    ASSERT_TRUE(create(raster, image.i));
    EXPECT_EQ(pixels[0], 0x80ff0040u);
    // Clearing the source after creation proves that the image has its own pixels, even in the
    // no-copy mode, and the check above that premultiplying did not write into the caller's
    // buffer.
    pixels[0] = 0;
    EXPECT_EQ(Pixel(image.i, 0, 0), 0x80800020u);
    EXPECT_EQ(Pixel(image.i, 1, 0), 0u);
    KrGRaster described;
    ASSERT_TRUE(KrGImageGetRaster(image.i, described));
    EXPECT_EQ(described.format, kKrGRasterFormatPremultiplied);
  }
}

TEST(ImageTest, PremultiplyRoundsToNearestForEveryChannelAndAlpha) {
  std::vector<uint32_t> pixels;
  // All 256 alphas meet 52 channel values, 0 to 255 in steps of 5, in a single row of 13312
  // pixels.
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t c = 0; c < 256; c += 5) pixels.push_back(a << 24 | c << 16 | c << 8 | c);
  KrGRaster raster = {kKrGRasterFormatUnpremultiplied, uint32_t(pixels.size()), 1, uint32_t(pixels.size() * 4),
                      pixels.data()};
  Image image;
  ASSERT_TRUE(KrGImageCreateWithRasterCopy(raster, image.i));
  for (uint32_t i = 0; i < pixels.size(); ++i) {
    uint32_t a = pixels[i] >> 24, c = pixels[i] & 0xff;
    // Alpha 128 with channel 5 gives 2.51 and must become 3, where truncating would give 2. Exact
    // halves cannot occur because 255 is odd, so the direction of rounding ties does not matter.
    uint32_t expected = uint32_t(std::lround(c * a / 255.0));
    ASSERT_EQ(Pixel(image.i, i, 0), a << 24 | expected << 16 | expected << 8 | expected) << a << " " << c;
  }
}

TEST(ImageTest, ModesDecideWhetherTheCallersPixelsAreShared) {
  // The array is declared before the images so that it outlives them; the no-copy image reads from
  // it directly.
  uint32_t pixels[4] = {0xff000001, 0xff000002, 0xff000003, 0xff000004};
  KrGRaster raster = {kKrGRasterFormatPremultiplied, 2, 2, 8, pixels};
  Image in_place, shared, owned;
  ASSERT_TRUE(KrGImageCreateWithRasterNoCopy(raster, in_place.i));
  ASSERT_TRUE(KrGImageCreateWithRaster(raster, shared.i));
  ASSERT_TRUE(KrGImageCreateWithRasterCopy(raster, owned.i));
  // Index 3 is pixel (1, 1) of the 2 by 2 raster. The write shows through the no-copy image, while
  // the other two keep the value they were created with.
  pixels[3] = 0xff000009;
  EXPECT_EQ(Pixel(in_place.i, 1, 1), 0xff000009u);
  EXPECT_EQ(Pixel(shared.i, 1, 1), 0xff000004u);
  EXPECT_EQ(Pixel(owned.i, 1, 1), 0xff000004u);
}

TEST(ImageTest, PaddedRowsAreCopiedRowByRow) {
  // The stride of 16 bytes holds two pixels and two words of padding. The copy is packed to 8
  // bytes a row, so copying the block straight through would put 0xeeeeeeee at (0, 1) instead of
  // 3.
  uint32_t pixels[2 * 4] = {1, 2, 0xeeeeeeee, 0xeeeeeeee, 3, 4, 0xeeeeeeee, 0xeeeeeeee};
  KrGRaster raster = {kKrGRasterFormatPremultiplied, 2, 2, 16, pixels};
  Image image;
  ASSERT_TRUE(KrGImageCreateWithRasterCopy(raster, image.i));
  KrGRaster described;
  ASSERT_TRUE(KrGImageGetRaster(image.i, described));
  EXPECT_EQ(described.stride, 8u);
  EXPECT_EQ(Pixel(image.i, 0, 1), 3u);
  EXPECT_EQ(Pixel(image.i, 1, 1), 4u);
}

TEST(ImageTest, QueriesOverAlphaOnlyOpaqueAndNullImages) {
  // Rows are 4 bytes apart but 2 pixels wide, so (1, 1) is byte 4 + 1, which holds 5. A coverage
  // byte is read back in the low bits of the pixel.
  uint8_t coverage[8] = {0x7f, 1, 2, 3, 4, 5, 6, 7};
  KrGRaster alpha = {-4, 2, 2, 4, coverage};
  Image mask;
  ASSERT_TRUE(KrGImageCreateWithRasterCopy(alpha, mask.i));
  EXPECT_EQ(Pixel(mask.i, 0, 0), 0x7fu);
  EXPECT_EQ(Pixel(mask.i, 1, 1), 5u);
  EXPECT_TRUE(KrGImageHasPartialTransparency(mask.i));
  KrGRaster described;
  ASSERT_TRUE(KrGImageGetRaster(mask.i, described));
  EXPECT_EQ(described.format, kKrGRasterFormatAlpha);
  uint32_t pixel;
  EXPECT_FALSE(KrGImageGetPixel(mask.i, 2, 0, pixel));
  EXPECT_FALSE(KrGImageGetPixel(mask.i, 0, 2, pixel));
  // As unsigned this is 4294967295; treating it as a signed -1 would let it pass an upper bound
  // check.
  EXPECT_FALSE(KrGImageGetPixel(mask.i, uint32_t(-1), 0, pixel));

  // The alpha bytes are 0x10 and 0x80, yet the format declares the raster opaque, and the queries
  // must go by the format.
  uint32_t varied[2] = {0x10203040, 0x80203040};
  KrGRaster opaque = {kKrGRasterFormatOpaque, 2, 1, 8, varied};
  Image solid;
  ASSERT_TRUE(KrGImageCreateWithRaster(opaque, solid.i));
  EXPECT_TRUE(KrGImageIsOpaque(solid.i));
  EXPECT_FALSE(KrGImageHasPartialTransparency(solid.i));
  ASSERT_TRUE(KrGImageGetRaster(solid.i, described));
  EXPECT_EQ(described.format, kKrGRasterFormatOpaque);

  // Alphas of 255 and 0 are both hard, so the image is not opaque throughout and still has no
  // partial transparency.
  uint32_t hard[2] = {0xff102030, 0};
  KrGRaster premultiplied = {kKrGRasterFormatPremultiplied, 2, 1, 8, hard};
  Image edges;
  ASSERT_TRUE(KrGImageCreateWithRasterCopy(premultiplied, edges.i));
  EXPECT_FALSE(KrGImageHasPartialTransparency(edges.i));
  EXPECT_EQ(KrGImageGetWidth(edges.i), 2);
  EXPECT_EQ(KrGImageGetSize(edges.i).width, 2);

  // Null counts as an empty image: sizes are 0, queries are false, retaining gives null back and
  // releasing does nothing.
  EXPECT_EQ(KrGImageGetWidth(nullptr), 0);
  EXPECT_EQ(KrGImageGetHeight(nullptr), 0);
  EXPECT_EQ(KrGImageGetSize(nullptr).width, 0);
  EXPECT_FALSE(KrGImageIsOpaque(nullptr));
  EXPECT_FALSE(KrGImageHasPartialTransparency(nullptr));
  EXPECT_FALSE(KrGImageGetRaster(nullptr, described));
  EXPECT_EQ(KrGImageRetain(nullptr), nullptr);
  KrGImageRelease(nullptr);
}

TEST(ImageTest, RastersThatCannotHoldTheirPixelsAreRefused) {
  uint32_t pixel = 0;
  Image image;
  // Each entry breaks one rule: four pixels need 16 bytes, not 8; the 40000 wide row has a correct
  // stride, so its width alone is at fault; the last has no pixels. The buffer is a single word,
  // so refusal must come before any pixel is read.
  const KrGRaster kBad[] = {
      {kKrGRasterFormatPremultiplied, 4, 1, 8, &pixel},         // stride shorter than a row
      {kKrGRasterFormatPremultiplied, 40000, 1, 160000, &pixel},  // wider than the rasteriser goes
      {kKrGRasterFormatPremultiplied, 1, 1, 4, nullptr},
  };
  for (const KrGRaster &raster : kBad) EXPECT_FALSE(KrGImageCreateWithRasterNoCopy(raster, image.i));
  // A refused creation must leave the pointer null, since the holder's destructor releases
  // whatever it finds there.
  EXPECT_EQ(image.i, nullptr);
}

}  // namespace
