// XBM, XPM, netpbm and XWD: files made by ImageMagick decoded against its own
// reading, and the hand-written corners of each format.
#include "engine/images/image-loader.h"

#include "engine/images/tests/image-test-support.h"

namespace {

using namespace kr_image_test;

// The decoder's hot spot and name beside its first frame.
struct Decoded {
  BitmapHolder holder;
  int32_t x_hot = 0, y_hot = 0;
  std::string name;
};

// Through the decoder of the stream's format, or of the given one.
bool Decode(const std::string &bytes, Decoded &r_decoded, bool (*create)(KrStream &, KrImageLoader *&) = nullptr) {
  KrStream *stream = KrMemoryStreamCreateWithData(bytes.data(), uint32_t(bytes.size()));
  KrImageLoader *loader = nullptr;
  bool decoded = create != nullptr ? create(*stream, loader) : KrImageLoaderCreateForStream(*stream, loader);
  __KrString *name = nullptr;
  KrImageFrame *frames = nullptr;
  uint32_t count = 0;
  decoded = decoded && loader->getHotSpot(r_decoded.x_hot, r_decoded.y_hot) && loader->getName(name) &&
            loader->takeFrames(frames, count) && count == 1;
  if (decoded) {
    r_decoded.holder.bitmap = frames[0].bitmap;
    frames[0].bitmap = nullptr;
    r_decoded.name = KrTestText(name);
  }
  KrImageFreeFrames(frames, count);
  KrValueRelease(name);
  if (loader != nullptr) loader->destroy();
  KrStreamClose(stream);
  return decoded;
}

TEST(ImageUnixFormatsTest, DecodesWhatImageMagickWrites) {
  struct Case {
    const char *name;
    const char *make;  // arguments of convert before the output file
    bool inverted;     // XBM's set bits are white here, black for ImageMagick
  };
  const Case kCases[] = {
      {"ascii.pbm", "-size 11x3 pattern:checkerboard -monochrome -compress none PBM:", false},
      {"raw.pbm", "-size 13x2 pattern:gray50 -monochrome PBM:", false},
      {"ascii.pgm", "-size 7x3 gradient:black-white -depth 8 -compress none PGM:", false},
      {"raw.pgm", "-size 7x3 gradient:black-white -depth 8 PGM:", false},
      {"ascii.ppm", "-size 5x4 gradient:red-blue -depth 8 -compress none PPM:", false},
      {"raw.ppm", "-size 5x4 gradient:red-blue -depth 8 PPM:", false},
      {"raw16.ppm", "-size 5x4 gradient:red-blue -depth 16 PPM:", false},
      {"shape.xbm", "-size 10x3 pattern:checkerboard -monochrome XBM:", true},
      {"colours.xpm", "-size 6x3 xc:red -fill blue -draw 'point 1,1' -fill none -draw 'point 2,2' XPM:", false},
      {"pseudo.xwd", "-size 6x4 gradient:red-blue -colors 8 -type Palette XWD:", false},
      {"true.xwd", "-size 6x4 gradient:red-blue -depth 8 -type TrueColor XWD:", false},
  };
  TempFolder folder;
  for (const Case &c : kCases) {
    const std::string path = folder / c.name;
    Shell(std::string("convert ") + c.make + "'" + path + "'");
    Decoded decoded;
    ASSERT_TRUE(Decode(ReadFile(path), decoded)) << c.name;
    std::string expected = MagickRGBA(path);
    if (c.inverted) {
      for (size_t at = 0; at < expected.size(); at += 4) {
        for (size_t channel = 0; channel < 3; ++channel) expected[at + channel] = char(~expected[at + channel]);
      }
    }
    // Sixteen-bit samples are scaled down exactly, ImageMagick rounds.
    EXPECT_LE(LargestDifference(RGBA(decoded.holder.bitmap), expected), 1u) << c.name;
  }
}

TEST(ImageUnixFormatsTest, ReadsNetPBMCornersAndRefusesBadHeaders) {
  struct Case {
    std::string bytes;
    bool read;
    std::vector<uint32_t> pixels;
  };
  using namespace std::string_literals;
  const Case kCases[] = {
      {"P1\n3 1\n1 0 1\n", true, {0xFF000000, 0xFFFFFFFF, 0xFF000000}},
      // A run of bits is one number, and above the maximum.
      {"P1\n3 1\n101\n", false, {}},
      // Grey of maximum 1 keeps 1 as white.
      {"P2\n2 1\n1\n1 0\n", true, {0xFFFFFFFF, 0xFF000000}},
      {"P5 2 1 65535\n\x80\x00\xFF\xFF"s, true, {0xFF7F7F7F, 0xFFFFFFFF}},
      {"P6\n# a comment\n1 # between\n1\n255\n\x10\x20\x30", true, {0xFF102030}},
      {"P4\n9 1\n\xFF\x80"s, true, std::vector<uint32_t>(9, 0xFF000000)},
      {"P2\n1 1\n0\n0\n", false, {}},
      {"P3\n0 1\n255\n", false, {}},
      {"P6\n4000 4000\n255\n\x01\x02\x03", false, {}},
      {"P2\n2 1\n255\n7\n", false, {}},
  };
  for (const Case &c : kCases) {
    Decoded decoded;
    ASSERT_EQ(Decode(c.bytes, decoded), c.read) << c.bytes;
    if (!c.read) continue;
    EXPECT_EQ(std::vector<uint32_t>(decoded.holder.bitmap->pixels, decoded.holder.bitmap->pixels + c.pixels.size()),
              c.pixels)
        << c.bytes;
  }
}

TEST(ImageUnixFormatsTest, ReadsTheNamesAndHotSpotsOfTextFormats) {
  struct Case {
    std::string bytes;
    bool read;
    const char *name;
    int32_t x_hot, y_hot;
    std::vector<uint32_t> pixels;
    // The define form of XPM starts as XBM does: only its own decoder reads it.
    bool xpm = false;
  };
  const uint32_t white = 0xFFFFFFFF, black = 0xFF000000;
  const Case kCases[] = {
      {"#define arrow_width 9\n#define arrow_height 2\n#define arrow_x_hot 1\n#define arrow_y_hot 0\n"
       "static char arrow_bits[] = {\n0x01, 0x01,\n0xff,0x00 };\n",
       true, "arrow", 1, 0, {white, black, black, black, black, black, black, black, white}},
      // A hot spot before the width gives way to the centre.
      {"#define a_x_hot 1\n#define a_width 8\n#define a_height 2\nstatic char a_bits[] = {\n0x00,0x00};\n", true, "a",
       4, 1, {}},
      {"#define a_width 8\n\n#define a_height 2\nstatic char a_bits[] = {\n0x00,0x00};\n", false, "", 0, 0, {}},
      {"#define a_width 8\nstatic char a_bits[] = {\n0x00};\n", false, "", 0, 0, {}},
      {"/* XPM */\nstatic char *x[] = {\n/* a comment\n over lines */\n\"3 1 3 1\",\n"
       "\"a s background c #FF0000\",\n/* between */\n\"b c None\",\n\"c g4 white c blue\",\n\"abz\"};\n",
       true, "", 0, 0, {0xFFFF0000, 0, black}},
      {"/* XPM */\nstatic char *x[] = {\n\"1 1 1 1\",\n\"a s background\",\n\"a\"};\n", false, "", 0, 0, {}},
      // A code given twice keeps its first colour.
      {"/* XPM */\nstatic char *x[] = {\n\"3 1 2 1\",\n\"a c red\",\n\"a c blue\",\n\"aaz\"};\n", true, "", 0, 0,
       {0xFFFF0000, 0xFFFF0000, black}},
      {"#define p_format 1\n#define p_width 2\n#define p_height 1\n#define p_ncolors 2\n"
       "#define p_chars_per_pixel 1\nstatic char *p_colors[] = {\n\" \" , \"#0000FF\",\n\"x\" , \"white\"\n};\n"
       "static char *p_pixels[] = {\n\"x \"\n};\n",
       true, "", 0, 0, {white, 0xFF0000FF}, true},
  };
  for (const Case &c : kCases) {
    Decoded decoded;
    ASSERT_EQ(Decode(c.bytes, decoded, c.xpm ? KrImageLoaderCreateXPM : nullptr), c.read) << c.bytes;
    if (!c.read) continue;
    EXPECT_EQ(decoded.name, c.name) << c.bytes;
    EXPECT_EQ(decoded.x_hot, c.x_hot) << c.bytes;
    EXPECT_EQ(decoded.y_hot, c.y_hot) << c.bytes;
    EXPECT_EQ(std::vector<uint32_t>(decoded.holder.bitmap->pixels, decoded.holder.bitmap->pixels + c.pixels.size()),
              c.pixels)
        << c.bytes;
  }
}

TEST(ImageUnixFormatsTest, RefusesWhatNothingRecognises) {
  const std::string kBytes[] = {"P7\n1 1\n255\n", std::string(200, 'z'), std::string(100, '\0')};
  for (const std::string &bytes : kBytes) {
    Decoded decoded;
    EXPECT_FALSE(Decode(bytes, decoded));
  }
}

}  // namespace

namespace {

// A header of no columns and sixteen million rows holds no pixels: it is
// refused at once instead of having every empty row walked.
TEST(ImageUnixFormatsTest, RefusesAnXWDWithoutPixels) {
  const uint32_t kFields[25] = {100, 7, 2, 8, 0, 0x01000000, 0, 0, 8, 0, 8, 8, 0, 3, 0, 0, 0, 8, 0, 0};
  std::string bytes;
  for (uint32_t field : kFields)
    for (int shift = 24; shift >= 0; shift -= 8) bytes += char((field >> shift) & 0xFF);
  Decoded decoded;
  EXPECT_FALSE(Decode(bytes, decoded, KrImageLoaderCreateXWD));
}

}  // namespace

namespace {

std::string XWDHeader(const std::vector<uint32_t> &fields) {
  std::string bytes;
  for (size_t index = 0; index < 25; ++index) {
    const uint32_t field = index < fields.size() ? fields[index] : 0;
    for (int shift = 24; shift >= 0; shift -= 8) bytes += char((field >> shift) & 0xFF);
  }
  return bytes;
}

// Headers whose sizes no file of theirs could hold, and whose products pass
// 64 bits: each is refused before anything of its size is allocated or read.
TEST(ImageUnixFormatsTest, RefusesHostileXWDHeaders) {
  struct Case {
    const char *name;
    std::vector<uint32_t> fields;  // from the header size on
    std::string after;
  };
  const Case kCases[] = {
      // Bit planes of 2^31 rows of 2^31 bytes, four rows: 2^64 bytes in all.
      {"planes-wrap", {100, 7, 2, 0x80000000, 8, 4, 0, 0, 8, 0, 8, 1, 0x80000000, 3}, std::string(64, '\0')},
      {"rows-beyond-file", {100, 7, 2, 8, 4000, 4000, 0, 0, 8, 0, 8, 8, 4000, 3}, std::string(64, '\0')},
      // Rows too short for their pixels.
      {"short-rows", {100, 7, 2, 24, 8, 2, 0, 0, 32, 0, 32, 32, 16, 4}, std::string(64, '\0')},
      {"too-many-colours", {100, 7, 2, 8, 2, 2, 0, 0, 8, 0, 8, 8, 2, 3, 0, 0, 0, 8, 257, 257}, std::string(64, '\0')},
      {"long-name", {400, 7, 2, 8, 2, 2, 0, 0, 8, 0, 8, 8, 2, 3}, std::string(64, '\0')},
      {"version", {100, 6, 2, 8, 2, 2, 0, 0, 8, 0, 8, 8, 2, 3}, std::string(64, '\0')},
      {"colours-cut-short", {100, 7, 2, 8, 2, 2, 0, 0, 8, 0, 8, 8, 2, 3, 0, 0, 0, 8, 16, 16}, std::string(20, '\0')},
  };
  for (const Case &c : kCases) {
    Decoded decoded;
    EXPECT_FALSE(Decode(XWDHeader(c.fields) + c.after, decoded, KrImageLoaderCreateXWD)) << c.name;
  }
}

}  // namespace

namespace {

// Each format as ImageMagick writes it, cut at points through its header
// and pixels: every cut is refused, none read as a picture.
TEST(ImageUnixFormatsTest, RefusesFilesCutShort) {
  struct Case {
    const char *name;
    const char *make;
  };
  const Case kCases[] = {
      {"ascii.pbm", "-size 11x3 pattern:checkerboard -monochrome -compress none PBM:"},
      {"raw.pbm", "-size 23x4 pattern:gray50 -monochrome PBM:"},
      {"ascii.pgm", "-size 7x3 gradient:black-white -depth 8 -compress none PGM:"},
      {"raw16.pgm", "-size 7x3 gradient:black-white -depth 16 PGM:"},
      {"raw.ppm", "-size 5x4 gradient:red-blue -depth 8 PPM:"},
      {"shape.xbm", "-size 30x6 pattern:checkerboard -monochrome XBM:"},
      {"colours.xpm", "-size 6x5 gradient:red-blue -colors 5 XPM:"},
      {"true.xwd", "-size 6x4 gradient:red-blue -depth 8 -type TrueColor XWD:"},
      {"pseudo.xwd", "-size 6x4 gradient:red-blue -colors 8 -type Palette XWD:"},
  };
  TempFolder folder;
  for (const Case &c : kCases) {
    const std::string path = folder / c.name;
    Shell(std::string("convert ") + c.make + "'" + path + "'");
    const std::string bytes = ReadFile(path);
    for (size_t quarter = 0; quarter < 4; ++quarter) {
      Decoded decoded;
      EXPECT_FALSE(Decode(bytes.substr(0, bytes.size() * quarter / 4), decoded)) << c.name << quarter;
    }
  }
}

// Sizes, colour counts and codes that the bytes cannot back are refused
// before anything of their size is made.
TEST(ImageUnixFormatsTest, RefusesHostileTextHeaders) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes;
    bool xpm;
  };
  const Case kCases[] = {
      {"P6\n4000000000 4000000000\n255\n\x01\x02\x03"s, false},
      {"P5\n65536 65536\n65535\n\x01\x02"s, false},
      {"P3\n100000 100000\n255\n1 2 3\n", false},
      {"P2\n2 1\n65536\n1 2\n", false},
      {"P4\n4294967295 2\n\x01", false},
      {"#define a_width 2000000000\n#define a_height 2000000000\nstatic char a_bits[] = {\n0x00};\n", false},
      {"#define a_width -8\n#define a_height 2\nstatic char a_bits[] = {\n0x00,0x00};\n", false},
      {"/* XPM */\nstatic char *x[] = {\n\"1 1 2000000000 1\",\n\"a c red\",\n\"a\"};\n", false},
      {"/* XPM */\nstatic char *x[] = {\n\"40000 40000 1 1\",\n\"a c red\",\n\"a\"};\n", false},
      // Codes of more characters than a pixel code holds, or none.
      {"/* XPM */\nstatic char *x[] = {\n\"1 1 1 9\",\n\"aaaaaaaaa c red\",\n\"aaaaaaaaa\"};\n", false},
      {"/* XPM */\nstatic char *x[] = {\n\"1 1 1 0\",\n\"c red\",\n\"\"};\n", false},
      // A row shorter than its codes.
      {"/* XPM */\nstatic char *x[] = {\n\"2 1 1 2\",\n\"aac red\",\n\"aa\"};\n", false},
      {"#define p_width 2\n#define p_height 1\n#define p_ncolors 99999999\nstatic char *p_colors[] = {\n\" \" , \"red\"\n};\n",
       true},
  };
  for (const Case &c : kCases) {
    Decoded decoded;
    EXPECT_FALSE(Decode(c.bytes, decoded, c.xpm ? KrImageLoaderCreateXPM : nullptr)) << c.bytes;
  }
}

}  // namespace
