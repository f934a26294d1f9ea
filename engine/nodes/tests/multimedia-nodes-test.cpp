// The multimedia functions and the sound and recording global properties
// read and set by scripts: what the functions answer with nothing playing
// and no platform, the standard rates, sizes and channel counts that
// settings snap to, the play loudness's bound and the play destination's
// names.
#include <string>

#include "engine/exec/interface-general-commands.h"
#include "engine/nodes/tests/nodes-script-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/system-interface.h"
#include "engine/runtime/system.h"

namespace {

// A system without the platform's media-control strings.
class PlainSystem final : public KrSystemInterface {};

class MultimediaNodesTest : public KrNodesSystemTest<PlainSystem> {
 protected:
  void TearDown() override {
    KrRecordRate = 22.05;
    KrRecordSampleSize = 8;
    KrRecordChannels = 1;
    KrRecordFormat = 0;
    KrRecording = 0;
    KrQtIdleRate = 50;
    KrInterfaceDeleteTemplates();
    KrNodesSystemTest::TearDown();
  }
};

TEST_F(MultimediaNodesTest, SettingsSnapToWhatTheyCanHold) {
  struct Case {
    const char *lines;
    const char *value;
  };
  const Case kCases[] = {
      {"  return the recordrate", "22.05"},
      {"  set the recordrate to 10\n  return the recordrate", "11.025"},
      {"  set the recordrate to 30\n  return the recordrate", "32"},
      {"  set the recordrate to 100\n  return the recordrate", "48"},
      {"  set the recordsamplesize to 12\n  return the recordsamplesize", "16"},
      {"  set the recordchannels to 0\n  return the recordchannels", "1"},
      {"  set the recordformat to 1095321158\n  return the recordformat", "1095321158"},
      {"  set the recording to true\n  return the recording", "true"},
      {"  set the qtidlerate to 0\n  return the qtidlerate", "1"},
      {"  return the playloudness", "100"},
      {"  set the playloudness to 150\n  return the playloudness", "100"},
      {"  set the playloudness to 35\n  return the playloudness", "35"},
      {"  return the playdestination", "internal"},
      {"  set the playdestination to \"external\"\n  return the playdestination", "external"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.value) << test.lines;
}

TEST_F(MultimediaNodesTest, FunctionsAnswerWithNothingPlaying) {
  struct Case {
    const char *lines;
    const char *value;
  };
  const Case kCases[] = {
      {"  return the sound", "done"},
      {"  return sound()", "done"},
      {"  return the movies", "done"},
      {"  return the qtversion", "0.0"},
      {"  return the qteffects", ""},
      {"  return the recordloudness && the result", "0 not supported"},
      {"  return the recordformats && the result", " not supported"},
      {"  return the recordcompressiontypes", ""},
      {"  return mcisendstring(\"status cdaudio mode\")", "not supported"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.value) << test.lines;
  EXPECT_NE(run("  return mcisendstring()").find("parse: 240,"), std::string::npos);
}

}  // namespace
