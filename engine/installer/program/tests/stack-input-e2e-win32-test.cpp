// Real input to a real stack window: the installer program's own wiring
// opens the engine with the Windows screen on a project whose main stack
// notes the messages its script hears; clicks and key presses are posted to
// its window and pumped through the screen's wait, and the handlers must
// have run with the parameters a user's input gives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/installer/program/tests/installer-program-test.h"

namespace {

class StackInputTest : public KrInstallerProgramTest {
 protected:
  static void SetUpTestSuite() { StartShowing({L"Input"}); }
  void SetUp() override {
    window = KrInstallerFindStackWindow(L"Input");
    ASSERT_NE(window, nullptr);
    Clear();
  }
  static void Clear() { ASSERT_TRUE(KrInstallerSetGlobalText("gEvents", "")); }
  // Pumps until the handlers noted as many lines as expected, then a little
  // longer so that a line too many shows.
  std::string EventsAfter(size_t lines) {
    auto count = [] {
      const std::string events = KrInstallerGlobalText("gEvents");
      size_t found = 0;
      for (char unit : events) found += unit == '\n' ? 1 : 0;
      return found;
    };
    KrInstallerPumpUntil([&] { return count() >= lines; }, 10);
    KrInstallerPumpUntil([] { return false; }, 0.2);
    return KrInstallerGlobalText("gEvents");
  }
  // The pixel of the window's client area as the window shows it.
  COLORREF Pixel(int x, int y) {
    HDC context = GetDC(window);
    const COLORREF pixel = GetPixel(context, x, y);
    ReleaseDC(window, context);
    return pixel;
  }
  static INPUT KeyInput(WORD key, DWORD flags) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = WORD(MapVirtualKeyW(key, 0));
    input.ki.dwFlags = flags;
    return input;
  }
  void Post(UINT message, WPARAM wparam, LPARAM lparam) { ASSERT_TRUE(PostMessageW(window, message, wparam, lparam)); }

  HWND window = nullptr;
};

// Each click reaches the handler with its button, and the colour the
// handler sets shows in the window.
TEST_F(StackInputTest, ClicksReachMouseUpWithTheirButtonNumber) {
  struct Case {
    UINT down, up;
    WPARAM held;
    const char *expected;
  };
  const Case kCases[] = {
      {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, "mouseUp 1\n"},
      {WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, "mouseUp 3\n"},
      {WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, "mouseUp 2\n"},
  };
  for (const Case &item : kCases) {
    Clear();
    const LPARAM point = MAKELPARAM(40, 30);
    Post(WM_MOUSEMOVE, 0, point);
    Post(item.down, item.held, point);
    Post(item.up, 0, point);
    EXPECT_EQ(EventsAfter(1), item.expected);
    // The handler's change of colour reaches the window's pixels.
    const COLORREF colour = item.down == WM_RBUTTONDOWN ? RGB(255, 0, 0) : RGB(0, 0, 255);
    EXPECT_TRUE(KrInstallerPumpUntil([&] { return Pixel(60, 80) == colour; }, 5))
        << std::hex << Pixel(60, 80) << " after " << item.expected;
    // Clicks far enough apart in time are no double click.
    KrInstallerPumpUntil([] { return false; }, 0.6);
  }
}

// Keys go in as the keyboard gives them, through the system's input queue
// to the focused window, which makes the characters with the shift state.
TEST_F(StackInputTest, KeyPressesReachKeyDownWithTheirCharacter) {
  struct Case {
    std::vector<WORD> keys;
    const char *expected;
  };
  const Case kCases[] = {
      {{'A'}, "keyDown a\n"},
      {{VK_SHIFT, 'B'}, "keyDown B\n"},
      {{'7'}, "keyDown 7\n"},
  };
  SetForegroundWindow(window);
  SetFocus(window);
  KrInstallerPumpUntil([&] { return GetForegroundWindow() == window; }, 5);
  for (const Case &item : kCases) {
    Clear();
    std::vector<INPUT> inputs;
    for (WORD key : item.keys) inputs.push_back(KeyInput(key, 0));
    for (auto key = item.keys.rbegin(); key != item.keys.rend(); ++key) inputs.push_back(KeyInput(*key, KEYEVENTF_KEYUP));
    ASSERT_EQ(SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
    EXPECT_EQ(EventsAfter(1), item.expected);
  }
}

}  // namespace
