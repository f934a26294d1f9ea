// The multimedia domain over Windows' own media services: media-control
// command strings answered by the system (a reply, or the system's error
// text), the wave-out output, and players that refuse what they cannot open.
#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/exec/multimedia.h"
#include "engine/exec/tests/system-win32-fixture.h"
#include "engine/objects/audio-clip.h"
#include "engine/objects/player.h"
#include "engine/win32/screen-win32.h"

namespace {

class MultimediaWin32Test : public KrWin32SystemTest {
 protected:
  void SetUp() override {
    KrWin32SystemTest::SetUp();
    KrMultimediaInstallWin32();
  }
  void TearDown() override {
    KrTheAudioOutput = KrObjectsNoAudioOutput();
    KrThePlayerPlatform = KrObjectsNoPlayers();
    KrWin32SystemTest::TearDown();
  }
  static std::string result() { return resultOr(""); }
  std::string send(const char *command) {
    KrAutoValue<__KrString> text(KrTestString(command));
    KrAutoValue<__KrString> reply;
    EXPECT_TRUE(KrMultimediaEvalMciSendString(context, text.get(), reply.out())) << command;
    return KrTestText(reply.get());
  }
};

TEST_F(MultimediaWin32Test, MediaControlStringsAnswerOrReportTheSystemsError) {
  // The number of devices: digits, and an emptied result.
  const std::string count = send("sysinfo all quantity");
  EXPECT_FALSE(count.empty());
  EXPECT_EQ(count.find_first_not_of("0123456789"), std::string::npos) << count;
  EXPECT_EQ(result(), "");
  struct Case {
    const char *command;
  };
  const Case kCases[] = {{"frobnicate the speakers"}, {"open C:\\no\\such\\file.wav alias nothing"}, {""}};
  for (const Case &test : kCases) {
    EXPECT_EQ(send(test.command), "") << test.command;
    EXPECT_NE(result(), "") << test.command;
  }
}

// A wave file written by python's wave module plays on the wave-out device
// to its end, polled as the engine polls it; looped, it plays on until
// stopped. Without a device the start-up finds none and nothing opens (the
// test runs again with ALSA's null device, where wine finds one).
TEST_F(MultimediaWin32Test, AWaveFilePlaysToItsEndOnTheDevice) {
  KrAudioClip model;
  model.initSound();
  ASSERT_EQ(KrAudioClip::isSoundAvailable(), waveOutGetNumDevs() != 0);
  if (!KrAudioClip::isSoundAvailable()) {
    EXPECT_EQ(KrAudioClipGetDeviceVolume(), 0);
    GTEST_SKIP() << "wine has no wave-out device here";
  }
  const std::string folder = testing::TempDir() + "multimedia-win32-" + std::to_string(getpid());
  ASSERT_EQ(std::system(("mkdir -p '" + folder + "' && python3 '" KR_SOUND_MAKER "' '" + folder + "'").c_str()), 0);
  std::ifstream in(folder + "/pcm16-stereo.wav", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::system(("rm -rf '" + folder + "'").c_str());
  KrAudioClip clip;
  ASSERT_TRUE(clip.importFromBytes(reinterpret_cast<const uint8_t *>(bytes.data()), uint32_t(bytes.size())));

  for (bool looping : {false, true}) {
    KrAudioClip::setLooping(looping);
    ASSERT_TRUE(clip.startPlaying()) << looping;
    EXPECT_TRUE(KrTheAudioOutput->isOpen());
    // 257 frames at 44100 a second: a few milliseconds, and the device's
    // own latency on top.
    bool sounding = true;
    for (int poll = 0; poll < 100 && sounding; ++poll) {
      Sleep(20);
      sounding = clip.playStep();
    }
    EXPECT_EQ(sounding, looping);
    EXPECT_EQ(KrTheAudioOutput->isOpen(), looping);
    clip.stopPlaying();
    EXPECT_FALSE(KrTheAudioOutput->isOpen());
  }
  // The device starts at full volume, and answers nothing while it plays.
  EXPECT_EQ(KrAudioClipGetDeviceVolume(), 100);
  ASSERT_TRUE(clip.startPlaying());
  EXPECT_EQ(KrAudioClipGetDeviceVolume(), 0);
  clip.stopPlaying();
}

TEST_F(MultimediaWin32Test, PlayersRefuseFilesTheyCannotOpen) {
  KrPlayer player;
  KrAutoValue<__KrString> missing(KrTestString("C:/no/such/movie.avi"));
  player.setFileName(missing.get());
  EXPECT_FALSE(player.prepare());
  EXPECT_FALSE(player.playStart(kKrEmptyString));
  KrAutoValue<__KrString> version;
  ASSERT_TRUE(KrMultimediaEvalQTVersion(context, version.out()));
  EXPECT_EQ(KrTestText(version.get()), "0.0");
}

// The Windows recorder as the program installs it: this platform records
// nothing, and every question about a recording says so.
TEST_F(MultimediaWin32Test, TheWindowsRecorderRecordsNothing) {
  KrTheRecorderPlatform = {KrPlatformStartRecording,   KrPlatformStopRecording,  KrPlatformPauseRecording,
                           KrPlatformResumeRecording,  KrPlatformGetRecordLoudness, KrPlatformListRecordFormats,
                           KrPlatformListRecordCompressionTypes, KrPlatformAnswerEffect, KrPlatformAnswerRecord};
  KrAutoValue<__KrString> file(KrTestString("C:/take.wav"));
  KrMultimediaExecRecord(context, file.get());
  EXPECT_EQ(result(), "not supported");
  context.setTheResultToEmpty();
  KrMultimediaExecRecordPause(context);
  KrMultimediaExecRecordResume(context);
  KrMultimediaExecStopRecording(context);
  EXPECT_EQ(result(), "");
  int32_t loudness = 9;
  ASSERT_TRUE(KrMultimediaEvalRecordLoudness(context, loudness));
  EXPECT_EQ(loudness, 0);
  EXPECT_EQ(result(), "not supported");
  struct Case {
    bool (*list)(KrExecContext &, __KrString *&);
  };
  const Case kCases[] = {{KrMultimediaEvalRecordFormats}, {KrMultimediaEvalRecordCompressionTypes}};
  for (const Case &test : kCases) {
    context.setTheResultToEmpty();
    KrAutoValue<__KrString> listed;
    ASSERT_TRUE(test.list(context, listed.out()));
    EXPECT_EQ(KrTestText(listed.get()), "");
    EXPECT_EQ(result(), "not supported");
  }
  context.setTheResultToCString("kept");
  KrMultimediaExecAnswerEffect(context);
  EXPECT_EQ(result(), "");
  __KrString *input = nullptr;
  KrPlatformGetRecordInput(input);
  EXPECT_EQ(KrTestText(input), "");
  KrValueRelease(input);
  EXPECT_STREQ(KrPlatformMediaVersion(), "0.0");
  KrTheRecorderPlatform = KrMultimediaNoRecorder();
}

}  // namespace
