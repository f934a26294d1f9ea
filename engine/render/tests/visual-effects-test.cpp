// Visual effects: their durations, the frames of every kind read back as
// window pixels, and the playing of a queue on an open stack with a window
// (chaining, the plain effect, breaking off, what the stack keeps).
#include "engine/render/visual-effects.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/objects/tests/stack-window-fixture.h"
#include "engine/render/screen-lock.h"
#include "engine/render/tests/memory-surface.h"
#include "graphics/context.h"

namespace {

constexpr uint32_t kGreen = 0xff00ff00;  // the window before anything is drawn
constexpr uint32_t kRed = 0xffff0000;    // the old image
constexpr uint32_t kBlue = 0xff0000ff;   // the new image

// An opaque image of one colour.
KrGImage *Solid(int32_t width, int32_t height, uint32_t colour) {
  KrGContext *context = nullptr;
  EXPECT_TRUE(KrGContextCreate(width, height, false, context));
  KrGContextSetFillRGBAColor(context, float((colour >> 16) & 0xff) / 255, float((colour >> 8) & 0xff) / 255,
                             float(colour & 0xff) / 255, 1);
  KrGContextBeginPath(context);
  KrGContextAddRectangle(context, {0, 0, float(width), float(height)});
  KrGContextFill(context);
  KrGImage *image = nullptr;
  EXPECT_TRUE(KrGContextCopyImage(context, image));
  KrGContextRelease(context);
  return image;
}

KrVisualEffect Effect(uint32_t kind, uint32_t direction = 0, uint32_t speed = kKrVisualEffectWordNormal,
                      uint32_t destination = kKrVisualEffectWordCard) {
  KrVisualEffect effect;
  effect.kind = kind;
  effect.direction = direction;
  effect.speed = speed;
  effect.destination = destination;
  return effect;
}

TEST(VisualEffectDurationTest, EffectRateIsSharedOutBySpeed) {
  struct Case {
    uint32_t kind, speed, rate, duration;
  };
  const Case kCases[] = {
      {kKrVisualEffectWordWipe, kKrVisualEffectWordVerySlow, 2000, 2000},
      {kKrVisualEffectWordWipe, kKrVisualEffectWordSlow, 2000, 1000},
      {kKrVisualEffectWordWipe, kKrVisualEffectWordNormal, 2000, 666},
      {kKrVisualEffectWordWipe, kKrVisualEffectWordFast, 2000, 500},
      {kKrVisualEffectWordWipe, kKrVisualEffectWordVeryFast, 2000, 400},
      {kKrVisualEffectWordDissolve, kKrVisualEffectWordNormal, 2000, 1332},
      // Below the rank the duration is the least there is.
      {kKrVisualEffectWordWipe, kKrVisualEffectWordVeryFast, 4, 1},
      {kKrVisualEffectWordWipe, kKrVisualEffectWordFast, 0, 1},
      // "very" without a speed after it ranks as normal.
      {kKrVisualEffectWordWipe, kKrVisualEffectWordVery, 2000, 666},
      {kKrVisualEffectWordWipe, 0, 2000, 666},
  };
  for (const Case &c : kCases)
    EXPECT_EQ(KrVisualEffectDuration(Effect(c.kind, 0, c.speed), c.rate), c.duration) << c.kind << " " << c.speed;
}

class VisualEffectFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(KrGInitialize()); }
  static void TearDownTestSuite() { KrGFinalize(); }

  void SetUp() override {
    old_image = Solid(kWidth, kHeight, kRed);
    new_image = Solid(kWidth, kHeight, kBlue);
  }
  void TearDown() override {
    KrGImageRelease(old_image);
    KrGImageRelease(new_image);
  }

  // The frame drawn on a window of exactly the area, as one letter a
  // pixel of the row at y (across) or the column at x: o old, n new, -
  // untouched, ? else.
  std::string sampled(uint32_t kind, uint32_t direction, uint32_t elapsed, bool across, int32_t at) {
    MemorySurface surface(0, 0, kWidth, kHeight, kGreen);
    draw(surface, kind, direction, elapsed);
    std::string text;
    for (int32_t i = 0; i < (across ? kWidth : kHeight); i += kStep)
      text += Letter(across ? surface.at(i, at) : surface.at(at, i));
    return text;
  }
  bool draw(KrStackSurface &surface, uint32_t kind, uint32_t direction, uint32_t elapsed) {
    const KrVisualEffect effect = Effect(kind, direction);
    const KrVisualEffectFrame frame = {old_image, new_image, &effect, {0, 0, kWidth, kHeight}, elapsed, kDuration};
    return KrVisualEffectDrawFrame(&surface, frame);
  }
  static char Letter(uint32_t pixel) {
    switch (pixel) {
      case kRed: return 'o';
      case kBlue: return 'n';
      case kGreen: return '-';
    }
    return '?';
  }

  // 160 by 130 pixels sampled every 10: 16 letters a row, 13 a column.
  static constexpr int32_t kWidth = 160, kHeight = 130, kStep = 10;
  static constexpr uint32_t kDuration = 1000;
  KrGImage *old_image = nullptr;
  KrGImage *new_image = nullptr;
};

struct KindCase {
  uint32_t kind;
  uint32_t direction;
};
const KindCase kEveryKind[] = {
    {kKrVisualEffectWordBarnDoor, kKrVisualEffectWordOpen},
    {kKrVisualEffectWordBarnDoor, kKrVisualEffectWordClose},
    {kKrVisualEffectWordCheckerboard, 0},
    {kKrVisualEffectWordDissolve, 0},
    {kKrVisualEffectWordIris, kKrVisualEffectWordOpen},
    {kKrVisualEffectWordIris, kKrVisualEffectWordClose},
    {kKrVisualEffectWordPush, kKrVisualEffectWordDown},
    {kKrVisualEffectWordPush, kKrVisualEffectWordLeft},
    {kKrVisualEffectWordPush, kKrVisualEffectWordRight},
    {kKrVisualEffectWordPush, kKrVisualEffectWordUp},
    {kKrVisualEffectWordReveal, kKrVisualEffectWordDown},
    {kKrVisualEffectWordReveal, kKrVisualEffectWordLeft},
    {kKrVisualEffectWordReveal, kKrVisualEffectWordRight},
    {kKrVisualEffectWordReveal, kKrVisualEffectWordUp},
    {kKrVisualEffectWordScroll, kKrVisualEffectWordDown},
    {kKrVisualEffectWordScroll, kKrVisualEffectWordLeft},
    {kKrVisualEffectWordScroll, kKrVisualEffectWordRight},
    {kKrVisualEffectWordScroll, kKrVisualEffectWordUp},
    {kKrVisualEffectWordShrink, kKrVisualEffectWordBottom},
    {kKrVisualEffectWordShrink, kKrVisualEffectWordCenter},
    {kKrVisualEffectWordShrink, kKrVisualEffectWordTop},
    {kKrVisualEffectWordStretch, kKrVisualEffectWordBottom},
    {kKrVisualEffectWordStretch, kKrVisualEffectWordCenter},
    {kKrVisualEffectWordStretch, kKrVisualEffectWordTop},
    {kKrVisualEffectWordVenetianBlinds, 0},
    {kKrVisualEffectWordWipe, kKrVisualEffectWordDown},
    {kKrVisualEffectWordWipe, kKrVisualEffectWordLeft},
    {kKrVisualEffectWordWipe, kKrVisualEffectWordRight},
    {kKrVisualEffectWordWipe, kKrVisualEffectWordUp},
    {kKrVisualEffectWordZoom, kKrVisualEffectWordOpen},
    {kKrVisualEffectWordZoom, kKrVisualEffectWordClose},
};

// Every kind starts on the old image and ends on the new one, every pixel.
TEST_F(VisualEffectFrameTest, EveryKindGoesFromTheOldImageToTheNewOne) {
  for (const KindCase &c : kEveryKind) {
    for (uint32_t elapsed : {0u, kDuration}) {
      MemorySurface surface(0, 0, kWidth, kHeight, kGreen);
      EXPECT_TRUE(draw(surface, c.kind, c.direction, elapsed));
      const uint32_t expected = elapsed == 0 ? kRed : kBlue;
      size_t wrong = 0;
      for (uint32_t pixel : surface.pixels) wrong += pixel != expected;
      EXPECT_EQ(wrong, 0u) << c.kind << " " << c.direction << " at " << elapsed;
    }
  }
}

TEST_F(VisualEffectFrameTest, FramesPartWayShowBothImagesWhereTheyBelong) {
  struct Case {
    uint32_t kind, direction, elapsed;
    bool across;  // a row (at y 65) or a column (at x 75)
    const char *pixels;
  };
  const Case kCases[] = {
      // Half way the old card has moved half a width left, the new one's
      // left half shows on the right.
      {kKrVisualEffectWordPush, kKrVisualEffectWordLeft, 500, true, "oooooooonnnnnnnn"},
      {kKrVisualEffectWordWipe, kKrVisualEffectWordRight, 250, true, "nnnnoooooooooooo"},
      {kKrVisualEffectWordReveal, kKrVisualEffectWordDown, 500, false, "nnnnnnnoooooo"},
      {kKrVisualEffectWordScroll, kKrVisualEffectWordUp, 500, false, "ooooooonnnnnn"},
      {kKrVisualEffectWordBarnDoor, kKrVisualEffectWordOpen, 500, true, "oooonnnnnnnnoooo"},
      {kKrVisualEffectWordBarnDoor, kKrVisualEffectWordClose, 500, true, "nnnnoooooooonnnn"},
      {kKrVisualEffectWordIris, kKrVisualEffectWordOpen, 500, true, "oooonnnnnnnnoooo"},
      {kKrVisualEffectWordZoom, kKrVisualEffectWordOpen, 500, true, "oooonnnnnnnnoooo"},
      {kKrVisualEffectWordShrink, kKrVisualEffectWordBottom, 500, false, "nnnnnnnoooooo"},
      {kKrVisualEffectWordStretch, kKrVisualEffectWordTop, 500, false, "nnnnnnnoooooo"},
      // Slats of 64 pixels, half open.
      {kKrVisualEffectWordVenetianBlinds, 0, 500, false, "nnnnooonnnooo"},
      // Squares of 64 half way down their row: the first column starts on
      // its row, the second a row higher.
      {kKrVisualEffectWordCheckerboard, 0, 500, false, "nnnnnnnoooooo"},
  };
  for (const Case &c : kCases)
    EXPECT_EQ(sampled(c.kind, c.direction, c.elapsed, c.across, c.across ? 65 : 0), c.pixels)
        << c.kind << " " << c.direction << " at " << c.elapsed;
  EXPECT_EQ(sampled(kKrVisualEffectWordCheckerboard, 0, 500, false, 70), "ooooooonnnnnn");
  // On 130 rows the blinds have three slats, the last at the bottom edge.
  MemorySurface surface(0, 0, kWidth, kHeight, kGreen);
  draw(surface, kKrVisualEffectWordVenetianBlinds, 0, 500);
  EXPECT_EQ(surface.at(0, 128), kBlue);
  EXPECT_EQ(surface.at(0, 127), kRed);
}

TEST_F(VisualEffectFrameTest, ADissolveBlendsTheNewImageOverTheOld) {
  MemorySurface surface(0, 0, kWidth, kHeight, kGreen);
  EXPECT_TRUE(draw(surface, kKrVisualEffectWordDissolve, 0, 500));
  const uint32_t pixel = surface.at(80, 65);
  EXPECT_NEAR(int((pixel >> 16) & 0xff), 128, 2);
  EXPECT_EQ((pixel >> 8) & 0xff, 0u);
  EXPECT_NEAR(int(pixel & 0xff), 128, 2);
}

// Kinds without frames draw nothing; the first frame is the old image; a
// frame never writes outside the area, and an effect with no new image
// leaves the old one where the new would go.
TEST_F(VisualEffectFrameTest, WhatAFrameLeavesAlone) {
  for (uint32_t kind : {uint32_t(kKrVisualEffectWordPlain), uint32_t(kKrVisualEffectWordCurl),
                        uint32_t(kKrVisualEffectWordFlip), 99u}) {
    MemorySurface surface(0, 0, kWidth, kHeight, kGreen);
    EXPECT_FALSE(draw(surface, kind, 0, 500)) << kind;
    EXPECT_EQ(surface.at(80, 65), kGreen) << kind;
  }
  MemorySurface window(0, 0, 400, 300, kGreen);
  const KrVisualEffect push = Effect(kKrVisualEffectWordPush, kKrVisualEffectWordLeft);
  KrVisualEffectFrame frame = {old_image, new_image, &push, {100, 50, kWidth, kHeight}, 500, kDuration};
  KrVisualEffectDrawFirstFrame(&window, frame);
  EXPECT_EQ(window.at(100, 50), kRed);
  EXPECT_EQ(window.at(259, 179), kRed);
  EXPECT_EQ(window.at(99, 50), kGreen);
  EXPECT_EQ(window.at(260, 179), kGreen);
  // The old card pushed out to the left is clipped by the window update's
  // region in a real window; a frame itself only writes its images'
  // pixels, so the old image never reaches past its own width.
  frame.new_image = nullptr;
  EXPECT_TRUE(KrVisualEffectDrawFrame(&window, frame));
  EXPECT_EQ(window.at(100, 65), kRed);
  EXPECT_EQ(window.at(200, 65), kRed);
  EXPECT_EQ(window.at(19, 65), kGreen);
}

}  // namespace

namespace {

// An open stack with a window of 160 by 130 whose updates draw into pixels
// in memory; the colour at the middle is noted after each update.
class VisualEffectPlayTest : public KrStackWindowTest {
 protected:
  static void SetUpTestSuite() {
    KrStackWindowTest::SetUpTestSuite();
    ASSERT_TRUE(KrGInitialize());
  }
  static void TearDownTestSuite() {
    KrGFinalize();
    KrStackWindowTest::TearDownTestSuite();
  }
  void SetUp() override {
    KrStackWindowTest::SetUp();
    KrRenderInstallScreenLock();
    KrRenderInstallVisualEffects();
    s_self = this;
    KrTheStackWindowUpdateHooks.update_window_with_callback = [](KrStack *, const KrGRegion *,
                                                                 void (*callback)(KrStackSurface *, void *),
                                                                 void *context) {
      callback(&s_self->window, context);
      s_self->shown.push_back(s_self->window.at(80, 65));
    };
    saved_rate = KrEffectRate;
    saved_sync = KrMoveInterval;
    KrEffectRate = 20;
    KrMoveInterval = 0;
    windows.on_wait = [this] { return ++waits == break_at_wait; };
    stack = windowStack("shown");
    stack->setRectangle({0, 0, 160, 130});
    ASSERT_EQ(openIn(stack, kKrStackModeTopLevel), kKrExecStatusNormal);
    stack->setWindowRect({100, 100, 160, 130});
    stack->setEffectSnapshot(new KrStackSnapshot{Solid(160, 130, kRed)});
  }
  void TearDown() override {
    KrVisualEffectsDrop();
    KrEffectRate = saved_rate;
    KrMoveInterval = saved_sync;
    KrTheStackWindowUpdateHooks = {};
    stack->setEffectSnapshot(nullptr);
    KrStackWindowTest::TearDown();
    KrRenderRemoveVisualEffects();
    KrRenderRemoveScreenLock();
  }

  static void Queue(uint32_t kind, uint32_t direction, uint32_t destination) {
    KrVisualEffectQueue.push_back(Effect(kind, direction, kKrVisualEffectWordNormal, destination));
  }
  bool play() {
    bool aborted = false;
    KrStackPlayVisualEffects(stack, {0, 0, 160, 130}, aborted);
    return aborted;
  }
  uint32_t kept() {
    KrStackSnapshot *snapshot = stack->getEffectSnapshot();
    uint32_t pixel = 0;
    if (snapshot != nullptr) { EXPECT_TRUE(KrGImageGetPixel(snapshot->image, 80, 65, pixel)); }
    return snapshot != nullptr ? pixel | 0xff000000 : 0;
  }

  static inline VisualEffectPlayTest *s_self = nullptr;
  MemorySurface window{0, 0, 160, 130, kGreen};
  std::vector<uint32_t> shown;
  KrStack *stack = nullptr;
  int waits = 0;
  int break_at_wait = 0;
  uint32_t saved_rate = 0, saved_sync = 0;
};

constexpr uint32_t kWhite = 0xffffffff, kBlack = 0xff000000;

TEST_F(VisualEffectPlayTest, TwoEffectsChainAndTheStackKeepsTheLastImage) {
  Queue(kKrVisualEffectWordWipe, kKrVisualEffectWordRight, kKrVisualEffectWordWhite);
  Queue(kKrVisualEffectWordDissolve, 0, kKrVisualEffectWordBlack);
  const uint8_t lock_messages = KrLockMessages;
  EXPECT_FALSE(play());
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(shown.front(), kRed);
  EXPECT_EQ(shown.back(), kBlack);
  // The second effect starts from the white the first ended on.
  const auto white = std::find(shown.begin(), shown.end(), kWhite);
  ASSERT_NE(white, shown.end());
  EXPECT_EQ(std::find(white, shown.end(), kRed), shown.end());
  for (uint32_t pixel : window.pixels) ASSERT_EQ(pixel, kBlack);
  EXPECT_EQ(kept(), kBlack);
  EXPECT_TRUE(KrVisualEffectQueue.empty());
  EXPECT_FALSE(KrRedrawIsScreenLocked());
  EXPECT_EQ(KrLockMessages, lock_messages);
  EXPECT_EQ(stack->getStackFlags() & kKrStackFlagsPlayingEffect, 0u);
}

TEST_F(VisualEffectPlayTest, APlainEffectShowsTheOldImagePausesAndKeepsNoImage) {
  Queue(kKrVisualEffectWordPlain, 0, kKrVisualEffectWordCard);
  EXPECT_FALSE(play());
  EXPECT_EQ(shown, std::vector<uint32_t>{kRed});
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(stack->getEffectSnapshot(), nullptr);
}

TEST_F(VisualEffectPlayTest, WithoutABeforeImageTheQueueIsDropped) {
  stack->setEffectSnapshot(nullptr);
  Queue(kKrVisualEffectWordWipe, kKrVisualEffectWordRight, kKrVisualEffectWordWhite);
  bool aborted = true;
  KrStackPlayVisualEffects(stack, {0, 0, 160, 130}, aborted);
  EXPECT_TRUE(aborted);
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(KrVisualEffectQueue.empty());
}

TEST_F(VisualEffectPlayTest, BreakingOffThePauseDropsTheRestAndKeepsWhatIsShown) {
  Queue(kKrVisualEffectWordWipe, kKrVisualEffectWordRight, kKrVisualEffectWordWhite);
  Queue(kKrVisualEffectWordWipe, kKrVisualEffectWordRight, kKrVisualEffectWordBlack);
  break_at_wait = 1;
  EXPECT_TRUE(play());
  EXPECT_EQ(shown, std::vector<uint32_t>{kRed});
  EXPECT_EQ(kept(), kRed);
  EXPECT_TRUE(KrVisualEffectQueue.empty());
  EXPECT_FALSE(KrRedrawIsScreenLocked());
}

TEST_F(VisualEffectPlayTest, BreakingOffTheFramesStillDrawsTheLastOne) {
  KrEffectRate = 2000;
  Queue(kKrVisualEffectWordWipe, kKrVisualEffectWordRight, kKrVisualEffectWordWhite);
  break_at_wait = 2;
  EXPECT_TRUE(play());
  // The first frame, one frame, then the end.
  EXPECT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown.back(), kWhite);
  for (uint32_t pixel : window.pixels) ASSERT_EQ(pixel, kWhite);
  EXPECT_EQ(kept(), kWhite);
}

TEST_F(VisualEffectPlayTest, TheLastUnlockPlaysTheQueueOnTheDefaultStack) {
  KrDefaultStack.setObject(stack);
  KrEffectArea = {0, 0, 160, 130};
  KrRedrawLockScreen();
  KrRedrawLockScreen();
  Queue(kKrVisualEffectWordWipe, kKrVisualEffectWordUp, kKrVisualEffectWordGray);
  KrRedrawUnlockScreenWithEffect();
  EXPECT_TRUE(shown.empty());
  KrPendingUpdates = 0;
  KrRedrawUnlockScreenWithEffect();
  EXPECT_FALSE(shown.empty());
  EXPECT_FALSE(KrRedrawIsScreenLocked());
  // The stack was marked for a normal redraw, which is now asked for.
  EXPECT_TRUE(KrRedrawIsUpdatePending());
  EXPECT_NE(KrPendingUpdates & kKrPendingUpdateRedraw, 0u);
}

}  // namespace

namespace {

// The before-image goes with the stack's next update, with its close and
// with a new one taken in its place.
TEST_F(VisualEffectPlayTest, AStackLetsItsBeforeImageGo) {
  ASSERT_NE(stack->getEffectSnapshot(), nullptr);
  stack->snapshotForEffect({0, 0, 160, 130});
  EXPECT_NE(stack->getEffectSnapshot(), nullptr);
  stack->applyPendingUpdates();
  EXPECT_EQ(stack->getEffectSnapshot(), nullptr);
  stack->setEffectSnapshot(new KrStackSnapshot{Solid(160, 130, kRed)});
  stack->close();
  EXPECT_EQ(stack->getEffectSnapshot(), nullptr);
}

}  // namespace
