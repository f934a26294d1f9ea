// The records of audio and video clips: what follows the object record, the
// fields written only when set, round trips, and records cut short.
#include <gtest/gtest.h>

#include <string>

#include "engine/objects/audio-clip.h"
#include "engine/objects/io.h"
#include "engine/objects/tests/object-fixture.h"
#include "engine/objects/tests/record-bytes.h"
#include "engine/objects/video-clip.h"

namespace {

class ClipRecordTest : public KrObjectTest {
 protected:
  // Records are big-endian, as files hold them.
  void SetUp() override {
    KrObjectTest::SetUp();
    KrSwapByteOrder = 1;
  }
  void TearDown() override {
    KrSwapByteOrder = 0;
    KrObjectTest::TearDown();
  }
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

}  // namespace
