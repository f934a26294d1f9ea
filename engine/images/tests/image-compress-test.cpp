// The stored form of painted pixels under each paint compression: file bytes
// that ImageMagick reads back as the pixels (GIF and JPEG as their format and
// size), and run-length data only for pixels of whole alpha.
#include <gtest/gtest.h>

#include <string>

#include "engine/images/image-compress.h"
#include "engine/images/image-compressed.h"
#include "engine/images/image-import.h"
#include "engine/images/tests/image-test-support.h"
#include "engine/runtime/engine-globals.h"

namespace {

using kr_image_test::BitmapHolder;
using kr_image_test::CommandOutput;
using kr_image_test::MagickRGBA;
using kr_image_test::MakeBitmap;
using kr_image_test::RGBA;

class ImageCompressTest : public KrFoundationTest {
 protected:
  void TearDown() override {
    KrPaintCompression = saved_compression;
    KrFoundationTest::TearDown();
  }
  // The stored data's bytes written to a file of the test's own.
  std::string fileOf(const KrCompressedBitmap *compressed, const char *name) {
    const std::string path = folder / name;
    kr_image_test::WriteFile(path, std::string(reinterpret_cast<const char *>(compressed->data), compressed->data_size));
    return path;
  }

  uint16_t saved_compression = KrPaintCompression;
  kr_image_test::TempFolder folder;
};

struct CompressedHolder {
  KrCompressedBitmap *compressed = nullptr;
  ~CompressedHolder() { KrCompressedBitmapFree(compressed); }
};

TEST_F(ImageCompressTest, EachPaintCompressionWritesItsFormat) {
  struct Case {
    uint16_t setting;
    bool translucent;
    uint32_t code;
    const char *format;  // as ImageMagick names it; null for run-length data
  };
  const Case kCases[] = {
      {6, false, kKrImageCompressionRLE, nullptr},
      // Run-length data keeps no partial alpha: such pixels go to PNG.
      {6, true, kKrImageCompressionPNG, "PNG"},
      {7, false, kKrImageCompressionPNG, "PNG"},
      {7, true, kKrImageCompressionPNG, "PNG"},
      {4, false, kKrImageCompressionGIF, "GIF"},
      {5, false, kKrImageCompressionJPEG, "JPEG"},
      // A setting out of the table stores PNG.
      {9, false, kKrImageCompressionPNG, "PNG"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(testing::Message() << c.setting << (c.translucent ? " translucent" : " opaque"));
    KrPaintCompression = c.setting;
    BitmapHolder bitmap{MakeBitmap(3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00000000, 0xFF102030,
                                          c.translucent ? 0x80FFFFFFu : 0xFFFFFFFFu})};
    CompressedHolder stored;
    ASSERT_TRUE(KrImageBitmapCompress(bitmap.bitmap, false, stored.compressed));
    EXPECT_EQ(stored.compressed->compression, c.code);
    EXPECT_EQ(stored.compressed->width, 3u);
    EXPECT_EQ(stored.compressed->height, 2u);
    if (c.format == nullptr) {
      KrImageFrame frame = {};
      ASSERT_TRUE(KrCompressedBitmapDecompressRLE(stored.compressed, frame));
      BitmapHolder decoded{frame.bitmap};
      EXPECT_EQ(RGBA(decoded.bitmap), RGBA(bitmap.bitmap));
      continue;
    }
    ASSERT_NE(stored.compressed->data, nullptr);
    const std::string path = fileOf(stored.compressed, "stored");
    EXPECT_EQ(CommandOutput("identify -format '%m %w %h' '" + path + "'"), std::string(c.format) + " 3 2");
    if (c.code == kKrImageCompressionPNG) {
      EXPECT_EQ(MagickRGBA(path), RGBA(bitmap.bitmap));
    }
  }
}

// The flags of a bitmap can be stale; the pixels decide.
TEST_F(ImageCompressTest, PartialAlphaIsFoundInThePixelsNotTheFlags) {
  KrPaintCompression = 6;
  BitmapHolder bitmap{MakeBitmap(2, 1, {0xFFFF0000, 0xFF00FF00})};
  bitmap.bitmap->pixels[1] = 0x4000FF00;
  CompressedHolder stored;
  ASSERT_TRUE(KrImageBitmapCompress(bitmap.bitmap, false, stored.compressed));
  EXPECT_EQ(stored.compressed->compression, kKrImageCompressionPNG);
}

// Many colours dithered to GIF's palette still make a GIF of the size.
TEST_F(ImageCompressTest, AGIFOfManyColoursIsDitheredWhenAsked) {
  KrPaintCompression = 4;
  BitmapHolder bitmap{kr_image_test::Gradient(40, 30)};
  for (bool dither : {false, true}) {
    SCOPED_TRACE(dither);
    CompressedHolder stored;
    ASSERT_TRUE(KrImageBitmapCompress(bitmap.bitmap, dither, stored.compressed));
    EXPECT_EQ(stored.compressed->compression, kKrImageCompressionGIF);
    EXPECT_EQ(CommandOutput("identify -format '%m %w %h' '" + fileOf(stored.compressed, "many.gif") + "'"),
              "GIF 40 30");
  }
}

}  // namespace
