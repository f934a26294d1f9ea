// The player's play state over a back end that notes what it is asked,
// without a platform and with one whose back end refuses the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/player.h"
#include "engine/objects/tests/object-fixture.h"

namespace {

std::vector<std::string> s_calls;
bool s_opens = true;
bool s_at_end = false;

class NotingBackend final : public KrPlayerBackend {
 public:
  ~NotingBackend() override { s_calls.push_back("gone"); }
  bool open(__KrString *path) override {
    s_calls.push_back("open " + KrTestText(path));
    return s_opens;
  }
  bool play(bool looping, __KrString *options) override {
    s_calls.push_back(std::string(looping ? "loop " : "play ") + KrTestText(options));
    return true;
  }
  bool pause() override { return note("pause"); }
  bool resume() override { return note("resume"); }
  bool step(int32_t frames) override { return note("step " + std::to_string(frames)); }
  bool stop() override { return note("stop"); }
  bool isPlaying() override { return !s_at_end; }

 private:
  static bool note(const std::string &call) {
    s_calls.push_back(call);
    return true;
  }
};

KrPlayerBackend *CreateNoting() { return new NotingBackend; }
const char *Version() { return "7.1"; }
const KrPlayerPlatform kPlatform = {CreateNoting, Version};

class PlayerTest : public KrObjectTest {
 protected:
  void SetUp() override {
    KrObjectTest::SetUp();
    s_calls.clear();
    s_opens = true;
    s_at_end = false;
    KrThePlayerPlatform = kPlatform;
  }
  void TearDown() override {
    KrThePlayerPlatform = KrObjectsNoPlayers();
    KrObjectTest::TearDown();
  }
  static std::string calls() {
    std::string text;
    for (const std::string &call : s_calls) text += (text.empty() ? "" : ", ") + call;
    return text;
  }
};

TEST_F(PlayerTest, PlaysPausesAndStopsThroughItsBackend) {
  KrPlayer player;
  KrAutoValue<__KrString> file(KrTestString("C:/clip.avi"));
  player.setFileName(file.get());
  player.setLooping(true);
  KrAutoValue<__KrString> options(KrTestString("fast"));
  ASSERT_TRUE(player.playStart(options.get()));
  EXPECT_TRUE(player.isPlaying());
  EXPECT_TRUE(player.playPause());
  EXPECT_FALSE(player.playPause());
  EXPECT_TRUE(player.isPaused());
  EXPECT_FALSE(player.isPlaying());
  EXPECT_TRUE(player.playStep(-1));
  EXPECT_TRUE(player.playUnpause());
  EXPECT_FALSE(player.playUnpause());
  s_at_end = true;
  EXPECT_FALSE(player.isPlaying());
  player.playStop();
  EXPECT_EQ(calls(), "open C:/clip.avi, loop fast, pause, step -1, resume, stop, gone");
}

TEST_F(PlayerTest, CopiesKeepTheSettingsAndPlayNothing) {
  KrPlayer player;
  KrAutoValue<__KrString> file(KrTestString("C:/clip.avi"));
  player.setFileName(file.get());
  player.setShowController(false);
  ASSERT_TRUE(player.playStart(kKrEmptyString));
  KrPlayer copy(player);
  EXPECT_FALSE(copy.isPlaying());
  EXPECT_FALSE(copy.showsController());
  EXPECT_EQ(KrTestText(copy.getFileName()), "C:/clip.avi");
  EXPECT_EQ(KrPlayerBackendVersion(), std::string("7.1"));
}

TEST_F(PlayerTest, LoadsNothingWithoutAFileAPlatformOrAnOpenFile) {
  KrPlayer player;
  EXPECT_FALSE(player.prepare());
  KrAutoValue<__KrString> file(KrTestString("C:/missing.avi"));
  player.setFileName(file.get());
  s_opens = false;
  EXPECT_FALSE(player.playStart(kKrEmptyString));
  EXPECT_EQ(calls(), "open C:/missing.avi, gone");
  KrThePlayerPlatform = KrObjectsNoPlayers();
  EXPECT_FALSE(player.prepare());
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(KrPlayerBackendVersion(), std::string("0.0"));
}

}  // namespace
