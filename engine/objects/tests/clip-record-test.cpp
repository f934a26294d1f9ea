// The records of audio and video clips: what follows the object record, the
// fields written only when set, round trips, and records cut short; and the
// temporary file a video clip is played from.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/objects/audio-clip.h"
#include "engine/objects/io.h"
#include "engine/objects/tests/object-fixture.h"
#include "engine/objects/tests/record-bytes.h"
#include "engine/objects/video-clip.h"
#include "engine/runtime/tests/disk-system-fake.h"

namespace {

class ClipRecordTest : public KrBigEndianRecordTest {
 protected:
  // The object record of the clip as it stands, without what the class adds.
  static std::string baseOf(KrObject *clip) {
    KrStream *stream = KrMemoryStreamCreate();
    EXPECT_EQ(clip->KrObject::save(stream, 0, false, kKrFileVersionNewest), kKrIOStatusSuccess);
    return KrTestTakeBytes(stream);
  }
};

TEST_F(ClipRecordTest, AnAudioClipKeepsItsSamplesFormatAndLoudness) {
  struct Case {
    int32_t loudness;
    // The loudness field after the four format fields.
    std::string tail;
  };
  const Case kCases[] = {{100, ""}, {0, KrTestBE16(0)}, {37, KrTestBE16(37)}};
  const std::string samples = {'\x01', '\x80', '\xFF', '\x00', '\x7F'};
  for (const Case &test : kCases) {
    KrAudioClip clip;
    ASSERT_TRUE(clip.setNameFromCString("Chime"));
    ASSERT_TRUE(clip.setSamples(reinterpret_cast<const uint8_t *>(samples.data()), uint32_t(samples.size())));
    clip.setFormat(kKrAudioFormatMuLaw, 1, 1, 8000);
    clip.setLoudness(test.loudness);
    const std::string record = KrTestRecordOf(&clip, kKrFileVersionNewest);
    const std::string own = KrTestBE32(5) + samples + KrTestBE16(1) + KrTestBE16(1) + KrTestBE16(1) +
                            KrTestBE16(8000) + test.tail;
    EXPECT_EQ(record, baseOf(&clip) + own) << test.loudness;

    KrAudioClip read;
    ASSERT_EQ(KrTestLoadRecord(&read, record, kKrFileVersionNewest), kKrIOStatusSuccess);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(read.getSamples()), read.getSize()), samples);
    EXPECT_EQ(read.getFormat(), kKrAudioFormatMuLaw);
    EXPECT_EQ(read.getRate(), 8000);
    EXPECT_EQ(read.getLoudness(), test.loudness);
    KrTestExpectEveryCutRefused<KrAudioClip>(record, kKrFileVersionNewest);
  }
}

// A sample count far beyond what the record holds is refused before the
// bytes are looked for.
TEST_F(ClipRecordTest, AnAudioClipCountingMoreSamplesThanItHoldsIsRefused) {
  KrAudioClip clip;
  const std::string record = baseOf(&clip) + KrTestBE32(0xFFFFFFF0) + "abc";
  KrAudioClip read;
  EXPECT_NE(KrTestLoadRecord(&read, record, kKrFileVersionNewest), kKrIOStatusSuccess);
  EXPECT_EQ(read.getSize(), 0u);
}

// Scales are stored over 65535: 1.5 comes back as 98302 / 65535. A frame
// rate is stored only while set, and the scale only once set.
TEST_F(ClipRecordTest, AVideoClipKeepsItsBytesFrameRateAndScale) {
  const std::string movie = "RIFF\x04\0\0\0AVI ";
  struct Case {
    bool has_rate, has_scale;
    std::string tail;
  };
  const uint16_t rate = 25;
  const Case kCases[] = {
      {false, false, ""},
      {true, false, KrTestBE16(25)},
      {false, true, KrTestBE32(98302)},
      {true, true, KrTestBE16(25) + KrTestBE32(98302)},
  };
  for (const Case &test : kCases) {
    KrVideoClip clip;
    ASSERT_TRUE(clip.setBytes(reinterpret_cast<const uint8_t *>(movie.data()), uint32_t(movie.size())));
    if (test.has_rate) clip.setFrameRate(&rate);
    if (test.has_scale) clip.setScale(1.5);
    const std::string record = KrTestRecordOf(&clip, kKrFileVersionNewest);
    EXPECT_EQ(record, baseOf(&clip) + KrTestBE32(uint32_t(movie.size())) + movie + test.tail);

    KrVideoClip read;
    ASSERT_EQ(KrTestLoadRecord(&read, record, kKrFileVersionNewest), kKrIOStatusSuccess);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(read.getBytes()), read.getSize()), movie);
    EXPECT_EQ(read.getFlag(kKrVideoClipFlagFrameRate), test.has_rate);
    EXPECT_EQ(read.getFrameRate(), test.has_rate ? 25 : 0);
    EXPECT_EQ(read.getScale(), test.has_scale ? 98302 / 65535.0 : 1.0);
    KrTestExpectEveryCutRefused<KrVideoClip>(record, kKrFileVersionNewest);
  }
}

// Temporary files in a folder of the test's own, deleted through the
// system as the engine deletes them.
class TemporarySystem final : public KrDiskSystem {
 public:
  std::string folder;
  int made = 0;
  bool getTemporaryFileName(__KrString *&r_path) override {
    return KrStringCreateWithCString((folder + "/movie" + std::to_string(++made)).c_str(), r_path);
  }
  bool deleteFile(__KrString *path) override { return unlink(KrStringGetCString(path)) == 0; }
};

TEST_F(ClipRecordTest, AVideoClipWritesItsBytesToATemporaryFile) {
  TemporarySystem files;
  files.folder = testing::TempDir() + "clip-record-" + std::to_string(getpid());
  ASSERT_EQ(mkdir(files.folder.c_str(), 0700), 0);
  KrTheSystem = &files;
  KrVideoClip clip;
  __KrString *path = nullptr;
  // No bytes, no file.
  EXPECT_FALSE(clip.writeToTemporaryFile(path));
  EXPECT_EQ(files.made, 0);
  const std::string movie(70000, '\x5A');
  ASSERT_TRUE(clip.setBytes(reinterpret_cast<const uint8_t *>(movie.data()), uint32_t(movie.size())));
  ASSERT_TRUE(clip.writeToTemporaryFile(path));
  const std::string written = KrStringGetCString(path);
  EXPECT_EQ(written, files.folder + "/movie1");
  EXPECT_EQ(KrTestReadFile(written), movie);
  KrValueRelease(path);
  // A folder that cannot be written to leaves nothing behind.
  files.folder += "/missing";
  EXPECT_FALSE(clip.writeToTemporaryFile(path));
  KrErrorReset();
  KrTheSystem = KrSystemNone();
  std::system(("rm -rf '" + testing::TempDir() + "clip-record-" + std::to_string(getpid()) + "'").c_str());
}

}  // namespace
