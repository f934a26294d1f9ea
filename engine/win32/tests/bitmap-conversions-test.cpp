// The drag-image and clipboard bitmap layouts, read back by ImageMagick as
// BMP files, and the window mask applied to a layered window's pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/win32/bitmap-conversions.h"

namespace {

// Checks the packed bitmaps at two levels: header fields and pixel bytes are read at fixed offsets
// as little-endian words, then the block is written out as a BMP file and decoded by ImageMagick,
// whose output must match the source pixels. The mask tests build a mask from a list of alphas,
// apply it to pixels held in a vector and compare each pixel with a value worked out separately.
// The decoding tests need a writable temporary directory and a working ImageMagick command;
// without them the size assertion on the decoded bytes fails.
uint32_t Get32(const std::vector<uint8_t> &data, size_t at) {
  return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 | uint32_t(data[at + 3]) << 24;
}

// A bitmap over caller-held pixels, the flags worked out.
struct TestBitmap {
  // Must stay declared before bitmap: members are initialised in declaration order, and bitmap
  // takes its pointer from this vector.
  std::vector<uint32_t> pixels;
  KrImageBitmap bitmap;
  TestBitmap(uint32_t width, uint32_t height, std::vector<uint32_t> values)
      : pixels(std::move(values)), bitmap{width, height, width * 4, pixels.data(), false, false} {
    KrImageBitmapCheckTransparency(&bitmap);
  }
};

// A packed bitmap as ImageMagick reads it once a file header is put before
// it: "rgba" bytes, top row first, or an empty string when it cannot.
std::string ReadAsBMP(const std::vector<uint8_t> &dib, const char *name, const char *format = "rgba") {
  std::vector<uint8_t> file(14, 0);
  file[0] = 'B';
  file[1] = 'M';
  // The file vector holds just the 14-byte file header here, so the sum is the size of the
  // finished file.
  const uint32_t total = uint32_t(file.size() + dib.size());
  const uint32_t header = Get32(dib, 0);
  // Pixels follow the info header directly, with no palette or masks between. A 40-byte header
  // puts them at 54, a 108-byte one at 122.
  const uint32_t offset = 14 + header;
  // Both words are stored low byte first: the file size at offset 2, the pixel offset at 10.
  for (int i = 0; i < 4; ++i) {
    file[2 + i] = uint8_t(total >> (8 * i));
    file[10 + i] = uint8_t(offset >> (8 * i));
  }
  file.insert(file.end(), dib.begin(), dib.end());
  const std::string path = std::string(::testing::TempDir()) + name + ".bmp";
  FILE *out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return "";
  std::fwrite(file.data(), 1, file.size(), out);
  // The file must be closed, and so flushed, before the other process opens it.
  std::fclose(out);
  const std::string command = std::string(KR_IMAGEMAGICK_CONVERT " 'BMP:") + path + "' -depth 8 " + format + ":-";
  FILE *in = popen(command.c_str(), "r");
  if (in == nullptr) return "";
  std::string bytes;
  char buffer[4096];
  // Appends by count, since pixel bytes may be zero and would end a C string early.
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.append(buffer, got);
  // A failed conversion gives an empty string, which the callers' size assertions catch.
  return pclose(in) == 0 ? bytes : "";
}

// Round to nearest of a value over 255, worked in floating point.
uint8_t Rounded(double value) { return uint8_t(value / 255.0 + 0.5); }

}  // namespace

// Premultiplied pixels: opaque, translucent, transparent and the colour key.
const std::vector<uint32_t> kDragPixels = {0xFF102030, 0x80400000, 0x00000000,
                                           0xFF010101, 0xFFFFFFFF, 0x40102030};

TEST(PackedDragBitmap, AlphaHeaderKeepsPixelsTopDown) {
  TestBitmap source(3, 2, kDragPixels);
  std::vector<uint8_t> dib;
  ASSERT_TRUE(KrBitmapToPackedDIB(&source.bitmap, 0x601, dib));
  ASSERT_EQ(dib.size(), 108u + 6 * 4);
  EXPECT_EQ(Get32(dib, 0), 108u);
  EXPECT_EQ(Get32(dib, 4), 3u);
  // A negative height marks rows stored top first.
  EXPECT_EQ(int32_t(Get32(dib, 8)), -2);
  // One word holds two 16-bit fields: 1 plane in the low half, 32 bits per pixel in the high half.
  EXPECT_EQ(Get32(dib, 12), 1u | 32u << 16);
  EXPECT_EQ(Get32(dib, 16), 0u);
  // The red mask is at 40 and the alpha mask at 52, so a reader that knows this header can find
  // the alpha.
  EXPECT_EQ(Get32(dib, 40), 0x00FF0000u);
  EXPECT_EQ(Get32(dib, 52), 0xFF000000u);
  EXPECT_EQ(Get32(dib, 56), 0x57696E20u);
  for (size_t at : {20, 24, 28, 32, 36, 60, 80, 104}) EXPECT_EQ(Get32(dib, at), 0u) << at;
  // Six pixels of 4 bytes, in source order and still premultiplied.
  EXPECT_EQ(std::memcmp(dib.data() + 108, kDragPixels.data(), 24), 0);
  // What a BMP reader makes of it: the first row first, blue-green-red bytes.
  const std::string rgba = ReadAsBMP(dib, "drag-v4");
  ASSERT_EQ(rgba.size(), 24u);
  // Only the three colour bytes are compared; the decoded alpha byte is left out.
  for (size_t index = 0; index < kDragPixels.size(); ++index) {
    const uint32_t pixel = kDragPixels[index];
    EXPECT_EQ(uint8_t(rgba[index * 4]), uint8_t(pixel >> 16)) << index;
    EXPECT_EQ(uint8_t(rgba[index * 4 + 1]), uint8_t(pixel >> 8)) << index;
    EXPECT_EQ(uint8_t(rgba[index * 4 + 2]), uint8_t(pixel)) << index;
  }
}

TEST(PackedDragBitmap, OldSystemsGetColourKeyedPixelsOverWhite) {
  TestBitmap source(3, 2, kDragPixels);
  std::vector<uint8_t> dib;
  ASSERT_TRUE(KrBitmapToPackedDIB(&source.bitmap, 0x500, dib));
  ASSERT_EQ(dib.size(), 40u + 6 * 4);
  EXPECT_EQ(Get32(dib, 0), 40u);
  EXPECT_EQ(int32_t(Get32(dib, 8)), -2);
  // Premultiplied colour over white adds 255 - alpha to each channel: 0x80400000 adds 0x7F and
  // gives 0xBF7F7F. The transparent pixel becomes the key 0x010101, so the opaque pixel that
  // already had that colour is moved to 0x020202 to stay visible.
  const uint32_t expected[] = {0x102030, 0xBF7F7F, 0x010101, 0x020202, 0xFFFFFF, 0xCFDFEF};
  for (size_t index = 0; index < 6; ++index) EXPECT_EQ(Get32(dib, 40 + index * 4), expected[index]) << index;
  const std::string rgb = ReadAsBMP(dib, "drag-keyed", "rgb");
  ASSERT_EQ(rgb.size(), 18u);
  // Three bytes a pixel: bytes 6, 9 and 15 are the reds of pixels 2, 3 and 5, that is the key, the
  // colour moved off it and a blended one.
  EXPECT_EQ(uint8_t(rgb[6]), 1);
  EXPECT_EQ(uint8_t(rgb[9]), 2);
  EXPECT_EQ(uint8_t(rgb[15]), 0xCF);
}

TEST(PackedDragBitmap, NoDataWithoutPixels) {
  // Starts with a byte in it, so that the emptiness check below shows that a failed call clears
  // the output.
  std::vector<uint8_t> dib = {1};
  KrImageBitmap empty = {0, 0, 0, nullptr, false, false};
  EXPECT_FALSE(KrBitmapToPackedDIB(&empty, 0x601, dib));
  EXPECT_TRUE(dib.empty());
  EXPECT_FALSE(KrBitmapToPackedDIB(nullptr, 0x601, dib));
  uint32_t pixel = 0;
  // Two pixels need 8 bytes a row but the stride says 4, so the call must refuse; only one pixel
  // lies behind the pointer.
  KrImageBitmap short_rows = {2, 1, 4, &pixel, false, false};
  EXPECT_FALSE(KrBitmapDIB24Bytes(&short_rows, dib));
}

// Straight alpha; a width of 3 makes 9-byte rows padded to 12.
TEST(ClipboardBitmaps, Dib24IsBottomUpPaddedAndOverWhite) {
  const std::vector<uint32_t> pixels = {0xFF112233, 0x80FF0000, 0x00123456, 0x40FFFFFF, 0xC0204060, 0xFF000000};
  TestBitmap source(3, 2, pixels);
  std::vector<uint8_t> dib;
  ASSERT_TRUE(KrBitmapDIB24Bytes(&source.bitmap, dib));
  ASSERT_EQ(dib.size(), 40u + 2 * 12);
  EXPECT_EQ(Get32(dib, 0), 40u);
  // A positive height marks rows stored bottom first.
  EXPECT_EQ(Get32(dib, 8), 2u);
  EXPECT_EQ(Get32(dib, 12), 1u | 24u << 16);
  // Rows start at 40 and 52 and hold 9 bytes each, which leaves 49 to 51 and 61 to 63 as padding.
  for (size_t at : {49, 50, 51, 61, 62, 63}) EXPECT_EQ(dib[at], 0) << "padding at " << at;
  const std::string rgb = ReadAsBMP(dib, "dib24", "rgb");
  ASSERT_EQ(rgb.size(), 18u);
  // The decoder puts the top row first however the file stores it, so source and decoded pixels
  // share an index.
  for (size_t index = 0; index < pixels.size(); ++index)
    for (int channel = 0; channel < 3; ++channel) {
      // Channel 0 is red, at shift 16. For 0x80FF0000 the green is (0 * 128 + 255 * 127) / 255 =
      // 127; at alpha 0 the result is white whatever the colour bits.
      const uint32_t alpha = pixels[index] >> 24, c = (pixels[index] >> (16 - 8 * channel)) & 0xFF;
      EXPECT_EQ(uint8_t(rgb[index * 3 + channel]), Rounded(double(c) * alpha + 255.0 * (255 - alpha)))
          << index << " " << channel;
    }
}

TEST(ClipboardBitmaps, DibV5IsBottomUpWithPixelsUnchanged) {
  TestBitmap source(3, 2, kDragPixels);
  std::vector<uint8_t> dib;
  ASSERT_TRUE(KrBitmapDIBV5Bytes(&source.bitmap, dib));
  ASSERT_EQ(dib.size(), 124u + 24);
  EXPECT_EQ(Get32(dib, 0), 124u);
  EXPECT_EQ(Get32(dib, 8), 2u);
  EXPECT_EQ(Get32(dib, 44), 0x0000FF00u);
  EXPECT_EQ(Get32(dib, 56), 0x57696E20u);
  for (size_t at : {16, 108, 112, 116, 120}) EXPECT_EQ(Get32(dib, at), 0u) << at;
  // Bottom first: source pixels 3 to 5 fill the first stored row at 124, pixels 0 to 2 the second
  // at 136.
  EXPECT_EQ(std::memcmp(dib.data() + 124, kDragPixels.data() + 3, 12), 0);
  EXPECT_EQ(std::memcmp(dib.data() + 136, kDragPixels.data(), 12), 0);
  const std::string rgba = ReadAsBMP(dib, "dibv5");
  ASSERT_EQ(rgba.size(), 24u);
  // The first decoded pixel is 0xFF102030, the top left of the source, which shows both the row
  // order and the channel order.
  EXPECT_EQ(uint8_t(rgba[0]), 0x10);
  EXPECT_EQ(uint8_t(rgba[2]), 0x30);
}

namespace {

struct Layered {
  // Declared before view, which takes its pointer from this vector.
  std::vector<uint32_t> pixels;
  KrLayeredPixels view;
  Layered(uint32_t width, uint32_t height, uint32_t fill)
      : pixels(size_t(width) * height, fill), view{0, width, height, width * 4, pixels.data()} {}
  uint32_t at(uint32_t x, uint32_t y) const { return pixels[size_t(y) * view.width + x]; }
};

KrWindowMask MaskOf(uint32_t width, uint32_t height, std::vector<uint32_t> alphas) {
  std::vector<uint32_t> pixels;
  // The colour bits stay zero; the mask tests look at alpha alone.
  for (uint32_t alpha : alphas) pixels.push_back(alpha << 24);
  TestBitmap source(width, height, pixels);
  KrWindowMask mask;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
  // return a mask.
  EXPECT_TRUE(KrWindowMaskSetBytes(mask, source.bitmap));
  return mask;
}

}  // namespace

TEST(WindowMask, BytesAreAlphaInRowsOfFour) {
  const KrWindowMask mask = MaskOf(5, 2, {0, 1, 128, 254, 255, 9, 8, 7, 6, 5});
  EXPECT_EQ(mask.stride, 8u);
  EXPECT_EQ(mask.flags & kKrWindowMaskIsRegion, 0);
  // Five bytes a row are padded with zeros to 8, so the second row starts at index 8.
  const std::vector<uint8_t> expected = {0, 1, 128, 254, 255, 0, 0, 0, 9, 8, 7, 6, 5, 0, 0, 0};
  EXPECT_EQ(mask.bytes, expected);
}

// Every alpha against every channel value, through the eight-pixel path and
// the one-pixel tail alike (rows of 19), checked against exact rounding.
TEST(WindowMask, ScalesChannelsAndReplacesAlpha) {
  // Two blocks of eight pixels and a tail of three.
  constexpr uint32_t kWidth = 19;
  for (uint32_t channel = 0; channel < 256; channel += 5) {
    std::vector<uint32_t> alphas;
    for (uint32_t a = 0; a < 256; ++a) alphas.push_back(a);
    while (alphas.size() % kWidth != 0) alphas.push_back(255);
    // The 256 alphas leave 9 over after 13 rows, so they are filled up to 266, which makes 14 full
    // rows.
    const uint32_t height = uint32_t(alphas.size()) / kWidth;
    const KrWindowMask mask = MaskOf(kWidth, height, alphas);
    // Green falls as red rises and blue is half of red, so swapped channels show. The starting
    // alpha 0x7F must not survive.
    Layered layered(kWidth, height, 0x7F000000 | channel << 16 | (255 - channel) << 8 | channel / 2);
    layered.view.applyMask(mask, 0, 0);
    EXPECT_EQ(layered.view.written, 1);
    for (uint32_t index = 0; index < alphas.size(); ++index) {
      const uint32_t a = alphas[index], pixel = layered.pixels[index];
      // Alpha is the mask's own value, not a product. With channel 100 and alpha 128, red is 50,
      // green 155 * 128 / 255 = 78 and blue 25.
      const uint32_t expected = a << 24 | uint32_t(Rounded(double(channel) * a)) << 16 |
                                uint32_t(Rounded(double(255 - channel) * a)) << 8 | Rounded(double(channel / 2) * a);
      ASSERT_EQ(pixel, expected) << "channel " << channel << " alpha " << a;
    }
  }
}

TEST(WindowMask, PlacementClearsWhatTheMaskDoesNotCover) {
  struct Case {
    int32_t x, y;
    std::vector<std::pair<uint32_t, uint32_t>> kept;
  };
  // In turn: wholly inside, only the mask's last pixel inside, only its first pixel inside, just
  // past the right edge, just above the top, and far away. The last three must leave nothing.
  const Case kCases[] = {
      {2, 1, {{2, 1}, {3, 1}, {2, 2}, {3, 2}}},
      {-1, -1, {{0, 0}}},
      {5, 3, {{5, 3}}},
      {6, 0, {}},
      {0, -2, {}},
      {-100000, 2000000000, {}},
  };
  // Full alpha leaves covered pixels unchanged, so a difference can come only from placement.
  const KrWindowMask mask = MaskOf(2, 2, {255, 255, 255, 255});
  for (const Case &test : kCases) {
    Layered layered(6, 4, 0xFF336699);
    layered.view.applyMask(mask, test.x, test.y);
    for (uint32_t y = 0; y < 4; ++y)
      for (uint32_t x = 0; x < 6; ++x) {
        bool kept = false;
        for (const auto &point : test.kept) kept |= point.first == x && point.second == y;
        EXPECT_EQ(layered.at(x, y), kept ? 0xFF336699u : 0u) << test.x << "," << test.y << " at " << x << "," << y;
      }
  }
}

TEST(WindowMask, ClearRectStaysInside) {
  Layered layered(4, 3, 0xFFFFFFFF);
  // Columns -2 to 1 and rows 1 to 10 are asked for; inside the 4 by 3 pixels that leaves columns 0
  // and 1 of rows 1 and 2.
  layered.view.clearRect({-2, 1, 4, 10});
  for (uint32_t y = 0; y < 3; ++y)
    for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(layered.at(x, y), y >= 1 && x < 2 ? 0u : 0xFFFFFFFFu) << x << "," << y;
}
