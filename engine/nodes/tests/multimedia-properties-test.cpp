// The sound and recording global properties read and set by scripts: the
// standard rates, sizes and channel counts that settings snap to, the play
// loudness's bound and the play destination's names.
#include <string>

#include "engine/exec/interface-general-commands.h"
#include "engine/nodes/tests/nodes-script-fixture.h"
#include "engine/runtime/engine-globals.h"

namespace {

class MultimediaPropertiesTest : public KrNodesScriptTest {
 protected:
  void TearDown() override {
    KrRecordRate = 22.05;
    KrRecordSampleSize = 8;
    KrRecordChannels = 1;
    KrRecordFormat = 0;
    KrRecording = 0;
    KrQtIdleRate = 50;
    KrInterfaceDeleteTemplates();
    KrNodesScriptTest::TearDown();
  }
};

TEST_F(MultimediaPropertiesTest, SettingsSnapToWhatTheyCanHold) {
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

}  // namespace
