// stop, compact and play run from a stack's script: stopping the editing
// of a background and the moving of a control, compact's refusals, and an
// audio clip of the stack played, looped and stopped through an audio
// output that notes what it is asked.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/exec/multimedia.h"
#include "engine/nodes/tests/window-nodes-fixture.h"
#include "engine/objects/audio-clip.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/group.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/stack.h"

namespace {

// Stands in for a sound device: it notes each play and close in order and counts as open from
// play() until close(). Since isDone() stays false, a clip never finishes by itself here.
class NotingOutput final : public KrAudioOutput {
 public:
  bool hasDevice() override { return true; }
  bool isOpen() override { return playing != nullptr; }
  bool play(KrAudioClip *clip, bool looping, uint32_t) override {
    // The clip's own name is noted, so the log says "Chime" even where the script wrote "chime".
    calls.push_back((looping ? "loop " : "play ") + KrTestText(KrNameGetString(clip->getName())));
    playing = clip;
    return true;
  }
  bool isDone() override { return false; }
  void close() override {
    playing = nullptr;
    calls.push_back("stop");
  }
  bool readVolume(uint32_t &) override { return false; }
  void writeVolume(uint32_t) override {}

  std::vector<std::string> calls;
  // Borrowed from the stack under test, never deleted here; null means that nothing plays.
  KrAudioClip *playing = nullptr;
};

// The sound being played is a real clip, polled and stopped as the engine's
// services do it.
class ClipServices final : public KrFakeInterfaceServices {
 public:
  // The cast is unchecked, so the object handed in has to be an audio clip.
  bool playAudioClip(KrObject *clip) override { return static_cast<KrAudioClip *>(clip)->playStep(); }
  void stopAudioClip(KrObject *clip) override { static_cast<KrAudioClip *>(clip)->stopPlaying(); }
};

class SystemCommandsStackTest : public KrStackNodesTest {
 protected:
  void SetUp() override {
    KrStackNodesTest::SetUp();
    KrTheInterfaceServices = &clips;
    KrTheAudioOutput = &output;
    work->open();
  }
  void TearDown() override {
    work->close();
    // Multimedia is released while the noting output is still installed. Only then is the global
    // turned away from output, which is a member and dies with the fixture.
    KrMultimediaRelease();
    KrTheAudioOutput = KrObjectsNoAudioOutput();
    KrStackNodesTest::TearDown();
  }
  // The numbers of the errors the last run reported, innermost first,
  // down to the statement's own.
  std::string codes() const {
    std::string trace, numbers;
    // Later entries overwrite earlier ones, so after several failing runs the trace of the latest
    // remains. Without an errorDialog message the answer is an empty string.
    for (const QueueScreen::Queued &queued : screen.queued)
      if (queued.message == "errorDialog") trace = queued.first;
    std::istringstream lines(trace);
    // rfind at position 0 tests whether the line begins with "241,", which ends the reading. Lines
    // starting 89, 575 and 241 thus give "89 575".
    for (std::string line; std::getline(lines, line) && line.rfind("241,", 0) != 0;)
      numbers += (numbers.empty() ? "" : " ") + line.substr(0, line.find(','));
    return numbers;
  }

  ClipServices clips;
  NotingOutput output;
};

TEST_F(SystemCommandsStackTest, StopEditingEndsTheBackgroundAndRefusesWhatIsNoGroup) {
  auto *group = control<KrGroup>(work, "Frame", cardNamed(work, 'a'));
  control<KrButton>(work, "Go", cardNamed(work, 'a'));
  // Editing is started on the stack directly, so that only its end depends on the statement being
  // tested.
  work->startEditingBackground(group);
  ASSERT_TRUE(work->hasEditedBackground());
  EXPECT_EQ(runIn("stop editing"), kKrExecStatusNormal) << reported();
  EXPECT_FALSE(work->hasEditedBackground());
  // Nothing being edited: nothing to stop.
  EXPECT_EQ(runIn("stop editing"), kKrExecStatusNormal) << reported();
  EXPECT_EQ(runIn("stop editing group \"Frame\""), kKrExecStatusNormal) << reported();
  EXPECT_FALSE(work->hasEditedBackground());

  struct Case {
    const char *statement;
    const char *codes;
  };
  // Two numbers mean that the object was not found, the lookup's number coming before the
  // statement's. One number means that the object exists but is of the wrong kind: "Go" is a
  // button, so stop editing gives 576 alone, while looking for an image of that name fails with 89
  // first.
  const Case kCases[] = {
      {"stop editing button \"Go\"", "576"},
      {"stop editing group \"None\"", "87 575"},
      {"stop moving button \"None\"", "89 575"},
      {"stop using stack \"None\"", "91 575"},
      {"compact button \"Go\"", "111"},
      {"compact stack \"None\"", "91 110"},
      {"launch url \"http://x\" in button \"Go\"", "880"},
      {"prepare image \"Go\"", "89 391"},
  };
  for (const Case &test : kCases) {
    EXPECT_EQ(runIn(test.statement), kKrExecStatusError) << test.statement;
    EXPECT_EQ(codes(), test.codes) << test.statement;
  }
  // Stopping what is not moving is no error.
  EXPECT_EQ(runIn("stop moving button \"Go\""), kKrExecStatusNormal) << reported();
  EXPECT_EQ(runIn("compact stack \"Work\""), kKrExecStatusNormal) << reported();
  EXPECT_EQ(runIn("stop drag"), kKrExecStatusNormal) << reported();
}

TEST_F(SystemCommandsStackTest, StopUsingTakesALibraryStackOutOfUse) {
  stackOf("Lib", "a");
  for (const char *stop : {"stop using stack \"Lib\"", "release using \"Lib\"", "stop library \"Lib\""}) {
    EXPECT_EQ(runIn("start using stack \"Lib\""), kKrExecStatusNormal) << reported();
    // Each spelling has to start from exactly one library in use; a count of 2 would mean that the
    // previous one removed nothing.
    ASSERT_EQ(KrStacksInUseCount, 1u);
    EXPECT_EQ(runIn(stop), kKrExecStatusNormal) << reported();
    EXPECT_EQ(KrStacksInUseCount, 0u) << stop;
  }
}

TEST_F(SystemCommandsStackTest, AnAudioClipPlaysLoopsAndStops) {
  // The clip goes over to the stack with appendAudioClip and is not deleted here. Its four sample
  // bytes are enough because the noting output never reads them.
  auto *clip = new KrAudioClip;
  ASSERT_TRUE(clip->setNameFromCString("Chime"));
  const uint8_t samples[] = {1, 2, 3, 4};
  ASSERT_TRUE(clip->setSamples(samples, 4));
  work->appendAudioClip(clip);

  EXPECT_EQ(runIn("play audioclip \"chime\" looping"), kKrExecStatusNormal) << reported();
  EXPECT_EQ(output.playing, clip);
  EXPECT_EQ(runIn("play stop"), kKrExecStatusNormal) << reported();
  EXPECT_EQ(output.playing, nullptr);
  // The audio clip is meant when nothing else is named; prepare plays it.
  EXPECT_EQ(runIn("prepare \"chime\" of stack \"Work\" tempo 120 \"cdefg\""), kKrExecStatusNormal) << reported();
  EXPECT_EQ(output.playing, clip);
  EXPECT_EQ(runIn("stop playing"), kKrExecStatusNormal) << reported();
  EXPECT_EQ(output.playing, nullptr);
  // Comparing the whole log also shows that nothing was played or closed in between, and that the
  // tempo and notes given to prepare do not turn it into a loop.
  EXPECT_EQ(output.calls, (std::vector<std::string>{"loop Chime", "stop", "play Chime", "stop"}));

  EXPECT_EQ(runIn("play \"chime\" of button 1"), kKrExecStatusError);
  EXPECT_EQ(codes(), "89 391");
  // No clip "v" was made in this test, yet the number reported is the one for the bad location,
  // 392.
  EXPECT_EQ(runIn("play videoclip \"v\" at \"nowhere\""), kKrExecStatusError);
  EXPECT_EQ(codes(), "392");
}

}  // namespace
