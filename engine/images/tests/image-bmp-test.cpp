// BMP files made by ImageMagick and by hand decoded pixel for pixel, and the
// writer's files checked field by field and read back by ImageMagick.
#include "engine/images/image-loader.h"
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
      {"rgb555", "-size 6x2 gradient:red-blue -define bmp:subtype=RGB555 BMP:"},
      // The 12-byte header with 3-byte colour entries.
      {"os2-palette", "-size 7x3 gradient:red-blue -colors 12 -type Palette BMP2:"},
      {"os2-rgb24", "-size 7x3 gradient:red-blue -depth 8 -type TrueColor BMP2:"},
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

// A file of the given info header (its size first), colour table and pixel
// data, behind a file header whose offset points right after the table.
std::string BMPFile(const std::string &info, const std::string &table, const std::string &data) {
  std::string file = "BM";
  auto put = [&](uint32_t value) {
    for (int byte = 0; byte < 4; ++byte) file += char(value >> (8 * byte));
  };
  put(uint32_t(14 + info.size() + table.size() + data.size()));
  put(0);
  put(uint32_t(14 + info.size() + table.size()));
  return file + info + table + data;
}

// A 40-byte (or longer, with masks) info header.
std::string InfoHeader(int32_t width, int32_t height, uint32_t bits, uint32_t compression, uint32_t colors,
                       const std::vector<uint32_t> &masks = {}) {
  std::string info;
  auto put = [&](uint32_t value, int size) {
    for (int byte = 0; byte < size; ++byte) info += char(value >> (8 * byte));
  };
  put(uint32_t(40 + masks.size() * 4), 4);
  put(uint32_t(width), 4);
  put(uint32_t(height), 4);
  put(1, 2);
  put(bits, 2);
  put(compression, 4);
  put(0, 4);
  put(0, 4);
  put(0, 4);
  put(colors, 4);
  put(0, 4);
  for (uint32_t mask : masks) put(mask, 4);
  return info;
}

// Blue, green, red and a reserved byte for each colour.
std::string ColorTable(const std::vector<uint32_t> &colors) {
  std::string table;
  for (uint32_t color : colors) table += {char(color), char(color >> 8), char(color >> 16), '\0'};
  return table;
}

// Run-length files and the alpha and padding corners, each checked against
// ImageMagick's reading of the same bytes or, where the two differ on
// purpose, against the pixels themselves.
TEST(ImageBMPTest, ReadsHandMadeRunLengthAndBitFieldFiles) {
  using namespace std::string_literals;
  const std::string four = ColorTable({0x000000, 0xFF0000, 0x00FF00, 0x0000FF});
  struct Case {
    const char *name;
    std::string file;
    bool magick;                   // ImageMagick reads the same pixels
    std::vector<uint32_t> pixels;  // else these, top row first
  };
  const Case kCases[] = {
      // Runs alternating two nibbles, an absolute run of three, end of line,
      // then a run on the top row and the end of the bitmap.
      {"rle4", BMPFile(InfoHeader(6, 2, 4, 2, 4), four, "\x03\x12\x00\x03\x23\x10\x00\x00\x06\x33\x00\x01"s),
       true, {}},
      // A delta past the right edge: the pixels beyond it are skipped and
      // those the data never reaches stay transparent black.
      {"rle8-delta",
       BMPFile(InfoHeader(4, 2, 8, 1, 4), four, "\x02\x01\x00\x02\x05\x00\x03\x02\x00\x00\x02\x03\x00\x01"s),
       false, {0xFF0000FF, 0xFF0000FF, 0, 0, 0xFFFF0000, 0xFFFF0000, 0, 0}},
      // Indexes at or past the colours used are skipped.
      {"rle8-unlisted", BMPFile(InfoHeader(3, 1, 8, 1, 2), ColorTable({0x000000, 0xFF0000}), "\x01\x01\x02\x03\x00\x01"s),
       false, {0xFFFF0000, 0, 0}},
      // Without compression the fourth byte of 32-bit pixels is not alpha.
      {"rgb32-no-alpha", BMPFile(InfoHeader(2, 1, 32, 0, 0), "", "\x10\x20\x30\x00\x40\x50\x60\x7F"s), false,
       {0xFF302010, 0xFF605040}},
      // A 56-byte header with an alpha mask reads the alpha.
      {"bitfields-alpha",
       BMPFile(InfoHeader(2, 1, 32, 3, 0, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}), "",
               "\x10\x20\x30\xFF\x40\x50\x60\x00"s),
       false, {0xFF302010, 0}},
      // Uncompressed 16 bits are five bits a channel: 0x7C00 is pure red.
      {"rgb555-red", BMPFile(InfoHeader(1, 1, 16, 0, 0), "", "\x00\x7C\x00\x00"s), true, {0xFFFF0000}},
  };
  TempFolder folder;
  for (const Case &c : kCases) {
    BitmapHolder holder{DecodeBytes(c.file)};
    ASSERT_NE(holder.bitmap, nullptr) << c.name;
    if (c.magick) {
      const std::string path = folder / (std::string(c.name) + ".bmp");
      WriteFile(path, c.file);
      EXPECT_EQ(RGBA(holder.bitmap), MagickRGBA(path)) << c.name;
    } else {
      EXPECT_EQ(std::vector<uint32_t>(holder.bitmap->pixels, holder.bitmap->pixels + c.pixels.size()), c.pixels)
          << c.name;
    }
    if (c.name == std::string("bitfields-alpha")) {
      EXPECT_TRUE(holder.bitmap->has_transparency);
    }
  }
}

// The info header and what follows, without the file header, read by the
// device-independent bitmap decoder as the whole file is by the BMP one.
TEST(ImageBMPTest, ReadsADeviceIndependentBitmapWithoutItsFileHeader) {
  const char *const kMakes[] = {"-size 7x5 gradient:red-blue -depth 8 -type TrueColor BMP3:",
                                "-size 9x3 gradient:red-blue -colors 40 -type Palette BMP3:",
                                "-size 6x4 gradient:red-blue -alpha set -channel A -fx 'j/h' +channel -depth 8 BMP:"};
  TempFolder folder;
  for (const char *make : kMakes) {
    const std::string path = folder / "dib.bmp";
    Shell(std::string("convert ") + make + "'" + path + "'");
    const std::string file = ReadFile(path);
    const std::string dib = file.substr(14);
    KrStream *stream = KrMemoryStreamCreateWithData(dib.data(), uint32_t(dib.size()));
    KrImageLoader *loader = nullptr;
    ASSERT_TRUE(KrImageLoaderCreateBMP(*stream, false, loader));
    int32_t x_hot = -1, y_hot = -1;
    EXPECT_TRUE(loader->getHotSpot(x_hot, y_hot));
    EXPECT_EQ(x_hot, 0);
    EXPECT_EQ(y_hot, 0);
    KrImageBitmap *bitmap = nullptr;
    ASSERT_TRUE(KrImageLoaderTakeFirstBitmap(loader, bitmap, nullptr)) << make;
    BitmapHolder holder{bitmap};
    KrStreamClose(stream);
    EXPECT_EQ(RGBA(holder.bitmap), MagickRGBA(path)) << make;
  }
}

TEST(ImageBMPTest, RefusesHostileTablesAndRuns) {
  using namespace std::string_literals;
  const std::string four = ColorTable({0x000000, 0xFF0000, 0x00FF00, 0x0000FF});
  const std::string kHostile[] = {
      // Four billion colours listed in a file of a few bytes.
      BMPFile(InfoHeader(2, 2, 8, 0, 0xFFFFFFFF), four, "\x00\x00\x00\x00"s),
      // Run-length data needs a colour table.
      BMPFile(InfoHeader(2, 2, 24, 1, 0), "", "\x02\x00\x00\x01"s),
      // A vast run-length picture from a handful of bytes.
      BMPFile(InfoHeader(0x7FFFFFFF, 0x7FFFFFFF, 8, 1, 4), four, "\x00\x01"s),
      // Run-length data that stops before its end mark, and an absolute run
      // that the file does not hold.
      BMPFile(InfoHeader(4, 4, 8, 1, 4), four, "\x04\x01\x00\x00"s),
      BMPFile(InfoHeader(4, 4, 8, 1, 4), four, "\x00\x08\x01\x02"s),
      // Bit fields over a depth that is no whole number of bytes.
      BMPFile(InfoHeader(2, 1, 12, 3, 0, {0xF00, 0x0F0, 0x00F}), "", "\x00\x00\x00\x00"s),
  };
  for (const std::string &hostile : kHostile) EXPECT_EQ(DecodeBytes(hostile), nullptr);
}

}  // namespace
