// JPEG files made by ImageMagick decoded against its own reading, the
// density and EXIF orientation read from their markers, and the writer's
// files read back by ImageMagick.
#include "engine/images/image-writers.h"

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

}  // namespace
