// Recognising image data by its first bytes, leaving the stream where it was.
#include "engine/images/image-import.h"
#include "engine/images/image-loader.h"

#include "engine/images/tests/image-test-support.h"

namespace {

using namespace std::string_literals;

TEST(ImageSniffTest, NamesTheFormatOfTheFirstBytes) {
  struct Case {
    std::string bytes;
    bool recognised;
    uint32_t format;
  };
  const std::string drawing = "BXD\0\x00\x00\x20\x41\x00\x00\x20\x41"s;
  const Case kCases[] = {
      {"GIF87a\x01\x00"s, true, kKrImageFormatGIF},
      {"GIF89a\x01\x00"s, true, kKrImageFormatGIF},
      {"GIF88a\x01\x00"s, true, kKrImageFormatUnknown},
      {"\x89PNG-not-a-png"s, true, kKrImageFormatPNG},
      {"\xFF\xD8\xFF\xE0\x00\x10JF"s, true, kKrImageFormatJPEG},
      {drawing, true, kKrImageFormatDrawing},
      // Eleven bytes cannot hold a drawing header.
      {drawing.substr(0, 11), true, kKrImageFormatUnknown},
      {"BM\x36\x00\x00\x00\x00\x00"s, true, kKrImageFormatBMP},
      {"#define a_width 8\n"s, true, kKrImageFormatXBM},
      {"/* XPM */\n"s, true, kKrImageFormatXPM},
      {"P1\n1 1\n1\n"s, true, kKrImageFormatNetPBM},
      {"P6\n1 1\n255\n"s, true, kKrImageFormatNetPBM},
      {"P7\n1 1\n255\n"s, true, kKrImageFormatUnknown},
      {"GIF89a\x01"s, false, 0},
  };
  for (const Case &c : kCases) {
    KrStream *stream = KrMemoryStreamCreateWithData(c.bytes.data(), uint32_t(c.bytes.size()));
    ASSERT_EQ(KrStreamSeekTo(stream, 0), kKrIOStatusSuccess);
    uint32_t format = 99;
    EXPECT_EQ(KrImageSniffFormat(*stream, format), c.recognised) << c.bytes;
    if (c.recognised) {
      EXPECT_EQ(format, c.format) << c.bytes;
    }
    // Recognised or too short, the stream is where it was.
    EXPECT_EQ(KrStreamGetPosition(stream), 0u) << c.bytes;
    KrStreamClose(stream);
  }
}

// What the first bytes name decides the decoder, which then refuses what
// is not its format; unrecognised bytes go to the XWD decoder.
TEST(ImageSniffTest, HandsTheStreamToTheDecoderItsBytesNameWhichRefusesImpostors) {
  struct Case {
    std::string bytes;
    uint32_t format;
  };
  const Case kCases[] = {
      {"\x89PNG-not-a-png-at-all"s, kKrImageFormatPNG},
      {"P7\n1 1\n255\nxxxxxxxx"s, kKrImageFormatXWD},
      {"GIF89a\x01\x00\x01\x00garbage"s, kKrImageFormatGIF},
      {"BMgarbage-garbage-garbage"s, kKrImageFormatBMP},
  };
  for (const Case &c : kCases) {
    KrStream *stream = KrMemoryStreamCreateWithData(c.bytes.data(), uint32_t(c.bytes.size()));
    KrImageLoader *loader = nullptr;
    ASSERT_TRUE(KrImageLoaderCreateForStream(*stream, loader)) << c.bytes;
    EXPECT_EQ(loader->getFormat(), c.format) << c.bytes;
    KrImageFrame *frames = nullptr;
    uint32_t count = 0;
    EXPECT_FALSE(loader->takeFrames(frames, count)) << c.bytes;
    // Once refused, a later request is refused at once, reading nothing.
    const uint64_t position = KrStreamGetPosition(stream);
    EXPECT_FALSE(loader->takeFrames(frames, count)) << c.bytes;
    EXPECT_EQ(KrStreamGetPosition(stream), position) << c.bytes;
    loader->destroy();
    KrStreamClose(stream);
  }
}

}  // namespace
