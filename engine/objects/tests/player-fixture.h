// The player tests' fixture: a stack with the fake platform player
// installed, open players on it, and what the player left in the result and
// the screen's queue.
#pragma once

#include <string>

#include "engine/objects/player.h"
#include "engine/objects/tests/fake-platform-player.h"
#include "engine/objects/tests/property-fixture.h"
#include "engine/script/variable.h"

class KrPlayerTest : public KrPropertyTest {
 protected:
  using Fake = KrFakePlatformPlayer;

  void SetUp() override {
    KrPropertyTest::SetUp();
    Fake::Reset();
    KrThePlatformPlayerFactory = Fake::Factory();
    KrSwapByteOrder = 1;
  }
  void TearDown() override {
    KrSwapByteOrder = 0;
    KrPropertyTest::TearDown();
    KrThePlatformPlayerFactory = KrObjectsNoPlatformPlayers();
    EXPECT_EQ(Fake::alive, 0);
  }
  // An open player of the stack with the movie loaded (when one is named).
  KrPlayer *openPlayer(const char *file = "/movies/clip.mov", const char *name = "Movie") {
    KrPlayer *player = makeControl<KrPlayer>(stack, name);
    player->setRectangle({100, 100, 128, 128});
    player->setFlag(false, kKrObjectFlagShowBorder);
    KrAutoValue<__KrString> path(KrTestString(file));
    player->setFileName(path.get());
    player->open();
    return player;
  }
  static std::string result() {
    KrAutoValue<__KrValue> value;
    if (!Krresult->copyValue(value.out())) return "<none>";
    // An empty result is the null value, not a string.
    if (KrValueGetTypeCode(value.get()) == kKrValueTypeCodeNull) return "";
    return KrTestValueText(value.get());
  }
  std::string queued() {
    std::string text;
    for (const QueueScreen::Queued &entry : screen.queued)
      text += (text.empty() ? "" : ", ") + entry.message + (entry.first.empty() ? "" : " " + entry.first);
    return text;
  }
};
