// JPEG files made by ImageMagick decoded against its own reading, the
// density and EXIF orientation read from their markers, and the writer's
// files read back by ImageMagick.
#include "engine/images/image-jpeg.h"
#include "engine/images/image-writers.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"

#include "engine/images/tests/image-test-support.h"

namespace {

using namespace kr_image_test;

TEST(ImageJPEGTest, DecodesWhatImageMagickWrites) {
  struct Case {
    const char *name;
    const char *make;  // arguments of convert before the output file
    size_t tolerance;
  };
  const Case kCases[] = {
      {"rgb", "-size 16x12 gradient:red-blue -quality 95", 0},
      {"grey", "-size 9x7 gradient:black-white -colorspace Gray", 0},
      {"progressive", "-size 20x10 gradient:yellow-navy -interlace JPEG", 0},
      // ImageMagick turns CMYK into RGB by the same plain formula, rounding.
      {"cmyk", "-size 8x8 gradient:cyan-yellow -colorspace CMYK", 1},
      // Ink-free CMYK is white exactly.
      {"cmyk-white", "-size 3x2 xc:white -colorspace CMYK", 0},
      {"grey-progressive", "-size 12x9 gradient:white-black -colorspace Gray -interlace JPEG", 0},
      {"odd-size-subsampled", "-size 13x7 gradient:orange-teal -sampling-factor 2x2", 0},
  };
  TempFolder folder;
  for (const Case &c : kCases) {
    const std::string path = folder / (std::string(c.name) + ".jpg");
    Shell(std::string("convert ") + c.make + " '" + path + "'");
    BitmapHolder holder{DecodeBytes(ReadFile(path))};
    ASSERT_NE(holder.bitmap, nullptr) << c.name;
    const std::string magick = CommandOutput("convert '" + path + "' -colorspace sRGB -depth 8 rgba:-");
    EXPECT_LE(LargestDifference(RGBA(holder.bitmap), magick), c.tolerance) << c.name;
    EXPECT_FALSE(holder.bitmap->has_transparency) << c.name;
  }
}

TEST(ImageJPEGTest, ReadsTheDensityInDotsPerInch) {
  struct Case {
    const char *units;
    const char *density;
    double expected;
  };
  const Case kCases[] = {{"PixelsPerInch", "96", 96}, {"PixelsPerCentimeter", "28", 71}};
  TempFolder folder;
  for (const Case &c : kCases) {
    const std::string path = folder / "dense.jpg";
    Shell(std::string("convert -size 4x4 xc:gray -units ") + c.units + " -density " + c.density + " '" + path + "'");
    KrImageMetadata metadata = {};
    BitmapHolder holder{DecodeBytes(ReadFile(path), &metadata)};
    ASSERT_NE(holder.bitmap, nullptr) << c.units;
    EXPECT_EQ(metadata.flags, kKrImageMetadataHasDensity) << c.units;
    EXPECT_EQ(metadata.density, c.expected) << c.units;
  }
}

// A JPEG with an EXIF block of one orientation entry spliced in after its
// start marker, in either byte order.
std::string WithOrientation(const std::string &jpeg, uint16_t orientation, bool little) {
  auto u16 = [&](uint32_t value) {
    return little ? std::string{char(value), char(value >> 8)} : std::string{char(value >> 8), char(value)};
  };
  auto u32 = [&](uint32_t value) { return little ? u16(value & 0xFFFF) + u16(value >> 16) : u16(value >> 16) + u16(value & 0xFFFF); };
  const std::string tiff = (little ? "II" : "MM") + u16(42) + u32(8) + u16(1) + u16(0x0112) + u16(3) + u32(1) +
                           u16(orientation) + u16(0) + u32(0);
  const std::string exif = std::string("Exif\0\0", 6) + tiff;
  const std::string marker = std::string("\xFF\xE1", 2) + char((exif.size() + 2) >> 8) + char(exif.size() + 2) + exif;
  return jpeg.substr(0, 2) + marker + jpeg.substr(2);
}

TEST(ImageJPEGTest, TurnsTheImageUprightByItsOrientation) {
  TempFolder folder;
  // Four distinct quadrant colours survive the compression closely enough.
  Shell("convert -size 16x8 xc:red -fill lime -draw 'rectangle 8,0 15,3' -fill blue -draw 'rectangle 0,4 7,7'"
        " -fill white -draw 'rectangle 8,4 15,7' -quality 100 '" + folder / "plain.jpg" + "'");
  const std::string plain = ReadFile(folder / "plain.jpg");
  struct Case {
    uint16_t orientation;
    const char *magick;  // the same turn by ImageMagick
  };
  const Case kCases[] = {{1, ""}, {2, "-flop"}, {3, "-rotate 180"}, {4, "-flip"},
                         {5, "-transpose"}, {6, "-rotate 90"}, {7, "-transverse"}, {8, "-rotate 270"}};
  for (const Case &c : kCases) {
    for (bool little : {true, false}) {
      BitmapHolder holder{DecodeBytes(WithOrientation(plain, c.orientation, little))};
      ASSERT_NE(holder.bitmap, nullptr) << c.orientation;
      const std::string magick =
          CommandOutput("convert '" + folder / "plain.jpg" + "' " + c.magick + " -depth 8 rgba:-");
      EXPECT_EQ(RGBA(holder.bitmap), magick) << c.orientation << little;
      const bool turned = c.orientation >= 5;
      EXPECT_EQ(holder.bitmap->width, turned ? 8u : 16u) << c.orientation;
    }
  }
}

TEST(ImageJPEGTest, WritesWhatImageMagickReadsWithTheDensity) {
  // A smooth picture: noise would be lost to the halved colour resolution.
  std::vector<uint32_t> pixels;
  for (uint32_t y = 0; y < 17; ++y) {
    for (uint32_t x = 0; x < 33; ++x) pixels.push_back(0xFF000000 | (x * 7) << 16 | (y * 15) << 8 | (x + y) * 5);
  }
  BitmapHolder holder{MakeBitmap(33, 17, pixels)};
  const KrImageMetadata metadata = {kKrImageMetadataHasDensity, 72.9};
  uint32_t count = 0;
  const std::string bytes =
      WrittenBytes([&](KrStream &stream) { return KrImageBitmapExportJPEG(holder.bitmap, &metadata, stream, count); });
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(count, bytes.size());
  TempFolder folder;
  WriteFile(folder / "out.jpg", bytes);
  EXPECT_EQ(CommandOutput("identify -format '%x %U' '" + folder / "out.jpg" + "'"), "72 PixelsPerInch");
  // Quality 100 keeps every channel within a few steps of the original.
  EXPECT_LE(LargestDifference(MagickRGBA(folder / "out.jpg"), RGBA(holder.bitmap)), 8u);
}

TEST(ImageJPEGTest, RefusesDamagedFilesAndFailingStreams) {
  BitmapHolder holder{Gradient(40, 40)};
  uint32_t count;
  const std::string bytes =
      WrittenBytes([&](KrStream &stream) { return KrImageBitmapExportJPEG(holder.bitmap, nullptr, stream, count); });
  const std::string kDamaged[] = {bytes.substr(0, bytes.size() / 2), bytes.substr(0, 20), "\xFF\xD8\xFF\xE0garbage!"};
  for (const std::string &damaged : kDamaged) EXPECT_EQ(DecodeBytes(damaged), nullptr);
  const char read_only[] = "x";
  KrStream *stream = KrMemoryStreamCreateWithData(read_only, 1);
  EXPECT_FALSE(KrImageBitmapExportJPEG(holder.bitmap, nullptr, *stream, count));
  KrStreamClose(stream);
}

// A screen that keeps the profile it is asked to convert from and turns
// every pixel of a converted bitmap to one colour, so that a test sees
// whether the conversion ran.
class ProfileScreen : public KrScreen {
 public:
  ProfileScreen() : KrScreen(KeepEngineState{}), m_previous(KrTheScreen.get()) { KrTheScreen = this; }
  ~ProfileScreen() override { KrTheScreen = m_previous; }
  KrColorTransform *createColorTransform(const KrColorTransformDescription &description) override {
    EXPECT_EQ(description.kind, uint32_t(kKrColorSpaceICC));
    profiles.emplace_back(static_cast<const char *>(description.icc.bytes), description.icc.length);
    ++open;
    return reinterpret_cast<KrColorTransform *>(&open);
  }
  bool transformImageColors(KrColorTransform *, KrImageBitmap *bitmap) override {
    for (uint32_t y = 0; y < bitmap->height; ++y) std::fill_n(KrImageBitmapRow(bitmap, y), bitmap->width, kConverted);
    return true;
  }
  void freeColorTransform(KrColorTransform *) override { --open; }

  static constexpr uint32_t kConverted = 0xFF123456;
  std::vector<std::string> profiles;
  int open = 0;

 private:
  KrScreen *m_previous;
};

// An APP2 chunk of a colour profile: its sequence number, the chunk count
// and the piece of the profile it carries.
std::string ProfileChunk(uint8_t sequence, uint8_t count, const std::string &piece) {
  const std::string data = std::string("ICC_PROFILE\0", 12) + char(sequence) + char(count) + piece;
  return std::string("\xFF\xE2", 2) + char((data.size() + 2) >> 8) + char(data.size() + 2) + data;
}

TEST(ImageJPEGTest, JoinsTheColourProfileFromItsChunksOrIgnoresABrokenOne) {
  struct Case {
    const char *name;
    std::vector<std::string> chunks;
    const char *profile;  // null: no profile, the pixels stay as decoded
  };
  const Case kCases[] = {
      {"one", {ProfileChunk(1, 1, "whole")}, "whole"},
      {"in-order", {ProfileChunk(1, 2, "first-"), ProfileChunk(2, 2, "second")}, "first-second"},
      {"reversed", {ProfileChunk(2, 2, "second"), ProfileChunk(1, 2, "first-")}, "first-second"},
      {"repeated", {ProfileChunk(1, 2, "a"), ProfileChunk(1, 2, "b")}, nullptr},
      {"missing", {ProfileChunk(1, 3, "a"), ProfileChunk(3, 3, "c")}, nullptr},
      {"counts-differ", {ProfileChunk(1, 2, "a"), ProfileChunk(2, 3, "b")}, nullptr},
      {"sequence-zero", {ProfileChunk(0, 1, "a")}, nullptr},
      {"beyond-count", {ProfileChunk(2, 1, "a")}, nullptr},
      {"empty", {ProfileChunk(1, 1, "")}, nullptr},
  };
  TempFolder folder;
  Shell("convert -size 8x8 gradient:red-blue '" + folder / "plain.jpg" + "'");
  const std::string plain = ReadFile(folder / "plain.jpg");
  BitmapHolder expected{DecodeBytes(plain)};
  ASSERT_NE(expected.bitmap, nullptr);
  for (const Case &c : kCases) {
    std::string file = plain.substr(0, 2);
    for (const std::string &chunk : c.chunks) file += chunk;
    file += plain.substr(2);
    ProfileScreen screen;
    BitmapHolder holder{DecodeBytes(file)};
    ASSERT_NE(holder.bitmap, nullptr) << c.name;
    EXPECT_EQ(screen.open, 0) << c.name;
    if (c.profile == nullptr) {
      EXPECT_TRUE(screen.profiles.empty()) << c.name;
      EXPECT_EQ(RGBA(holder.bitmap), RGBA(expected.bitmap)) << c.name;
    } else {
      EXPECT_EQ(screen.profiles, std::vector<std::string>{c.profile}) << c.name;
      EXPECT_EQ(KrImageBitmapGetPixel(holder.bitmap, 3, 3), ProfileScreen::kConverted) << c.name;
    }
  }
}

// The header of bytes in memory, as ImageMagick sizes the same files; a
// header that the bytes do not hold, or that sends the reader past their
// end, is refused at once.
TEST(ImageJPEGTest, ReadsTheSizeOfBytesInMemory) {
  TempFolder folder;
  for (const char *size : {"1x1", "17x5", "640x3", "3x1000"}) {
    const std::string path = folder / "sized.jpg";
    Shell(std::string("convert -size ") + size + " xc:teal '" + path + "'");
    const std::string bytes = ReadFile(path);
    uint16_t width = 0, height = 0;
    ASSERT_TRUE(KrImageDataGetJPEGSize(reinterpret_cast<const uint8_t *>(bytes.data()), uint32_t(bytes.size()),
                                       width, height))
        << size;
    EXPECT_EQ(std::to_string(width) + "x" + std::to_string(height),
              CommandOutput("identify -format '%wx%h' '" + path + "'"));
    // The start of the file holds no frame header.
    EXPECT_FALSE(KrImageDataGetJPEGSize(reinterpret_cast<const uint8_t *>(bytes.data()), 20, width, height));
  }
  using namespace std::string_literals;
  const std::string kHostile[] = {"", "\xFF\xD8"s, "\xFF\xD8\xFF\xE0\xFF\xFF"s, "\xFF\xD8\xFF\xE0\x00\x02\xFF\xE0\x00\x02"s,
                                  "GIF89a"};
  for (const std::string &hostile : kHostile) {
    uint16_t width, height;
    EXPECT_FALSE(KrImageDataGetJPEGSize(reinterpret_cast<const uint8_t *>(hostile.data()), uint32_t(hostile.size()),
                                        width, height));
  }
}

// The quality setting reaches libjpeg as it stands, 0 becoming its lowest.
TEST(ImageJPEGTest, WritesAtTheQualitySetting) {
  BitmapHolder holder{Gradient(64, 64)};
  TempFolder folder;
  const uint16_t saved = KrJpegQuality;
  for (uint16_t quality : {uint16_t(0), uint16_t(10), uint16_t(75), uint16_t(100)}) {
    KrJpegQuality = quality;
    uint32_t count = 0;
    const std::string bytes = WrittenBytes(
        [&](KrStream &stream) { return KrImageBitmapExportJPEG(holder.bitmap, nullptr, stream, count); });
    const std::string path = folder / "quality.jpg";
    WriteFile(path, bytes);
    EXPECT_EQ(CommandOutput("identify -format '%Q' '" + path + "'"), std::to_string(std::max<uint16_t>(quality, 1)));
  }
  KrJpegQuality = saved;
}

}  // namespace
