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

// Single images and animations in the variants a GIF may take, each frame
// against ImageMagick's coalesced frames, with the delays of each frame.
TEST(ImageGIFTest, DecodesEachVariantAsImageMagickDoes) {
  struct Case {
    const char *name;
    const char *make;  // arguments of convert before the output file
    std::vector<uint32_t> durations;
  };
  const Case kCases[] = {
      {"interlaced", "-size 7x19 gradient:red-blue -colors 16 -interlace GIF", {0}},
      {"transparent", "-size 5x3 xc:red -alpha set -fill none -draw 'point 1,1' -draw 'point 4,2'", {0}},
      {"grey", "-size 9x4 gradient:white-black -colorspace Gray -colors 8", {0}},
      // Frames with colours of their own carry local colour maps.
      {"local-maps", "-delay 3 -size 4x3 gradient:red-yellow -delay 0 -size 4x3 gradient:blue-lime -delay 12"
                     " -size 4x3 xc:purple", {30, 0, 120}},
      {"offset-interlaced", "-delay 1 -size 8x8 xc:navy \\( -size 3x5 gradient:white-red -repage +4+2 \\)"
                            " -interlace GIF", {10, 10}},
  };
  TempFolder folder;
  for (const Case &c : kCases) {
    const std::string path = folder / (std::string(c.name) + ".gif");
    Shell(std::string("convert ") + c.make + " '" + path + "'");
    FramesHolder holder;
    ASSERT_TRUE(DecodeFrames(ReadFile(path), holder)) << c.name;
    ASSERT_EQ(holder.count, c.durations.size()) << c.name;
    std::string frames;
    for (uint32_t index = 0; index < holder.count; ++index) {
      EXPECT_EQ(holder.frames[index].duration, c.durations[index]) << c.name << index;
      frames += RGBA(holder.frames[index].bitmap);
    }
    std::string expected = CommandOutput("convert '" + path + "' -coalesce -depth 8 rgba:-");
    for (size_t at = 0; at + 3 < expected.size(); at += 4) {
      if (expected[at + 3] == 0) expected.replace(at, 4, 4, '\0');
    }
    EXPECT_EQ(frames, expected) << c.name;
  }
}

// A GIF of the given screen and one image of the given size, with a
// raster of a single code, as a file would declare it.
std::string OneImageGIF(uint16_t screen_width, uint16_t screen_height, uint16_t width, uint16_t height) {
  std::string file = "GIF89a";
  auto put = [&](uint16_t value) { file += {char(value), char(value >> 8)}; };
  put(screen_width);
  put(screen_height);
  file += std::string("\x80\x00\x00", 3);         // a global map of 2 colours
  file += std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
  file += ',';
  put(0);
  put(0);
  put(width);
  put(height);
  file += '\0';
  file += std::string("\x02\x02\x44\x01\x00;", 6);  // clear, 0, end
  return file;
}

TEST(ImageGIFTest, RefusesHostileSizesAndEveryCutOfAnAnimation) {
  // Screens and images far larger than the bytes could draw.
  const std::string kHostile[] = {OneImageGIF(65535, 65535, 65535, 65535), OneImageGIF(2, 2, 65535, 65535),
                                  OneImageGIF(0, 5, 1, 1)};
  for (const std::string &hostile : kHostile) {
    FramesHolder holder;
    EXPECT_FALSE(DecodeFrames(hostile, holder));
  }
  FramesHolder small;
  EXPECT_TRUE(DecodeFrames(OneImageGIF(2, 2, 1, 1), small));
  TempFolder folder;
  const std::string path = folder / "animated.gif";
  Shell("convert -delay 5 -size 6x5 gradient:red-blue -size 6x5 gradient:lime-navy -dispose Previous "
        "-size 6x5 xc:orange '" + path + "'");
  const std::string bytes = ReadFile(path);
  // Every cut, the trailer's among them, leaves the last record unfinished.
  for (size_t length = 0; length < bytes.size(); ++length) {
    FramesHolder holder;
    EXPECT_FALSE(DecodeFrames(bytes.substr(0, length), holder)) << length;
  }
}

}  // namespace
