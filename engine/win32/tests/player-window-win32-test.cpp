// A player in a stack window through the real Windows message queue and
// window procedure: posted clicks on its controller's play button start and
// pause the movie of a fake platform player, and a held step button steps
// once and ends paused.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/objects/tests/fake-platform-player.h"
#include "engine/win32/tests/button-window.h"

#include <string>

#include "engine/objects/player.h"

namespace {

using Fake = KrFakePlatformPlayer;

// Notes the messages of the movie and the mouse as the script would hear
// them.
class NotingPlayer : public KrPlayer {
 public:
  KrExecStatus handleMessage(uint32_t kind, __KrName *name, KrParameter *parameters, KrObject *passing) override {
    const std::string message = KrTestText(KrNameGetString(name));
    if (message.rfind("play", 0) != 0 && message != "mouseDown" && message != "mouseUp")
      return KrPlayer::handleMessage(kind, name, parameters, passing);
    s_log.push_back(message + KrTestNotedParameter(parameters));
    return kKrExecStatusNormal;
  }
};

class PlayerWindowTest : public KrButtonWindowTest {
 protected:
  void SetUp() override {
    KrButtonWindowTest::SetUp();
    Fake::Reset();
    KrThePlatformPlayerFactory = Fake::Factory();
    ASSERT_NO_FATAL_FAILURE(openWindow(L"KrTestPlayerWindow"));
    // The bar is the player's bottom 26, from y 94: play at x 46 to 72,
    // step forward at 194 to 220.
    player = make<NotingPlayer>();
    ASSERT_TRUE(player->setNameFromCString("Movie"));
    player->setId(windowed->newObjectId());
    player->setRectangle({20, 20, 200, 100});
    player->setFlag(false, kKrObjectFlagShowBorder);
    player->setFlag(true, uint32_t(kKrObjectFlagLocked) | kKrPlayerFlagShowController);
    KrAutoValue<__KrString> path(KrTestString("/movies/clip.mov"));
    player->setFileName(path.get());
    windowed->appendControl(player);
    page->appendControl(player);
    showStack();
    if (!player->isOpen()) player->open();
    s_log.clear();
    Fake::calls.clear();
  }
  void TearDown() override {
    handle_screen.cancelMessages(player, nullptr, nullptr);
    KrTheDispatcher = nullptr;
    windowed->close();
    while (player->isOpen()) player->close();
    KrButtonWindowTest::TearDown();
    KrThePlatformPlayerFactory = KrObjectsNoPlatformPlayers();
  }

  void post(UINT message, WPARAM wparam, int x, int y) {
    KrButtonWindowTest::post(message, wparam, MAKELPARAM(x, y));
  }
  void click(int x, int y) {
    post(WM_MOUSEMOVE, 0, x, y);
    post(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    post(WM_LBUTTONUP, 0, x, y);
    pump();
  }

  KrPlayer *player = nullptr;
};

TEST_F(PlayerWindowTest, ClicksOnThePlayButtonStartAndPauseTheMovie) {
  ASSERT_TRUE(player->isPrepared());
  ASSERT_NE(Fake::last, nullptr);
  // The movie's view lives in the stack's own window.
  EXPECT_EQ(Fake::attached_to, window);
  click(50, 105);
  EXPECT_TRUE(Fake::last->playing);
  EXPECT_EQ(log(), "playStarted mouseDown 1 mouseUp 1");
  s_log.clear();
  click(50, 105);
  EXPECT_FALSE(Fake::last->playing);
  EXPECT_EQ(log(), "playPaused mouseDown 1 mouseUp 1");
  // Above the bar the movie is no button.
  s_log.clear();
  click(120, 50);
  EXPECT_FALSE(Fake::last->playing);
  EXPECT_EQ(log(), "mouseDown 1 mouseUp 1");
}

TEST_F(PlayerWindowTest, AStepButtonStepsOnceAndLeavesTheMoviePaused) {
  post(WM_MOUSEMOVE, 0, 200, 105);
  post(WM_LBUTTONDOWN, MK_LBUTTON, 200, 105);
  KrTestPumpWindowMessages();
  EXPECT_EQ(player->getTrackedPart(), kKrPlayerPartStepForward);
  EXPECT_NE(player->getControllerState() & kKrPlayerStepForwardPressed, 0);
  post(WM_LBUTTONUP, 0, 200, 105);
  KrTestPumpWindowMessages();
  EXPECT_EQ(Fake::Calls().rfind("step 1", 0), 0u) << Fake::Calls();
  EXPECT_EQ(player->getControllerState() & kKrPlayerStepForwardPressed, 0);
  EXPECT_FALSE(Fake::last->playing);
}

}  // namespace
