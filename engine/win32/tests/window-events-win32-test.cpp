// A stack window's messages through the real Windows message queue: a plain
// window of a test class whose procedure hands them over, a stack that owns
// that window and notes every event the dispatcher gives it, and the
// engine's pump delivering what is posted.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/objects/tests/window-stack.h"

#include <windows.h>

#include "engine/objects/redraw-hooks.h"
#include "engine/win32/window-events-win32.h"

namespace {

using WindowStack = KrTestWindowStack;

LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result;
  if (KrWin32StackWindowEvent(window, message, wparam, lparam, result)) return result;
  return DefWindowProcW(window, message, wparam, lparam);
}

class WindowEventsTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    KrTheScreen = &handle_screen;
    WNDCLASSW window_class = {};
    window_class.style = CS_DBLCLKS;
    window_class.lpfnWndProc = TestWindowProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"KrTestStackWindow";
    RegisterClassW(&window_class);
    window = CreateWindowExW(0, L"KrTestStackWindow", L"stack", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    windowed = add<WindowStack>("Windowed", root);
    windowed->setWindow(window);
    root->addStack(windowed);
    KrTheDispatcher = root;
    s_log.clear();
  }
  void TearDown() override {
    KrTheDispatcher = nullptr;
    DestroyWindow(window);
    root->removeStack(windowed);
    KrWin32PointerGrabbed = false;
    KrScriptedTreeTest::TearDown();
    KrTheScreen = nullptr;
  }

  void post(UINT message, WPARAM wparam, LPARAM lparam) { PostMessageW(window, message, wparam, lparam); }
  // Delivers every posted message through the engine's pump.
  void pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) KrWin32PumpMessage(message);
  }

  KrTestWindowScreen handle_screen;
  HWND window = nullptr;
  WindowStack *windowed = nullptr;
};

LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

TEST_F(WindowEventsTest, KeysReachTheStackWithTheirCodes) {
  // A first press is a key down alone; an auto-repeat a down and up pair.
  post(WM_KEYDOWN, VK_LEFT, 1 | (0x4B << 16));
  post(WM_KEYDOWN, VK_LEFT, 1 | (0x4B << 16) | (1 << 30));
  post(WM_KEYUP, VK_LEFT, 1 | (0x4B << 16) | (3u << 30));
  post(WM_KEYDOWN, VK_F1, 2 | (0x3B << 16));
  pump();
  EXPECT_EQ(log(), "keyDown 65361 keyDown 65361 keyUp 65361 keyUp 65361 keyDown 65470 keyUp 65470 keyDown 65470");
}

TEST_F(WindowEventsTest, APressedLetterArrivesAsItsCharacter) {
  post(WM_KEYDOWN, 'A', 1 | (0x1E << 16));
  post(WM_KEYUP, 'A', 1 | (0x1E << 16) | (3u << 30));
  pump();
  EXPECT_EQ(log(), "keyDown 97 \"a\" keyUp 97 \"a\"");
}

TEST_F(WindowEventsTest, PressesAreAMoveThenThePressAndDoubleClicksTheirOwnEvents) {
  post(WM_MOUSEMOVE, 0, Point(10, 20));
  post(WM_MOUSEMOVE, 0, Point(10, 20));
  post(WM_LBUTTONDOWN, MK_LBUTTON, Point(12, 22));
  post(WM_LBUTTONUP, 0, Point(12, 22));
  post(WM_LBUTTONDBLCLK, MK_LBUTTON, Point(12, 22));
  post(WM_LBUTTONUP, 0, Point(12, 22));
  post(WM_RBUTTONDOWN, MK_RBUTTON, Point(14, 24));
  post(WM_RBUTTONUP, 0, Point(14, 24));
  post(WM_MBUTTONDOWN, MK_MBUTTON, Point(16, 26));
  post(WM_MBUTTONUP, 0, Point(16, 26));
  pump();
  EXPECT_EQ(log(),
            "move 10,20 move 12,22 down 1 up 1 doubleDown 1 doubleUp 1 move 14,24 down 3 up 3 move 16,26 down 2 up 2");
}

// Moving less than the drag distance starts nothing; going that far with a
// button down starts one drag.
TEST_F(WindowEventsTest, AMoveFarEnoughWithAButtonDownStartsOneDrag) {
  static int drags;
  drags = 0;
  KrTheDispatchHooks.can_drag = [] { return true; };
  KrTheDispatchHooks.drag_board_is_empty = [] { return false; };
  KrTheDispatchHooks.drag_drop = [](KrWindow, uint32_t, KrImage *, int16_t, int16_t) {
    drags += 1;
    return uint32_t(0);
  };
  post(WM_LBUTTONDOWN, MK_LBUTTON, Point(50, 50));
  post(WM_MOUSEMOVE, MK_LBUTTON, Point(52, 51));
  pump();
  EXPECT_EQ(drags, 0);
  post(WM_MOUSEMOVE, MK_LBUTTON, Point(54, 51));
  post(WM_MOUSEMOVE, MK_LBUTTON, Point(60, 51));
  pump();
  EXPECT_EQ(drags, 1);
  post(WM_LBUTTONUP, 0, Point(60, 51));
  pump();
}

TEST_F(WindowEventsTest, FocusCloseConfigureAndCancelMode) {
  static int unlocks;
  unlocks = 0;
  KrTheRedrawHooks.force_unlock_screen = [] { unlocks += 1; };
  SendMessageW(window, WM_SETFOCUS, 0, 0);
  SendMessageW(window, WM_KILLFOCUS, 0, 0);
  SendMessageW(window, WM_MOVE, 0, Point(5, 5));
  EXPECT_EQ(unlocks, 1);
  KrTheRedrawHooks.force_unlock_screen = KrTestNoRedraw().force_unlock_screen;
  // Not grabbed: nothing; grabbed: escape without messages, then a move out.
  SendMessageW(window, WM_CANCELMODE, 0, 0);
  KrWin32PointerGrabbed = true;
  SendMessageW(window, WM_CANCELMODE, 0, 0);
  EXPECT_FALSE(KrWin32PointerGrabbed);
  // The close box asks the stack; nothing handles the request, so it closes
  // and the window stays for the stack to take down.
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(log(), "focusIn focusOut keyDown 65307 \"\x1B\" keyUp 65307 \"\x1B\" move -1,-1 focusOut close");
}

TEST_F(WindowEventsTest, StackWindowsAreEnabledAndDisabled) {
  KrWin32EnableStackWindow(window, false);
  EXPECT_FALSE(IsWindowEnabled(window));
  KrWin32EnableStackWindow(window, true);
  EXPECT_TRUE(IsWindowEnabled(window));
}

}  // namespace
