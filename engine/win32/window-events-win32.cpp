// A stack window's messages as the root dispatcher's window events. Keys
// arrive as their characters when the pump translated them; a single press
// is a move to the press point and then the press, a double click is its
// own event, and a move far enough with a button held starts a drag. A
// paint draws the stack into the window. Input that arrives while its pump
// does not dispatch is held back on the screen's ring, to be replayed in
// order by a pump that does.
#include "engine/win32/window-events-win32.h"

#include <windowsx.h>

#include <cstdlib>

#include "engine/objects/dispatch.h"
#include "engine/objects/object-classes.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/stack-paint-win32.h"
#include "foundation/string.h"

KrPumpState *KrWin32CurrentPumpState = nullptr;
bool KrWin32PointerGrabbed = false;
uint16_t KrMouseButtonsDown = 0;
uint16_t KrDoubleTime = 500;
uint16_t KrDoubleDelta = 4;

namespace {

constexpr uint16_t kModifierControl = 0x2;
constexpr uint16_t kModifierAlt = 0x4;
constexpr uint32_t kKeyPeriod = 46;
constexpr uint32_t kKeyCodeWide = 0x1000000;
constexpr LPARAM kKeyWasDown = LPARAM(1) << 30;
// The stack's cantAbort property.
constexpr uint32_t kStackFlagCantAbort = 0x10000;

// A message outside any pump (one the system sends while a handler runs)
// is held back and, when replayed, taken as not from the queue.
KrPumpState s_outside_pump = {};

// The input tracking of the process's windows.
HWND s_capture_window = nullptr;
uint16_t s_capture_button = 0;
// A press took the system's capture, which its release gives back.
bool s_capture_taken = false;
bool s_double_pending = false;
bool s_after_double_release = false;
uint32_t s_double_release_time = 0;
bool s_drag_started = false;
bool s_dead_key = false;
bool s_alt_code = false;
uint32_t s_last_key = 0;
uint32_t s_last_char = 0;
bool s_moved = false;
int16_t s_last_x = -1;
int16_t s_last_y = -1;
int16_t s_click_x = 0;
int16_t s_click_y = 0;

KrPumpState &State() { return KrWin32CurrentPumpState != nullptr ? *KrWin32CurrentPumpState : s_outside_pump; }

void Consumed() { State().consumed = State().handled = true; }

KrDispatch *Dispatcher() { return KrTheDispatcher; }

KrWindow AsWindow(HWND window) { return reinterpret_cast<KrWindow>(window); }

bool IsDebugWindow(HWND window) { return KrDebugWindow != nullptr && KrDebugWindow == AsWindow(window); }

bool Defer(HWND window, UINT message, WPARAM wparam, LPARAM lparam, uint32_t key_code = 0) {
  return KrWin32DeferInput(window, message, wparam, lparam, key_code);
}

LRESULT DefaultHandling(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return IsWindowUnicode(window) ? DefWindowProcW(window, message, wparam, lparam)
                                 : DefWindowProcA(window, message, wparam, lparam);
}

bool IsControlCharacter(uint32_t code) { return code < 0x20 || code == 0x7F; }

// The code point as UTF-16 text; empty for none.
void CodePointText(uint32_t code, KrAutoValue<__KrString> &r_text) {
  char16_t units[2];
  uint32_t count = 0;
  if (code >= 0x10000) {
    units[count++] = char16_t(0xD800 + ((code - 0x10000) >> 10));
    units[count++] = char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
  } else if (code != 0) {
    units[count++] = char16_t(code);
  }
  if (!KrStringCreateWithChars(units, count, r_text.out())) {
    KrErrorReset();
    r_text.reset(KrValueRetain(kKrEmptyString));
  }
}

uint32_t KeyCodeOf(WPARAM wparam, LPARAM lparam) {
  const uint32_t code = State().key_code;
  return code != 0 ? code : KrWin32TranslateKey(wparam, lparam);
}

LRESULT KeyDown(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (wparam == VK_CONTROL) return 0;
  const uint32_t key = KeyCodeOf(wparam, lparam);
  s_dead_key = false;
  s_last_key = key;
  s_last_char = 0;
  if ((KrModifierState & kModifierControl) != 0 && (wparam == VK_CANCEL || key == kKeyPeriod)) {
    if (KrWin32AbortAllowed())
      State().abort = true;
    else
      KrInterruptRequested = 1;
  }
  if (Defer(window, message, wparam, lparam, key) || IsDebugWindow(window) || s_alt_code) return 0;
  // Each repeat beyond the first, and an auto-repeat, is a press and a
  // release; the first press's release comes with its own message.
  KrAutoValue<__KrString> empty(KrValueRetain(kKrEmptyString));
  for (uint32_t count = LOWORD(lparam); count != 0;) {
    const bool handled = Dispatcher()->windowKeyDown(AsWindow(window), empty.get(), key);
    count -= 1;
    if (!handled && message == WM_SYSKEYDOWN) return DefaultHandling(window, message, wparam, lparam);
    if (count != 0 || (lparam & kKeyWasDown) != 0 || s_dead_key)
      Dispatcher()->windowKeyUp(AsWindow(window), empty.get(), key);
  }
  Consumed();
  return 0;
}

LRESULT KeyUp(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const bool had_code = State().key_code != 0;
  const uint32_t key = KeyCodeOf(wparam, lparam);
  if (had_code && s_dead_key && message == WM_KEYUP) return 0;
  KrAutoValue<__KrString> text;
  if (key == s_last_key && s_last_char != 0) {
    CodePointText(s_last_char, text);
  } else {
    s_last_key = key;
    s_last_char = 0;
    CodePointText(0, text);
  }
  if (Defer(window, message, wparam, lparam) || IsDebugWindow(window)) return 0;
  KrEventTime = GetMessageTime();
  s_alt_code = KrModifierState == kModifierAlt;
  if (!s_alt_code) Dispatcher()->windowKeyUp(AsWindow(window), text.get(), key);
  Consumed();
  return 0;
}

LRESULT Character(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (Defer(window, message, wparam, lparam)) return 0;
  // A repeated character is one now and the rest later, each heard alone.
  if (LOWORD(lparam) > 1) {
    if (KrWin32Screen *screen = KrWin32ScreenCurrent())
      screen->deferMessage(window, message, wparam, (lparam & ~LPARAM(0xFFFF)) | (LOWORD(lparam) - 1), 0);
    lparam = (lparam & ~LPARAM(0xFFFF)) | 1;
  }
  uint32_t key = State().key_code;
  if (key == 0) key = s_dead_key ? uint32_t(wparam) : KrWin32TranslateKey(wparam, lparam);
  s_last_key = key;
  if ((KrModifierState & (kModifierControl | kModifierAlt)) == (kModifierControl | kModifierAlt)) KrModifierState = 0;

  uint32_t code;
  if (IsWindowUnicode(window)) {
    code = uint32_t(wparam & 0xFFFF);
  } else {
    const char byte = char(wparam & 0xFF);
    WCHAR unit = 0;
    code = MultiByteToWideChar(CP_ACP, 0, &byte, 1, &unit, 1) == 1 ? uint32_t(unit) : 0;
  }
  KrAutoValue<__KrString> text;
  CodePointText(code, text);
  s_last_char = IsControlCharacter(code) ? 0 : code;
  if (!IsControlCharacter(uint32_t(wparam))) key = code > 0xFF ? code | kKeyCodeWide : code;
  if (IsDebugWindow(window)) return 0;

  const KrPumpState &state = State();
  if (!state.from_system || state.key_phase == 0 || s_dead_key || s_alt_code) {
    s_alt_code = KrModifierState == kModifierAlt;
    if (s_alt_code) return DefaultHandling(window, message, wparam, lparam);
    if (!Dispatcher()->windowKeyDown(AsWindow(window), text.get(), key) && message == WM_SYSCHAR)
      return DefaultHandling(window, message, wparam, lparam);
  }
  if (state.key_phase == 1 || s_dead_key) Dispatcher()->windowKeyUp(AsWindow(window), text.get(), key);
  s_alt_code = false;
  Consumed();
  return 0;
}

uint16_t ButtonOf(UINT message) {
  switch (message) {
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      return 2;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      return 3;
    default:
      return 1;
  }
}

// Whether the button (1 left, 2 middle, 3 right, as the messages name them)
// is down on the mouse itself, which counts them the other way round when
// the user swapped them.
bool ButtonHeld(uint16_t button) {
  const bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
  const int key = button == 2 ? VK_MBUTTON : (button == 1) != swapped ? VK_LBUTTON : VK_RBUTTON;
  return GetAsyncKeyState(key) < 0;
}

LRESULT MouseButton(HWND window, UINT message, WPARAM wparam, LPARAM lparam, int16_t x, int16_t y) {
  const uint16_t button = ButtonOf(message);
  const uint16_t bit = uint16_t(1u << (button - 1));
  const bool release = message == WM_LBUTTONUP || message == WM_MBUTTONUP || message == WM_RBUTTONUP;
  const bool from_system = State().from_system;
  if (release) {
    if (from_system && !KrWin32PointerGrabbed) {
      if (s_capture_taken) ReleaseCapture();
      s_capture_taken = false;
      s_capture_window = nullptr;
    }
    KrMouseButtonsDown &= uint16_t(~bit);
    // The engine's own state follows: a card releases at once a press whose
    // button is no longer held.
    KrButtonState &= uint16_t(~bit);
    s_capture_button = 0;
  } else {
    if (from_system && !KrWin32PointerGrabbed) {
      // The capture keeps a drag that leaves the window reaching it. A
      // press whose button is already up again (posted, or read after its
      // release) has no drag to come and its release is already queued:
      // taking and giving back the capture would only cost three trips to
      // the system, and a posted press without its release would keep
      // every window from the pointer.
      if (ButtonHeld(button)) {
        SetCapture(window);
        s_capture_taken = true;
      }
      s_capture_window = window;
      s_capture_button = button;
    }
    KrMouseButtonsDown |= bit;
    KrButtonState |= bit;
    if (message == WM_LBUTTONDBLCLK || message == WM_MBUTTONDBLCLK || message == WM_RBUTTONDBLCLK)
      s_double_pending = true;
  }
  if (Defer(window, message, wparam, lparam)) return 0;
  Consumed();
  if (IsDebugWindow(window)) return 0;
  KrDispatch *dispatcher = Dispatcher();
  if (!release && s_double_pending) {
    dispatcher->windowMouseDoubleDown(AsWindow(window), button);
  } else if (!release) {
    // A press soon after a double click's release, near its place, is a
    // triple click; the time is the event's, which wraps with the tick.
    const bool triple = s_after_double_release && KrEventTime - s_double_release_time < KrDoubleTime &&
                        std::abs(s_click_x - x) < KrDoubleDelta && std::abs(s_click_y - y) < KrDoubleDelta;
    s_after_double_release = false;
    if (KrWin32Screen *screen = KrWin32ScreenCurrent()) screen->setRepeatedClick(triple);
    s_click_x = x;
    s_click_y = y;
    s_drag_started = false;
    dispatcher->windowMouseMove(AsWindow(window), x, y);
    dispatcher->windowMouseDown(AsWindow(window), button);
  } else if (s_double_pending) {
    s_double_release_time = KrEventTime;
    s_double_pending = false;
    s_after_double_release = true;
    dispatcher->windowMouseDoubleUp(AsWindow(window), button);
  } else {
    dispatcher->windowMouseUp(AsWindow(window), button);
  }
  return 0;
}

// A move to where the pointer already was is no move; with a button held,
// going KrDragDelta or more from the press starts one drag.
LRESULT MouseMove(HWND window, UINT message, WPARAM wparam, LPARAM lparam, int16_t x, int16_t y) {
  if (s_moved && x == s_last_x && y == s_last_y) return 0;
  s_moved = true;
  s_last_x = x;
  s_last_y = y;
  if (Defer(window, message, wparam, lparam) || IsDebugWindow(window)) return 0;
  Dispatcher()->windowMouseMove(AsWindow(window), x, y);
  if (s_capture_window != nullptr && KrMouseButtonsDown != 0 && !s_drag_started &&
      (std::abs(x - s_click_x) >= KrDragDelta || std::abs(y - s_click_y) >= KrDragDelta)) {
    s_drag_started = true;
    Dispatcher()->windowBeginDrag(AsWindow(window), s_capture_button);
  }
  State().handled = true;
  return 0;
}

// The stack that owns the window, iconic or not: the dispatcher's lookup
// passes over iconic stacks, which a restore must find.
KrStack *OwnerOf(HWND window) {
  struct Search {
    KrWindow window;
    KrStack *found;
  } search = {AsWindow(window), nullptr};
  Dispatcher()->forEachStack(
      [](KrStack *stack, void *argument) {
        auto *search = static_cast<Search *>(argument);
        if (stack->getWindow() != search->window) return true;
        search->found = stack;
        return false;
      },
      &search);
  return search.found;
}

// A minimized window iconifies its stack; the first size after that brings
// it back, and the window is told its frame changed.
bool Reshaped(HWND window, UINT message, WPARAM wparam) {
  KrStack *stack = OwnerOf(window);
  if (message == WM_MOVE) {
    if (IsIconic(window)) {
      if (stack != nullptr) stack->iconify();
    } else {
      Dispatcher()->windowReshaped(AsWindow(window));
    }
  } else if (stack == nullptr) {
    return false;
  } else if (wparam == SIZE_MINIMIZED) {
    stack->iconify();
  } else if (stack->isIconic()) {
    // Restored first: the dispatcher only reshapes stacks that are not
    // iconic.
    KrObjectHandleOf<KrStack> held(stack);
    stack->uniconify();
    if (held.isValid()) Dispatcher()->windowReshaped(AsWindow(window));
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
  } else {
    Dispatcher()->windowReshaped(AsWindow(window));
  }
  State().handled = true;
  return true;
}

// Losing the capture while the pointer was grabbed ends the press and the
// grab as a cancelled mode does, and the pointer leaves the stack.
void CaptureChanged(HWND window) {
  KrStack *stack = Dispatcher()->findStackByWindow(AsWindow(window));
  if (State().from_system && KrWin32PointerGrabbed && stack != nullptr) {
    KrObjectHandleOf<KrStack> held(stack);
    if (s_capture_button != 0) held->mouseUp(s_capture_button, false);
    if (held.isValid()) Dispatcher()->windowCancelMode(AsWindow(window));
    if (held.isValid()) held->mouseLeave();
    KrWin32PointerGrabbed = false;
    State().handled = true;
  }
  s_capture_window = nullptr;
}

}  // namespace

// Input the engine cannot take now waits on the screen's ring for a pump
// that dispatches, which replays it.
bool KrWin32DeferInput(HWND window, UINT message, WPARAM wparam, LPARAM lparam, uint32_t key_code) {
  if (State().dispatching) return false;
  if (KrWin32Screen *screen = KrWin32ScreenCurrent()) screen->deferMessage(window, message, wparam, lparam, key_code);
  return true;
}

bool KrWin32AbortAllowed() {
  if (KrAllowInterrupts == 0) return false;
  KrStack *stack = KrDefaultStack.getObject();
  return stack == nullptr || !stack->getFlag(kStackFlagCantAbort);
}

KrPoint KrWin32LogicalMousePoint(KrScreen &screen, LPARAM lparam) {
  return screen.screenToLogicalPoint({int16_t(GET_X_LPARAM(lparam)), int16_t(GET_Y_LPARAM(lparam))});
}

bool KrWin32StackWindowEvent(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT &r_result) {
  KrDispatch *dispatcher = Dispatcher();
  if (dispatcher == nullptr) return false;
  // Mouse messages carry screen pixels; the engine works in logical ones.
  KrPoint point = {int16_t(GET_X_LPARAM(lparam)), int16_t(GET_Y_LPARAM(lparam))};
  if (KrScreen *screen = KrTheScreen.get()) point = KrWin32LogicalMousePoint(*screen, lparam);
  const int16_t x = point.x;
  const int16_t y = point.y;
  r_result = 0;
  switch (message) {
    case WM_MOVE:
    case WM_SIZE:
      return Reshaped(window, message, wparam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (Defer(window, message, wparam, lparam)) return true;
      State().handled = true;
      if (IsDebugWindow(window)) return true;
      if (message == WM_KILLFOCUS) {
        dispatcher->windowFocusOut(AsWindow(window));
      } else {
        HWND focus = GetFocus();
        dispatcher->windowFocusIn(AsWindow(focus != nullptr ? focus : window));
      }
      return true;
    case WM_PAINT:
      if (KrStack *stack = dispatcher->findStackByWindow(AsWindow(window))) {
        KrWin32PaintStackWindow(window, stack);
        State().handled = true;
        return true;
      }
      return false;
    case WM_CLOSE:
      dispatcher->windowCloseRequested(AsWindow(window));
      State().handled = true;
      return true;
    case WM_CANCELMODE:
      if (!KrWin32PointerGrabbed) return true;
      KrWin32PointerGrabbed = false;
      s_moved = true;
      s_last_x = s_last_y = -1;
      dispatcher->windowCancelMode(AsWindow(window));
      State().handled = true;
      return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      r_result = KeyDown(window, message, wparam, lparam);
      return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      r_result = KeyUp(window, message, wparam, lparam);
      return true;
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_IME_CHAR:
      r_result = Character(window, message, wparam, lparam);
      return true;
    case WM_CAPTURECHANGED:
      CaptureChanged(window);
      return true;
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
      s_dead_key = true;
      return true;
    case WM_MOUSEMOVE:
      r_result = MouseMove(window, message, wparam, lparam, x, y);
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      r_result = MouseButton(window, message, wparam, lparam, x, y);
      return true;
    default:
      return false;
  }
}

// A key message's character is taken from the queue at once and replaces
// it, so that the window hears one press with its text.
void KrWin32PumpDeliver(const MSG &message, KrPumpState &x_state) {
  KrEventTime = message.time;
  MSG delivered = message;
  const UINT kind = message.message;
  const bool key_message = kind == WM_KEYDOWN || kind == WM_KEYUP || kind == WM_SYSKEYDOWN || kind == WM_SYSKEYUP;
  const bool stack_window =
      KrTheDispatcher != nullptr && KrTheDispatcher->findStackByWindow(AsWindow(message.hwnd)) != nullptr;
  if (key_message) {
    x_state.key_code = KrWin32TranslateKey(message.wParam, message.lParam);
    x_state.key_phase = kind == WM_KEYUP || kind == WM_SYSKEYUP ? 1 : 0;
    TranslateMessage(&message);
    const bool system = kind == WM_SYSKEYDOWN || kind == WM_SYSKEYUP;
    MSG character;
    if (stack_window && PeekMessageW(&character, message.hwnd, system ? WM_SYSCHAR : WM_CHAR,
                                     system ? WM_SYSDEADCHAR : WM_DEADCHAR, PM_REMOVE))
      delivered = character;
  }
  if (x_state.dispatching && stack_window) {
    auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(delivered.hwnd, GWLP_WNDPROC));
    CallWindowProcW(procedure, delivered.hwnd, delivered.message, delivered.wParam, delivered.lParam);
  } else {
    DispatchMessageW(&delivered);
  }
}

void KrWin32EnableStackWindow(HWND window, bool enable) { EnableWindow(window, enable ? TRUE : FALSE); }
