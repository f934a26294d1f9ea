// The player drawn in real pixels over a fake platform player: the
// controller bar's grey, its play and pause icons, the sound waves by
// loudness, a pressed step button, the playhead's shine, the movie's frame
// drawn offscreen, or black while the platform has none, and the popups.
#include "engine/render/player-drawing.h"

#include <gtest/gtest.h>

#include "engine/images/image-bitmap.h"
#include "engine/objects/player-popups.h"
#include "engine/objects/player.h"
#include "engine/objects/tests/fake-platform-player.h"
#include "engine/render/tests/drawing-fixture.h"

namespace {

using Fake = KrFakePlatformPlayer;

constexpr uint32_t kBarGrey = 0xFF222222;
constexpr KrColor kHilite = {0, 0, 0xFFFF};
constexpr uint32_t kHilitePixel = 0xFF0000FF;
// The bar is the bottom 26 of a 200 by 100 player: its middle line.
constexpr int16_t kMiddle = 87;

class PlayerDrawingTest : public KrDrawingTest {
 protected:
  void SetUp() override {
    KrDrawingTest::SetUp();
    KrRenderInstallPlayerDrawing();
    Fake::Reset();
    KrThePlatformPlayerFactory = Fake::Factory();
    player = make<KrPlayer>();
    player->setRectangle({0, 0, 200, 100});
    player->setFlag(false, kKrObjectFlagShowBorder);
    // The movie's own size does not refit it.
    player->setFlag(true, uint32_t(kKrObjectFlagLocked) | kKrPlayerFlagShowController);
    KrTestSetColor(player, kKrColorBack, {0xFFFF, 0xFFFF, 0xFFFF});
    KrTestSetColor(player, kKrColorHilite, kHilite);
    KrTestSetColor(player, kKrColorFore, {0xFFFF, 0, 0});
  }
  void TearDown() override {
    while (player->isOpen()) player->close();
    delete player;
    KrImageFreeBitmap(frame);
    KrThePlatformPlayerFactory = KrObjectsNoPlatformPlayers();
    KrRenderRemovePlayerDrawing();
    KrDrawingTest::TearDown();
    EXPECT_EQ(Fake::alive, 0);
  }
  void load() {
    KrAutoValue<__KrString> file(KrTestString("/movies/clip.mov"));
    player->setFileName(file.get());
    player->open();
    ASSERT_TRUE(player->isPrepared());
    Fake::last->bools[kKrPlatformPlayerPropertyOffscreen] = true;
  }
  void draw(KrGraphicsContext &context) {
    context.setForeground(kKrTestUnderColor);
    context.fillRect({0, 0, 200, 100}, false);
    player->draw(&context, {0, 0, 200, 100}, false, false);
  }

  // The popup opened for the player and drawn into a context of its size.
  template <typename Check>
  void renderPopup(KrPlayerPopup &popup, uint16_t width, uint16_t height, Check &&check) {
    popup.openFor(player, {0, 0, width, height});
    KrGraphicsContext context(width, height, true);
    popup.render(&context, {0, 0, width, height});
    check(context);
    popup.close();
  }

  KrPlayer *player = nullptr;
  KrImageBitmap *frame = nullptr;
};

TEST_F(PlayerDrawingTest, TheBarShowsItsButtonsOnGreyUnderAnEmptyMovieArea) {
  KrGraphicsContext context(200, 100, true);
  draw(context);
  EXPECT_EQ(pixel(context, 3, 77), kBarGrey);
  EXPECT_EQ(pixel(context, 38, kMiddle), kKrTestWhitePixel) << "the play triangle";
  EXPECT_EQ(pixel(context, 183, kMiddle), kKrTestWhitePixel) << "the step forward bar";
  EXPECT_EQ(pixel(context, 152, kMiddle), kBarGrey) << "left of the step back triangle";
  EXPECT_EQ(pixel(context, 100, 30), kKrTestUnder) << "nothing loaded, nothing drawn above";
  EXPECT_EQ(pixel(context, 176, 76), kBarGrey);
  player->setControllerStateBit(kKrPlayerStepForwardPressed, true);
  draw(context);
  EXPECT_EQ(pixel(context, 176, 76), kHilitePixel) << "a pressed step button";
}

// Waves at 0.6, 0.7 and 0.8 of the volume button's width.
TEST_F(PlayerDrawingTest, TheLoudnessDrawsItsSoundWaves) {
  const struct {
    uint16_t loudness;
    bool waves[3];
  } kCases[] = {{100, {true, true, true}},  {96, {true, true, true}},   {95, {true, true, false}},
                {61, {true, true, false}},  {60, {true, false, false}}, {31, {true, false, false}},
                {30, {false, false, false}}};
  for (const auto &test : kCases) {
    player->setLoudnessValue(test.loudness);
    KrGraphicsContext context(200, 100, true);
    draw(context);
    const int16_t xs[] = {15, 18, 20};
    for (int wave = 0; wave < 3; ++wave) {
      EXPECT_EQ(pixel(context, xs[wave], kMiddle) != kBarGrey, test.waves[wave])
          << "loudness " << test.loudness << " wave " << wave + 1;
    }
  }
}

TEST_F(PlayerDrawingTest, APlayingMovieShowsThePauseBars) {
  load();
  KrGraphicsContext stopped(200, 100, true);
  draw(stopped);
  EXPECT_EQ(pixel(stopped, 38, kMiddle), kKrTestWhitePixel);
  Fake::last->playing = true;
  KrGraphicsContext playing(200, 100, true);
  draw(playing);
  EXPECT_EQ(pixel(playing, 38, kMiddle), kBarGrey) << "between the bars";
  EXPECT_EQ(pixel(playing, 35, kMiddle), kKrTestWhitePixel) << "the first bar";
  EXPECT_EQ(pixel(playing, 42, kMiddle), kKrTestWhitePixel) << "the second bar";
}

TEST_F(PlayerDrawingTest, AnOffscreenMovieShowsItsFrameOrBlack) {
  load();
  {
    KrGraphicsContext context(200, 100, true);
    Fake::calls.clear();
    draw(context);
    EXPECT_EQ(pixel(context, 100, 37), kKrTestBlackPixel) << "no frame yet";
    EXPECT_EQ(pixel(context, 100, 80), kBarGrey) << "the bar below the movie";
    EXPECT_EQ(Fake::Calls(), "lock 200x74");
  }
  ASSERT_TRUE(KrImageBitmapCreate(4, 4, frame));
  KrImageBitmapFill(frame, 0xFFFF0000);
  Fake::frame = frame;
  KrGraphicsContext context(200, 100, true);
  Fake::calls.clear();
  draw(context);
  for (KrPoint at : {KrPoint{2, 2}, KrPoint{100, 37}, KrPoint{197, 71}})
    EXPECT_EQ(pixel(context, at.x, at.y), kKrTestRedPixel) << at.x << "," << at.y;
  EXPECT_EQ(Fake::Calls(), "lock 200x74, unlock");
  // The playhead shines white at its knob's middle, at the well's start.
  const uint32_t knob = pixel(context, 58, 86);
  EXPECT_GT((knob >> 16) & 0xFF, 0xE0u) << std::hex << knob;
}

TEST_F(PlayerDrawingTest, AMovieInItsOwnViewIsNotDrawn) {
  load();
  Fake::last->bools[kKrPlatformPlayerPropertyOffscreen] = false;
  KrGraphicsContext context(200, 100, true);
  Fake::calls.clear();
  draw(context);
  EXPECT_EQ(pixel(context, 100, 37), kKrTestUnder);
  EXPECT_EQ(Fake::Calls(), "");
}

// The popups over their own area: the volume popup's grey with the level in
// the highlight colour below the thumb, the rate popup in the highlight
// colour with its thumb at the middle for rate 0.
TEST_F(PlayerDrawingTest, ThePopupsShowTheirTrackLevelAndThumb) {
  player->setLoudnessValue(50);
  KrPlayerVolumePopup volume;
  renderPopup(volume, 26, 80, [](KrGraphicsContext &context) {
    EXPECT_EQ(pixel(context, 2, 2), kBarGrey);
    // The track runs from 10 to 70, the thumb at 50 from 34 to 47: the
    // level below it, the black groove above it.
    EXPECT_EQ(pixel(context, 12, 60), kHilitePixel);
    EXPECT_EQ(pixel(context, 10, 20) & 0xFFFFFF, 0u) << std::hex << pixel(context, 10, 20);
    EXPECT_GT((pixel(context, 12, 40) >> 16) & 0xFF, 0xC0u) << "the thumb shines";
  });
  player->setPlayRateValue(0);
  KrPlayerRatePopup rate;
  renderPopup(rate, 52, 26, [](KrGraphicsContext &context) {
    EXPECT_EQ(pixel(context, 2, 2), kHilitePixel);
    EXPECT_GT((pixel(context, 26, 12) >> 16) & 0xFF, 0xC0u) << "the thumb in the middle";
    EXPECT_EQ(pixel(context, 15, 11) & 0xFFFFFF, 0u) << "the track left of it";
    EXPECT_EQ(pixel(context, 15, 12), 0xFF383838) << "its groove";
  });
}

}  // namespace
