// The Windows screen: the engine's display over user32 and gdi32. It owns
// the window classes, the hidden window that wakes the event wait, the
// stacks' windows, the cursors and the pointer, and the wait itself. A
// stack's window is its HWND.
#pragma once

#include <windows.h>

#include "engine/objects/list-node.h"
#include "engine/runtime/display.h"

class KrWin32Screen : public KrScreen {
 public:
  KrWin32Screen();
  ~KrWin32Screen() override;

  // Screen, displays and services:

  // Cursors, pointer and keyboard:

  // Window procedure and event wait:
  bool wait(double seconds, bool dispatch, bool return_on_any_event) override;
  bool delayMessage(KrObject *target, __KrName *message, double due_time, KrParameter *parameters) override;
  void processPaintEvents() override;
  bool checkAbortKey() override;
  bool getMouseClick(uint16_t button) override;
  void flushEvents(uint32_t kind) override;
  void clearIME(KrWindow window) override;
  bool isRepeatedClick() override;
  // Holds a message back for the next dispatching pump, with the modifier
  // state and the event time of now; a record that cannot be made drops it.
  void deferMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, uint32_t key_code);
  // The oldest message held back, now the caller's, or null.
  struct KrDeferredWindowMessage *takeDeferredMessage();
  struct KrDeferredWindowMessage *firstDeferredMessage() const { return m_deferred.first; }
  // Drops one record of the ring.
  void dropDeferredMessage(struct KrDeferredWindowMessage *record);
  // The triple click the window procedure saw at the last press.
  void setRepeatedClick(bool repeated) { m_repeated_click = repeated; }
  // The lock around the pending messages, for the main thread's reads.
  void lockPending() { EnterCriticalSection(&m_pending_lock.section); }
  void unlockPending() { LeaveCriticalSection(&m_pending_lock.section); }

 private:
  // The ring owns its records from construction to destruction.
  struct DeferredRing {
    DeferredRing() = default;
    DeferredRing(const DeferredRing &) = delete;
    DeferredRing &operator=(const DeferredRing &) = delete;
    ~DeferredRing();
    struct KrDeferredWindowMessage *first = nullptr;
  };
  // Other threads add pending messages; the main thread reads them under
  // the same lock, which it may take again while a message it delivers
  // sends another.
  struct PendingLock {
    PendingLock();
    PendingLock(const PendingLock &) = delete;
    PendingLock &operator=(const PendingLock &) = delete;
    ~PendingLock();
    CRITICAL_SECTION section;
  };
  // A message time (the tick count) in engine seconds, re-basing when the
  // message is older than the base, as after the counter wrapped.
  double messageSeconds(uint32_t tick, double now);
  DeferredRing m_deferred;
  PendingLock m_pending_lock;
  bool m_repeated_click = false;
  // The GetTickCount value at the last re-basing and the engine time then,
  // by which message times become engine seconds.
  uint32_t m_tick_base = 0xFFFFFFFF;
  double m_tick_base_time = 0.0;

 public:
  // Stack windows:

};

// The procedure of the screen's window classes: every message of the
// program's windows enters the engine here.
LRESULT CALLBACK KrWin32ScreenWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The screen the engine's open makes when it has a user interface.
KrScreen *KrScreenCreatePlatform();

// Screen, displays and services:

// Cursors, pointer and keyboard:

// Window procedure and event wait:

// A window message held back by the window procedure while its pump did not
// dispatch, replayed later with the modifier state it had.
struct KrDeferredWindowMessage : KrListNode {
  HWND window;
  uint32_t message;
  uint64_t wparam;
  uint64_t lparam;
  uint16_t modifiers;
  uint32_t time;
  uint32_t key_code;
};

// The engine's display as the Windows screen; null while it is another.
KrWin32Screen *KrWin32ScreenCurrent();

// One message of the Windows pump: the oldest held-back message when
// dispatching, else one from the queue, waiting up to the timeout for one
// or for the notification queue's wake event. Answers whether the engine
// acted on it, with the abort and consumed flags of its delivery.
bool KrWin32ScreenPump(double timeout, bool dispatch, bool return_on_any_event, bool &r_abort, bool &r_consumed);

// The system's settings or displays changed: the screen reads what depends
// on them again.
void KrWin32ScreenSettingsChanged(bool settings, bool displays);

// The pointer-leave check's one-shot timer: runs on the timer's thread and
// only posts WM_APP to the hidden window.
void CALLBACK KrWin32LeaveTimerCallback(UINT timer, UINT message, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
// Stops that timer when it runs, as the screen's close does.
void KrWin32LeaveTimerStop();

// The hidden window "Krdummy" of this process, which wakes the wait; null
// before the screen opened it.
HWND KrWin32ScreenHiddenWindow();

// Stack windows:

