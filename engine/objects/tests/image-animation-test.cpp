// The frame animation of an image of three frames, driven through the
// screen's pending messages on a fake clock: the frames shown in turn for
// their durations, forwards or back and forth, until the repeats run out;
// closing cancels the pending step, hiding stops it and showing resumes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/images/image-bitmap.h"
#include "engine/objects/image-rep.h"
#include "engine/objects/image.h"
#include "engine/objects/tests/scripted-tree.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/exec-context.h"
#include "foundation/memory.h"

namespace {

// Three 1 x 1 frames, frame i shown for 100 x (i + 1) milliseconds, decoded
// and cached as any representation's frames.
class FramesRep final : public KrCachedImageRep {
 public:
  uint32_t getType() const override { return kKrImageRepTypeEncoded; }
  uint32_t getCompression() override { return 0; }

 protected:
  bool loadHeader(uint32_t &r_width, uint32_t &r_height, uint32_t &r_frame_count) override {
    r_width = r_height = 1;
    r_frame_count = kFrames;
    return true;
  }
  bool loadFrames(KrImageFrame *&r_frames, uint32_t &r_count, bool &r_premultiplied) override {
    KrImageFrame *frames;
    if (!KrMemoryNewArray(kFrames, frames)) return false;
    for (uint32_t index = 0; index < kFrames; ++index) {
      EXPECT_TRUE(KrImageBitmapCreate(1, 1, frames[index].bitmap));
      frames[index].bitmap->pixels[0] = 0xFF000000 | index;
      frames[index].duration = 100 * (index + 1);
      frames[index].x_scale = frames[index].y_scale = 1.0;
    }
    r_frames = frames;
    r_count = kFrames;
    r_premultiplied = false;
    return true;
  }

 private:
  static constexpr uint32_t kFrames = 3;
};

class ImageAnimationTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    image = add<KrImage>("Movie", card);
    image->setRectangle({0, 0, 1, 1});
    auto *rep = new FramesRep;
    image->setRep(rep);
    rep->release();
  }

  // The frames shown (1-based) as the pending steps fall due, the first
  // as drawn; stops after `most` steps or when none is pending. Each step
  // must fall due after the duration of the frame it leaves.
  std::string play(int most = 12) {
    image->startAnimationAtDraw();
    std::string shown = std::to_string(image->getCurrentFrame() + 1);
    for (int step = 0; step < most && screen.getPendingMessageCount() != 0; ++step) {
      const KrPendingMessage &pending = screen.getPendingMessage(0);
      EXPECT_TRUE(KrNameIsEqualToCaseless(pending.message, KrNameInternal));
      const double expected = clock.now + 0.1 * (image->getCurrentFrame() + 1);
      EXPECT_NEAR(pending.due_time, expected, 1e-6) << "after frame " << image->getCurrentFrame() + 1;
      clock.now = pending.due_time;
      double now = clock.now, next = 1e300;
      screen.handlePendingMessages(now, next, true);
      shown += " " + std::to_string(image->getCurrentFrame() + 1);
    }
    return shown;
  }
  // Reopened, the image arms its animation from the first frame.
  void restart(int32_t repeat_count, bool palindrome) {
    image->close();
    image->setFlag(palindrome, kKrImageFlagPalindromeFrames);
    image->setRepeatCount(repeat_count);
    image->setCurrentFrame(0);
    image->open();
  }

  KrImage *image = nullptr;
};

TEST_F(ImageAnimationTest, FramesStepForwardsOrBackAndForthUntilTheRepeatsRunOut) {
  struct Case {
    const char *name;
    int32_t repeat_count;
    bool palindrome;
    const char *shown;
  };
  const Case kCases[] = {
      {"palindrome twice", 2, true, "1 2 3 2 1 1"},
      {"palindrome once", 1, true, "1 2 3 3"},
      {"forwards twice", 2, false, "1 2 3 1 2 3 3"},
      {"not at all", 0, false, "1 1"},
      // -1 never stops: the steps go on past any count.
      {"for ever", -1, false, "1 2 3 1 2 3 1 2 3 1 2 3 1"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    restart(c.repeat_count, c.palindrome);
    EXPECT_EQ(play(), c.shown);
  }
}

TEST_F(ImageAnimationTest, ClosingCancelsTheStepAndHidingStopsIt) {
  restart(-1, false);
  image->startAnimationAtDraw();
  ASSERT_EQ(screen.getPendingMessageCount(), 1u);
  image->startAnimationAtDraw();
  EXPECT_EQ(screen.getPendingMessageCount(), 1u) << "one step at a time";
  image->close();
  EXPECT_EQ(screen.getPendingMessageCount(), 0u);
  image->open();

  // Hidden, the due step changes nothing and schedules no other; shown
  // again, the animation goes on from the frame it stopped at.
  image->startAnimationAtDraw();
  image->setFlag(false, kKrObjectFlagVisible);
  clock.now = screen.getPendingMessage(0).due_time;
  double now = clock.now, next = 1e300;
  screen.handlePendingMessages(now, next, true);
  EXPECT_EQ(image->getCurrentFrame(), 0u);
  EXPECT_EQ(screen.getPendingMessageCount(), 0u);
  KrExecContext context(nullptr, nullptr, nullptr);
  image->setVisibleProp(context, 0, true);
  ASSERT_EQ(screen.getPendingMessageCount(), 1u);
  clock.now = screen.getPendingMessage(0).due_time;
  now = clock.now;
  screen.handlePendingMessages(now, next, true);
  EXPECT_EQ(image->getCurrentFrame(), 1u);

  // Hiding through the property cancels the pending step at once; shown
  // again, the animation goes on.
  ASSERT_EQ(screen.getPendingMessageCount(), 1u);
  image->setVisibleProp(context, 0, false);
  EXPECT_EQ(screen.getPendingMessageCount(), 0u);
  image->setVisibleProp(context, 0, true);
  EXPECT_EQ(screen.getPendingMessageCount(), 1u);
}

// A repeat count set while open restarts at the next frame.
TEST_F(ImageAnimationTest, SettingTheRepeatCountRestartsAtTheNextFrame) {
  restart(-1, false);
  image->setRepeatCount(1);
  EXPECT_EQ(image->getCurrentFrame(), 1u);
  EXPECT_EQ(image->getRepeatsLeft(), 1);
  EXPECT_TRUE(image->getFlag(kKrImageFlagRepeatCountStored));
  EXPECT_EQ(play(), "2 3 3");
  image->setRepeatCount(-1);
  EXPECT_FALSE(image->getFlag(kKrImageFlagRepeatCountStored));
}

}  // namespace
