// The bitmap primitives: the transparency summary, premultiplication, the
// clipped copy, sample unpacking and the exact palette.
#include "engine/images/image-indexed.h"

#include "engine/images/tests/image-test-support.h"
#include "foundation/error.h"

namespace {

using namespace kr_image_test;

// The pixel under test sits beside an opaque black one, so the bitmap's flags can come from it
// alone.
TEST(ImageBitmapTest, PremultipliesAndScansTransparency) {
  struct Case {
    uint32_t plain;
    uint32_t premultiplied;
    bool transparency;
    bool translucency;
  };
  // Alpha below 0xFF sets transparency, while translucency needs an alpha strictly between 0 and
  // 0xFF, so 0x00123456 sets only the first. Premultiplying scales each channel by alpha / 255:
  // red 0xFF at alpha 0x80 gives 255 * 128 / 255 = 0x80.
  const Case kCases[] = {
      {0x80FF0000, 0x80800000, true, true},
      {0xFF123456, 0xFF123456, false, false},
      {0x00123456, 0x00000000, true, false},
      {0x40FFFFFF, 0x40404040, true, true},
  };
  for (const Case &c : kCases) {
    BitmapHolder holder{MakeBitmap(2, 1, {0xFF000000, c.plain})};
    KrImageBitmapCheckTransparency(holder.bitmap);
    EXPECT_EQ(holder.bitmap->has_transparency, c.transparency) << std::hex << c.plain;
    EXPECT_EQ(holder.bitmap->has_translucency, c.translucency) << std::hex << c.plain;
    KrImageBitmapPremultiply(holder.bitmap);
    EXPECT_EQ(holder.bitmap->pixels[1], c.premultiplied) << std::hex << c.plain;
    KrImageBitmapUnpremultiply(holder.bitmap);
    // Alpha 0 wipes the colour when premultiplied, so 0x00123456 returns as 0. The translucent
    // cases use only channels of 0 or 0xFF, which survive the round trip without rounding loss.
    EXPECT_EQ(holder.bitmap->pixels[1], (c.plain >> 24) == 0 ? 0 : c.plain) << std::hex << c.plain;
  }
}

TEST(ImageBitmapTest, CopiesAreasClippedToBothBitmaps) {
  std::vector<uint32_t> pixels;
  // The low byte is the pixel's index, so source position (x, y) reads as y * 4 + x.
  for (uint32_t index = 0; index < 16; ++index) pixels.push_back(0xFF000000 | index);
  BitmapHolder source{MakeBitmap(4, 4, pixels)};
  struct Case {
    int32_t source_x, source_y, x, y, width, height;
    std::vector<uint32_t> expected;  // low bytes of the 3 x 2 destination, 99 untouched
  };
  // In the third case the copy starts at source (2, 3), value 3 * 4 + 2 = 14. Of the 9 x 9 asked,
  // two columns and one row remain in the source, so 14 and 15 land at x 1 and 2. In the last case
  // x 3 is already past the 3-wide destination, and nothing is written.
  const Case kCases[] = {
      {0, 0, 0, 0, 2, 2, {0, 1, 99, 4, 5, 99}},
      // A negative source corner counts from 0 with the full width asked.
      {-5, 0, 0, 0, 3, 1, {0, 1, 2, 99, 99, 99}},
      {2, 3, 1, 0, 9, 9, {99, 14, 15, 99, 99, 99}},
      {0, 0, 3, 0, 2, 2, {99, 99, 99, 99, 99, 99}},
  };
  for (const Case &c : kCases) {
    // 0x63 is 99, the mark for an untouched pixel; source values stop at 15 and cannot be mistaken
    // for it.
    BitmapHolder destination{MakeBitmap(3, 2, std::vector<uint32_t>(6, 0xFF000063))};
    KrImageBitmapCopyArea(source.bitmap, destination.bitmap, c.source_x, c.source_y, c.x, c.y, c.width, c.height);
    std::vector<uint32_t> got;
    for (uint32_t index = 0; index < 6; ++index) got.push_back(destination.bitmap->pixels[index] & 0xFF);
    EXPECT_EQ(got, c.expected) << c.source_x << "," << c.source_y;
  }
}

TEST(ImageBitmapTest, CopiedRectanglesSummariseTheirOwnPixels) {
  BitmapHolder source{MakeBitmap(2, 2, {0x00000000, 0x80FFFFFF, 0xFF000000, 0xFF000000})};
  struct Case {
    KrRectangle rectangle;
    bool transparency, translucency;
  };
  // The source as a whole has both flags, so copying them over would fail here. The bottom row is
  // opaque, the left column adds only the alpha 0 pixel, and the top right pixel alone is
  // translucent.
  const Case kCases[] = {
      {{0, 1, 2, 1}, false, false},
      {{0, 0, 1, 2}, true, false},
      {{1, 0, 1, 1}, true, true},
  };
  for (const Case &c : kCases) {
    BitmapHolder copy;
    ASSERT_TRUE(KrImageBitmapCopyRect(source.bitmap, c.rectangle, copy.bitmap));
    EXPECT_EQ(copy.bitmap->has_transparency, c.transparency) << c.rectangle.x << "," << c.rectangle.y;
    EXPECT_EQ(copy.bitmap->has_translucency, c.translucency) << c.rectangle.x << "," << c.rectangle.y;
  }
  // What an opaque source does not cover is transparent, and the copy says so.
  BitmapHolder opaque{MakeBitmap(2, 1, {0xFF000000, 0xFF000000})}, past;
  // The rectangle covers columns 1 and 2 of a source two wide, so the copy's second pixel has
  // nothing behind it.
  ASSERT_TRUE(KrImageBitmapCopyRect(opaque.bitmap, {1, 0, 2, 1}, past.bitmap));
  EXPECT_EQ(KrImageBitmapGetPixel(past.bitmap, 1, 0), 0u);
  EXPECT_TRUE(past.bitmap->has_transparency);
  EXPECT_FALSE(past.bitmap->has_translucency);
}

TEST(ImageBitmapTest, UnpacksSamplesInPlaceInEitherBitOrder) {
  struct Case {
    uint32_t bits;
    bool most_significant_first;
    std::vector<uint8_t> expected;
  };
  const Case kCases[] = {
      {1, true, {1, 0, 1, 1, 0, 0, 0, 1, 0, 1}},
      {2, true, {2, 3, 0, 1, 1, 1}},
      {4, false, {0x1, 0xB, 0x5, 0x5}},
  };
  for (const Case &c : kCases) {
    std::vector<uint8_t> buffer(16, 0);
    // 0xB1 0x55 is 10110001 01010101. Two bits at a time from the top that reads 2, 3, 0, 1, 1, 1;
    // four bits from the bottom reads 1, B, 5, 5.
    buffer[0] = 0xB1;
    buffer[1] = 0x55;
    // Source and destination are the same buffer, and each sample grows to a whole byte. Writing
    // from the front would overwrite 0x55 with the second sample before it was read.
    KrUnpackPixels(buffer.data(), buffer.data(), uint32_t(c.expected.size()), c.bits, c.most_significant_first);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + c.expected.size()), c.expected) << c.bits;
  }
}

TEST(ImageBitmapTest, RefusesSizesNoBitmapCanHoldForIndexedImagesToo) {
  KrImageBitmap *bitmap = nullptr;
  // 65536 * 65536 is 2 to the 32nd, which wraps to 0 in 32 bits, so an unchecked product would
  // look like an empty image.
  EXPECT_FALSE(KrImageBitmapCreate(65536, 65536, bitmap));
  EXPECT_TRUE(KrErrorIsPending());
  // The bitmap's refusal leaves an error pending and the indexed one must not, so the state is
  // cleared between them.
  KrErrorReset();
  KrImageIndexed *indexed = nullptr;
  EXPECT_FALSE(KrImageIndexedCreate(65536, 65536, indexed));
  EXPECT_FALSE(KrErrorIsPending());
  ASSERT_TRUE(KrImageIndexedCreate(256, 256, indexed));
  KrImageFreeIndexed(indexed);
}

TEST(ImageBitmapTest, FindsAnExactPaletteOfAtMost256Entries) {
  struct Case {
    uint32_t opaque_colors;
    bool transparent_pixel;
    bool translucent_pixel;
    bool found;
  };
  // A transparent pixel takes a palette entry of its own: 255 opaque colours plus it just fit, 256
  // plus it do not. A translucent pixel is refused however few the colours.
  const Case kCases[] = {
      {255, true, false, true},
      {256, false, false, true},
      {256, true, false, false},
      {257, false, false, false},
      {3, false, true, false},
  };
  for (const Case &c : kCases) {
    std::vector<uint32_t> pixels;
    for (uint32_t index = 0; index < c.opaque_colors; ++index) {
      // The low byte is index * 3 modulo 256, which differs for indexes 0 to 255. Index 256
      // repeats low byte 0 but gives 0xFF020300, still a new colour.
      pixels.push_back(0xFF000000 | index * 0x010203);
      // The transparent pixel comes second.
      if (index == 0 && c.transparent_pixel) pixels.push_back(0x00ABCDEF);
    }
    if (c.translucent_pixel) pixels.push_back(0x80102030);
    BitmapHolder holder{MakeBitmap(uint32_t(pixels.size()), 1, pixels)};
    KrImageIndexed *indexed = nullptr;
    ASSERT_EQ(KrImageBitmapToIndexedExact(holder.bitmap, indexed), c.found) << c.opaque_colors;
    if (!c.found) continue;
    EXPECT_EQ(indexed->color_count, c.opaque_colors + (c.transparent_pixel ? 1 : 0));
    // Index 1 matches the transparent pixel's second place in the row. 256 stands for none, being
    // past the largest possible index of 255.
    EXPECT_EQ(indexed->transparent_index, c.transparent_pixel ? 1u : 256u);
    BitmapHolder back;
    ASSERT_TRUE(KrImageIndexedToBitmap(indexed, back.bitmap));
    std::vector<uint32_t> expected = pixels;
    // The colour hidden under alpha 0 is not kept: 0x00ABCDEF comes back as 0.
    for (uint32_t &pixel : expected) pixel = (pixel >> 24) == 0 ? 0 : pixel;
    EXPECT_EQ(std::vector<uint32_t>(back.bitmap->pixels, back.bitmap->pixels + expected.size()), expected);
    EXPECT_EQ(back.bitmap->has_transparency, c.transparent_pixel);
    KrImageFreeIndexed(indexed);
  }
}

}  // namespace

namespace {

using namespace kr_image_test;

TEST(ImageBitmapTest, AppliesOneBitMasksAndClampsPremultipliedColours) {
  BitmapHolder holder{MakeBitmap(9, 1, std::vector<uint32_t>(9, 0xFF102030))};
  // The top bit is the leftmost pixel and a clear bit hides it. 0xFE clears only pixel 7, and the
  // ninth pixel takes the top bit of the second byte, hence a stride of 2.
  const uint8_t mask[] = {0xFE, 0x80};
  KrImageBitmapApplyMask(holder.bitmap, mask, 2);
  EXPECT_EQ(holder.bitmap->pixels[6], 0xFF102030u);
  EXPECT_EQ(holder.bitmap->pixels[7], 0x00102030u);
  EXPECT_EQ(holder.bitmap->pixels[8], 0xFF102030u);
  EXPECT_TRUE(holder.bitmap->has_transparency);
  EXPECT_FALSE(holder.bitmap->has_translucency);
  struct Case {
    uint32_t pixel, unpremultiplied, clamped;
  };
  // Red 0x90 exceeds alpha 0x80, which no premultiplied pixel can have: clamping lowers it to
  // 0x80, and unpremultiplying gives 144 * 255 / 128 = 286, held to 0xFF. Red 0x40 gives 127.5,
  // rounded down to 0x7F.
  const Case kCases[] = {{0x80900000, 0x80FF0000, 0x80800000},
                         {0x80400000, 0x807F0000, 0x80400000},
                         {0x00123456, 0, 0},
                         {0xFF123456, 0xFF123456, 0xFF123456}};
  for (const Case &c : kCases) {
    BitmapHolder one{MakeBitmap(1, 1, {c.pixel})};
    one.bitmap->has_transparency = true;
    KrImageBitmapClampToAlpha(one.bitmap);
    EXPECT_EQ(one.bitmap->pixels[0], c.clamped) << std::hex << c.pixel;
    // The clamp has already rewritten the pixel. Left at 0x80800000, it would reach 0xFF exactly
    // and never exercise the limit in the next call.
    one.bitmap->pixels[0] = c.pixel;
    KrImageBitmapUnpremultiplyClamped(one.bitmap);
    EXPECT_EQ(one.bitmap->pixels[0], c.unpremultiplied) << std::hex << c.pixel;
  }
}

TEST(ImageBitmapTest, NamesImageBytesByTheirSignatures) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes;
    bool png, gif, jpeg, bmp;
  };
  // The near misses pin how much must match: a PNG signature one byte short, a GIF one without its
  // sixth byte, and a JPEG whose fourth byte is 0xE1 are all refused.
  const Case kCases[] = {
      {"\x89PNG\r\n\x1A\n"s, true, false, false, false},
      {"\x89PNG\r\n\x1A"s, false, false, false, false},
      {"GIF89a"s, false, true, false, false},
      {"GIF87"s, false, false, false, false},
      {"\xFF\xD8\xFF\xE0\x00\x10JFIF"s, false, false, true, false},
      {"\xFF\xD8\xFF\xE1\x00\x10JFIF"s, false, false, false, false},
      {"BM"s, false, false, false, true},
      {"B"s, false, false, false, false},
  };
  for (const Case &c : kCases) {
    const auto *bytes = reinterpret_cast<const uint8_t *>(c.bytes.data());
    // The length comes from the string object because the JPEG cases hold a zero byte, where a C
    // string would end.
    const uint32_t length = uint32_t(c.bytes.size());
    EXPECT_EQ(KrImageDataIsPNG(bytes, length), c.png) << c.bytes;
    EXPECT_EQ(KrImageDataIsGIF(bytes, length), c.gif) << c.bytes;
    EXPECT_EQ(KrImageDataIsJPEG(bytes, length), c.jpeg) << c.bytes;
    EXPECT_EQ(KrImageDataIsBMP(bytes, length), c.bmp) << c.bytes;
  }
}

}  // namespace
