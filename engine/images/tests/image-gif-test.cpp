// Animated GIFs made by ImageMagick decoded frame by frame against its own
// coalescing, and the writer's files checked in their header and read back.
#include "engine/images/image-writers.h"

#include "engine/images/tests/image-test-support.h"

namespace {

using namespace kr_image_test;

struct FramesHolder {
  KrImageFrame *frames = nullptr;
  uint32_t count = 0;
  ~FramesHolder() { KrImageFreeFrames(frames, count); }
};

bool DecodeFrames(const std::string &bytes, FramesHolder &r_holder) {
  KrStream *stream = KrMemoryStreamCreateWithData(bytes.data(), uint32_t(bytes.size()));
  const bool decoded = KrImageDecodeStream(*stream, r_holder.frames, r_holder.count);
  KrStreamClose(stream);
  return decoded;
}

// Three frames on a 6 x 6 canvas: red everywhere, then a blue square and a
// green one, each with a transparent pixel that shows what is below; the
// blue square has the disposal of the case.
TEST(ImageGIFTest, ComposesFramesAsImageMagickCoalescesThem) {
  const char *const kDisposals[] = {"Undefined", "None", "Background", "Previous"};
  TempFolder folder;
  for (const char *disposal : kDisposals) {
    const std::string path = folder / (std::string(disposal) + ".gif");
    Shell(std::string("convert -dispose None -delay 7 -size 6x6 xc:red -dispose ") + disposal +
          " \\( -size 3x3 xc:blue -alpha set -fill none -draw 'color 0,0 point' -repage +1+1 \\)"
          " \\( -size 2x2 xc:lime -alpha set -fill none -draw 'color 1,1 point' -repage +3+3 \\) '" +
          path + "'");
    FramesHolder holder;
    ASSERT_TRUE(DecodeFrames(ReadFile(path), holder)) << disposal;
    ASSERT_EQ(holder.count, 3u) << disposal;
    std::string frames;
    for (uint32_t index = 0; index < holder.count; ++index) {
      EXPECT_EQ(holder.frames[index].duration, 70u) << disposal;
      frames += RGBA(holder.frames[index].bitmap);
    }
    const std::string coalesced = CommandOutput("convert '" + path + "' -coalesce -depth 8 rgba:-");
    std::string expected = coalesced;
    for (size_t at = 0; at + 3 < expected.size(); at += 4) {
      if (expected[at + 3] == 0) expected.replace(at, 4, 4, '\0');
    }
    EXPECT_EQ(frames, expected) << disposal;
  }
}

TEST(ImageGIFTest, AFrameBeyondTheScreenDrawsNothingButStillCounts) {
  TempFolder folder;
  const std::string path = folder / "beyond.gif";
  Shell("convert -size 4x4 xc:red \\( -size 3x3 xc:blue -repage 4x4+2+2 \\) '" + path + "'");
  FramesHolder holder;
  ASSERT_TRUE(DecodeFrames(ReadFile(path), holder));
  ASSERT_EQ(holder.count, 2u);
  EXPECT_EQ(RGBA(holder.frames[1].bitmap), RGBA(holder.frames[0].bitmap));
}

TEST(ImageGIFTest, WritesTheSmallestColourMapAndImageMagickReadsThePixels) {
  struct Case {
    const char *name;
    uint32_t colors;  // 0: hundreds, reduced to the screen's colours
    bool transparent;
    uint8_t packed;  // the screen descriptor's map size and colour resolution
  };
  const Case kCases[] = {
      {"two", 2, false, 0x80},
      {"three", 3, false, 0x91},
      {"two-and-transparent", 2, true, 0x91},
      {"many", 0, false, 0xF7},
      {"many-and-transparent", 0, true, 0xF7},
  };
  TempFolder folder;
  for (const Case &c : kCases) {
    BitmapHolder holder{Gradient(24, 20)};
    if (c.colors != 0) {
      for (uint32_t index = 0; index < 24 * 20; ++index)
        holder.bitmap->pixels[index] = 0xFF000000 | (index % c.colors) * 0x405060;
    }
    if (c.transparent) holder.bitmap->pixels[5] = 0;
    KrImageBitmapCheckTransparency(holder.bitmap);
    uint32_t count = 0;
    const std::string bytes =
        WrittenBytes([&](KrStream &stream) { return KrImageBitmapExportGIF(holder.bitmap, false, stream, count); });
    ASSERT_GT(bytes.size(), 13u) << c.name;
    EXPECT_EQ(bytes.substr(0, 6), "GIF87a") << c.name;
    EXPECT_EQ(uint8_t(bytes[10]), c.packed) << c.name;
    EXPECT_EQ(count, bytes.size()) << c.name;
    if (c.colors == 0 && c.transparent) {
      EXPECT_EQ(bytes.substr(13 + 255 * 3, 3), "\xFF\xFF\xFF") << c.name;
    }
    // The reduced pixels are what the palette reduction gives.
    KrImageIndexed *indexed;
    ASSERT_TRUE(KrImageBitmapToIndexedForGIF(holder.bitmap, false, indexed));
    BitmapHolder reduced;
    ASSERT_TRUE(KrImageIndexedToBitmap(indexed, reduced.bitmap));
    KrImageFreeIndexed(indexed);
    const std::string path = folder / (std::string(c.name) + ".gif");
    WriteFile(path, bytes);
    EXPECT_EQ(MagickRGBA(path), RGBA(reduced.bitmap)) << c.name;
    BitmapHolder back{DecodeBytes(bytes)};
    ASSERT_NE(back.bitmap, nullptr) << c.name;
    EXPECT_EQ(RGBA(back.bitmap), RGBA(reduced.bitmap)) << c.name;
  }
}

TEST(ImageGIFTest, RefusesDamagedFiles) {
  BitmapHolder holder{Gradient(30, 30)};
  uint32_t count;
  const std::string bytes =
      WrittenBytes([&](KrStream &stream) { return KrImageBitmapExportGIF(holder.bitmap, true, stream, count); });
  std::string huge = bytes;
  huge[6] = huge[7] = huge[8] = huge[9] = '\xFF';
  // A screen 30 wide and no rows high holds no picture.
  std::string flat = bytes;
  flat[8] = flat[9] = '\0';
  const std::string kDamaged[] = {bytes.substr(0, bytes.size() / 2), bytes.substr(0, 12), huge, flat};
  for (const std::string &damaged : kDamaged) EXPECT_EQ(DecodeBytes(damaged), nullptr);
}

}  // namespace
