// The multimedia domain on a stack built in code, with an audio output and
// a player platform that note what they are asked: sounds from clips and
// from files written by python's wave module, what the sound and movie
// functions answer, videos and player controls driven by the actions, the
// failures each reports, recording, and the settings' bounds.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/exec/interface-general-commands.h"
#include "engine/exec/multimedia.h"
#include "engine/exec/tests/it-scope.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/objects/tests/fake-platform-player.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/object-services.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/script-services.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/tests/disk-system-fake.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "engine/script/runtime-services.h"

namespace {

// The sounds asked of NotingOutput. It outlives each test's fixture, so SetUp has to empty it.
std::vector<std::string> s_calls;

std::string NameOf(KrObject *object) { return KrTestText(KrNameGetString(object->getName())); }

// Stands in for the audio device: play() takes a clip and notes it, and the tests then set done to
// let the sound end or accepts to refuse the next one.
class NotingOutput final : public KrAudioOutput {
 public:
  bool hasDevice() override { return true; }
  bool isOpen() override { return playing != nullptr; }
  bool play(KrAudioClip *clip, bool looping, uint32_t level) override {
    // The noted text holds the mode, the clip's name and its size, as in "loop Chime 4" for a clip
    // of four sample bytes.
    s_calls.push_back((looping ? "loop " : "play ") + NameOf(clip) + " " + std::to_string(clip->getSize()));
    // A refused clip is still noted, but playing stays null, so isOpen() answers false.
    playing = accepts ? clip : nullptr;
    // A new sound starts unfinished, even when the test had marked the one before it as done.
    done = false;
    volume = level;
    return accepts;
  }
  bool isDone() override { return done; }
  void close() override { playing = nullptr; }
  // The level is filled in either way; the return value is true only while nothing plays.
  bool readVolume(uint32_t &r_volume) override {
    r_volume = volume;
    return playing == nullptr;
  }
  void writeVolume(uint32_t level) override { volume = level; }

  bool accepts = true;
  // The device has played the buffer to its end.
  bool done = false;
  KrAudioClip *playing = nullptr;
  uint32_t volume = 0xFFFF;
};

// The sound being played is a real clip: it is polled and stopped as the
// engine's services do it.
class ClipServices final : public KrFakeInterfaceServices {
 public:
  // The casts hold only because the object handed to these services is the audio clip being
  // played.
  bool playAudioClip(KrObject *clip) override { return static_cast<KrAudioClip *>(clip)->playStep(); }
  void stopAudioClip(KrObject *clip) override { static_cast<KrAudioClip *>(clip)->stopPlaying(); }
  bool isDisposable(KrObject *clip) override { return static_cast<KrAudioClip *>(clip)->isDisposable(); }
};

// Real files for the existence test and the temporary file.
class FileSystem final : public KrDiskSystem {
 public:
  bool fileExists(__KrString *path) override {
    struct stat info;
    // Only a regular file counts, so a folder of the same name does not exist for the engine.
    return stat(std::string(KrStringGetCString(path)).c_str(), &info) == 0 && S_ISREG(info.st_mode);
  }
  // The path is the same at each call within one process. A test can therefore ask for it
  // beforehand and know which file the engine will write.
  bool getTemporaryFileName(__KrString *&r_path) override {
    // Of this process alone: tests run side by side in processes of their own.
    return KrStringFormat(r_path, "%s/multimedia-temporary-%d", testing::TempDir().c_str(), int(getpid()));
  }
  bool deleteFile(__KrString *path) override {
    // Counts the attempts, whether or not there was a file to delete.
    deleted += 1;
    return unlink(std::string(KrStringGetCString(path)).c_str()) == 0;
  }
  int deleted = 0;
};

// The engine finds its file system, services, audio output and handler scope through global
// pointers. SetUp aims these at members of this fixture, which end with the test, so TearDown
// resets several of them to their neutral values.
class MultimediaTest : public KrCardTest {
 protected:
  static void SetUpTestSuite() {
    KrCardTest::SetUpTestSuite();
    // Each test runs in a process of its own, possibly beside the others:
    // each writes its own files, so none reads one another is rewriting.
    s_folder = testing::TempDir() + "multimedia-" + std::to_string(getpid());
    // KR_SOUND_MAKER is a string literal that joins its neighbours when compiled. It names the
    // python script that writes the sound files into the folder; the quotes keep paths with spaces
    // whole.
    const std::string command = "mkdir -p '" + s_folder + "' && python3 '" KR_SOUND_MAKER "' '" + s_folder + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  static void TearDownTestSuite() {
    // The folder goes before the base suite is torn down, the reverse of the set-up order.
    std::system(("rm -rf '" + s_folder + "'").c_str());
    KrCardTest::TearDownTestSuite();
  }

  void SetUp() override {
    KrCardTest::SetUp();
    KrTheSystem = &files;
    KrTheInterfaceServices = &services;
    KrScriptInstallRuntimeServices();
    KrTheDispatcher = root;
    KrTheExecHandlerScope = &scope;
    // The context needs a handler before operations can look for "it". KrItScope ignores the
    // handler it is passed, so the address of the scope serves as a mere token and is never used
    // as a handler there.
    context.setHandler(reinterpret_cast<KrScriptHandler *>(&scope));
    home = makeStack("Home");
    home->setRectangle({0, 0, 400, 300});
    page = makeCard(home);
    home->setCard(page);
    // Commands that are given a null stack look for their clips in the default stack.
    KrDefaultStack.setObject(home);
    KrTheAudioOutput = &output;
    KrThePlatformPlayerFactory = KrFakePlatformPlayer::Factory();
    KrFakePlatformPlayer::Reset();
    KrTheRecorderPlatform = KrMultimediaNoRecorder();
    s_calls.clear();
  }
  void TearDown() override {
    // Comes first, while the fake output, player factory and services are still installed, so that
    // whatever still plays or is prepared is let go through them.
    KrMultimediaRelease();
    KrTheAudioOutput = KrObjectsNoAudioOutput();
    KrThePlatformPlayerFactory = KrObjectsNoPlatformPlayers();
    KrInterfaceDeleteTemplates();
    // One test switches a restriction on; left set, it would make commands in later tests fail.
    KrSecurityRestrictions = 0;
    KrTheScriptServices = kKrNoScriptServices;
    KrTheExecHandlerScope = KrScriptHandlersScope();
    KrTheDispatcher = nullptr;
    KrCardTest::TearDown();
  }

  KrAudioClip *addClip(const char *clip_name) {
    auto *clip = new KrAudioClip;
    EXPECT_TRUE(clip->setNameFromCString(clip_name));
    const uint8_t samples[] = {1, 2, 3, 4};
    EXPECT_TRUE(clip->setSamples(samples, 4));
    // The clip now belongs to the stack, so tests use the returned pointer but do not delete it.
    home->appendAudioClip(clip);
    return clip;
  }
  // Asking for the sound may also end it: once the output reports done, this call answers "done"
  // and the output is closed afterwards.
  std::string sound() {
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(KrMultimediaEvalSound(context, text.out()));
    return KrTestText(text.get());
  }
  std::string movie() {
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(KrMultimediaEvalMovie(context, text.out()));
    return KrTestText(text.get());
  }
  // Reads the script's result, which keeps an earlier command's text until something replaces it.
  // Tests that need a fresh one empty it first.
  std::string result() {
    KrAutoValue<__KrString> text;
    KrExecValue copy = Krresult->getExecValue();
    EXPECT_TRUE(context.convertToString(KrExecValueGetValueInPlace(copy), text.out()));
    return KrTestText(text.get());
  }
  // The sounds played, then what the players were asked: a load, looping,
  // starts, stops and steps.
  static std::string calls() {
    // The two logs are simply put one after the other, so the text does not show how sounds and
    // player calls were interleaved.
    std::vector<std::string> noted = s_calls;
    for (const std::string &call : KrFakePlatformPlayer::calls) {
      // A source is set as "set 1 " or "set 0 " followed by its path, and the path starts at the
      // seventh character. An entry without a path clears the source and is left out, as are other
      // settings except looping.
      if ((call.rfind("set 1 ", 0) == 0 || call.rfind("set 0 ", 0) == 0) && call.size() > 6)
        noted.push_back("open " + call.substr(6));
      else if (call == "set 22 true")
        noted.push_back("loop");
      else if (call.rfind("start", 0) == 0 || call == "stop" || call.rfind("step", 0) == 0)
        noted.push_back(call);
    }
    std::string text;
    for (const std::string &call : noted) text += (text.empty() ? "" : ", ") + call;
    return text;
  }
  // Both logs have to go, since calls() joins them.
  static void clearCalls() {
    s_calls.clear();
    KrFakePlatformPlayer::calls.clear();
  }
  static bool raised(uint16_t code) {
    // The added line break lets the first line match like the others. Searching for break, code
    // and comma keeps 42 from matching inside 142 or 421.
    const std::string lines = "\n" + KrTestErrorListText(KrExecErrors);
    return lines.find("\n" + std::to_string(code) + ",") != std::string::npos;
  }
  // Makes a new string at each call, which the tests hand to a KrAutoValue.
  static __KrString *path(const std::string &name) { return KrTestString((s_folder + "/" + name).c_str()); }

  inline static std::string s_folder;
  FileSystem files;
  ClipServices services;
  NotingOutput output;
  KrItScope scope;
  KrExecContext context{nullptr, nullptr, nullptr};
  KrTestStack *home = nullptr;
  KrCard *page = nullptr;
};

TEST_F(MultimediaTest, PlaysAClipOfTheStackUntilItEnds) {
  KrAudioClip *clip = addClip("Chime");
  KrAutoValue<__KrString> name(KrTestString("chime"));
  // The name is given in small letters on purpose: clips are found whatever the letter case, and
  // the log shows the clip's own spelling.
  KrMultimediaExecPlayAudioClip(context, nullptr, kKrMultimediaByName, name.get(), true);
  EXPECT_EQ(calls(), "loop Chime 4");
  EXPECT_EQ(sound(), "Chime");
  // Its end reaches the default stack's card as "playStopped".
  services.card_of = [this](KrObject *stack) { return stack == home ? page : nullptr; };
  services.calls.clear();
  output.done = true;
  // Nothing polls the clip in this test but the question itself: this call notices the end, sends
  // the message and closes the output, which the next checks confirm.
  EXPECT_EQ(sound(), "done");
  EXPECT_EQ(KrPlayingAudioClip.get(), nullptr);
  EXPECT_EQ(output.playing, nullptr);
  ASSERT_EQ(services.calls.size(), 1u);
  // (The fake services name the clip in full.)
  EXPECT_EQ(services.calls[0].rfind("send card id 0 of stack \"Home\" playStopped [audioclip \"Chime\"", 0), 0u)
      << services.calls[0];
  KrAutoValue<__KrString> id;
  ASSERT_TRUE(KrStringFormat(id.out(), "%d", int(clip->getId())));
  // The same clip again, this time through an explicit stack and its id written as a text.
  KrMultimediaExecPlayAudioClip(context, home, kKrMultimediaById, id.get(), false);
  EXPECT_EQ(sound(), "Chime");
  KrMultimediaExecStopPlaying(context);
  EXPECT_EQ(output.playing, nullptr);
  EXPECT_EQ(sound(), "done");
}

// A name that is no clip but a file plays the file's samples.
TEST_F(MultimediaTest, PlaysASoundFile) {
  KrAutoValue<__KrString> file(path("pcm16-stereo.wav"));
  KrMultimediaExecPlayAudioClip(context, nullptr, kKrMultimediaByName, file.get(), false);
  // The clip made from a file is named after the last part of the path, without its folders.
  EXPECT_EQ(calls(), "play pcm16-stereo.wav 1028");
  EXPECT_EQ(sound(), "pcm16-stereo.wav");
  // An empty result is how a command reports success.
  EXPECT_EQ(result(), "");
  // The next sound stops this one first.
  KrAutoValue<__KrString> other(path("ulaw.au"));
  KrMultimediaExecPlayAudioClip(context, nullptr, kKrMultimediaByName, other.get(), false);
  EXPECT_EQ(sound(), "ulaw.au");
}

// Bytes without a sound file's signature are raw samples; a wave file cut
// short inside its data chunk is refused.
TEST_F(MultimediaTest, ReportsSoundsItCannotPlay) {
  const std::string text_file = s_folder + "/not-a-sound.txt";
  KrTestWriteFile(text_file, "just some text\n");
  KrAutoValue<__KrString> text_name(KrTestString(text_file.c_str()));
  KrMultimediaExecPlayAudioClip(context, nullptr, kKrMultimediaByName, text_name.get(), false);
  // The size is that of the whole file: 14 characters and the line break.
  EXPECT_EQ(calls(), "play not-a-sound.txt 15");
  EXPECT_EQ(sound(), "not-a-sound.txt");
  std::ifstream wave(s_folder + "/pcm16-stereo.wav", std::ios::binary);
  const std::string whole{std::istreambuf_iterator<char>(wave), std::istreambuf_iterator<char>()};
  // Makes sure that cutting at 60 bytes really shortens the file. A plain wave file has a 44-byte
  // header, so the cut falls among the samples.
  ASSERT_GT(whole.size(), 60u);
  const std::string damaged = s_folder + "/damaged.wav";
  KrTestWriteFile(damaged, whole.substr(0, 60));
  // The two failures differ in weight: a name that leads to nothing leaves only a result, while a
  // damaged file also sets the error status.
  struct Case {
    std::string name;
    const char *result;
    KrExecStatus status;
  };
  const Case kCases[] = {
      {"nothing by this name", "no data in audioClip", kKrExecStatusNormal},
      {damaged, "error reading audioClip", kKrExecStatusError},
  };
  for (const Case &test : kCases) {
    // The status stays in the context from one command to the next, so each case starts from
    // normal.
    context.setStatus(kKrExecStatusNormal);
    KrAutoValue<__KrString> name(KrTestString(test.name.c_str()));
    KrMultimediaExecPlayAudioClip(context, nullptr, kKrMultimediaByName, name.get(), false);
    EXPECT_EQ(result(), test.result) << test.name;
    EXPECT_EQ(context.getStatus(), test.status) << test.name;
    EXPECT_EQ(sound(), "done");
  }
  // A device that refuses the clip says so.
  addClip("Chime");
  output.accepts = false;
  KrAutoValue<__KrString> chime(KrTestString("Chime"));
  KrMultimediaExecPlayAudioClip(context, nullptr, kKrMultimediaByName, chime.get(), false);
  EXPECT_EQ(result(), "error playing audioClip");
  EXPECT_EQ(sound(), "done");
  // Scripts waiting for its end still hear "playStopped", when it would
  // have ended.
  ASSERT_EQ(KrTheScreen->getPendingMessageCount(), 1u);
  const KrPendingMessage &pending = KrTheScreen->getPendingMessage(0);
  EXPECT_EQ(pending.message, KrNamePlayStopped);
  // The target is stored as a handle and has to be looked up to be compared with the card.
  EXPECT_EQ(KrTheObjectServices->getObject(pending.target), page);
  // The message is still waiting; it is cancelled so that it does not outlive the card it is meant
  // for.
  KrTheScreen->cancelTimers(page, KrNamePlayStopped, nullptr);
  // When the start-up found no audio device nothing is tried at all.
  KrTheAudioOutput = KrObjectsNoAudioOutput();
  KrInterfaceDeleteTemplates();
  // The result still reads "error playing audioClip" here. Only once it is emptied does the empty
  // text below show that the command left it alone.
  context.setTheResultToEmpty();
  clearCalls();
  KrMultimediaExecPlayAudioClip(context, nullptr, kKrMultimediaByName, chime.get(), false);
  EXPECT_EQ(calls(), "");
  EXPECT_EQ(result(), "");
}

TEST_F(MultimediaTest, PlaysAndControlsVideos) {
  // A sound file will do for a video here, because the fake player notes the path it is asked to
  // load.
  KrAutoValue<__KrString> file(path("pcm8.wav"));
  const KrExecPoint at = {100, 50};
  KrAutoValue<__KrString> options(KrTestString("fast"));
  KrMultimediaExecPlayVideoClip(context, nullptr, kKrMultimediaByName, file.get(), false, &at, options.get());
  EXPECT_EQ(calls(), "open " + s_folder + "/pcm8.wav, start 1");
  EXPECT_NE(movie().find("pcm8.wav"), std::string::npos);
  clearCalls();
  const uint32_t kActions[] = {kKrMultimediaActionPause,       kKrMultimediaActionStepForward,
                               kKrMultimediaActionStepBack,    kKrMultimediaActionResume,
                               kKrMultimediaActionPause,       kKrMultimediaActionPlay};
  // Pause becomes a stop of the platform player, the steps go one frame's count forward and back,
  // and both resume and play become a start.
  for (uint32_t action : kActions) KrMultimediaExecPlayLastVideoOperation(context, action);
  EXPECT_EQ(calls(), "stop, step 1, step -1, start 1, stop, start 1");
  // Playing it again by name while it plays starts it again.
  clearCalls();
  // There is no "open" this time: the running player for this file is found and started again, not
  // loaded a second time.
  KrMultimediaExecPlayVideoClip(context, nullptr, kKrMultimediaByName, file.get(), false, nullptr, nullptr);
  EXPECT_EQ(calls(), "start 1");
  KrMultimediaExecPlayVideoOperation(context, nullptr, kKrMultimediaByName, file.get(), kKrMultimediaActionStop);
  EXPECT_EQ(movie(), "done");
  // The stop has removed the last video, so a pause now has nothing to act on and says so in the
  // result.
  KrMultimediaExecPlayLastVideoOperation(context, kKrMultimediaActionPause);
  EXPECT_EQ(result(), "videoClip is not playing");
}

// A video clip of the stack plays from a temporary file holding its bytes,
// deleted when the video stops, or at once when it cannot start.
TEST_F(MultimediaTest, AVideoClipPlaysFromATemporaryFileOfItsBytes) {
  KrAutoValue<__KrString> temporary_path;
  // The fake always gives the same path, so this is the file the engine will write below.
  ASSERT_TRUE(files.getTemporaryFileName(temporary_path.out()));
  const std::string temporary = KrTestText(temporary_path.get());
  auto *clip = new KrVideoClip;
  ASSERT_TRUE(clip->setNameFromCString("Intro"));
  const std::string movie_bytes = "RIFF\x04\0\0\0AVI movie";
  ASSERT_TRUE(clip->setBytes(reinterpret_cast<const uint8_t *>(movie_bytes.data()), uint32_t(movie_bytes.size())));
  home->appendVideoClip(clip);
  KrAutoValue<__KrString> name(KrTestString("intro"));
  KrMultimediaExecPlayVideoClip(context, nullptr, kKrMultimediaByName, name.get(), false, nullptr, nullptr);
  EXPECT_EQ(calls(), "open " + temporary + ", start 1");
  // The file has to stay on disk while the video plays, as the player reads from it.
  EXPECT_EQ(KrTestReadFile(temporary), movie_bytes);
  // The player carries the clip's name, so scripts see "Intro" and not the temporary path.
  EXPECT_EQ(movie(), "player \"Intro\"");
  KrMultimediaExecPlayVideoOperation(context, nullptr, kKrMultimediaByName, name.get(), kKrMultimediaActionStop);
  EXPECT_EQ(movie(), "done");
  EXPECT_EQ(files.deleted, 1);
  EXPECT_NE(access(temporary.c_str(), F_OK), 0);

  // Now the file is written but the player cannot load it. The count rising from 1 to 2 shows that
  // this way out deletes the file too.
  KrFakePlatformPlayer::load_fails = true;
  KrMultimediaExecPlayVideoClip(context, nullptr, kKrMultimediaByName, name.get(), false, nullptr, nullptr);
  EXPECT_EQ(result(), "error playing videoClip");
  EXPECT_EQ(files.deleted, 2);
  EXPECT_NE(access(temporary.c_str(), F_OK), 0);
}

TEST_F(MultimediaTest, PreparedVideosWaitAndFailedStartsLeaveNoPlayer) {
  KrAutoValue<__KrString> file(path("pcm8.au"));
  KrMultimediaExecPrepareVideoClip(context, nullptr, kKrMultimediaByName, file.get(), true, nullptr, nullptr);
  // Preparing loads the file and sets looping but does not start it; the player nevertheless
  // already counts as the current movie.
  EXPECT_EQ(calls(), "open " + s_folder + "/pcm8.au, loop");
  EXPECT_NE(movie(), "done");
  clearCalls();
  KrMultimediaExecPlayVideoClip(context, nullptr, kKrMultimediaByName, file.get(), true, nullptr, nullptr);
  // A single start and no second load: playing picks up the prepared player.
  EXPECT_EQ(calls(), "start 1");
  // Drops the prepared player. Otherwise the next command would find it and start it without
  // loading, and the load failure would never be met.
  KrMultimediaRelease();
  KrFakePlatformPlayer::load_fails = true;
  KrMultimediaExecPlayVideoClip(context, nullptr, kKrMultimediaByName, file.get(), false, nullptr, nullptr);
  EXPECT_EQ(result(), "error playing videoClip");
  EXPECT_EQ(movie(), "done");
}

TEST_F(MultimediaTest, ReportsVideosItCannotPlay) {
  KrAutoValue<__KrString> missing(KrTestString("missing"));
  KrMultimediaExecPlayVideoClip(context, nullptr, kKrMultimediaByName, missing.get(), false, nullptr, nullptr);
  EXPECT_EQ(result(), "no data in videoClip");
  // Text too long for a URL is the video itself, which is not played.
  KrAutoValue<__KrString> data(KrTestString(std::string(5000, 'v').c_str()));
  KrMultimediaExecPlayVideoClip(context, nullptr, kKrMultimediaByName, data.get(), false, nullptr, nullptr);
  EXPECT_EQ(result(), "error writing videoClip");
  // Even this failure goes through the deletion of the temporary file.
  EXPECT_EQ(files.deleted, 1);
  EXPECT_EQ(movie(), "done");
  // An id has to be a number. This one raises a script error, where a name that is not found only
  // leaves a result.
  KrAutoValue<__KrString> id(KrTestString("seven"));
  KrMultimediaExecPlayVideoClip(context, nullptr, kKrMultimediaById, id.get(), false, nullptr, nullptr);
  EXPECT_TRUE(raised(kKrExecErrorPlayClip));
}

TEST_F(MultimediaTest, DrivesThePlayerControlsOfTheCard) {
  auto *player = makeControl<KrPlayer>(home, "Intro");
  page->appendControl(player);
  KrAutoValue<__KrString> file(path("pcm8.wav"));
  player->setFileName(file.get());
  // The control is opened with its file already set, before any command plays it.
  player->open();
  KrMultimediaExecStartPlayer(context, player);
  EXPECT_TRUE(player->isPlaying());
  KrAutoValue<__KrString> name(KrTestString("intro"));
  KrMultimediaExecPlayPlayerOperation(context, nullptr, kKrMultimediaByName, name.get(), kKrObjectTypeCard,
                                      kKrMultimediaActionPause);
  EXPECT_TRUE(player->isPaused());
  // Stopping a player that is paused leaves it paused, though the platform player is asked to stop
  // once more.
  KrMultimediaExecStopPlayingObject(context, player);
  EXPECT_TRUE(player->isPaused());
  KrMultimediaExecPlayPlayerOperation(context, nullptr, kKrMultimediaByName, name.get(), kKrObjectTypeCard,
                                      kKrMultimediaActionPlay);
  KrMultimediaExecStopPlayingObject(context, player);
  EXPECT_FALSE(player->isPlaying());
  // The first stop comes from the pause and the second from stopping while paused; the last one
  // follows the new start and ends the playing.
  EXPECT_EQ(calls(), "open " + s_folder + "/pcm8.wav, start 1, stop, stop, start 1, stop");
  KrAutoValue<__KrString> other(KrTestString("outro"));
  // No player on the card has this name, so the command leaves a result and raises no error.
  KrMultimediaExecPlayPlayerOperation(context, nullptr, kKrMultimediaByName, other.get(), kKrObjectTypeCard,
                                      kKrMultimediaActionPlay);
  EXPECT_EQ(result(), "videoClip is not playing");
}

// The commands reach the installed recorder, a stop at shutdown only while
// a recording runs.
std::string s_recorder_calls;

TEST_F(MultimediaTest, RecordingCommandsReachTheRecorder) {
  KrTheRecorderPlatform.start = [](KrExecContext &, __KrString *path) {
    s_recorder_calls += "start " + KrTestText(path) + ", ";
  };
  KrTheRecorderPlatform.pause = [] { s_recorder_calls += "pause, "; };
  KrTheRecorderPlatform.resume = [] { s_recorder_calls += "resume, "; };
  KrTheRecorderPlatform.stop = [] { s_recorder_calls += "stop, "; };
  KrTheRecorderPlatform.answer_effect = [](__KrString *&r_effect) {
    return KrStringCreateWithCString("dissolve", r_effect);
  };
  s_recorder_calls.clear();
  KrAutoValue<__KrString> file(KrTestString("/tmp/take.wav"));
  KrMultimediaExecRecord(context, file.get());
  KrMultimediaExecRecordPause(context);
  KrMultimediaExecRecordResume(context);
  KrMultimediaSetRecording(context, false);
  // Nothing is recording any more, so the release adds no second stop.
  KrMultimediaRelease();
  EXPECT_EQ(s_recorder_calls, "start /tmp/take.wav, pause, resume, stop, ");
  KrMultimediaSetRecording(context, true);
  KrMultimediaRelease();
  KrRecording = 0;
  EXPECT_EQ(s_recorder_calls, "start /tmp/take.wav, pause, resume, stop, stop, ");
  KrMultimediaExecAnswerEffect(context);
  EXPECT_EQ(result(), "dissolve");
}

TEST_F(MultimediaTest, RecordingIsNotSupported) {
  KrAutoValue<__KrString> file(KrTestString("/tmp/take.wav"));
  KrMultimediaExecRecord(context, file.get());
  EXPECT_EQ(result(), "not supported");
  // Starts away from 0 to show that the call really writes its answer.
  int32_t loudness = 7;
  ASSERT_TRUE(KrMultimediaEvalRecordLoudness(context, loudness));
  EXPECT_EQ(loudness, 0);
  KrAutoValue<__KrString> formats;
  context.setTheResultToEmpty();
  ASSERT_TRUE(KrMultimediaEvalRecordFormats(context, formats.out()));
  EXPECT_EQ(KrTestText(formats.get()), "");
  EXPECT_EQ(result(), "not supported");
  // The privacy restriction is checked before anything is recorded: the command now raises an
  // error, while the question about compression types below is still answered as before.
  KrSecurityRestrictions = kKrSecurityPrivacy;
  KrMultimediaExecRecord(context, file.get());
  EXPECT_TRUE(raised(kKrExecErrorSecurePrivacy));
  KrAutoValue<__KrString> types;
  context.setTheResultToEmpty();
  ASSERT_TRUE(KrMultimediaEvalRecordCompressionTypes(context, types.out()));
  EXPECT_EQ(KrTestText(types.get()), "");
  EXPECT_EQ(result(), "not supported");
  // There is no chooser: both dialogs leave an empty result.
  KrMultimediaExecAnswerEffect(context);
  EXPECT_EQ(result(), "");
  // Puts a text in the result, so that the empty one afterwards can only come from the command.
  context.setTheResultToCString("kept");
  KrMultimediaExecAnswerRecord(context);
  EXPECT_EQ(result(), "");
  KrAutoValue<__KrString> version;
  KrAutoValue<__KrString> reply;
  KrAutoValue<__KrString> command(KrTestString("status cdaudio mode"));
  // The version is the platform player's.
  ASSERT_TRUE(KrMultimediaEvalQTVersion(context, version.out()));
  EXPECT_EQ(KrTestText(version.get()), KrFakePlatformPlayer::Version());
  ASSERT_TRUE(KrMultimediaEvalMciSendString(context, command.get(), reply.out()));
  EXPECT_EQ(KrTestText(reply.get()), "not supported");
}

TEST_F(MultimediaTest, SettingsKeepTheirBounds) {
  struct Rate {
    double set, got;
  };
  // A rate goes to one of the supported ones. 9.5125 lies halfway between 8 and 11.025 and takes
  // the lower, as 46.05 does between 44.1 and 48. Not each limit is a midpoint: 27.1275 already
  // gives 32.
  const Rate kRates[] = {{0, 8},      {9.5125, 8}, {10, 11.025},   {16.5885, 12}, {20, 22.05}, {27.12, 24},
                         {27.1275, 32}, {30, 32},  {46.05, 44.1}, {46.06, 48},   {100, 48}};
  for (const Rate &rate : kRates) {
    KrMultimediaSetRecordRate(context, rate.set);
    double got = 0;
    KrMultimediaGetRecordRate(context, got);
    EXPECT_EQ(got, rate.got) << rate.set;
  }
  // Pairs a setter with its getter, so one loop can check what each setting keeps of the value it
  // is given.
  struct Bounded {
    void (*set)(KrExecContext &, uint32_t);
    void (*get)(KrExecContext &, uint32_t &);
    uint32_t value, kept;
  };
  const Bounded kBounded[] = {
      {KrMultimediaSetRecordSampleSize, KrMultimediaGetRecordSampleSize, 12, 16},
      {KrMultimediaSetRecordSampleSize, KrMultimediaGetRecordSampleSize, 8, 8},
      {KrMultimediaSetRecordChannels, KrMultimediaGetRecordChannels, 0, 1},
      {KrMultimediaSetRecordChannels, KrMultimediaGetRecordChannels, 5, 2},
      {KrMultimediaSetQTIdleRate, KrMultimediaGetQTIdleRate, 0, 1},
      {KrMultimediaSetQTIdleRate, KrMultimediaGetQTIdleRate, 40, 40},
      {KrMultimediaSetRecordFormat, KrMultimediaGetRecordFormat, 0x41494646, 0x41494646},
  };
  // Values outside the bounds are moved inside, not refused: 0 channels become 1 and 5 become 2, a
  // sample size of 12 becomes 16, and an idle rate of 0 becomes 1. The format is kept as given.
  for (const Bounded &test : kBounded) {
    test.set(context, test.value);
    uint32_t got = 0;
    test.get(context, got);
    EXPECT_EQ(got, test.kept) << test.value;
  }
  KrMultimediaSetPlayLoudness(context, 150);
  int32_t loudness = 0;
  KrMultimediaGetPlayLoudness(context, loudness);
  EXPECT_EQ(loudness, 100);
  // The loudness runs from 0 to 100 for scripts and up to 65535 for the output, so the limited
  // value arrives there as full volume.
  EXPECT_EQ(output.volume, 65535u);
  KrMultimediaSetPlayLoudness(context, 40);
  KrMultimediaGetPlayLoudness(context, loudness);
  EXPECT_EQ(loudness, 40);
  uint32_t destination = 9;
  KrMultimediaSetPlayDestination(context, 0);
  KrMultimediaGetPlayDestination(context, destination);
  EXPECT_EQ(destination, 0u);
  // These settings are engine globals that outlast the fixture, and TearDown does not touch them,
  // so the test sets them to fixed values itself.
  KrRecordRate = 22.05;
  KrRecordSampleSize = 8;
  KrRecordChannels = 1;
  KrQtIdleRate = 50;
  KrRecordFormat = 0;
}

}  // namespace
