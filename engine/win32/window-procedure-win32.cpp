// The procedure of the screen's window classes: every stack window and the
// hidden window "Krdummy" send their messages through it. A stack window's
// input goes to the dispatcher through the window events; the rest are the
// application's activation, the system's settings, the pointer entering
// and leaving stacks, the wheel, the input method and relaunch requests
// from a second start of the program.
#include <windows.h>

#include <imm.h>
#include <mmsystem.h>

#include <atomic>
#include <new>

#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/net-sockets-hooks.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/system-interface.h"
#include "engine/runtime/system.h"
#include "engine/runtime/theme.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "engine/win32/relaunch-words.h"
#include "engine/win32/relaunch.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/taskbar-win32.h"
#include "engine/win32/window-events-win32.h"
#include "foundation/string.h"

bool KrAppActive = false;

KrHook<void(uint32_t message, uint64_t wparam, uint64_t lparam)> KrSecurityAddEventEntropy;
KR_WIRING_SLOT(KrSecurityAddEventEntropy);

void KrSecurityNoEventEntropy(uint32_t, uint64_t, uint64_t) {}

namespace {

// The pointer-leave check: a one-shot timer of this length and resolution
// (milliseconds) while the pointer is over a stack.
constexpr UINT kLeaveCheckDelay = 500;
constexpr UINT kLeaveCheckResolution = 100;
// The wheel as keys: down, up, left and right.
constexpr uint32_t kWheelDown = 0xFF1C;
constexpr uint32_t kWheelUp = 0xFF1D;
constexpr uint32_t kWheelLeft = 0xFF1E;
constexpr uint32_t kWheelRight = 0xFF1F;

std::atomic<UINT> s_leave_timer{0};

KrPumpState s_no_pump = {};

KrStack *StackOf(HWND window) {
  return KrTheDispatcher != nullptr ? KrTheDispatcher->findStackByWindow(reinterpret_cast<KrWindow>(window))
                                    : nullptr;
}

bool IsHiddenWindow(HWND window) {
  KrWin32Screen *screen = KrWin32ScreenCurrent();
  return screen != nullptr && window == screen->getHiddenWindow();
}

LRESULT DefaultHandling(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return IsWindowUnicode(window) ? DefWindowProcW(window, message, wparam, lparam)
                                 : DefWindowProcA(window, message, wparam, lparam);
}

// The timer is handed the hidden window itself: its thread must not reach
// for a screen that may be closing meanwhile.
void StartLeaveTimer() {
  KrWin32Screen *screen = KrWin32ScreenCurrent();
  HWND hidden = screen != nullptr ? screen->getHiddenWindow() : nullptr;
  if (hidden == nullptr || s_leave_timer.load() != 0) return;
  s_leave_timer.store(timeSetEvent(kLeaveCheckDelay, kLeaveCheckResolution, KrWin32LeaveTimerCallback,
                                   reinterpret_cast<DWORD_PTR>(hidden), TIME_ONESHOT | TIME_CALLBACK_FUNCTION));
}

bool PointerOutside(KrStack *stack) {
  RECT area;
  POINT pointer;
  HWND window = static_cast<HWND>(stack->getWindow());
  if (window == nullptr || !GetWindowRect(window, &area)) return false;
  return GetCursorPos(&pointer) && !PtInRect(&area, pointer);
}

// The pointer went over a stack's window: the stack it left hears
// mouseLeave and the new one enters; a timer then watches for it leaving.
LRESULT SetCursor(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (KrWin32CurrentPumpState != nullptr && KrWin32CurrentPumpState->from_system && !KrWin32PointerGrabbed &&
      LOWORD(lparam) != HTCLIENT)
    return DefaultHandling(window, message, wparam, lparam);
  KrStack *previous = KrStackGetMouseStack();
  KrStack *stack = StackOf(window);
  KrTheObjectServices->setMouseStack(stack);
  if (stack != nullptr) {
    stack->resetCursor(false);
    StartLeaveTimer();
  }
  if (stack != previous) {
    if (previous != nullptr) previous->mouseLeave();
    if (stack != nullptr) stack->enter();
  }
  return 0;
}

// The leave timer fired (WM_APP) or a window timer ticked: a pointer no
// longer over the mouse stack's window has left it.
void CheckPointerLeft(bool from_timer_message) {
  KrStack *stack = KrStackGetMouseStack();
  if (stack == nullptr || (KrTheDispatcher != nullptr && KrTheDispatcher->getMenuObject() != nullptr)) return;
  if (!PointerOutside(stack)) {
    if (!from_timer_message) StartLeaveTimer();
    return;
  }
  if (from_timer_message && (GetCapture() != nullptr || KrWin32PointerGrabbed)) return;
  stack->mouseLeave();
  if (from_timer_message) KrTheObjectServices->setMouseStack(nullptr);
}

// One wheel key a message, to the control under the pointer of the mouse
// stack, else its card; without a mouse stack, the window's.
LRESULT Wheel(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (KrWin32DeferInput(window, message, wparam, lparam, 0)) return 0;
  KrStack *stack = KrStackGetMouseStack();
  if (stack == nullptr) stack = StackOf(window);
  KrCard *card = stack != nullptr ? stack->getCurrentCard() : nullptr;
  if (card == nullptr) return 0;
  KrObject *target = card;
  if (KrControl *control = card->getMouseControl()) target = control;
  const bool negative = int16_t(HIWORD(wparam)) < 0;
  const uint32_t key =
      message == WM_MOUSEWHEEL ? (negative ? kWheelDown : kWheelUp) : (negative ? kWheelLeft : kWheelRight);
  KrAutoValue<__KrString> empty(KrValueRetain(kKrEmptyString));
  target->keyDown(empty.get(), key);
  KrWin32CurrentPumpState->handled = KrWin32CurrentPumpState->consumed = true;
  return 0;
}

void SendToDefaultCard(__KrName *message) {
  KrStack *stack = KrDefaultStack.getObject();
  if (stack == nullptr) return;
  KrCard *card = stack->getCurrentCard();
  KrObject *target = card != nullptr ? static_cast<KrObject *>(card) : stack;
  target->message(message, nullptr, true, false, false);
}

LRESULT ActivateApp(WPARAM wparam) {
  const bool active = wparam != 0;
  if (active == KrAppActive) return 0;
  KrWin32ScreenShowBackdropOnActivate(!active);
  SendToDefaultCard(active ? KrNameResume : KrNameSuspend);
  KrAppActive = active;
  return 0;
}

// The words of a relaunch request as a parameter chain for "relaunch".
struct RelaunchChain {
  KrParameter *first = nullptr;
  KrParameter *last = nullptr;
};

bool AddRelaunchWord(const char16_t *units, uint32_t count, void *context) {
  auto *chain = static_cast<RelaunchChain *>(context);
  KrAutoValue<__KrString> value;
  KrParameter *parameter;
  if (!KrStringCreateWithChars(units, count, value.out()) ||
      !KrTheObjectServices->createParameter(value.get(), nullptr, parameter))
    return false;
  if (chain->last == nullptr)
    chain->first = parameter;
  else
    chain->last->setNext(parameter);
  chain->last = parameter;
  return true;
}

// A second start hands its command line over: the first main stack hears
// "relaunch" with its words, and its answer tells the second start whether
// to go on (0), to end (1) or to bring this instance's window forward.
LRESULT Relaunch(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const auto *data = reinterpret_cast<const COPYDATASTRUCT *>(lparam);
  if (data == nullptr || data->dwData != kKrRelaunchTag) return DefaultHandling(window, message, wparam, lparam);
  KrStack *stack = KrTheDispatcher != nullptr ? KrTheDispatcher->getStacks() : nullptr;
  if (stack == nullptr || Krresult == nullptr) return 0;
  Krresult->clear();
  RelaunchChain chain;
  if (data->lpData == nullptr && data->cbData != 0) return 0;
  if (!KrRelaunchSplitWords(data->lpData, data->cbData, AddRelaunchWord, &chain)) {
    KrErrorReset();
    if (chain.first != nullptr) KrTheObjectServices->freeParameters(chain.first);
    return 0;
  }
  KrParameter *parameters = chain.first;
  // Sent as a script sends, so that the handler's result survives the
  // message; an error it leaves is reported as any unhandled one is.
  KrObjectHandleOf<KrStack> held(stack);
  const KrExecStatus status = stack->message(KrNameRelaunch, parameters, true, true, false);
  if (parameters != nullptr) KrTheObjectServices->freeParameters(parameters);
  if (status == kKrExecStatusError && held.isValid()) held->reportUnhandledError();
  LRESULT answer = kKrRelaunchNotTaken;
  if (status == kKrExecStatusNormal) {
    KrAutoValue<> result;
    bool background = false;
    if (Krresult->copyValue(result.out()) && KrValueGetTypeCode(result.get()) == kKrValueTypeCodeString)
      background = KrStringIsEqualToCString(static_cast<__KrString *>(result.get()), "background",
                                            kKrStringOptionCompareCaseless);
    KrErrorReset();
    KrStack *shown = KrDefaultStack.getObject();
    HWND shown_window = shown != nullptr ? static_cast<HWND>(shown->getWindow()) : nullptr;
    answer = background || shown_window == nullptr || !IsWindowVisible(shown_window)
                 ? kKrRelaunchTakenQuietly
                 : reinterpret_cast<LRESULT>(shown_window);
  }
  Krresult->clear();
  return answer;
}

// The input method's strings reach the active field through the event
// queue, as text composed (the composition string, with its cursor) or as
// text typed (the result); the field shows the composition itself.
bool ComposedString(HIMC context, DWORD kind, KrStack *stack, bool composing, uint32_t cursor) {
  const LONG bytes = ImmGetCompositionStringW(context, kind, nullptr, 0);
  if (bytes < 0) return false;
  const uint32_t length = uint32_t(bytes) / sizeof(char16_t);
  char16_t *text = new (std::nothrow) char16_t[length + 1];
  if (text == nullptr) return false;
  const LONG got = ImmGetCompositionStringW(context, kind, text, DWORD(length * sizeof(char16_t)));
  const bool posted =
      got >= 0 && KrEventQueuePostImeCompose(stack, composing, cursor, text, uint32_t(got) / sizeof(char16_t));
  delete[] text;
  return posted;
}

LRESULT Composition(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  KrStack *stack = StackOf(window);
  if (stack == nullptr) return DefaultHandling(window, message, wparam, lparam);
  HIMC context = ImmGetContext(window);
  if (context == nullptr) return 0;
  const LONG cursor = ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0);
  const uint32_t at = cursor > 0 ? uint32_t(cursor & 0xFFFF) : 0;
  if ((lparam & GCS_RESULTSTR) != 0) ComposedString(context, GCS_RESULTSTR, stack, false, at);
  if ((lparam & GCS_COMPSTR) != 0) ComposedString(context, GCS_COMPSTR, stack, true, at);
  ImmReleaseContext(window, context);
  return 0;
}

}  // namespace

void CALLBACK KrWin32LeaveTimerCallback(UINT, UINT, DWORD_PTR hidden_window, DWORD_PTR, DWORD_PTR) {
  s_leave_timer.store(0);
  PostMessageW(reinterpret_cast<HWND>(hidden_window), WM_APP, 0, 0);
}

void KrWin32LeaveTimerStop() {
  if (const UINT timer = s_leave_timer.exchange(0)) timeKillEvent(timer);
}

void KrWin32ScreenSettingsChanged(bool announce, bool recompute_fonts) {
  KrWin32Screen *screen = KrWin32ScreenCurrent();
  if (screen == nullptr) return;
  const bool changed = KrWin32ScreenRereadDisplays(*screen);
  if (recompute_fonts && KrTheDispatcher != nullptr) KrTheDispatcher->recomputeFonts(nullptr, true);
  KrStack *stack = KrDefaultStack.getObject();
  KrCard *card = stack != nullptr ? stack->getCurrentCard() : nullptr;
  if (announce && changed && card != nullptr) screen->addMessage(card, KrNameDesktopChanged, nullptr, nullptr);
}

bool KrWin32Screen::isRepeatedClick() { return m_repeated_click; }

void KrWin32Screen::clearIME(KrWindow window) {
  HWND handle = static_cast<HWND>(window);
  HIMC context = ImmGetContext(handle);
  if (context == nullptr) return;
  ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
  ImmReleaseContext(handle, context);
}

LRESULT CALLBACK KrWin32ScreenWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Outside any pump the state is all zero: input is held back.
  const bool outside = KrWin32CurrentPumpState == nullptr;
  if (outside) {
    s_no_pump = {};
    KrWin32CurrentPumpState = &s_no_pump;
  }
  KrSecurityAddEventEntropy(message, uint64_t(wparam), uint64_t(lparam));
  LRESULT result = 0;
  if (!KrWin32StackWindowEvent(window, message, wparam, lparam, result)) {
    switch (message) {
      case WM_ERASEBKGND:
        result = 0;
        break;
      case WM_SETTINGCHANGE:
      case WM_DISPLAYCHANGE:
        if (IsHiddenWindow(window)) KrWin32ScreenSettingsChanged(true, true);
        result = 0;
        break;
      case WM_SYSCOLORCHANGE:
      case WM_THEMECHANGED:
        if (IsHiddenWindow(window) && KrThemeReload()) KrRedrawAllStacks();
        result = 0;
        break;
      case WM_ACTIVATEAPP:
        result = ActivateApp(wparam);
        break;
      case WM_COPYDATA:
        result = Relaunch(window, message, wparam, lparam);
        break;
      case WM_NCACTIVATE:
        // A palette keeps its active frame while the application is.
        if (KrActivatePalettes != 0 && wparam == FALSE && KrAppActive) {
          KrStack *stack = StackOf(window);
          if (stack != nullptr && stack->getMode() == kKrStackModePalette) wparam = TRUE;
        }
        result = DefaultHandling(window, message, wparam, lparam);
        break;
      case WM_SETCURSOR:
        result = SetCursor(window, message, wparam, lparam);
        break;
      case WM_NCMOUSEMOVE:
        // Over the frame the pointer has left the stack's card.
        if (KrWin32DeferInput(window, message, wparam, lparam, 0)) break;
        if (KrStack *stack = KrStackGetMouseStack()) stack->mouseLeave();
        KrWin32CurrentPumpState->handled = true;
        result = DefaultHandling(window, message, wparam, lparam);
        break;
      case WM_TIMER:
        KrWin32CurrentPumpState->handled = true;
        CheckPointerLeft(true);
        break;
      case WM_APP:
        CheckPointerLeft(false);
        KrWin32CurrentPumpState->handled = true;
        break;
      case WM_USER:
        // A socket's event for the socket layer; the wait's wake-up carries
        // no socket.
        if (wparam != 0) KrTheSocketHooks.windowEvent(uint64_t(wparam), LOWORD(lparam), HIWORD(lparam));
        KrWin32CurrentPumpState->handled = true;
        break;
      case WM_INPUTLANGCHANGE:
        if (KrWin32Screen *screen = KrWin32ScreenCurrent()) screen->readInputLanguage();
        result = 0;
        break;
      case WM_USER + 1:
        // The status icon's callback, with the mouse message in lParam.
        KrWin32ScreenStatusIconEvent(window, UINT(lparam));
        KrWin32CurrentPumpState->handled = true;
        break;
      case WM_POWERBROADCAST:
        if (KrTheSystem.get() != nullptr) {
          if (void *extension = KrTheSystem->getExtension(kKrSystemWin32Extension))
            static_cast<KrWin32SystemExtension *>(extension)->resetTimeBase();
        }
        result = TRUE;
        break;
      case WM_MOUSEWHEEL:
      case WM_MOUSEHWHEEL:
        result = Wheel(window, message, wparam, lparam);
        break;
      case WM_IME_STARTCOMPOSITION:
      case WM_IME_ENDCOMPOSITION:
        // A stack's fields show the composition in place.
        result = StackOf(window) != nullptr ? 0 : DefaultHandling(window, message, wparam, lparam);
        break;
      case WM_IME_COMPOSITION:
        result = Composition(window, message, wparam, lparam);
        break;
      case WM_PALETTECHANGED:
        result = 0;
        break;
      case WM_GETMINMAXINFO:
        result = DefaultHandling(window, message, wparam, lparam);
        KrWin32StackGetMinMaxInfo(window, *reinterpret_cast<MINMAXINFO *>(lparam));
        break;
      case WM_WINDOWPOSCHANGING:
        KrWin32ScreenRestack(window, *reinterpret_cast<WINDOWPOS *>(lparam));
        result = DefaultHandling(window, message, wparam, lparam);
        break;
      default:
        result = DefaultHandling(window, message, wparam, lparam);
        break;
    }
  }
  if (outside) KrWin32CurrentPumpState = nullptr;
  return result;
}
