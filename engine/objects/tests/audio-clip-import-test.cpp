// Sound files made by python's own writers (wave, aifc, sunau) read into
// audio clips, checked sample for sample against what python computes, with
// mu-law against audioop; damaged copies of them are refused whole; and
// stored clips of every format come out in the playback form.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/objects/audio-clip.h"
#include "engine/objects/tests/object-fixture.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/stream.h"
#include "foundation/name.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AudioClipImportTest : public KrObjectTest {
 protected:
  static void SetUpTestSuite() {
    KrNamesInitialize();
    // Each test runs in a process of its own, possibly beside the others:
    // each writes its own files, so none reads one another is rewriting.
    s_folder = testing::TempDir() + "audio-clip-import-" + std::to_string(getpid());
    const std::string command = "mkdir -p '" + s_folder + "' && python3 '" KR_SOUND_MAKER "' '" + s_folder + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  static void TearDownTestSuite() {
    std::system(("rm -rf '" + s_folder + "'").c_str());
    KrNamesFinalize();
  }

  static std::vector<uint8_t> file(const std::string &name) { return ReadBytes(s_folder + "/" + name); }

  inline static std::string s_folder;
};

TEST_F(AudioClipImportTest, ReadsWhatPythonWrote) {
  struct Case {
    const char *file;
    uint16_t channels, sample_size, rate;
  };
  const Case kCases[] = {
      {"pcm8.wav", 1, 1, 8000},          {"pcm16-stereo.wav", 2, 2, 44100}, {"pcm24.wav", 1, 2, 22050},
      {"pcm16-stereo.aiff", 2, 2, 22050}, {"pcm8.aiff", 1, 1, 11025},        {"none.aifc", 1, 2, 16000},
      {"ulaw.aifc", 1, 2, 8000},          {"ulaw.au", 1, 2, 8000},           {"pcm16-stereo.au", 2, 2, 48000},
      {"pcm8.au", 1, 1, 8000},
  };
  for (const Case &test : kCases) {
    std::vector<uint8_t> bytes = file(test.file);
    ASSERT_FALSE(bytes.empty()) << test.file;
    KrStream *stream = KrMemoryStreamCreateWithData(bytes.data(), uint32_t(bytes.size()));
    KrAutoValue<__KrString> path;
    ASSERT_TRUE(KrStringFormat(path.out(), "C:/sounds/%s", test.file));
    KrAudioClip clip;
    ASSERT_TRUE(clip.importFromFile(path.get(), stream)) << test.file;
    KrStreamClose(stream);
    EXPECT_EQ(KrTestText(KrNameGetString(clip.getName())), test.file);
    EXPECT_EQ(clip.getFormat(), kKrAudioFormatPlayback) << test.file;
    EXPECT_EQ(clip.getChannels(), test.channels) << test.file;
    EXPECT_EQ(clip.getSampleSize(), test.sample_size) << test.file;
    EXPECT_EQ(clip.getRate(), test.rate) << test.file;
    const std::vector<uint8_t> expected = file(std::string(test.file) + ".expect");
    EXPECT_EQ(std::vector<uint8_t>(clip.getSamples(), clip.getSamples() + clip.getSize()), expected) << test.file;
  }
}

TEST_F(AudioClipImportTest, MuLawMatchesAudioop) {
  const std::vector<uint8_t> table = file("ulaw.table");
  ASSERT_EQ(table.size(), 512u);
  for (int byte = 0; byte < 256; ++byte)
    EXPECT_EQ(KrAudioMuLawToLinear(uint8_t(byte)), int16_t(table[byte * 2] | table[byte * 2 + 1] << 8)) << byte;
}

// Each damage leaves the clip as it was.
TEST_F(AudioClipImportTest, RefusesDamagedFiles) {
  struct Case {
    const char *file;
    // Cut to this length (0: keep it), then write the bytes at the offset.
    uint32_t length;
    uint32_t offset;
    std::vector<uint8_t> bytes;
  };
  const Case kCases[] = {
      {"pcm8.wav", 11, 0, {}},                       // shorter than a header
      {"pcm8.wav", 60, 0, {}},                       // data chunk longer than the file
      {"pcm8.wav", 0, 22, {0, 0}},                   // no channels
      {"pcm8.wav", 0, 24, {0, 0, 0, 0}},             // rate 0
      {"pcm8.wav", 0, 20, {3, 0}},                   // floating-point samples
      {"pcm16-stereo.wav", 0, 40, {0xFF, 0xFF, 0xFF, 0x7F}},  // data size past the end
      {"pcm16-stereo.wav", 0, 16, {0x0F, 0, 0, 0}},  // fmt chunk too short
      {"pcm8.aiff", 0, 12, {'C', 'O', 'M', 'X'}},    // no COMM chunk
      {"pcm8.aiff", 0, 28, {0x7F, 0xFF}},            // absurd rate exponent
      {"ulaw.aifc", 0, 0x32, {'a', 'c', 'e', '8'}},  // unknown compression
      {"ulaw.au", 0, 12, {0, 0, 0, 27}},             // unknown encoding
      {"ulaw.au", 0, 4, {0, 0, 0x10, 0}},            // header beyond the file
      {"ulaw.au", 0, 8, {0, 0, 0x10, 0}},            // data beyond the file
      {"pcm8.au", 0, 20, {0, 0, 0, 0}},              // no channels
  };
  for (const Case &test : kCases) {
    std::vector<uint8_t> bytes = file(test.file);
    ASSERT_GT(bytes.size(), test.offset + test.bytes.size()) << test.file;
    if (test.length != 0) bytes.resize(test.length);
    std::copy(test.bytes.begin(), test.bytes.end(), bytes.begin() + test.offset);
    KrAudioClip clip;
    const uint8_t kept[] = {1, 2, 3};
    ASSERT_TRUE(clip.setSamples(kept, 3));
    EXPECT_FALSE(clip.importFromBytes(bytes.data(), uint32_t(bytes.size())))
        << test.file << " at " << test.offset;
    EXPECT_EQ(clip.getSize(), 3u);
    EXPECT_EQ(clip.getFormat(), kKrAudioFormatSignedLinear);
  }
  KrAudioClip clip;
  EXPECT_FALSE(clip.importFromBytes(nullptr, 0));
}

// Bytes without a sound file's signature are signed 8-bit mono samples at
// 11000 a second, played as unsigned ones.
TEST_F(AudioClipImportTest, ReadsBytesWithoutAHeaderAsRawSamples) {
  const uint8_t raw[] = {'.', 's', 'n', 'e', 0x00, 0x7F, 0x80, 0xFF};
  KrAudioClip clip;
  ASSERT_TRUE(clip.importFromBytes(raw, sizeof raw));
  EXPECT_EQ(clip.getRate(), 11000);
  EXPECT_EQ(clip.getChannels(), 1);
  EXPECT_EQ(clip.getSampleSize(), 1);
  const std::vector<uint8_t> played = {0xAE, 0xF3, 0xEE, 0xE5, 0x80, 0xFF, 0x00, 0x7F};
  EXPECT_EQ(std::vector<uint8_t>(clip.getSamples(), clip.getSamples() + clip.getSize()), played);
}

// AIFF's rate is an 80-bit extended number: python's struct has no such
// type, so the references are worked out from the formula's two terms.
TEST_F(AudioClipImportTest, ExtendedNumbersBecomeDoubles) {
  struct Case {
    uint8_t bytes[10];
    double value;
  };
  const Case kCases[] = {
      {{0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}, 44100.0},
      {{0x40, 0x0B, 0xFA, 0x00, 0, 0, 0, 0, 0, 0}, 8000.0},
      {{0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}, 1.0},
      {{0xBF, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 0}, -1.5},
      {{0x40, 0x0D, 0xAC, 0x44, 0x80, 0, 0, 0, 0, 0}, 22050.25},
      {{0x40, 0x1E, 0x80, 0, 0, 0, 0x80, 0, 0, 0}, 2147483648.5},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.0},
  };
  for (const Case &test : kCases) EXPECT_EQ(KrIeeeExtendedToDouble(test.bytes), test.value) << test.value;
  // A fractional rate is truncated, not rounded.
  std::vector<uint8_t> bytes = file("pcm8.aiff");
  const uint8_t rate[] = {0x40, 0x0C, 0xAC, 0x47, 0, 0, 0, 0, 0, 0};  // 11025.75
  const auto comm = std::search(bytes.begin(), bytes.end(), "COMM", "COMM" + 4);
  ASSERT_NE(comm, bytes.end());
  std::copy(rate, rate + 10, comm + 16);
  KrAudioClip clip;
  ASSERT_TRUE(clip.importFromBytes(bytes.data(), uint32_t(bytes.size())));
  EXPECT_EQ(clip.getRate(), 11025);
}

// A wave file's rate past 16 bits keeps its low 16 bits.
TEST_F(AudioClipImportTest, WaveRatesKeepTheirLowSixteenBits) {
  std::vector<uint8_t> bytes = file("pcm8.wav");
  const uint8_t rate[] = {0x44, 0xAC, 0x01, 0x00};  // 0x1AC44 = 109636
  std::copy(rate, rate + 4, bytes.begin() + 24);
  KrAudioClip clip;
  ASSERT_TRUE(clip.importFromBytes(bytes.data(), uint32_t(bytes.size())));
  EXPECT_EQ(clip.getRate(), 0xAC44);
}

// Clips read from stack files keep their own format; the output gets them
// as it plays them.
TEST_F(AudioClipImportTest, StoredFormatsComeOutInThePlaybackForm) {
  struct Case {
    uint16_t format, sample_size;
    std::vector<uint8_t> stored, played;
    uint16_t played_size;
  };
  const Case kCases[] = {
      {kKrAudioFormatSignedLinear, 1, {0x00, 0x7F, 0x80, 0xFF}, {0x80, 0xFF, 0x00, 0x7F}, 1},
      {kKrAudioFormatSignedLinear, 2, {0x12, 0x34, 0xFF, 0xFE, 0x99}, {0x34, 0x12, 0xFE, 0xFF}, 2},
      {kKrAudioFormatMuLaw, 1, {0xFF, 0x00, 0x80}, {0x00, 0x00, 0x84, 0x82, 0x7C, 0x7D}, 2},
      {kKrAudioFormatPlayback, 2, {1, 2, 3, 4}, {1, 2, 3, 4}, 2},
  };
  for (const Case &test : kCases) {
    KrAudioClip clip;
    ASSERT_TRUE(clip.setSamples(test.stored.data(), uint32_t(test.stored.size())));
    clip.setFormat(test.format, 1, test.sample_size, 8000);
    std::vector<uint8_t> played;
    uint16_t size = 0;
    ASSERT_TRUE(clip.getPlaybackSamples(played, size));
    EXPECT_EQ(played, test.played) << test.format;
    EXPECT_EQ(size, test.played_size) << test.format;
  }
}

}  // namespace
