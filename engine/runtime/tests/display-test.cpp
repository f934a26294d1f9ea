// The display base class without windows: its neutral answers, the beep
// sound, the colours it publishes, key-code case folding, and its wait
// against a fake clock that moves only while the wait sleeps.
#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/event-queue.h"
#include "engine/runtime/notify.h"
#include "engine/runtime/tests/display-fake.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

using Calls = std::vector<std::string>;

// Checks the display base class through the recording services and the fake clock, and the display
// list through platform classes that override a few hooks. The wait tests queue messages, moves,
// notifications, events or signals, call wait, and then compare three traces: the sleeps in
// `clock.polls`, the ordered `services.calls`, and the run-loop passes. Since the clock jumps by
// each sleep, the expected times are exact sums. Several tests change global state, which the
// fixture's tear-down or the test itself puts back.
bool SameColor(const KrColor &a, const KrColor &b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

using DisplayTest = KrDisplayTest;

TEST_F(DisplayTest, AnswersLikeADisplayWithoutWindows) {
  __KrName *name;
  ASSERT_TRUE(screen->getScreenName(name));
  EXPECT_TRUE(KrNameIsEmpty(name));
  // The caller owns each name and string handed out here, so it has to be released before the
  // variable is used again.
  KrValueRelease(name);
  ASSERT_TRUE(screen->getScreenVendor(name));
  EXPECT_TRUE(KrNameIsEmpty(name));
  KrValueRelease(name);
  EXPECT_TRUE(screen->open());
  EXPECT_FALSE(screen->hasFeature(1));
  EXPECT_EQ(screen->getWidth(), 1);
  EXPECT_EQ(screen->getHeight(), 1);
  EXPECT_EQ(screen->getImageDepth(), 32);
  EXPECT_EQ(screen->getDepth(), 0);
  EXPECT_EQ(screen->getRootWindow(), 1u);
  int16_t x = 5, y = 5;
  screen->queryMouse(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_FALSE(screen->loadFont(kKrEmptyString, false));
  KrWindow window = nullptr;
  EXPECT_TRUE(screen->idToWindow(7, window));
  // The id 7 is not remembered: the window maps back to 1, the same number as the root window.
  EXPECT_EQ(screen->windowToId(window), 1u);
  screen->openWindow(window, false);
  // Opening a window on this display must not reach the object model at all.
  EXPECT_TRUE(services.calls.empty());
  __KrString *printers;
  ASSERT_TRUE(screen->listPrinters(printers));
  EXPECT_EQ(KrStringGetLength(printers), 0u);
  KrValueRelease(printers);
  EXPECT_TRUE(screen->close());
}

TEST_F(DisplayTest, PublishesItsColours) {
  EXPECT_TRUE(SameColor(KrPenColor, {0, 0, 0}));
  // Components have 16 bits each, so white is 0xFFFF, and 0x8080 is the byte 0x80 written twice.
  EXPECT_TRUE(SameColor(KrBrushColor, {0xFFFF, 0xFFFF, 0xFFFF}));
  EXPECT_TRUE(SameColor(KrSelectionHandleColor, {0, 0, 0}));
  EXPECT_TRUE(SameColor(KrHiliteColor, {0, 0, 0x8080}));
  EXPECT_TRUE(SameColor(KrAccentColor, {0, 0, 0x8080}));
  EXPECT_TRUE(SameColor(screen->gray, {0x8080, 0x8080, 0x8080}));
  EXPECT_TRUE(SameColor(screen->background, {0xC0C0, 0xC0C0, 0xC0C0}));
  EXPECT_EQ(screen->red_channel.shift, 16);
  EXPECT_EQ(screen->green_channel.shift, 8);
  EXPECT_EQ(screen->blue_channel.shift, 0);
  EXPECT_EQ(screen->blue_channel.bits, 8);
}

TEST_F(DisplayTest, KeepsOnlyTheKnownBeepSounds) {
  struct Case {
    const char *given;
    bool accepted;
    const char *after;
  };
  // The rows build on each other, so their order matters. The sound starts as "system"; "INTERNAL"
  // is taken and kept in lower case; "loud" is refused and leaves "internal" in place; the empty
  // string likewise leaves the "system" set just before it.
  const Case kCases[] = {{"INTERNAL", true, "internal"}, {"loud", false, "internal"}, {"System", true, "system"},
                         {"", false, "system"}};
  __KrString *sound;
  ASSERT_TRUE(screen->getBeepSound(sound));
  EXPECT_EQ(KrTestText(sound), "system");
  KrValueRelease(sound);
  for (const Case &item : kCases) {
    KrAutoValue<__KrString> given(KrTestString(item.given));
    EXPECT_EQ(screen->setBeepSound(*given), item.accepted) << item.given;
    ASSERT_TRUE(screen->getBeepSound(sound));
    EXPECT_EQ(KrTestText(sound), item.after) << item.given;
    KrValueRelease(sound);
  }
}

// The mouse or the click location, chosen by the flag.
void SetLocation(KrScreen *screen, bool click, KrObject *object, int16_t x, int16_t y) {
  if (click) {
    screen->setClickLocation(object, x, y);
  } else {
    screen->setMouseLocation(object, x, y);
  }
}

void GetLocation(KrScreen *screen, bool click, KrObject *&r_object, int16_t &r_x, int16_t &r_y) {
  if (click) {
    screen->getClickLocation(r_object, r_x, r_y);
  } else {
    screen->getMouseLocation(r_object, r_x, r_y);
  }
}

TEST_F(DisplayTest, KeepsTheMouseAndClickInStackCoordinates) {
  KrFakeObject &stack = Make("stack", 41);
  stack.x = 100;
  stack.y = 50;
  for (bool click : {false, true}) {
    // Bound as references, so the checks below read the globals as they are after each call.
    int16_t &global_x = click ? KrClickX : KrMouseX;
    int16_t &global_y = click ? KrClickY : KrMouseY;
    SetLocation(screen, click, Object(stack), 5, 7);
    // The globals hold the point with the stack's origin added: 5 + 100 = 105 and 7 + 50 = 57.
    // Reading the location takes the origin off again.
    EXPECT_EQ(global_x, 105);
    EXPECT_EQ(global_y, 57);
    KrObject *found;
    int16_t x, y;
    GetLocation(screen, click, found, x, y);
    EXPECT_EQ(found, Object(stack));
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 7);
    // Without a stack there is no origin to add, so 9,11 is stored and read back unchanged. The
    // earlier stack must be forgotten, or its 100,50 would still be applied.
    SetLocation(screen, click, nullptr, 9, 11);
    GetLocation(screen, click, found, x, y);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(global_x, 9);
    EXPECT_EQ(x, 9);
    EXPECT_EQ(y, 11);
  }
}

TEST(KeysymFoldCase, FoldsLettersOfBothForms) {
  // Lower-case forms as python3's str.lower gives them.
  struct Case {
    uint32_t code;
    uint32_t folded;
  };
  // Plain codes cover Latin-1, and 0x1000000 plus a code point covers the rest of Unicode; a
  // folded code keeps its form, as 0x1000410 gives 0x1000430. 0xD7, the multiplication sign, lies
  // among the capitals but has no lower case. 0x1001E9E, the capital sharp s, lands far away at
  // 0x10000DF. 0x410 without the prefix, the function key 0xFF0D and 0x2000041 beyond the Unicode
  // range stay as they are.
  const Case kCases[] = {
      {'A', 'a'},   {'Z', 'z'},   {'a', 'a'},   {'1', '1'},   {0xC0, 0xE0},  {0xD7, 0xD7},
      {0xDE, 0xFE}, {0x1000041, 0x1000061}, {0x1000410, 0x1000430}, {0x1000391, 0x10003B1},
      {0x1001E9E, 0x10000DF}, {0x1000031, 0x1000031}, {0x410, 0x410}, {0xFF0D, 0xFF0D}, {0x2000041, 0x2000041},
  };
  for (const Case &item : kCases) EXPECT_EQ(KrKeysymFoldCase(item.code), item.folded) << std::hex << item.code;
}

// Adds an action that counts the passes of the wait loop, which tells a wait that slept from one
// that ended at once or went round several times.
class WaitTest : public KrDisplayTest {
 protected:
  int passes = 0;
  KrRunloopAction *counter = nullptr;

  void SetUp() override {
    KrDisplayTest::SetUp();
    // The event queue lives inside the screen's lifetime: started after the base set-up and
    // finalised before the base tear-down deletes the screen.
    KrEventQueueInitialize();
    ASSERT_TRUE(screen->addRunloopAction([](void *context) { *static_cast<int *>(context) += 1; }, &passes,
                                         counter));
  }
  void TearDown() override {
    KrEventQueueFinalize();
    KrDisplayTest::TearDown();
    // Waits can nest, so each one has to give its depth back however it ended, early returns and
    // quitting included.
    EXPECT_EQ(KrWaitDepth, 0u);
  }

  double Slept() {
    double total = 0.0;
    for (double poll : clock.polls) total += poll;
    return total;
  }
};

TEST_F(WaitTest, AWaitOfNothingRunsOnePass) {
  EXPECT_FALSE(screen->wait(0.0, false, false));
  // A negative duration counts as zero: one pass and no sleep.
  EXPECT_FALSE(screen->wait(-3.0, true, false));
  EXPECT_EQ(passes, 2);
  EXPECT_TRUE(clock.polls.empty());
  // The pool calls carry the wait's second argument, the one that allows script: false gives
  // "off", true gives the plain form.
  EXPECT_EQ(services.calls, (Calls{"push pool off", "pop pool off", "push pool", "pop pool"}));
}

TEST_F(WaitTest, WakesAtTheFirstDueMessage) {
  KrFakeObject &button = Make("b");
  double begin = clock.now;
  // The later message is queued first, so waking after 0.5 shows that due time decides, not the
  // order of queueing.
  ASSERT_TRUE(screen->delayMessage(Object(button), Name("later"), begin + 2.0, nullptr));
  ASSERT_TRUE(screen->delayMessage(Object(button), Name("soon"), begin + 0.5, nullptr));
  EXPECT_FALSE(screen->wait(10.0, true, true));
  EXPECT_EQ(clock.polls, (std::vector<double>{0.5}));
  // Entry 0 is "push pool", so the first delivery is entry 1.
  EXPECT_EQ(services.calls[1], "timer b soon");

  // Without return on any event it goes on to its end, delivering on the way.
  services.calls.clear();
  EXPECT_FALSE(screen->wait(4.0, true, false));
  // The second wait starts at 0.5 and lasts 4.0, hence 4.5; "later" falls due at 2.0 on the way
  // and does not cut it short.
  EXPECT_DOUBLE_EQ(clock.now, begin + 4.5);
  EXPECT_EQ(services.calls[1], "timer b later");
}

TEST_F(WaitTest, NeverSleepsPastItsEnd) {
  KrFakeObject &button = Make("b");
  double begin = clock.now;
  ASSERT_TRUE(screen->delayMessage(Object(button), Name("scripted"), begin + 5.0, nullptr));
  EXPECT_FALSE(screen->wait(1.0, true, false));
  EXPECT_DOUBLE_EQ(clock.now, begin + 1.0);
  // The message is due at 5.0 but the wait ends at 1.0, so there is one sleep of 1.0, not 5.0.
  EXPECT_EQ(clock.polls, (std::vector<double>{1.0}));

  // A script message due now does not wake a wait that may not run script.
  clock.polls.clear();
  clock.now = begin + 5.0;
  EXPECT_FALSE(screen->wait(0.25, false, false));
  // If the due message counted as a reason to wake, the wait would keep going round without
  // sleeping. It sleeps its full 0.25 instead, and the message stays queued for a wait that may
  // run script.
  EXPECT_EQ(clock.polls, (std::vector<double>{0.25}));
  EXPECT_EQ(screen->getPendingMessageCount(), 1u);

  // A move steps at the sync rate but still ends the wait on time.
  clock.polls.clear();
  double duration = 0.0;
  const KrMovePoint path[] = {{0, 0}, {1000, 0}};
  ASSERT_TRUE(screen->addMove(Object(Make("mover")), path, 2, duration, false));
  EXPECT_FALSE(screen->wait(0.05, false, false));
  // With steps of at most 0.02, a wait of 0.05 needs at least three sleeps, and the last must be
  // shortened to fit. The small margin absorbs floating-point rounding.
  for (double poll : clock.polls) EXPECT_LE(poll, 0.02 + 1e-9);
  EXPECT_NEAR(Slept(), 0.05, 1e-9);
}

TEST_F(WaitTest, AWakeAskedForAtOnceDoesNotSpin) {
  services.socket_delay = 0.0;
  // A socket check asking for "now" leaves no time to sleep, so the clock must move by itself:
  // each reading adds 0.001 until the 0.01 is used up. With a still clock this wait would never
  // end.
  clock.tick = 0.001;
  EXPECT_FALSE(screen->wait(0.01, true, false));
  EXPECT_TRUE(clock.polls.empty());
  EXPECT_GT(passes, 1);
}

TEST_F(WaitTest, DrainsNotificationsAndDispatchesEvents) {
  // Static because the callbacks are passed as plain function pointers and so cannot capture;
  // cleared because it survives a repeated run of the test.
  static std::vector<std::string> ran;
  ran.clear();
  ASSERT_TRUE(KrNotifyPush([](void *) { ran.push_back("normal"); }, nullptr, false, false, false));
  ASSERT_TRUE(KrNotifyPush([](void *) { ran.push_back("safe"); }, nullptr, false, true, false));
  ASSERT_TRUE(KrEventQueuePostCustom(
      [](void *, bool dispatched) { ran.push_back(dispatched ? "event" : "event dropped"); }, nullptr));
  // A wait that may not run script takes only the normal notification. The safe one and the event
  // stay queued for the next wait, which runs the event first.
  screen->wait(0.0, false, false);
  EXPECT_EQ(ran, (std::vector<std::string>{"normal"}));
  screen->wait(0.0, true, false);
  EXPECT_EQ(ran, (std::vector<std::string>{"normal", "event", "safe"}));

  // Something that ran ends a wait that returns on any event.
  ASSERT_TRUE(KrNotifyPush([](void *) { ran.push_back("wake"); }, nullptr, false, false, false));
  screen->wait(10.0, false, true);
  EXPECT_EQ(ran.back(), "wake");
  // The callback was run by the first pass, so the ten-second wait returned without sleeping.
  EXPECT_TRUE(clock.polls.empty());
}

TEST_F(WaitTest, SendsTheSignalsReceived) {
  KrFakeObject &card = Make("card", 46);
  services.default_card = &card;
  // Entry 0 counts signal 1 and entry 1 counts signal 2. Two arrivals of signal 1 give two
  // messages, not one, and the counts are back at zero afterwards.
  KrSignalCounts[0] = 2;
  KrSignalCounts[1] = 1;
  screen->wait(0.0, true, false);
  EXPECT_EQ(services.calls, (Calls{"push pool", "message card signal 1", "message card signal 1",
                                   "message card signal 2", "pop pool"}));
  EXPECT_EQ(KrSignalCounts[0], 0u);
  EXPECT_EQ(KrSignalCounts[1], 0u);
}

TEST_F(WaitTest, EndsWhenTheEngineQuits) {
  KrRunloopAction *quit;
  ASSERT_TRUE(screen->addRunloopAction([](void *) { KrQuitting = 1; }, nullptr, quit));
  // True reports that the engine is quitting. The flag is set during the first pass, so the 30
  // seconds are never slept.
  EXPECT_TRUE(screen->wait(30.0, true, false));
  EXPECT_EQ(passes, 1);
  EXPECT_TRUE(clock.polls.empty());
}

}  // namespace

namespace {

// A platform with two displays side by side, the second one scaled.
class TwoDisplays : public KrScreen {
 public:
  // How often the platform was queried; a cached answer leaves it unchanged.
  int asked = 0;
  uint16_t second_width = 800;

  bool platformHasDisplays() override { return true; }
  bool platformGetDisplays(bool working_area, KrDisplayInfo *&r_displays, uint32_t &r_count) override {
    asked += 1;
    if (!KrMemoryNewArray(2, r_displays)) return false;
    // Only the working area loses the bar: 768 - 40 = 728 on the first display, 560 on the second,
    // while both viewports keep their full height.
    uint16_t bar = working_area ? 40 : 0;
    r_displays[0] = {0, {0, 0, 1024, 768}, {0, 0, 1024, uint16_t(768 - bar)}, 1.0f};
    r_displays[1] = {1, {1024, 0, second_width, 600}, {1024, 0, second_width, uint16_t(600 - bar)}, 2.0f};
    r_count = 2;
    return true;
  }
};

TEST_F(DisplayTest, KnowsNoDisplaysOfItsOwn) {
  const KrDisplayInfo *displays;
  uint32_t count;
  screen->getDisplays(false, displays, count);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(screen->getMaxScale(), 1.0f);
  // With no displays there is no nearest one, so callers have to expect null; the largest scale
  // falls back to 1.0.
  EXPECT_EQ(screen->getNearestDisplay({0, 0, 10, 10}), nullptr);
  EXPECT_FALSE(screen->refreshDisplays());
}

TEST_F(DisplayTest, CachesThePlatformsDisplaysPerKind) {
  TwoDisplays platform;
  const KrDisplayInfo *displays;
  uint32_t count;
  platform.getDisplays(false, displays, count);
  platform.getDisplays(false, displays, count);
  EXPECT_EQ(platform.asked, 1);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(displays[0].workarea.height, 768);
  platform.getDisplays(true, displays, count);
  // The two kinds are cached apart: asking for working areas queries the platform once more, where
  // the repeated first question did not.
  EXPECT_EQ(platform.asked, 2);
  EXPECT_EQ(displays[0].workarea.height, 728);
  EXPECT_EQ(platform.getMaxScale(), 2.0f);
  // The answer tells whether anything changed: the same displays give false, and a second display
  // widened from 800 to 1280 gives true.
  EXPECT_FALSE(platform.refreshDisplays());
  platform.second_width = 1280;
  EXPECT_TRUE(platform.refreshDisplays());
  platform.clearDisplays();
  platform.getDisplays(false, displays, count);
  EXPECT_EQ(displays[1].viewport.width, 1280);
}

// A platform whose scaling scripts may turn on and off.
class ScalableDisplays : public TwoDisplays {
 public:
  bool platformCanChangePixelScaling() override { return true; }
};

// The scales of the displays in order, or the main one's alone, and the
// scaling settings that only a screen that allows it lets change.
TEST_F(DisplayTest, PixelScalesAndScalingGoThroughTheScreen) {
  TwoDisplays two;
  struct Case {
    KrScreen *shown;
    bool all;
    std::vector<double> scales;
  };
  const Case kCases[] = {{screen, true, {}}, {screen, false, {1.0}}, {&two, true, {1.0, 2.0}}, {&two, false, {1.0}}};
  for (const Case &test : kCases) {
    KrTheScreen = test.shown;
    // Starts at a wrong value so that the first case, a screen with no displays, proves the count
    // is really set to 0.
    uint32_t count = 7;
    double *scales = nullptr;
    ASSERT_TRUE(KrScreenPixelScales(test.all, count, scales));
    EXPECT_EQ(std::vector<double>(scales, scales + count), test.scales) << test.all;
    KrMemoryDeleteArray(scales);
  }
  KrUsePixelScaling = 1;
  KrPixelScale = 1.0;
  KrUsePixelScalingSet(false);
  // The screen current here is still `two` from the last case, which does not allow the change, so
  // the switch stays on. The scale itself can be set while scaling is on.
  EXPECT_TRUE(KrUsePixelScalingGet());
  KrPixelScaleSet(1.5);
  EXPECT_EQ(KrPixelScaleGet(), 1.5);
  ScalableDisplays scalable;
  KrTheScreen = &scalable;
  KrUsePixelScalingSet(false);
  EXPECT_FALSE(KrUsePixelScalingGet());
  EXPECT_EQ(KrPixelScaleGet(), 1.0);
  KrPixelScaleSet(3.0);
  // While scaling is off the scale stays at 1.0, and the 3.0 asked for is dropped.
  EXPECT_EQ(KrPixelScaleGet(), 1.0);
  KrUsePixelScalingSet(true);
  // Turning scaling on takes the larger of the displays' scales, 2.0, not the earlier 1.5 or 3.0.
  EXPECT_EQ(KrPixelScaleGet(), 2.0);
  // The local screens die with this test, so the global must not keep pointing at one of them.
  KrTheScreen = screen;
  KrPixelScale = 1.0;
}

TEST_F(DisplayTest, PicksTheDisplayARectangleBelongsOn) {
  TwoDisplays platform;
  struct Case {
    KrDisplayArea area;
    uint32_t display;
  };
  // Overlap decides first: from x 1000 to 1100, 24 columns lie on the first display and 76 on the
  // second; from 950 it is 74 against 26. The last three touch neither. The one at 1100,700 is 76
  // from the first display's edge and 100 from the second's, yet belongs to the second, whose
  // centre is nearer: about 516 away against 674.
  const Case kCases[] = {
      {{10, 10, 100, 100}, 0},     {{1000, 0, 100, 100}, 1},  {{950, 0, 100, 100}, 0},
      {{3000, 100, 10, 10}, 1},    {{-500, -500, 10, 10}, 0}, {{1100, 700, 10, 10}, 1},
  };
  for (const Case &item : kCases) {
    const KrDisplayInfo *display = platform.getNearestDisplay(item.area);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->index, item.display) << item.area.x << "," << item.area.y;
  }
}

}  // namespace
