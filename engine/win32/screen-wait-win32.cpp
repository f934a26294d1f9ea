// The Windows screen's wait: each pass runs the run-loop actions, the
// notifications, the due pending messages, the event queue and one message
// of the Windows pump, and sleeps in MsgWaitForMultipleObjects until the
// next pending message, the next Windows message or the notification
// queue's wake event. Input the window procedure held back while nothing
// dispatched is replayed, oldest first, before the queue is read again;
// the operations that look for queued clicks, abort keys or flush input
// first move the queue onto that ring.
#include <windows.h>

#include <climits>
#include <cmath>
#include <new>

#include "engine/objects/dispatch.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/notify.h"
#include "engine/runtime/program.h"
#include "engine/runtime/system.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/window-events-win32.h"

namespace {

// The longest sleep one pump call asks of the system, short of INFINITE.
constexpr double kLongestSleepMilliseconds = double(INT_MAX);

class PendingGuard {
 public:
  explicit PendingGuard(KrWin32Screen &screen) : m_screen(screen) { m_screen.lockPending(); }
  PendingGuard(const PendingGuard &) = delete;
  PendingGuard &operator=(const PendingGuard &) = delete;
  ~PendingGuard() { m_screen.unlockPending(); }

 private:
  KrWin32Screen &m_screen;
};

KrDeferredWindowMessage *NextRecord(KrDeferredWindowMessage *first, KrDeferredWindowMessage *record) {
  auto *next = static_cast<KrDeferredWindowMessage *>(record->nextNode());
  return next == first ? nullptr : next;
}

bool IsPress(uint32_t message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      return true;
    default:
      return false;
  }
}

bool IsRelease(uint32_t message) {
  return message == WM_LBUTTONUP || message == WM_MBUTTONUP || message == WM_RBUTTONUP;
}

// The button of a press or release message: 1 left, 2 middle, 3 right.
uint16_t ButtonOf(uint32_t message) {
  if (message >= WM_RBUTTONDOWN && message <= WM_RBUTTONDBLCLK) return 3;
  if (message >= WM_MBUTTONDOWN && message <= WM_MBUTTONDBLCLK) return 2;
  return 1;
}

// Which held-back messages a flush of the kind removes.
bool IsFlushedBy(uint32_t kind, uint32_t message) {
  switch (kind) {
    case 0:
      return true;
    case 1:
      return IsPress(message);
    case 2:
      return IsRelease(message);
    case 3:
      return message == WM_KEYDOWN || message == WM_CHAR;
    case 4:
      return message == WM_KEYUP;
    default:
      return false;
  }
}

// Runs the pump without dispatching while the queue holds a message in the
// range, so that what the procedure takes as input lands on the ring; false
// when an abort key was seen on the way. The message the wait took is the
// queue's front and is pumped first.
bool MoveQueueToRing(const KrWin32Screen &screen, UINT first, UINT last, UINT flags) {
  bool aborted = false;
  MSG message;
  while (screen.hasTakenMessage() || PeekMessageW(&message, nullptr, first, last, PM_NOREMOVE | flags)) {
    bool abort = false;
    bool consumed = false;
    KrWin32ScreenPump(0.0, false, true, abort, consumed);
    aborted = aborted || abort;
  }
  return !aborted;
}

}  // namespace

KrWin32Screen *KrWin32ScreenCurrent() { return dynamic_cast<KrWin32Screen *>(KrTheScreen.get()); }

KrWin32Screen::DeferredRing::~DeferredRing() {
  while (first != nullptr) delete first->removeFrom(first);
}

void KrWin32Screen::deferMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, uint32_t key_code) {
  auto *record = new (std::nothrow) KrDeferredWindowMessage;
  if (record == nullptr) return;
  record->window = window;
  record->message = message;
  record->wparam = uint64_t(wparam);
  record->lparam = uint64_t(lparam);
  record->modifiers = KrModifierState;
  record->time = KrEventTime;
  record->key_code = key_code;
  record->appendTo(m_deferred.first);
}

KrDeferredWindowMessage *KrWin32Screen::takeDeferredMessage() {
  return m_deferred.first != nullptr ? m_deferred.first->removeFrom(m_deferred.first) : nullptr;
}

void KrWin32Screen::dropDeferredMessage(KrDeferredWindowMessage *record) { delete record->removeFrom(m_deferred.first); }

bool KrWin32Screen::takeQueueMessage(MSG &r_message) {
  if (!m_have_taken) return PeekMessageW(&r_message, nullptr, 0, 0, PM_REMOVE) != FALSE;
  r_message = m_taken;
  m_have_taken = false;
  return true;
}

double KrWin32Screen::messageSeconds(uint32_t tick, double now) {
  if (m_tick_base > tick) {
    m_tick_base_time = now;
    m_tick_base = GetTickCount();
  }
  return int32_t(tick - m_tick_base) / 1000.0 + m_tick_base_time;
}

bool KrWin32ScreenPump(double timeout, bool dispatch, bool return_on_any_event, bool &r_abort, bool &r_consumed) {
  KrPumpState state = {dispatch, false, false, false, true, 2, 0};
  KrPumpState *saved = KrWin32CurrentPumpState;
  KrWin32CurrentPumpState = &state;
  MSG message = {};
  bool have = false;
  KrWin32Screen *screen = KrWin32ScreenCurrent();
  if (dispatch && screen != nullptr) {
    if (KrDeferredWindowMessage *record = screen->takeDeferredMessage()) {
      state.from_system = false;
      KrModifierState = record->modifiers;
      message.hwnd = record->window;
      message.message = record->message;
      message.wParam = WPARAM(record->wparam);
      message.lParam = LPARAM(record->lparam);
      message.time = record->time;
      delete record;
      have = true;
    }
  }
  if (!have)
    have = screen != nullptr ? screen->takeQueueMessage(message) : PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
  if (!have && timeout > 0.0) {
    HANDLE wake = static_cast<HANDLE>(KrNotifyWin32WakeEvent());
    const double milliseconds = std::fmin(timeout * 1000.0, kLongestSleepMilliseconds);
    const DWORD woke = MsgWaitForMultipleObjects(wake != nullptr ? 1 : 0, &wake, FALSE, DWORD(milliseconds), QS_ALLINPUT);
    if (woke != WAIT_TIMEOUT) have = PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE;
  }
  if (have) KrWin32PumpDeliver(message, state);
  r_abort = state.abort;
  r_consumed = state.consumed;
  KrWin32CurrentPumpState = saved;
  return state.handled;
}

bool KrWin32Screen::wait(double seconds, bool dispatch, bool return_on_any_event) {
  KrTheObjectServices->pushDeletionPool(dispatch);
  KrWaitDepth += 1;
  double now = KrSystemGetCurrentTime();
  const double deadline = now + (seconds > 0.0 ? seconds : 0.0);
  bool result = false;
  const bool pumps_here = KrWin32ScreenCurrent() == this;
  for (;;) {
    runRunloopActions();
    if (KrNotifyDispatch(dispatch) && return_on_any_event) break;
    double next = deadline;
    {
      PendingGuard guard(*this);
      if (getPendingMessageCount() != 0) next = getPendingMessage(0).due_time;
    }
    // Input older than the next pending message goes first; otherwise the
    // due messages are delivered before the queue is read. The message is
    // removed here, once, and kept for the pump: a look that left it queued
    // would cost the pump a second trip to the system for it. What the
    // system sends while removing it meets the state the pump's own
    // removal would have. Only the pump's screen may keep one.
    KrPumpState taking = {dispatch, false, false, false, true, 2, 0};
    double message_time = HUGE_VAL;
    MSG peeked;
    if (!pumps_here) {
      if (PeekMessageW(&peeked, nullptr, 0, 0, PM_NOREMOVE)) message_time = messageSeconds(peeked.time, now);
    } else {
      if (!m_have_taken) {
        KrPumpState *saved = KrWin32CurrentPumpState;
        KrWin32CurrentPumpState = &taking;
        m_have_taken = PeekMessageW(&m_taken, nullptr, 0, 0, PM_REMOVE) != FALSE;
        KrWin32CurrentPumpState = saved;
      }
      if (m_have_taken) message_time = messageSeconds(m_taken.time, now);
    }
    bool delivered = false;
    double sleep;
    if (message_time > next) {
      double wake = deadline;
      {
        PendingGuard guard(*this);
        delivered = handlePendingMessages(now, wake, dispatch);
      }
      sleep = delivered ? 0.0 : wake - now;
    } else {
      sleep = next - now;
    }
    if (sleep < 0.0) sleep = 0.0;
    KrModeWaitHook();
    if (KrQuitting != 0) {
      result = true;
      break;
    }
    bool happened = delivered || taking.handled;
    if (dispatch && KrEventQueueDispatch()) {
      happened = true;
    } else {
      bool abort = false;
      bool consumed = false;
      if (KrWin32ScreenPump(sleep, dispatch, return_on_any_event, abort, consumed)) happened = true;
      result = abort;
    }
    if (taking.abort) result = true;
    if (happened && return_on_any_event) break;
    if (result) break;
    if (KrQuitting != 0) {
      result = true;
      break;
    }
    if ((KrPendingUpdates & kKrPendingUpdateRedraw) != 0) KrRunPendingUpdates(kKrPendingUpdateRedraw);
    now = KrSystemGetCurrentTime();
    if (now >= deadline) break;
  }
  KrWaitDepth -= 1;
  if ((KrPendingUpdates & kKrPendingUpdateRedraw) != 0) KrRunPendingUpdates(kKrPendingUpdateRedraw);
  KrTheObjectServices->popDeletionPool(dispatch);
  return result;
}

// Other threads add messages here: the lock keeps the array whole, and the
// hidden window's WM_USER ends the main thread's sleep.
bool KrWin32Screen::delayMessage(KrObject *target, __KrName *message, double due_time, KrParameter *parameters,
                                 bool from_send) {
  bool added;
  {
    PendingGuard guard(*this);
    added = KrScreen::delayMessage(target, message, due_time, parameters, from_send);
  }
  if (m_hidden_window != nullptr) PostMessageW(m_hidden_window, WM_USER, 0, 0);
  return added;
}

void KrWin32Screen::processPaintEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&message);
}

bool KrWin32Screen::checkAbortKey() {
  if (KrAbortRequested != 0) return true;
  if (!KrAlarmFired) return false;
  KrAlarmFired = false;
  bool found = !MoveQueueToRing(*this, WM_KEYDOWN, WM_KEYDOWN, 0);
  const bool control = GetAsyncKeyState(VK_CONTROL) < 0;
  for (KrDeferredWindowMessage *record = m_deferred.first; record != nullptr;) {
    KrDeferredWindowMessage *next = NextRecord(m_deferred.first, record);
    if (record->message == WM_KEYDOWN &&
        (record->wparam == VK_CANCEL || (record->wparam == VK_OEM_PERIOD && control))) {
      dropDeferredMessage(record);
      found = true;
    }
    record = next;
  }
  if (!found) return false;
  if (KrWin32AbortAllowed()) return true;
  KrInterruptRequested = 1;
  return false;
}

bool KrWin32Screen::getMouseClick(uint16_t button) {
  if (!MoveQueueToRing(*this, WM_MOUSEMOVE, WM_MOUSEHWHEEL, 0)) return false;
  KrDeferredWindowMessage *press = m_deferred.first;
  for (; press != nullptr; press = NextRecord(m_deferred.first, press))
    if (IsPress(press->message) && (button == 0 || ButtonOf(press->message) == button)) break;
  if (press == nullptr) return false;
  const uint16_t pressed = ButtonOf(press->message);
  KrMouseButtonsDown |= uint16_t(1u << (pressed - 1));
  KrDeferredWindowMessage *release = NextRecord(m_deferred.first, press);
  for (; release != nullptr; release = NextRecord(m_deferred.first, release))
    if (IsRelease(release->message) && (button == 0 || ButtonOf(release->message) == button)) break;
  if (release == nullptr) return false;
  KrMouseButtonsDown &= uint16_t(~(1u << (ButtonOf(release->message) - 1)));
  if (KrTheDispatcher != nullptr) {
    const KrPoint point = KrWin32LogicalMousePoint(*this, LPARAM(release->lparam));
    setClickLocation(KrTheDispatcher->findStackByWindow(release->window), point.x, point.y);
  }
  dropDeferredMessage(press);
  dropDeferredMessage(release);
  return true;
}

// The queue is emptied onto the ring first, so that the kind is removed
// wherever it waited.
void KrWin32Screen::flushEvents(uint32_t kind) {
  MoveQueueToRing(*this, 0, 0, PM_QS_INPUT | PM_QS_POSTMESSAGE);
  for (KrDeferredWindowMessage *record = m_deferred.first; record != nullptr;) {
    KrDeferredWindowMessage *next = NextRecord(m_deferred.first, record);
    if (IsFlushedBy(kind, record->message)) dropDeferredMessage(record);
    record = next;
  }
}
