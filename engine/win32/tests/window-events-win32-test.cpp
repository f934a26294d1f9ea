// A stack window's messages through the real Windows message queue: a plain
// window of a test class with the screen's window procedure, a stack that
// owns that window and notes every event the dispatcher gives it, and the
// screen's pump delivering what is posted.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/objects/tests/window-stack.h"

#include <windows.h>

#include <imm.h>

#include <string>
#include <vector>

#include "engine/objects/redraw-hooks.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/headless-screen.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/tests/windowed-stack-win32.h"
#include "engine/win32/window-events-win32.h"
#include "foundation/number.h"

namespace {

// A card that notes the keys it hears.
class KeyCard : public KrCard {
 public:
  bool keyDown(__KrString *text, uint32_t key) override {
    s_log.push_back("card keyDown " + std::to_string(key));
    return true;
  }
  bool keyUp(__KrString *text, uint32_t key) override {
    s_log.push_back("card keyUp " + std::to_string(key));
    return true;
  }
};

// The window's stack, showing the test's card when it has one, and noting
// the relaunch requests it hears with their parameters.
class WindowStack : public KrTestWindowStack {
 public:
  KrCard *getCurrentCard() override { return card != nullptr ? card : KrTestWindowStack::getCurrentCard(); }
  KrExecStatus handleMessage(uint32_t kind, __KrName *name, KrParameter *parameters, KrObject *passing) override {
    const std::string message = KrTestText(KrNameGetString(name));
    if (message == "resume" || message == "suspend") {
      s_log.push_back(message);
      return kKrExecStatusNormal;
    }
    if (message == "statusIconClick" || message == "statusIconDoubleClick") {
      s_log.push_back(message + " " +
                      std::to_string(KrNumberFetchAsInteger(static_cast<__KrNumber *>(parameters->getValue()))));
      return kKrExecStatusNormal;
    }
    if (message != "relaunch") return KrTestWindowStack::handleMessage(kind, name, parameters, passing);
    std::string entry = "relaunch";
    for (KrParameter *parameter = parameters; parameter != nullptr; parameter = parameter->getNext())
      entry += " [" + KrTestText(static_cast<__KrString *>(parameter->getValue())) + "]";
    s_log.push_back(entry);
    KrAutoValue<__KrString> result(KrTestString(relaunch_result));
    EXPECT_TRUE(Krresult->setValue(result.get()));
    return relaunch_status;
  }
  KrCard *card = nullptr;
  const char *relaunch_result = "";
  KrExecStatus relaunch_status = kKrExecStatusNormal;
};

// The Windows screen numbering each window by its handle, its DPI and
// input language settable as a system's would be.
class HandleScreen : public KrWin32Screen {
 public:
  uint32_t windowToId(KrWindow window) override { return uint32_t(reinterpret_cast<uintptr_t>(window)); }
  void setDpi(uint32_t dpi) { m_dpi_x = m_dpi_y = dpi; }
  void forgetInputLanguage() {
    m_ansi_code_page = m_keyboard_code_page = 0;
    m_keyboard_layout = nullptr;
  }
};

class WindowEventsTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    KrTheScreen = &handle_screen;
    KrSecurityAddEventEntropy = KrSecurityNoEventEntropy;
    window = KrTestCreateScreenWindow(L"KrTestStackWindow", 200, 100);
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
    KrMouseButtonsDown = 0;
    KrScriptedTreeTest::TearDown();
    KrTheScreen = KrHeadlessScreenGet();
  }

  void post(UINT message, WPARAM wparam, LPARAM lparam) { PostMessageW(window, message, wparam, lparam); }
  // Delivers every posted and held-back message through the screen's pump.
  static void pump(bool dispatch = true) {
    bool abort;
    bool consumed;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) ||
           (dispatch && KrWin32ScreenCurrent()->firstDeferredMessage() != nullptr))
      KrWin32ScreenPump(0.0, dispatch, false, abort, consumed);
  }

  HandleScreen handle_screen;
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

// The mouse itself, as the system's input: a move to a point of the screen
// or a button going down or up there.
void MouseInput(POINT at, DWORD flags) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dx = LONG(at.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1));
  input.mi.dy = LONG(at.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1));
  input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  EXPECT_EQ(SendInput(1, &input, sizeof(input)), 1u);
}

// A press of the mouse's own button takes the capture, so that a drag
// beyond the window and its release out there still reach the stack; a
// posted press whose button is not down takes none, and still counts as
// held for the drag.
TEST_F(WindowEventsTest, APressHeldOnTheMouseKeepsADragOutsideTheWindow) {
  ShowWindow(window, SW_SHOWNOACTIVATE);
  UpdateWindow(window);
  pump();
  POINT inside = {30, 30};
  POINT outside = {400, 30};
  ClientToScreen(window, &inside);
  ClientToScreen(window, &outside);
  MouseInput(inside, 0);
  pump();
  s_log.clear();
  MouseInput(inside, MOUSEEVENTF_LEFTDOWN);
  pump();
  EXPECT_EQ(GetCapture(), window);
  MouseInput(outside, 0);
  MouseInput(outside, MOUSEEVENTF_LEFTUP);
  pump();
  // The press may also activate the window; only the mouse is looked at.
  std::string heard;
  for (const std::string &entry : s_log)
    if (entry.rfind("focus", 0) != 0) heard += (heard.empty() ? "" : " ") + entry;
  EXPECT_EQ(heard, "move 30,30 down 1 move 400,30 up 1");
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(KrMouseButtonsDown, 0);

  s_log.clear();
  post(WM_LBUTTONDOWN, MK_LBUTTON, Point(40, 40));
  pump();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(KrMouseButtonsDown, 1);
  post(WM_LBUTTONUP, 0, Point(40, 40));
  pump();
  EXPECT_EQ(log(), "move 40,40 down 1 up 1");
  EXPECT_EQ(KrMouseButtonsDown, 0);
}

TEST_F(WindowEventsTest, FocusCloseConfigureAndCancelMode) {
  static int unlocks;
  unlocks = 0;
  KrTheRedrawHooks.force_unlock_screen = [] { unlocks += 1; };
  // Sent outside any pump, focus changes wait for a pump that dispatches.
  SendMessageW(window, WM_SETFOCUS, 0, 0);
  SendMessageW(window, WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(log(), "");
  pump();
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

// A press soon after a double click's release, and near it, is a triple
// click; later or farther it is a plain press.
TEST_F(WindowEventsTest, APressRightAfterADoubleClickIsRepeated) {
  struct Case {
    int dx;
    uint16_t double_time;
    bool repeated;
  };
  const Case kCases[] = {{0, 500, true}, {2, 500, true}, {KrDoubleDelta, 500, false}, {0, 0, false}};
  const uint32_t saved_time = KrDoubleTime;
  for (const Case &c : kCases) {
    KrDoubleTime = c.double_time;
    post(WM_LBUTTONDOWN, MK_LBUTTON, Point(30, 30));
    post(WM_LBUTTONUP, 0, Point(30, 30));
    post(WM_LBUTTONDBLCLK, MK_LBUTTON, Point(30, 30));
    post(WM_LBUTTONUP, 0, Point(30, 30));
    post(WM_LBUTTONDOWN, MK_LBUTTON, Point(30 + c.dx, 30));
    pump();
    EXPECT_EQ(KrTheScreen->isRepeatedClick(), c.repeated) << c.dx << " " << c.double_time;
    post(WM_LBUTTONUP, 0, Point(30 + c.dx, 30));
    pump();
  }
  KrDoubleTime = saved_time;
  // A single press after a single click is never repeated.
  post(WM_LBUTTONDOWN, MK_LBUTTON, Point(30, 30));
  pump();
  EXPECT_FALSE(KrTheScreen->isRepeatedClick());
  post(WM_LBUTTONUP, 0, Point(30, 30));
  pump();
  EXPECT_EQ(KrMouseButtonsDown, 0);
}

// One wheel key a message, whatever the delta, to the card of the stack
// under the pointer; no key up.
TEST_F(WindowEventsTest, TheWheelArrivesAsItsKeys) {
  windowed->card = add<KeyCard>(nullptr, windowed);
  post(WM_MOUSEWHEEL, WPARAM(MAKELONG(0, -120)), Point(10, 10));
  post(WM_MOUSEWHEEL, WPARAM(MAKELONG(0, 360)), Point(10, 10));
  post(WM_MOUSEHWHEEL, WPARAM(MAKELONG(0, -1)), Point(10, 10));
  post(WM_MOUSEHWHEEL, WPARAM(MAKELONG(0, 120)), Point(10, 10));
  pump();
  EXPECT_EQ(log(), "card keyDown 65308 card keyDown 65309 card keyDown 65310 card keyDown 65311");
  // While nothing dispatches the wheel waits like any input.
  s_log.clear();
  post(WM_MOUSEWHEEL, WPARAM(MAKELONG(0, 120)), Point(10, 10));
  pump(false);
  EXPECT_EQ(log(), "");
  pump();
  EXPECT_EQ(log(), "card keyDown 65309");
}

// Sets the thread's keyboard as if the keys were held.
void HoldKeys(std::initializer_list<int> keys) {
  BYTE state[256] = {};
  for (int key : keys) state[key] = 0x80;
  SetKeyboardState(state);
}

// Input pumped while nothing dispatches waits on the ring and is replayed
// in order, each message with the modifiers held when it came: the release
// of a shifted letter is still the capital once shift is up.
TEST_F(WindowEventsTest, InputHeldBackIsReplayedInOrderWithItsModifiers) {
  HoldKeys({VK_SHIFT});
  post(WM_KEYDOWN, 'A', 1 | (0x1E << 16));
  post(WM_KEYUP, 'A', 1 | (0x1E << 16) | (3u << 30));
  pump(false);
  HoldKeys({});
  post(WM_LBUTTONDOWN, MK_LBUTTON, Point(40, 41));
  post(WM_LBUTTONUP, 0, Point(40, 41));
  pump(false);
  EXPECT_EQ(log(), "");
  ASSERT_NE(KrWin32ScreenCurrent()->firstDeferredMessage(), nullptr);
  pump();
  EXPECT_EQ(log(), "keyDown 65 \"A\" keyUp 65 \"A\" move 40,41 down 1 up 1");
  EXPECT_EQ(KrWin32ScreenCurrent()->firstDeferredMessage(), nullptr);
}

// A character repeated three times is three presses, two of them replayed.
TEST_F(WindowEventsTest, ARepeatedCharacterIsHeardOnceARepeat) {
  post(WM_KEYDOWN, 'X', 3 | (0x2D << 16));
  pump();
  EXPECT_EQ(log(), "keyDown 120 \"x\" keyDown 120 \"x\" keyDown 120 \"x\"");
}

TEST_F(WindowEventsTest, FlushingPressesKeepsKeysAndReleases) {
  post(WM_LBUTTONDOWN, MK_LBUTTON, Point(20, 20));
  post(WM_KEYDOWN, 'B', 1 | (0x30 << 16));
  post(WM_RBUTTONDOWN, MK_RBUTTON, Point(20, 20));
  post(WM_LBUTTONUP, 0, Point(20, 20));
  KrTheScreen->flushEvents(1);
  pump();
  EXPECT_EQ(log(), "keyDown 98 \"b\" up 1");
  // Presses and characters go, releases stay.
  post(WM_KEYDOWN, 'C', 1 | (0x2E << 16));
  post(WM_KEYUP, 'C', 1 | (0x2E << 16) | (3u << 30));
  post(WM_LBUTTONUP, 0, Point(20, 20));
  s_log.clear();
  KrTheScreen->flushEvents(3);
  pump();
  EXPECT_EQ(log(), "keyUp 99 up 1");
}

// A queued click is found and taken only for its own button.
TEST_F(WindowEventsTest, AQueuedClickIsTakenForItsButton) {
  post(WM_LBUTTONDOWN, MK_LBUTTON, Point(25, 26));
  post(WM_LBUTTONUP, 0, Point(25, 26));
  EXPECT_FALSE(KrTheScreen->getMouseClick(2));
  EXPECT_TRUE(KrTheScreen->getMouseClick(1));
  EXPECT_FALSE(KrTheScreen->getMouseClick(0));
  pump();
  EXPECT_EQ(log(), "");
  EXPECT_EQ(KrMouseButtonsDown, 0);
}

// Control-period waiting in the queue stops the running handler once the
// alarm says a check is due; a stack that cannot be aborted only notes
// the interrupt.
TEST_F(WindowEventsTest, AQueuedControlPeriodAborts) {
  struct Case {
    bool alarm;
    bool cant_abort;
    bool aborts;
    bool interrupt;
  };
  const Case kCases[] = {{false, false, false, false}, {true, false, true, false}, {true, true, false, true}};
  KrDefaultStack.setObject(windowed);
  for (const Case &c : kCases) {
    KrInterruptRequested = 0;
    windowed->changeFlag(c.cant_abort, 0x10000);
    HoldKeys({VK_CONTROL});
    post(WM_KEYDOWN, VK_OEM_PERIOD, 1 | (0x34 << 16));
    KrAlarmFired = c.alarm;
    EXPECT_EQ(KrTheScreen->checkAbortKey(), c.aborts) << c.alarm << c.cant_abort;
    EXPECT_EQ(KrInterruptRequested != 0, c.interrupt) << c.alarm << c.cant_abort;
    HoldKeys({});
    KrTheScreen->flushEvents(0);
  }
  KrDefaultStack.clear();
  windowed->changeFlag(false, 0x10000);
  KrInterruptRequested = 0;
}

// Minimizing iconifies the stack; the next size restores it.
TEST_F(WindowEventsTest, MinimizingIconifiesTheStack) {
  SendMessageW(window, WM_SIZE, SIZE_MINIMIZED, 0);
  EXPECT_TRUE(windowed->isIconic());
  SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 100));
  EXPECT_FALSE(windowed->isIconic());
}

// A second start's command line reaches the first main stack as the
// parameters of "relaunch"; the answer says whether that start goes on (0),
// ends (1) or brings the shown window forward.
TEST_F(WindowEventsTest, ARelaunchRequestReachesTheFirstMainStack) {
  struct Case {
    ULONG_PTR tag;
    std::u16string line;
    const char *result;
    KrExecStatus status;
    bool shown;
    const char *heard;
    LRESULT answer;  // -1 for the window
  };
  const Case kCases[] = {
      {1027, u"setup.exe  -q", "", kKrExecStatusNormal, false, "relaunch [setup.exe] [-q]", 1},
      {1027, u"\"two words\" C:\\tmp\\a.txt \"open", "", kKrExecStatusNormal, true,
       "relaunch [two words] [C:/tmp/a.txt] [open]", -1},
      {1027, u"x", "Background", kKrExecStatusNormal, true, "relaunch [x]", 1},
      {1027, u"  ", "", kKrExecStatusNotHandled, true, "relaunch", 0},
      {1026, u"x", "", kKrExecStatusNormal, true, "", 0},
  };
  for (const Case &c : kCases) {
    s_log.clear();
    windowed->relaunch_result = c.result;
    windowed->relaunch_status = c.status;
    if ((IsWindowVisible(window) != FALSE) != c.shown) ShowWindow(window, c.shown ? SW_SHOWNOACTIVATE : SW_HIDE);
    KrDefaultStack.setObject(windowed);
    COPYDATASTRUCT data = {c.tag, DWORD(c.line.size() * sizeof(char16_t)), const_cast<char16_t *>(c.line.data())};
    const LRESULT answer = SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    EXPECT_EQ(log(), c.heard);
    EXPECT_EQ(answer, c.answer == -1 ? reinterpret_cast<LRESULT>(window) : c.answer) << c.heard;
    EXPECT_TRUE(Krresult->isUnset() || Krresult->isEmpty());
  }
  KrDefaultStack.clear();
}

// The application's activation resumes the default stack, its loss
// suspends it; a repeat of the same news changes nothing.
TEST_F(WindowEventsTest, ActivationResumesAndSuspendsTheDefaultStack) {
  windowed->card = add<KeyCard>(nullptr, windowed);
  KrDefaultStack.setObject(windowed);
  KrAppActive = false;
  SendMessageW(window, WM_ACTIVATEAPP, TRUE, 0);
  SendMessageW(window, WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_TRUE(KrAppActive);
  SendMessageW(window, WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_FALSE(KrAppActive);
  EXPECT_EQ(log(), "resume suspend");
  KrDefaultStack.clear();
}

// The input method's composition string is queued for the active field
// with its cursor, to be shown in place.
TEST_F(WindowEventsTest, ACompositionIsQueuedForTheField) {
  HIMC context = ImmGetContext(window);
  ASSERT_NE(context, nullptr);
  const std::u16string composed = u"\u304B\u306A";
  ASSERT_TRUE(ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<char16_t *>(composed.data()),
                                       DWORD(composed.size() * sizeof(char16_t)), nullptr, 0));
  ImmReleaseContext(window, context);
  KrEventQueueFilter([](void *, const KrEvent *) { return false; }, nullptr);
  SendMessageW(window, WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS);
  struct Seen {
    std::u16string text;
    bool composing = false;
    int count = 0;
  } seen;
  KrEventQueueFilter(
      [](void *context, const KrEvent *event) {
        auto *seen = static_cast<Seen *>(context);
        if (event->type != kKrEventImeCompose) return true;
        seen->count += 1;
        seen->text.assign(event->ime_compose.text, event->ime_compose.length);
        seen->composing = event->ime_compose.enabled != 0;
        return false;
      },
      &seen);
  EXPECT_EQ(seen.count, 1);
  EXPECT_TRUE(seen.text == composed);
  EXPECT_TRUE(seen.composing);
  // The system shows no composition window of its own over a stack.
  EXPECT_EQ(SendMessageW(window, WM_IME_STARTCOMPOSITION, 0, 0), 0);
  context = ImmGetContext(window);
  KrTheScreen->clearIME(window);
  EXPECT_EQ(ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0), 0);
  ImmReleaseContext(window, context);
}

TEST_F(WindowEventsTest, StackWindowsAreEnabledAndDisabled) {
  KrWin32EnableStackWindow(window, false);
  EXPECT_FALSE(IsWindowEnabled(window));
  KrWin32EnableStackWindow(window, true);
  EXPECT_TRUE(IsWindowEnabled(window));
}

// At twice the base DPI with pixel scaling on, the window's pixels are half
// a logical point each: the stack hears the press where the engine draws.
TEST_F(WindowEventsTest, MousePointsReachTheStackInLogicalUnits) {
  const uint8_t scaling = KrUsePixelScaling;
  KrUsePixelScaling = 1;
  handle_screen.setDpi(192);
  post(WM_LBUTTONDOWN, MK_LBUTTON, Point(100, 61));
  post(WM_LBUTTONUP, 0, Point(100, 61));
  pump();
  handle_screen.setDpi(96);
  KrUsePixelScaling = scaling;
  EXPECT_EQ(log(), "move 50,30 down 1 up 1");

  // A click a script waits for is placed in the same units.
  KrUsePixelScaling = 1;
  handle_screen.setDpi(192);
  post(WM_LBUTTONDOWN, MK_LBUTTON, Point(100, 61));
  post(WM_LBUTTONUP, 0, Point(100, 61));
  const bool clicked = handle_screen.getMouseClick(1);
  handle_screen.setDpi(96);
  KrUsePixelScaling = scaling;
  ASSERT_TRUE(clicked);
  KrObject *stack = nullptr;
  int16_t x = 0, y = 0;
  handle_screen.getClickLocation(stack, x, y);
  EXPECT_EQ(std::to_string(x) + "," + std::to_string(y), "50,30");
}

// A change of the keyboard's language reads the code pages again.
TEST_F(WindowEventsTest, AnInputLanguageChangeReadsTheCodePagesAgain) {
  handle_screen.forgetInputLanguage();
  post(WM_INPUTLANGCHANGE, 0, LPARAM(GetKeyboardLayout(0)));
  pump();
  EXPECT_EQ(handle_screen.getAnsiCodePage(), GetACP());
  EXPECT_EQ(handle_screen.getKeyboardLayout(), GetKeyboardLayout(0));
  EXPECT_NE(handle_screen.getKeyboardCodePage(), 0u);
}

// The status icon's callback message: each release is a click of its
// button, a double click is one of its own and the release after it is
// none.
TEST_F(WindowEventsTest, StatusIconClicksReachTheDefaultStack) {
  windowed->card = add<KeyCard>(nullptr, windowed);
  KrDefaultStack.setObject(windowed);
  const UINT kMouse[] = {WM_LBUTTONUP,    WM_RBUTTONUP,     WM_MBUTTONUP, WM_USER + 5,  WM_LBUTTONDBLCLK,
                         WM_LBUTTONUP,    WM_RBUTTONDBLCLK, WM_RBUTTONUP, WM_RBUTTONUP, WM_MOUSEMOVE};
  for (UINT mouse : kMouse) post(WM_USER + 1, 1, LPARAM(mouse));
  pump();
  KrDefaultStack.clear();
  EXPECT_EQ(log(),
            "statusIconClick 1 statusIconClick 2 statusIconClick 3 statusIconClick 3 statusIconDoubleClick 1 "
            "statusIconDoubleClick 2 statusIconClick 2");
}

// With hideBackdrop the backdrop hides while another program is active and
// shows again, without taking the activation, when this one is.
TEST_F(WindowEventsTest, TheBackdropFollowsTheApplicationsActivation) {
  HWND backdrop = CreateWindowExW(0, L"KrTestStackWindow", L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(backdrop, nullptr);
  handle_screen.setBackdropWindow(backdrop);
  handle_screen.getBackdrop().soft = true;
  KrAppActive = false;
  KrHideBackdrop = 0;
  SendMessageW(window, WM_ACTIVATEAPP, TRUE, 0);
  SendMessageW(window, WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_TRUE(IsWindowVisible(backdrop));
  KrHideBackdrop = 1;
  SendMessageW(window, WM_ACTIVATEAPP, TRUE, 0);
  SendMessageW(window, WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_FALSE(IsWindowVisible(backdrop));
  SendMessageW(window, WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_TRUE(IsWindowVisible(backdrop));
  KrHideBackdrop = 0;
  handle_screen.getBackdrop().soft = false;
  handle_screen.setBackdropWindow(nullptr);
  DestroyWindow(backdrop);
}

// Every message the procedure sees is offered to the security library's
// randomness intake.
TEST_F(WindowEventsTest, EveryMessageIsOfferedAsRandomness) {
  static std::vector<uint32_t> s_offered;
  s_offered.clear();
  KrSecurityAddEventEntropy = [](uint32_t message, uint64_t wparam, uint64_t lparam) {
    if (message >= WM_APP + 7) s_offered.push_back(message + uint32_t(wparam) + uint32_t(lparam));
  };
  post(WM_APP + 7, 1, 2);
  post(WM_APP + 9, 0, 0);
  pump();
  KrSecurityAddEventEntropy = KrSecurityNoEventEntropy;
  EXPECT_EQ(s_offered, (std::vector<uint32_t>{WM_APP + 10, WM_APP + 9}));
}

}  // namespace
