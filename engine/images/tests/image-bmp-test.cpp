// BMP files made by ImageMagick and by hand decoded pixel for pixel, and the
// writer's files checked field by field and read back by ImageMagick.
#include "engine/images/image-writers.h"

#include "engine/images/tests/image-test-support.h"

namespace {

using namespace kr_image_test;

uint32_t Le(const std::string &bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int byte = size - 1; byte >= 0; --byte) value = value << 8 | uint8_t(bytes[at + byte]);
  return value;
}

TEST(ImageBMPTest, DecodesWhatImageMagickWrites) {
  struct Case {
    const char *name;
    const char *make;  // arguments of convert before the output file
  };
  const Case kCases[] = {
      {"rgb24", "-size 7x5 gradient:red-blue -depth 8 -type TrueColor BMP3:"},
      {"palette8", "-size 9x3 gradient:red-blue -colors 40 -type Palette BMP3:"},
      {"palette4", "-size 5x4 gradient:red-blue -colors 10 -type Palette BMP3:"},
      {"mono", "-size 11x3 pattern:checkerboard -monochrome -type Bilevel BMP3:"},
      {"rle8", "-size 40x3 xc:red -fill blue -draw 'rectangle 5,0 20,2' -colors 8 -type Palette -compress RLE BMP3:"},
      {"argb32", "-size 6x4 gradient:red-blue -alpha set -channel A -fx 'j/h' +channel -depth 8 BMP:"},
      {"rgb565", "-size 6x2 xc:'#ff0000' -define bmp:subtype=RGB565 BMP:"},
  };
  TempFolder folder;
  for (const Case &c : kCases) {
    const std::string path = folder / (std::string(c.name) + ".bmp");
    Shell(std::string("convert ") + c.make + "'" + path + "'");
    BitmapHolder holder{DecodeBytes(ReadFile(path))};
    ASSERT_NE(holder.bitmap, nullptr) << c.name;
    EXPECT_EQ(RGBA(holder.bitmap), MagickRGBA(path)) << c.name;
  }
}

// A 2 x 2 file with a 40-byte header, 24 bits, whose data offset leaves a
// gap of 6 bytes after the header, and the same rows top-down.
std::string HandMadeBMP(uint32_t gap, bool top_down) {
  std::string file = "BM";
  auto put = [&](uint32_t value, int size) {
    for (int byte = 0; byte < size; ++byte) file += char(value >> (8 * byte));
  };
  put(54 + gap + 16, 4);
  put(0x00050003, 4);  // the reserved words: a hot spot of 3, 5
  put(54 + gap, 4);
  put(40, 4);
  put(2, 4);
  put(top_down ? uint32_t(-2) : 2, 4);
  put(1, 2);
  put(24, 2);
  for (int field = 0; field < 6; ++field) put(0, 4);
  file += std::string(gap, '\x77');
  // Bottom row first unless top-down: blue, green, red, then padding.
  const std::string first = std::string("\x00\x00\xFF\x00\xFF\x00", 6) + std::string(2, '\0');
  const std::string second = std::string("\xFF\x00\x00\xFF\xFF\xFF", 6) + std::string(2, '\0');
  file += top_down ? second + first : first + second;
  return file;
}

TEST(ImageBMPTest, ReadsThePixelsWhereTheDataOffsetSaysAndEitherRowOrder) {
  for (uint32_t gap : {0u, 6u}) {
    for (bool top_down : {false, true}) {
      BitmapHolder holder{DecodeBytes(HandMadeBMP(gap, top_down))};
      ASSERT_NE(holder.bitmap, nullptr) << gap;
      EXPECT_EQ(KrImageBitmapGetPixel(holder.bitmap, 0, 0), 0xFF0000FFu) << gap << top_down;
      EXPECT_EQ(KrImageBitmapGetPixel(holder.bitmap, 1, 0), 0xFFFFFFFFu) << gap << top_down;
      EXPECT_EQ(KrImageBitmapGetPixel(holder.bitmap, 0, 1), 0xFFFF0000u) << gap << top_down;
      EXPECT_EQ(KrImageBitmapGetPixel(holder.bitmap, 1, 1), 0xFF00FF00u) << gap << top_down;
    }
  }
}

TEST(ImageBMPTest, RefusesWhatItCannotRead) {
  const std::string good = HandMadeBMP(0, false);
  std::string bad_header = good;
  bad_header[14] = 41;
  std::string bad_planes = good;
  bad_planes[26] = 2;
  std::string jpeg_inside = good;
  jpeg_inside[30] = 4;
  std::string huge = good;
  huge[18] = '\xFF';
  huge[19] = '\x7F';
  huge[22] = '\xFF';
  huge[23] = '\x7F';
  // The most negative height has no positive twin.
  std::string most_negative_height = good;
  most_negative_height.replace(22, 4, std::string("\x00\x00\x00\x80", 4));
  const std::string kBad[] = {good.substr(0, 40), good.substr(0, good.size() - 3), bad_header, bad_planes,
                              jpeg_inside, huge, most_negative_height};
  for (const std::string &bad : kBad) EXPECT_EQ(DecodeBytes(bad), nullptr);
}

TEST(ImageBMPTest, WritesTheFewestBitsTheColoursNeedAndImageMagickReadsThem) {
  struct Case {
    const char *name;
    uint32_t width;
    std::vector<uint32_t> pixels;
    uint32_t bits;
    uint32_t colors;
    uint32_t row_bytes;
  };
  const uint32_t dark = 0xFF102030;
  const Case kCases[] = {
      {"three", 5, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFF0000, 0xFF00FF00}, 4, 3, 4},
      {"two-transparent", 9, {dark, dark, dark, dark, 0, dark, dark, dark, dark}, 1, 2, 4},
      // More than 256 colours: a gradient of 80 rows.
      {"many", 5, {}, 24, 0, 16},
  };
  TempFolder folder;
  for (const Case &c : kCases) {
    BitmapHolder holder{c.colors == 0 ? Gradient(c.width, 80) : MakeBitmap(c.width, 1, c.pixels)};
    uint32_t count = 0;
    const std::string bytes =
        WrittenBytes([&](KrStream &stream) { return KrImageBitmapExportBMP(holder.bitmap, stream, count); });
    ASSERT_FALSE(bytes.empty()) << c.name;
    EXPECT_EQ(Le(bytes, 28, 2), c.bits) << c.name;
    EXPECT_EQ(Le(bytes, 46, 4), c.colors) << c.name;
    EXPECT_EQ(Le(bytes, 2, 4), c.colors * 4 + c.row_bytes * holder.bitmap->height + 54) << c.name;
    EXPECT_EQ(count, bytes.size()) << c.name;
    const std::string path = folder / (std::string(c.name) + ".bmp");
    WriteFile(path, bytes);
    // Transparent pixels come out as the white of their palette entry.
    std::string expected = RGBA(holder.bitmap);
    for (size_t at = 0; at < expected.size(); at += 4) {
      if (expected[at + 3] == 0) expected.replace(at, 3, 3, '\xFF');
      expected[at + 3] = '\xFF';
    }
    EXPECT_EQ(MagickRGBA(path), expected) << c.name;
  }
}

}  // namespace
