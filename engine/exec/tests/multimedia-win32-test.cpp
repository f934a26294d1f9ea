// The multimedia domain over Windows' own media services: media-control
// command strings answered by the system (a reply, or the system's error
// text), the wave-out output, and the DirectShow players: a wave played to
// its end, and files that are no movie refused.
#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/exec/multimedia.h"
#include "engine/exec/tests/system-win32-fixture.h"
#include "engine/objects/audio-clip.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/objects/player.h"
#include "engine/objects/script-services.h"
#include "engine/objects/tests/drawing-stand-in.h"
#include "engine/win32/ds-player-win32.h"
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
    KrThePlatformPlayerFactory = KrObjectsNoPlatformPlayers();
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

// Notes the messages queued for later.
class QueueingScreen final : public KrScreen {
 public:
  bool addMessage(KrObject *, __KrName *message, __KrValue *, __KrValue *, bool) override {
    queued.push_back(KrTestText(KrNameGetString(message)));
    return true;
  }
  bool has(const char *message) const { return std::find(queued.begin(), queued.end(), message) != queued.end(); }
  std::vector<std::string> queued;
};

class PlayerWin32Test : public MultimediaWin32Test {
 protected:
  void SetUp() override {
    MultimediaWin32Test::SetUp();
    saved = KrTheScreen.get();
    KrTheScreen = &screen;
    // The object model as a plain engine has it, but for the players.
    KrTheModeHooks = KrObjectsPlainModeHooks();
    KrTheObjectModelHooks = KrObjectsNoNativeLayers();
    KrTheThemeHooks = KrObjectsThemeHooksNone();
    KrThePlatformFontTableHooks = KrObjectsPlainPlatformFonts();
    KrTestInstallDrawingStandIns();
    KrObjectsInstallScriptServices();
  }
  void TearDown() override {
    KrTheScreen = saved;
    KrTheObjectServices = nullptr;
    KrTheScriptObjectServices = nullptr;
    MultimediaWin32Test::TearDown();
  }
  static __KrString *SoundPath(const char *name) {
    return KrTestString((std::string(KR_PLAYER_SOUNDS) + "/" + name).c_str());
  }
  // A player of the sound, set up by `before` and opened (which loads it).
  static KrPlayer *OpenPlayer(const char *name, void (*before)(KrPlayer *) = [](KrPlayer *) {}) {
    auto *player = new KrPlayer;
    before(player);
    KrAutoValue<__KrString> path(SoundPath(name));
    player->setFileName(path.get());
    player->open();
    return player;
  }
  // Runs the window messages for up to the time, asking `each` after every
  // pass whether to go on.
  template <typename F>
  static void pump(DWORD milliseconds, F &&each) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
      MSG event;
      while (PeekMessageW(&event, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&event);
      if (!each()) return;
      Sleep(10);
    }
  }
  // Runs the window messages until the message is queued or the time is up.
  bool waitFor(const char *message, DWORD milliseconds) {
    pump(milliseconds, [&] { return !screen.has(message); });
    return screen.has(message);
  }
  // Runs the window messages for at least the time and then until the time
  // read has gone back, noting whether it did, and the earliest time read. A
  // busy machine can hold the graph's clock back for a while: the bound on
  // the wait is only against a time that never goes back.
  template <typename F>
  static bool timeWentBack(DWORD milliseconds, F &&read, uint64_t *r_earliest = nullptr) {
    uint64_t latest = 0, earliest = UINT64_MAX;
    bool went_back = false;
    const DWORD start = GetTickCount();
    pump(20000, [&] {
      const uint64_t now = read();
      went_back = went_back || now < latest;
      earliest = std::min(earliest, now);
      latest = now;
      return !went_back || GetTickCount() - start < milliseconds;
    });
    if (r_earliest != nullptr) *r_earliest = earliest;
    return went_back;
  }

  QueueingScreen screen;
  KrScreen *saved = nullptr;
};

// The sound needs a device to be rendered: the playing tests run in the
// test's second run, over ALSA's null device.
bool HasSoundDevice() { return waveOutGetNumDevs() != 0; }
#define KR_NEEDS_SOUND_DEVICE() \
  if (!HasSoundDevice()) GTEST_SKIP() << "wine has no sound device here"

TEST_F(PlayerWin32Test, AWavePlaysToItsEndAndSaysSo) {
  KR_NEEDS_SOUND_DEVICE();
  KrPlayer *player = OpenPlayer("tone.wav");
  ASSERT_TRUE(player->isPrepared()) << result();
  // DirectShow's own time: 100 ns units.
  EXPECT_EQ(player->getTimeScale(), 10000000u);
  EXPECT_NEAR(double(player->getDuration()), 5000000, 20000);
  // A sound alone is as tall as the controller.
  EXPECT_EQ(player->getRectangle().height, kKrPlayerControllerHeight);
  ASSERT_TRUE(player->start(kKrEmptyString));
  EXPECT_TRUE(player->isPlaying());
  EXPECT_TRUE(waitFor("playStopped", 10000));
  EXPECT_TRUE(screen.has("currentTimeChanged"));
  EXPECT_FALSE(player->isPlaying());
  EXPECT_GE(player->getCurrentTime(), 4000000u);
  player->close();
  delete player;
}

// Ticks come every 100 ms: of two markers passed within one, only the later
// sends its callback; one passed after the last tick sends its own at the
// end.
TEST_F(PlayerWin32Test, PassedMarkersSendTheirCallbacks) {
  KR_NEEDS_SOUND_DEVICE();
  KrPlayer *player = OpenPlayer("tone.wav", [](KrPlayer *unopened) {
    KrAutoValue<__KrString> callbacks(KrTestString("1000000,early\n1000001,later\n4900000,third"));
    unopened->setCallbacks(callbacks.get());
  });
  ASSERT_TRUE(player->isPrepared()) << result();
  ASSERT_TRUE(player->start(kKrEmptyString));
  EXPECT_TRUE(waitFor("playStopped", 10000));
  EXPECT_TRUE(screen.has("third"));
  EXPECT_FALSE(screen.has("early"));
  player->close();
  delete player;
}

TEST_F(PlayerWin32Test, ALoopingWavePlaysOnFromItsStart) {
  KR_NEEDS_SOUND_DEVICE();
  KrPlayer *player = OpenPlayer("tone.wav", [](KrPlayer *unopened) { unopened->setFlag(true, kKrPlayerFlagLooping); });
  ASSERT_TRUE(player->isPrepared()) << result();
  ASSERT_TRUE(player->start(kKrEmptyString));
  // Three lengths of the sound: the time goes back at least once.
  EXPECT_TRUE(timeWentBack(1500, [&] { return player->getCurrentTime(); }));
  EXPECT_TRUE(player->isPlaying());
  EXPECT_FALSE(screen.has("playStopped"));
  player->close();
  delete player;
}

// Without a device wine renders no sound, and a medium that holds one does
// not open.
TEST_F(PlayerWin32Test, WithoutASoundDeviceAWaveIsNoMovie) {
  if (HasSoundDevice()) GTEST_SKIP() << "wine has a sound device here";
  KrPlayer *player = OpenPlayer("tone.wav");
  EXPECT_FALSE(player->isPrepared());
  EXPECT_EQ(result(), "could not create movie reference");
  player->close();
  delete player;
}

TEST_F(PlayerWin32Test, AMissingOrDamagedFileIsNoMovie) {
  for (const char *name : {"damaged.wav", "missing.wav", "notes.txt"}) {
    SCOPED_TRACE(name);
    KrPlayer *player = OpenPlayer(name);
    EXPECT_FALSE(player->isPrepared());
    EXPECT_EQ(result(), "could not create movie reference");
    EXPECT_FALSE(player->start(kKrEmptyString));
    EXPECT_FALSE(player->isPlaying());
    player->close();
    delete player;
  }
  KrAutoValue<__KrString> version;
  ASSERT_TRUE(KrMultimediaEvalQTVersion(context, version.out()));
  EXPECT_EQ(KrTestText(version.get()), "0.0");
}

// The platform player on its own, as the control drives it.
class DSPlayerWin32Test : public PlayerWin32Test {
 protected:
  void TearDown() override {
    if (platform != nullptr) platform->release();
    PlayerWin32Test::TearDown();
  }
  void openSound(const char *name) {
    platform = KrWin32DSPlayerCreate();
    ASSERT_NE(platform, nullptr);
    open(name);
  }
  void open(const char *name) {
    KrAutoValue<__KrString> path(SoundPath(name));
    __KrString *value = path.get();
    platform->setProperty(kKrPlatformPlayerPropertyFilename, kKrPlatformPlayerValueKindString, &value);
  }
  template <typename T>
  T get(KrPlatformPlayerProperty id, KrPlatformPlayerValueKind kind, T value) {
    platform->getProperty(id, kind, &value);
    return value;
  }
  template <typename T>
  void set(KrPlatformPlayerProperty id, KrPlatformPlayerValueKind kind, T value) {
    platform->setProperty(id, kind, &value);
  }
  // Plays only the selection from the start to the end.
  void playSelection(uint64_t start, uint64_t end) {
    set(kKrPlatformPlayerPropertyStartTime, kKrPlatformPlayerValueKindTime, start);
    set(kKrPlatformPlayerPropertyEndTime, kKrPlatformPlayerValueKindTime, end);
    set(kKrPlatformPlayerPropertyPlaySelection, kKrPlatformPlayerValueKindBool, true);
  }
  KrPlatformPlayer *platform = nullptr;
};

TEST_F(DSPlayerWin32Test, ASoundHasNoPictureAndStaysWhereItIsPut) {
  KR_NEEDS_SOUND_DEVICE();
  openSound("tone.wav");
  EXPECT_FALSE(get(kKrPlatformPlayerPropertyLoadError, kKrPlatformPlayerValueKindBool, true));
  const KrRectangle bounds =
      get(kKrPlatformPlayerPropertyMovieRect, kKrPlatformPlayerValueKindRectangle, KrRectangle{1, 2, 3, 4});
  EXPECT_EQ(bounds.x + bounds.y + bounds.width + bounds.height, 0);
  EXPECT_EQ(get(kKrPlatformPlayerPropertyMediaTypes, kKrPlatformPlayerValueKindMediaTypes, 0u),
            uint32_t(kKrPlayerMediaAudio));
  void *view = nullptr;
  EXPECT_FALSE(platform->getNativeView(view));
  // A time set on a stopped player leaves it paused there; a step of a
  // sound does not move it.
  set(kKrPlatformPlayerPropertyCurrentTime, kKrPlatformPlayerValueKindTime, uint64_t(2000000));
  EXPECT_FALSE(platform->isPlaying());
  EXPECT_EQ(get(kKrPlatformPlayerPropertyCurrentTime, kKrPlatformPlayerValueKindTime, uint64_t(0)), 2000000u);
  platform->step(1);
  EXPECT_EQ(get(kKrPlatformPlayerPropertyCurrentTime, kKrPlatformPlayerValueKindTime, uint64_t(0)), 2000000u);
  // The volume goes to the graph and comes back.
  set(kKrPlatformPlayerPropertyVolume, kKrPlatformPlayerValueKindUInt16, uint16_t(50));
  EXPECT_EQ(get(kKrPlatformPlayerPropertyVolume, kKrPlatformPlayerValueKindUInt16, uint16_t(0)), 50);
  // Without a picture there is nothing to mirror.
  set(kKrPlatformPlayerPropertyMirrored, kKrPlatformPlayerValueKindBool, true);
  EXPECT_FALSE(get(kKrPlatformPlayerPropertyMirrored, kKrPlatformPlayerValueKindBool, true));
  // Settings this player does not know leave the caller's value.
  EXPECT_EQ(get(kKrPlatformPlayerPropertyLeftBalance, kKrPlatformPlayerValueKindDouble, 0.25), 0.25);
  EXPECT_EQ(get(kKrPlatformPlayerPropertyQTVRNode, kKrPlatformPlayerValueKindUInt16, uint16_t(7)), 7);
  uint32_t tracks = 9;
  platform->countTracks(tracks);
  EXPECT_EQ(tracks, 0u);
}

// A selection whose start is its end is no selection: the whole sound plays,
// from its start, to its end.
TEST_F(DSPlayerWin32Test, AnEmptySelectionPlaysTheWholeSound) {
  KR_NEEDS_SOUND_DEVICE();
  openSound("tone.wav");
  playSelection(3000000, 3000000);
  EXPECT_EQ(get(kKrPlatformPlayerPropertyCurrentTime, kKrPlatformPlayerValueKindTime, uint64_t(1)), 0u);
  platform->start(1.0);
  ASSERT_TRUE(platform->isPlaying());
  pump(10000, [&] { return platform->isPlaying(); });
  EXPECT_FALSE(platform->isPlaying());
  EXPECT_GE(get(kKrPlatformPlayerPropertyCurrentTime, kKrPlatformPlayerValueKindTime, uint64_t(0)), 4900000u);
}

// Looping a selection plays it again from its start, never before it.
TEST_F(DSPlayerWin32Test, ALoopedSelectionRestartsAtItsStart) {
  KR_NEEDS_SOUND_DEVICE();
  openSound("tone.wav");
  playSelection(2000000, 3000000);
  set(kKrPlatformPlayerPropertyLoop, kKrPlatformPlayerValueKindBool, true);
  // The position lay before the selection, and jumped to its start.
  EXPECT_EQ(get(kKrPlatformPlayerPropertyCurrentTime, kKrPlatformPlayerValueKindTime, uint64_t(0)), 2000000u);
  platform->start(1.0);
  uint64_t earliest = 0;
  EXPECT_TRUE(timeWentBack(
      800, [&] { return get(kKrPlatformPlayerPropertyCurrentTime, kKrPlatformPlayerValueKindTime, uint64_t(0)); },
      &earliest));
  EXPECT_GE(earliest, 2000000u);
  EXPECT_TRUE(platform->isPlaying());
  platform->stop();
  EXPECT_FALSE(platform->isPlaying());
}

// Ten frames of 16 x 8 at 25 a second, shown in a child of the stack's
// window; a step moves by one frame.
TEST_F(DSPlayerWin32Test, AMovieShowsInAChildOfTheStackWindow) {
  HWND stack_window = CreateWindowExA(0, "STATIC", "Stack", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                      nullptr, nullptr);
  ASSERT_NE(stack_window, nullptr);
  platform = KrWin32DSPlayerCreate();
  ASSERT_NE(platform, nullptr);
  ASSERT_TRUE(platform->attach(stack_window));
  void *view = nullptr;
  ASSERT_TRUE(platform->getNativeView(view));
  EXPECT_EQ(GetParent(HWND(view)), stack_window);
  open("frames.avi");
  ASSERT_FALSE(get(kKrPlatformPlayerPropertyLoadError, kKrPlatformPlayerValueKindBool, true));
  EXPECT_EQ(get(kKrPlatformPlayerPropertyMediaTypes, kKrPlatformPlayerValueKindMediaTypes, 0u),
            uint32_t(kKrPlayerMediaVideo));
  const KrRectangle bounds =
      get(kKrPlatformPlayerPropertyMovieRect, kKrPlatformPlayerValueKindRectangle, KrRectangle{1, 2, 3, 4});
  EXPECT_EQ(bounds.x, 0);
  EXPECT_EQ(bounds.y, 0);
  EXPECT_EQ(bounds.width, 16);
  EXPECT_EQ(bounds.height, 8);
  EXPECT_EQ(get(kKrPlatformPlayerPropertyDuration, kKrPlatformPlayerValueKindTime, uint64_t(0)), 4000000u);
  platform->step(1);
  EXPECT_EQ(get(kKrPlatformPlayerPropertyCurrentTime, kKrPlatformPlayerValueKindTime, uint64_t(0)), 400000u);
  platform->step(-1);
  EXPECT_EQ(get(kKrPlatformPlayerPropertyCurrentTime, kKrPlatformPlayerValueKindTime, uint64_t(9)), 0u);
  // Wine's mixer sets no output rectangle (E_NOTIMPL): the picture is not
  // mirrored, and the setting says so.
  set(kKrPlatformPlayerPropertyMirrored, kKrPlatformPlayerValueKindBool, true);
  EXPECT_FALSE(get(kKrPlatformPlayerPropertyMirrored, kKrPlatformPlayerValueKindBool, true));
  platform->release();
  platform = nullptr;
  DestroyWindow(stack_window);
}

TEST_F(DSPlayerWin32Test, VolumesMapOntoSeventyDecibels) {
  const struct {
    uint16_t volume;
    int32_t attenuation;
  } kToGraph[] = {{0, -7000}, {1, -6930}, {50, -3500}, {99, -70}, {100, 0}, {250, 0}};
  for (const auto &test : kToGraph) EXPECT_EQ(KrWin32DSAttenuationOfVolume(test.volume), test.attenuation);
  const struct {
    int32_t attenuation;
    uint16_t volume;
  } kFromGraph[] = {{-3500, 50}, {-7000, 0}, {-10000, 0}, {0, 100}, {-69, 99}, {-6999, 0}};
  for (const auto &test : kFromGraph) EXPECT_EQ(KrWin32DSVolumeOfAttenuation(test.attenuation), test.volume);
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
