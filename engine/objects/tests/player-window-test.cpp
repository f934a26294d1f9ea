// Players in stack windows: a player's view joins the window when the window
// is made and leaves it before the window goes, a stack taking over another's
// window takes the players' views with it, and the players of a stack close
// together, letting their platform players go.
#include <gtest/gtest.h>

#include "engine/objects/player.h"
#include "engine/objects/tests/fake-platform-player.h"
#include "engine/objects/tests/stack-window-fixture.h"

namespace {

using Fake = KrFakePlatformPlayer;

using CountedLayer = KrFakePlayerLayer;

class PlayerWindowTest : public KrStackWindowTest {
 protected:
  void SetUp() override {
    KrStackWindowTest::SetUp();
    Fake::Reset();
    Fake::native_view = &view;
    KrThePlatformPlayerFactory = Fake::Factory();
    KrTheObjectModelHooks.create_native_layer = CountedLayer::Create;
  }
  void TearDown() override {
    KrStackWindowTest::TearDown();
    KrTheObjectModelHooks = KrObjectsNoNativeLayers();
    KrThePlatformPlayerFactory = KrObjectsNoPlatformPlayers();
    Fake::Reset();
    EXPECT_EQ(Fake::alive, 0);
    EXPECT_EQ(CountedLayer::alive, 0);
  }
  // A player on the stack's card with a movie to load.
  KrPlayer *addPlayer(KrStack *owner, const char *player_name) {
    auto *player = make<KrPlayer>();
    EXPECT_TRUE(player->setNameFromCString(player_name));
    player->setId(owner->newObjectId());
    player->setRectangle({10, 10, 64, 64});
    KrAutoValue<__KrString> path(KrTestString("/movies/clip.mov"));
    player->setFileName(path.get());
    owner->getCurrentCard()->insertControl(player, nullptr);
    return player;
  }
  static bool hostsView(KrPlayer *player) {
    void *view = nullptr;
    return player->getNativeLayer() != nullptr && player->getNativeLayer()->getNativeView(view) && view != nullptr;
  }

  int view = 0;
};

TEST_F(PlayerWindowTest, APlayersViewLivesAsLongAsItsStacksWindow) {
  KrTestStack *movies = windowStack("Movies");
  KrPlayer *player = addPlayer(movies, "Clip");
  // The player opens with the card before the window exists; the window
  // gives it its view.
  ASSERT_EQ(openIn(movies, kKrStackModeOwn), kKrExecStatusNormal);
  ASSERT_NE(movies->getWindowIfOpen(), nullptr);
  ASSERT_TRUE(player->isPrepared());
  EXPECT_TRUE(hostsView(player));
  void *hosted = nullptr;
  ASSERT_TRUE(player->getNativeLayer()->getNativeView(hosted));
  EXPECT_EQ(hosted, &view);
  // Going away, the window takes the view first; the player keeps its movie
  // until it closes.
  movies->destroyWindow();
  EXPECT_EQ(player->getNativeLayer(), nullptr);
  EXPECT_EQ(CountedLayer::alive, 0);
  EXPECT_EQ(Fake::alive, 1);
  ASSERT_TRUE(movies->ensureWindow());
  EXPECT_TRUE(hostsView(player));
  // A player that always draws offscreen never takes a view.
  player->detachNativeView();
  player->setFlag(true, kKrPlayerFlagAlwaysBuffer);
  KrPlayersAttachNativeLayers(movies);
  EXPECT_EQ(player->getNativeLayer(), nullptr);
}

TEST_F(PlayerWindowTest, ClosingTheStacksPlayersLetsTheirPlatformPlayersGo) {
  KrTestStack *movies = windowStack("Movies");
  KrTestStack *others = windowStack("Others");
  KrPlayer *first = addPlayer(movies, "First");
  KrPlayer *second = addPlayer(movies, "Second");
  KrPlayer *elsewhere = addPlayer(others, "Elsewhere");
  ASSERT_EQ(openIn(movies, kKrStackModeOwn), kKrExecStatusNormal);
  ASSERT_EQ(openIn(others, kKrStackModeOwn), kKrExecStatusNormal);
  ASSERT_EQ(Fake::alive, 3);
  KrPlayersCloseOnStack(movies);
  EXPECT_FALSE(first->isOpen());
  EXPECT_FALSE(second->isOpen());
  EXPECT_FALSE(first->isPrepared());
  EXPECT_EQ(first->getNativeLayer(), nullptr);
  EXPECT_EQ(second->getNativeLayer(), nullptr);
  EXPECT_TRUE(elsewhere->isOpen());
  EXPECT_TRUE(hostsView(elsewhere));
  EXPECT_EQ(Fake::alive, 1);
  // Closing the other stack closes its card and with it the player.
  others->close();
  EXPECT_FALSE(elsewhere->isOpen());
  EXPECT_EQ(Fake::alive, 0);
}

TEST_F(PlayerWindowTest, AStackTakingOverAWindowTakesThePlayersViews) {
  KrTestStack *old = windowStack("Old");
  KrTestStack *fresh = windowStack("Fresh");
  KrPlayer *leaving = addPlayer(old, "Leaving");
  root->addStack(old);
  root->addStack(fresh);
  ASSERT_EQ(openIn(old, kKrStackModeOwn), kKrExecStatusNormal);
  ASSERT_TRUE(hostsView(leaving));
  ASSERT_TRUE(fresh->takeOverWindow(old));
  EXPECT_EQ(leaving->getNativeLayer(), nullptr);
  while (root->getStacks() != nullptr) root->removeStack(root->getStacks());
}

}  // namespace
