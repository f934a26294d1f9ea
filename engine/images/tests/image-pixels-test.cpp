// The pixel routines: rectangles drawn, read, written and composited between
// bitmaps (compositing checked against ImageMagick's over), masks to alpha
// and back, alpha tests, and the graphics library's view of a bitmap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/images/tests/image-test-support.h"
#include "graphics/image.h"

namespace {

using namespace kr_image_test;

class ImagePixelsTest : public KrFoundationTest {};

std::vector<uint32_t> Pixels(const KrImageBitmap *bitmap) {
  std::vector<uint32_t> pixels;
  for (uint32_t y = 0; y < bitmap->height; ++y)
    pixels.insert(pixels.end(), KrImageBitmapRow(bitmap, y), KrImageBitmapRow(bitmap, y) + bitmap->width);
  return pixels;
}

// A 3 x 3 source of distinct opaque pixels 0xFF000001 ... 0xFF000009.
KrImageBitmap *Numbered() {
  std::vector<uint32_t> pixels;
  for (uint32_t n = 1; n <= 9; ++n) pixels.push_back(0xFF000000 | n);
  return MakeBitmap(3, 3, pixels);
}

TEST_F(ImagePixelsTest, DrawsRectanglesClippedAgainstBothBitmaps) {
  constexpr uint32_t O = 0xFF000000;  // the destination's own pixels
  struct Case {
    KrRectangle source;
    KrPoint point;
    std::vector<uint32_t> expected;  // the 3 x 3 destination
  };
  const Case kCases[] = {
      {{0, 0, 3, 3}, {0, 0}, {O | 1, O | 2, O | 3, O | 4, O | 5, O | 6, O | 7, O | 8, O | 9}},
      // Off the destination's far corner: only what fits.
      {{0, 0, 3, 3}, {2, 1}, {O, O, O, O, O, O | 1, O, O, O | 4}},
      // Before the destination's origin: the cut-off part moves the source too.
      {{0, 0, 3, 3}, {-1, -2}, {O | 8, O | 9, O, O, O, O, O, O, O}},
      // Before the source's origin: likewise.
      {{-1, 0, 2, 1}, {0, 0}, {O, O | 1, O, O, O, O, O, O, O}},
      // Past the source's far edge.
      {{2, 2, 5, 5}, {0, 0}, {O | 9, O, O, O, O, O, O, O, O}},
      {{0, 0, 0, 3}, {0, 0}, {O, O, O, O, O, O, O, O, O}},
  };
  BitmapHolder source{Numbered()};
  for (const Case &c : kCases) {
    BitmapHolder destination{MakeBitmap(3, 3, std::vector<uint32_t>(9, O))};
    KrImageBitmapDrawBitmap(destination.bitmap, source.bitmap, c.source, c.point);
    EXPECT_EQ(Pixels(destination.bitmap), c.expected) << c.point.x << "," << c.point.y;
    EXPECT_FALSE(destination.bitmap->has_transparency);
  }
  // A transparent source rescans the destination.
  BitmapHolder holey{MakeBitmap(1, 1, {0x00000000})};
  BitmapHolder destination{MakeBitmap(2, 1, {O, O})};
  KrImageBitmapDrawBitmap(destination.bitmap, holey.bitmap, {0, 0, 1, 1}, {1, 0});
  EXPECT_TRUE(destination.bitmap->has_transparency);
  EXPECT_FALSE(destination.bitmap->has_translucency);
}

TEST_F(ImagePixelsTest, ReadsWritesAndCopiesRowsOfRectangles) {
  BitmapHolder source{Numbered()};
  // Rows 3 pixels apart in the buffer, 2 pixels of each read.
  uint32_t buffer[6] = {};
  KrImageBitmapReadRect(source.bitmap, {1, 1, 2, 2}, buffer, 12);
  EXPECT_EQ(std::vector<uint32_t>(buffer, buffer + 6),
            (std::vector<uint32_t>{0xFF000005, 0xFF000006, 0, 0xFF000008, 0xFF000009, 0}));
  const uint32_t written[2] = {0x80FFFFFF, 0xFF000000};
  KrImageBitmapWriteRect(source.bitmap, {0, 2, 2, 1}, written, 8);
  EXPECT_EQ(KrImageBitmapGetPixel(source.bitmap, 0, 2), 0x80FFFFFFu);
  EXPECT_EQ(KrImageBitmapGetPixel(source.bitmap, 2, 2), 0xFF000009u);
  EXPECT_TRUE(source.bitmap->has_translucency);

  uint32_t rows[2][3] = {{1, 2, 3}, {4, 5, 6}};
  uint32_t copied[2][4] = {};
  KrImageBitmapCopyRows(copied, 16, rows, 12, 2, 2);
  EXPECT_EQ(copied[0][0], 1u);
  EXPECT_EQ(copied[0][1], 2u);
  EXPECT_EQ(copied[0][2], 0u);
  EXPECT_EQ(copied[1][1], 5u);
}

// The part of the rectangle inside the bitmap lands where it stands in the
// rectangle; the rest of the buffer is not touched.
TEST_F(ImagePixelsTest, CopiesPremultipliedPartsOfRectangles) {
  BitmapHolder source{MakeBitmap(2, 2, {0x80FF0000, 0xFF123456, 0x00123456, 0x40FFFFFF})};
  uint32_t buffer[3][3];
  for (auto &row : buffer)
    for (uint32_t &pixel : row) pixel = 0xDEADBEEF;
  KrImageBitmapCopyPremultiplied(source.bitmap, -1, 0, 3, 3, buffer, 12);
  EXPECT_EQ(buffer[0][0], 0xDEADBEEF);
  EXPECT_EQ(buffer[0][1], 0x80800000u);
  EXPECT_EQ(buffer[0][2], 0xFF123456u);
  EXPECT_EQ(buffer[1][1], 0u);
  EXPECT_EQ(buffer[1][2], 0x40404040u);
  EXPECT_EQ(buffer[2][1], 0xDEADBEEF);
}

TEST_F(ImagePixelsTest, DescribesBitmapsAsRastersAndImages) {
  struct Case {
    std::vector<uint32_t> pixels;
    bool premultiplied;
    int32_t format;
  };
  const Case kCases[] = {
      {{0xFF102030, 0xFF405060}, false, kKrGRasterFormatOpaque},
      {{0xFF102030, 0xFF405060}, true, kKrGRasterFormatOpaque},
      {{0x80FF0000, 0xFF405060}, false, kKrGRasterFormatUnpremultiplied},
      {{0x80800000, 0xFF405060}, true, kKrGRasterFormatPremultiplied},
  };
  for (const Case &c : kCases) {
    BitmapHolder bitmap{MakeBitmap(2, 1, c.pixels)};
    KrGRaster raster;
    KrImageBitmapGetRaster(raster, bitmap.bitmap, c.premultiplied);
    EXPECT_EQ(raster.format, c.format);
    EXPECT_EQ(raster.width, 2u);
    EXPECT_EQ(raster.stride, 8u);
    EXPECT_EQ(raster.pixels, bitmap.bitmap->pixels);

    KrImageBitmap view;
    KrImageBitmapFromRaster(view, raster);
    EXPECT_EQ(view.pixels, bitmap.bitmap->pixels);
    EXPECT_EQ(view.has_transparency, c.format != kKrGRasterFormatOpaque);

    // Images hold premultiplied pixels of their own.
    KrGImage *image;
    ASSERT_TRUE(KrImageBitmapCopyToGImage(bitmap.bitmap, c.premultiplied, image));
    uint32_t pixel;
    ASSERT_TRUE(KrGImageGetPixel(image, 0, 0, pixel));
    EXPECT_EQ(pixel, c.format == kKrGRasterFormatOpaque ? 0xFF102030u : 0x80800000u);
    KrGImageRelease(image);

    KrImageBitmap *consumed = nullptr;
    ASSERT_TRUE(KrImageBitmapCopy(bitmap.bitmap, consumed));
    ASSERT_TRUE(KrImageBitmapToGImage(consumed, c.premultiplied, image));
    EXPECT_EQ(consumed, nullptr);
    ASSERT_TRUE(KrGImageGetPixel(image, 1, 0, pixel));
    EXPECT_EQ(pixel, 0xFF405060u);
    KrGImageRelease(image);
  }
  KrImageBitmap *empty = nullptr;
  ASSERT_TRUE(KrImageBitmapCreateEmpty(empty));
  EXPECT_EQ(empty->pixels, nullptr);
  EXPECT_EQ(empty->width, 0u);
  EXPECT_FALSE(empty->has_transparency);
  KrImageFreeBitmap(empty);
}

TEST_F(ImagePixelsTest, TurnsMasksIntoAlphaAndBack) {
  // Ten pixels a row: the mask's second byte is partly used.
  std::vector<uint32_t> pixels;
  for (uint32_t x = 0; x < 20; ++x) pixels.push_back((x * 25) << 24 | 0x123456);
  BitmapHolder bitmap{MakeBitmap(10, 2, pixels)};
  uint8_t mask[2][3];
  std::memset(mask, 0xAA, sizeof mask);
  KrAlphaToMask(bitmap.bitmap->pixels, bitmap.bitmap->stride, &mask[0][0], 3, 10, 2, 0);
  // Alpha 0 only at the first pixel.
  EXPECT_EQ(mask[0][0], 0x7F);
  EXPECT_EQ(mask[0][1], 0xC0);
  EXPECT_EQ(mask[0][2], 0xAA);
  EXPECT_EQ(mask[1][0], 0xFF);
  KrImageBitmapGetMask(bitmap.bitmap, &mask[0][0], 3, 100);
  EXPECT_EQ(mask[0][0], 0x07);  // alpha 125 and above
  EXPECT_EQ(mask[0][1], 0xC0);

  // Starting at the third bit of each row.
  const uint8_t bits[2] = {0x2F, 0x80};
  std::vector<uint32_t> opaque(4, 0x80ABCDEF);
  KrMaskToAlpha(opaque.data(), 16, bits, 1, 4, 1, 2);
  EXPECT_EQ(opaque, (std::vector<uint32_t>{0xFFABCDEF, 0, 0xFFABCDEF, 0xFFABCDEF}));

  const uint8_t alphas[4] = {0, 255, 128, 1};
  std::vector<uint32_t> colours(4, 0x40FF8001);
  KrApplyAlphaMask(colours.data(), 16, alphas, 4, 4, 1);
  EXPECT_EQ(colours, (std::vector<uint32_t>{0, 0xFFFF8001, 0x80804001, 0x01010100}));

  uint8_t extracted[2][4];
  KrExtractAlpha(colours.data(), 8, &extracted[0][0], 4, 2, 2);
  EXPECT_EQ(extracted[0][0], 0);
  EXPECT_EQ(extracted[0][1], 255);
  EXPECT_EQ(extracted[1][0], 128);
  EXPECT_EQ(extracted[1][1], 1);
}

TEST_F(ImagePixelsTest, SetsAndTestsAlpha) {
  struct Case {
    uint8_t alpha;
    bool transparency, translucency;
  };
  const Case kCases[] = {{0, true, false}, {1, true, true}, {254, true, true}, {255, false, false}};
  for (const Case &c : kCases) {
    BitmapHolder bitmap{MakeBitmap(2, 1, {0x12345678, 0xFFABCDEF})};
    KrImageBitmapSetAlpha(bitmap.bitmap, c.alpha);
    EXPECT_EQ(bitmap.bitmap->pixels[1], uint32_t(c.alpha) << 24 | 0xABCDEF);
    EXPECT_EQ(bitmap.bitmap->has_transparency, c.transparency);
    EXPECT_EQ(bitmap.bitmap->has_translucency, c.translucency);
  }
  // A 3 x 3 bitmap whose only visible pixel is at (2, 1) with alpha 90.
  std::vector<uint32_t> pixels(9, 0x10FFFFFF);
  pixels[5] = 0x5A000000;
  BitmapHolder bitmap{MakeBitmap(3, 3, pixels)};
  struct Span {
    uint32_t x, y, length;
    uint8_t threshold;
    bool row, column;
  };
  const Span kSpans[] = {
      {0, 1, 3, 16, true, false},   {0, 1, 2, 16, false, false}, {2, 0, 3, 16, false, true},
      {2, 0, 1, 16, false, false},  {0, 1, 3, 90, false, false}, {2, 1, 100, 89, true, true},
      {0, 1, 3, 15, true, true},   {5, 1, 3, 0, false, false},  {0, 7, 3, 0, false, false},
  };
  for (const Span &s : kSpans) {
    EXPECT_EQ(KrImageBitmapRowHasAlphaAbove(bitmap.bitmap, s.x, s.y, s.length, s.threshold), s.row)
        << s.x << "," << s.y << " " << s.length << " " << int(s.threshold);
    EXPECT_EQ(KrImageBitmapColumnHasAlphaAbove(bitmap.bitmap, s.x, s.y, s.length, s.threshold), s.column)
        << s.x << "," << s.y << " " << s.length << " " << int(s.threshold);
  }
}

// Source over destination, as ImageMagick composites the same pixels, and
// only inside both bitmaps. The results are compared premultiplied, within
// 2: ours round both inputs to 8-bit premultiplied values and truncate the
// unpremultiplied result, rounding that a faint pixel's plain channel would
// magnify by 255 / alpha.
TEST_F(ImagePixelsTest, BlendsRectanglesAsImageMagicksOver) {
  std::vector<uint32_t> under, over;
  for (uint32_t i = 0; i < 64; ++i) {
    under.push_back(((i * 37) % 256) << 24 | (i * 4) << 16 | (255 - i * 4) << 8 | (i * 11 % 256));
    over.push_back(((i * 91 + 7) % 256) << 24 | (i * 13 % 256) << 16 | (i * 3) << 8 | (200 - i * 2));
  }
  BitmapHolder destination{MakeBitmap(8, 8, under)};
  BitmapHolder source{MakeBitmap(8, 8, over)};
  TempFolder folder;
  WriteFile(folder / "under.rgba", RGBA(destination.bitmap));
  WriteFile(folder / "over.rgba", RGBA(source.bitmap));
  std::string expected = CommandOutput("convert -size 8x8 -depth 8 rgba:'" + folder / "under.rgba" +
                                       "' -size 8x8 -depth 8 rgba:'" + folder / "over.rgba" +
                                       "' -compose over -composite -depth 8 rgba:-");
  ASSERT_EQ(expected.size(), 256u);
  for (size_t at = 0; at < expected.size(); at += 4) {
    if (expected[at + 3] == 0) expected.replace(at, 4, 4, '\0');
  }
  KrImageBitmapBlendRect(destination.bitmap, 0, 0, source.bitmap, 0, 0, 8, 8);
  const std::string ours = RGBA(destination.bitmap);
  double largest = 0;
  for (size_t at = 0; at < ours.size(); at += 4) {
    const double alpha = uint8_t(ours[at + 3]), magick_alpha = uint8_t(expected[at + 3]);
    largest = std::max(largest, std::fabs(alpha - magick_alpha));
    for (size_t c = 0; c < 3; ++c)
      largest = std::max(largest, std::fabs(uint8_t(ours[at + c]) * alpha - uint8_t(expected[at + c]) * magick_alpha) / 255);
  }
  EXPECT_LE(largest, 2.0);
  EXPECT_TRUE(destination.bitmap->has_translucency);

  // Clipped: a 2 x 2 opaque corner lands on the last column and row only.
  BitmapHolder plain{MakeBitmap(2, 2, std::vector<uint32_t>(4, 0xFF000000))};
  BitmapHolder red{MakeBitmap(2, 2, std::vector<uint32_t>(4, 0xFFFF0000))};
  KrImageBitmapBlendRect(plain.bitmap, 1, 1, red.bitmap, 0, 0, 5, 5);
  EXPECT_EQ(Pixels(plain.bitmap), (std::vector<uint32_t>{0xFF000000, 0xFF000000, 0xFF000000, 0xFFFF0000}));
  EXPECT_FALSE(plain.bitmap->has_transparency);
}

}  // namespace
