// Simulated input for scripts, observed on stacks open in the noting
// screen's windows that note every mouse and key event they get with the
// modifiers, buttons and simulated-input flag in force: click through the
// dispatcher, drag at the drag speed in steps of the sync rate, typing with
// its key codes (checked against python3's cp1252 codec), beeps, focus,
// and each abort.
#include "engine/exec/interface-input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/exec/tests/interface-windows-fixture.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/key-codes.h"
#include "engine/script/exec-errors.h"

namespace {

// A screen whose waits take the time asked of the fake clock, note how
// long and whether they dispatch, and report an abort on the wait of the
// number given.
class InputScreen : public KrWindowNotingScreen {
 public:
  bool wait(double seconds, bool dispatch, bool return_on_any_event) override {
    waited.push_back(seconds);
    dispatched = dispatched || dispatch;
    if (clock != nullptr) clock->now += seconds;
    return int(waited.size()) == abort_on;
  }
  void beep() override { beeps += 1; }
  // Each window its own id, so that the dispatcher finds the stack of each.
  uint32_t windowToId(KrWindow window) override { return uint32_t(reinterpret_cast<uintptr_t>(window)); }

  KrFakeClock *clock = nullptr;
  std::vector<double> waited;
  bool dispatched = false;
  int abort_on = 0;
  int beeps = 0;
};

// A stack that notes the input it is given.
class NotingStack : public KrProbe<KrStack> {
 public:
  using KrProbe<KrStack>::KrProbe;
  bool mouseMove(int16_t x, int16_t y) override {
    return note("move " + std::to_string(x) + "," + std::to_string(y) + state());
  }
  bool mouseDown(uint16_t button) override { return note("down " + std::to_string(button) + state()); }
  bool mouseUp(uint16_t button, bool) override { return note("up " + std::to_string(button) + state()); }
  // The key code and the text's code points, in hexadecimal.
  bool keyDown(__KrString *text, uint32_t key) override {
    std::string noted = "key " + hex(key) + " [";
    for (uint32_t index = 0; index < KrStringGetLength(text); ++index) {
      const uint32_t codepoint = KrStringGetCodepointAtIndex(text, index);
      noted += (index == 0 ? "" : " ") + hex(codepoint);
      if (codepoint > 0xFFFF) index += 1;
    }
    return note(noted + "]" + state());
  }
  bool keyUp(__KrString *, uint32_t) override { return true; }
  void focusIn() override { note("focus"); }

 private:
  bool note(const std::string &what) {
    s_log.push_back(KrCardTest::nameOfObject(this) + " " + what);
    return true;
  }
  static std::string hex(uint32_t value) {
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%X", value);
    return digits;
  }
  static std::string state() {
    const bool simulating = KrTheScreen->isSimulatingInput();
    return " m" + std::to_string(KrModifierState) + " b" + std::to_string(KrButtonState) + (simulating ? " s" : "");
  }
};

class InterfaceInputTest : public KrInterfaceWindowsTest {
 protected:
  void SetUp() override {
    KrInterfaceWindowsTest::SetUp();
    input.clock = &clock;
    KrTheScreen = &input;
    KrModifierState = 0;
    KrButtonState = 0;
  }
  void TearDown() override {
    KrModifierState = 0;
    KrButtonState = 0;
    KrDragSpeed = 0;
    KrMoveInterval = 20;
    KrInterfaceWindowsTest::TearDown();
  }

  // A main stack of one card that notes its input, open in a window when
  // asked.
  NotingStack *notingStack(const char *stack_name, bool open) {
    auto *made = new NotingStack(&alive);
    EXPECT_TRUE(made->setNameFromCString(stack_name));
    made->setParent(root);
    objects.push_back(made);
    root->addStack(made);
    main_stacks.push_back(made);
    made->setCard(makeCard(made));
    if (open) openIn(made, kKrStackModeOwn);
    s_log.clear();
    return made;
  }
  // "Target", not open, as the default stack.
  NotingStack *defaultTarget() {
    NotingStack *made = notingStack("Target", false);
    KrDefaultStack.setObject(made);
    return made;
  }
  // 40 pixels a second in eighths of a second: a drag of 40 pixels takes
  // eight steps.
  static void dragInEighths() {
    KrDragSpeed = 40;
    KrMoveInterval = 125;
  }
  static std::string joined() {
    std::string text;
    for (const std::string &entry : s_log) text += (text.empty() ? "" : "; ") + entry;
    return text;
  }

  InputScreen input;
};

TEST_F(InterfaceInputTest, AClickPressesAndReleasesThroughTheDispatcherAndPutsTheMouseBack) {
  NotingStack *target = notingStack("Target", true);
  NotingStack *other = notingStack("Other", true);
  KrDefaultStack.setObject(target);
  input.setMouseLocation(other, 7, 8);
  KrModifierState = kKrModifierCapsLock;
  KrExecContext context(nullptr, nullptr, nullptr);
  KrInterfaceExecClick(context, 1, {5, 6}, kKrModifierShift);
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
  EXPECT_EQ(joined(),
            "Target move 5,6 m1 b1 s; Target down 1 m1 b1 s; Target up 1 m1 b0 s; "
            "Other move 7,8 m128 b0 s");
  // Held for 0.2 seconds without dispatching.
  ASSERT_EQ(input.waited.size(), 1u);
  EXPECT_DOUBLE_EQ(input.waited[0], 0.2);
  EXPECT_FALSE(input.dispatched);
  EXPECT_EQ(KrClickX, 5);
  EXPECT_EQ(KrClickY, 6);
  EXPECT_EQ(KrModifierState, kKrModifierCapsLock);
  EXPECT_EQ(KrButtonState, 0);
  EXPECT_FALSE(input.isSimulatingInput());
  KrObject *mouse_stack;
  int16_t x, y;
  input.getMouseLocation(mouse_stack, x, y);
  EXPECT_EQ(mouse_stack, other);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
}

TEST_F(InterfaceInputTest, ClickFailures) {
  NotingStack *closed = notingStack("Closed", false);
  KrDefaultStack.setObject(closed);
  KrExecContext context(nullptr, nullptr, nullptr);
  KrInterfaceExecClick(context, 1, {1, 1}, 0);
  EXPECT_EQ(firstError(), uint32_t(kKrExecErrorClickNoWindow));
  EXPECT_EQ(joined(), "");

  KrExecErrors->clear();
  NotingStack *open = notingStack("Open", true);
  KrDefaultStack.setObject(open);
  input.abort_on = 1;
  KrExecContext aborted(nullptr, nullptr, nullptr);
  KrInterfaceExecClick(aborted, 3, {2, 2}, 0);
  // The release still comes, and the state goes back.
  EXPECT_EQ(joined(), "Open move 2,2 m0 b4 s; Open down 3 m0 b4 s; Open up 3 m0 b0 s");
  EXPECT_EQ(firstError(), uint32_t(kKrExecErrorClickAborted));
  EXPECT_FALSE(input.isSimulatingInput());
}

TEST_F(InterfaceInputTest, ADragAtSpeedZeroJumpsToTheEnd) {
  defaultTarget();
  KrMouseX = 50;
  KrMouseY = 60;
  KrExecContext context(nullptr, nullptr, nullptr);
  KrInterfaceExecDrag(context, 1, {1, 2}, {30, 40}, kKrModifierOption);
  EXPECT_EQ(joined(),
            "Target move 1,2 m4 b1 s; Target down 1 m4 b1 s; Target move 30,40 m4 b1 s; Target up 1 m4 b1 s");
  EXPECT_TRUE(input.waited.empty());
  EXPECT_EQ(KrMouseX, 50);
  EXPECT_EQ(KrMouseY, 60);
  EXPECT_EQ(KrModifierState, 0);
  EXPECT_FALSE(input.isSimulatingInput());
}

TEST_F(InterfaceInputTest, ADragStepsAtTheSyncRateUntilItReachesTheEnd) {
  defaultTarget();
  dragInEighths();
  KrExecContext context(nullptr, nullptr, nullptr);
  KrInterfaceExecDrag(context, 2, {10, 20}, {34, 52}, 0);
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
  std::vector<std::string> moves;
  for (const std::string &entry : s_log)
    if (entry.rfind("Target move", 0) == 0) moves.push_back(entry.substr(12, entry.find(' ', 12) - 12));
  const std::vector<std::string> expected = {"10,20", "13,24", "16,28", "19,32", "22,36",
                                             "25,40", "28,44", "31,48", "34,52"};
  EXPECT_EQ(moves, expected);
  EXPECT_EQ(s_log.back(), "Target up 2 m0 b2 s");
  EXPECT_EQ(input.waited.size(), 8u);
  EXPECT_FALSE(input.dispatched);
}

TEST_F(InterfaceInputTest, AnAbortedDragReleasesWhereItStopped) {
  defaultTarget();
  dragInEighths();
  input.abort_on = 3;
  KrExecContext context(nullptr, nullptr, nullptr);
  KrInterfaceExecDrag(context, 1, {10, 20}, {34, 52}, 0);
  EXPECT_EQ(firstError(), uint32_t(kKrExecErrorDragAborted));
  EXPECT_EQ(s_log.size(), 5u);
  EXPECT_EQ(s_log[3], "Target move 16,28 m0 b1 s");
  EXPECT_EQ(s_log.back(), "Target up 1 m0 b1 s");
  EXPECT_EQ(KrButtonState, 0);
}

TEST_F(InterfaceInputTest, TypedKeyCodes) {
  struct Case {
    uint32_t codepoint;
    uint32_t key_code;
    bool has_text;
  };
  const Case kCases[] = {
      {'a', 'a', true},
      {' ', ' ', true},
      {0x7F, 0x7F, true},
      // Line feed is the return key; other control characters and 255 are
      // 0xFF00 plus the character, without text.
      {'\n', kKrKeyReturn, false},
      {'\t', kKrKeyTab, false},
      {0x1B, kKrKeyEscape, false},
      {0xFF, 0xFFFF, false},
      {0xA0, 0xA0, true},
      {0xE9, 0xE9, true},
      // No Windows-1252 byte: 0x1000000 plus the code point.
      {0x100, 0x1000100, true},
      {0x4E2D, 0x1004E2D, true},
      {0x1F600, 0x101F600, true},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.codepoint);
    uint32_t key_code;
    KrAutoValue<__KrString> text;
    ASSERT_TRUE(KrInterfaceTypedKey(test.codepoint, key_code, text.out()));
    EXPECT_EQ(key_code, test.key_code);
    EXPECT_EQ(KrStringGetLength(text.get()), test.has_text ? (test.codepoint > 0xFFFF ? 2u : 1u) : 0u);
    if (test.has_text) {
      EXPECT_EQ(KrStringGetCodepointAtIndex(text.get(), 0), test.codepoint);
    }
  }
  // The bytes 0x80 to 0x9F that python3's cp1252 codec decodes, and what to.
  const uint32_t kWindows1252[][2] = {
      {0x80, 0x20AC}, {0x82, 0x201A}, {0x83, 0x192},  {0x84, 0x201E}, {0x85, 0x2026}, {0x86, 0x2020},
      {0x87, 0x2021}, {0x88, 0x2C6},  {0x89, 0x2030}, {0x8A, 0x160},  {0x8B, 0x2039}, {0x8C, 0x152},
      {0x8E, 0x17D},  {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022},
      {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x2DC},  {0x99, 0x2122}, {0x9A, 0x161},  {0x9B, 0x203A},
      {0x9C, 0x153},  {0x9E, 0x17E},  {0x9F, 0x178},
  };
  for (const auto &pair : kWindows1252) {
    uint32_t key_code;
    KrAutoValue<__KrString> text;
    ASSERT_TRUE(KrInterfaceTypedKey(pair[1], key_code, text.out()));
    EXPECT_EQ(key_code, pair[0]) << std::hex << pair[1];
  }
}

TEST_F(InterfaceInputTest, TypingPressesEachCharacterAtTheTypingRate) {
  defaultTarget();
  KrAutoValue<__KrString> text;
  const char16_t units[] = {u'a', u'\n', 0xD83D, 0xDE00, u'\u20ac'};
  ASSERT_TRUE(KrStringCreateWithChars(units, 5, text.out()));
  KrExecContext context(nullptr, nullptr, nullptr);
  KrInterfaceExecType(context, text.get(), kKrModifierControl);
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
  EXPECT_EQ(joined(),
            "Target focus; Target key 61 [61] m2 b0 s; Target key FF0D [] m2 b0 s; "
            "Target key 101F600 [1F600] m2 b0 s; Target key 80 [20AC] m2 b0 s");
  // A wait between two characters, none after the last.
  ASSERT_EQ(input.waited.size(), 3u);
  for (double seconds : input.waited) EXPECT_NEAR(seconds, 0.1, 1e-9);
  EXPECT_EQ(KrModifierState, 0);
  EXPECT_FALSE(input.isSimulatingInput());

  s_log.clear();
  input.abort_on = input.waited.size() + 1;
  KrAutoValue<__KrString> abc(KrTestString("abc"));
  KrInterfaceExecType(context, abc.get(), 0);
  EXPECT_EQ(firstError(), uint32_t(kKrExecErrorTypeAborted));
  EXPECT_EQ(s_log.size(), 2u);
}

TEST_F(InterfaceInputTest, BeepsWaitHalfASecondBetweenThemAndStopOnAnAbort) {
  KrExecContext context(nullptr, nullptr, nullptr);
  KrInterfaceExecBeep(context, 3);
  EXPECT_EQ(input.beeps, 3);
  EXPECT_EQ(input.waited, (std::vector<double>{0.5, 0.5}));
  KrInterfaceExecBeep(context, 0);
  EXPECT_EQ(input.beeps, 3);

  input.abort_on = 3;
  KrInterfaceExecBeep(context, 5);
  EXPECT_EQ(input.beeps, 4);
  EXPECT_EQ(firstError(), uint32_t(kKrExecErrorBeepAborted));
}

TEST_F(InterfaceInputTest, FocusNeedsTheControlsTraversal) {
  KrTestStack *home = mainStack("Home", 1);
  openIn(home, kKrStackModeOwn);
  KrTestButton *button = makeButton(home, "Go");
  home->getCurrentCard()->appendControl(button);
  s_log.clear();
  KrExecContext context(nullptr, nullptr, nullptr);
  button->setFlag(false, kKrObjectFlagTraversalOn);
  KrInterfaceExecFocusOnObject(context, button);
  EXPECT_EQ(firstError(), uint32_t(kKrExecErrorFocusNotTraversable));
  EXPECT_EQ(joined(), "");

  KrExecContext focusing(nullptr, nullptr, nullptr);
  button->setFlag(true, kKrObjectFlagTraversalOn);
  KrInterfaceExecFocusOnObject(focusing, button);
  EXPECT_EQ(focusing.getStatus(), kKrExecStatusNormal);
  EXPECT_EQ(joined(), "focusIn Go");

  KrFocusedStack.set(home);
  KrInterfaceExecFocusOnNothing(focusing);
  EXPECT_EQ(joined(), "focusIn Go; focusOut Go");
  KrFocusedStack.clear();
}

}  // namespace
