// The cross-thread notification queue: the one way for another thread to have
// work done on the main thread. Any thread pushes a callback; the main thread
// runs it when a wait drains the queue. The safe list is drained only by waits
// that dispatch, where running script is allowed.
#pragma once

#include <cstdint>

using KrNotifyCallback = void (*)(void *context);
// The form of a cancel-aware callback: cancelled is true when the queue was
// finalized before the callback could run.
using KrNotifyCancelCallback = void (*)(void *context, bool cancelled);

// Opens the queue and makes the calling thread its main thread; nothing when
// it is open already. Answers true.
bool KrNotifyInitialize();
// Closes the queue: every queued request is cancelled (a cancel-aware callback
// is called with cancelled true, any other is dropped) and blocked posters
// return. Later pushes answer false.
void KrNotifyFinalize();

// Queues callback(context) for the main thread, on the safe list when safe_only.
// With cancel_aware the callback is a KrNotifyCancelCallback cast to
// KrNotifyCallback. A blocking push returns once the callback ran or was
// cancelled, and what it wrote is visible then; on the main thread it runs the
// callback at once instead, or answers false when safe_only. False also when
// the queue is not open or memory runs out; then nothing is queued.
bool KrNotifyPush(KrNotifyCallback callback, void *context, bool blocking, bool safe_only, bool cancel_aware);

// The cancel-aware push.
bool KrNotifyPush(KrNotifyCancelCallback callback, void *context, bool blocking, bool safe_only);

// On the main thread: runs the normal list, then, with include_safe, the safe
// list, including what the callbacks push meanwhile; true when anything ran.
bool KrNotifyDispatch(bool include_safe);
// Signals the wake event; callable from any thread.
void KrNotifyWake();
// Whether a request is queued on either list; a hint that may be stale at once.
bool KrNotifyIsPending();

// The wake event is the platform's own auto-reset event, on which its wait
// sleeps: every push signals it and every request taken resets it, so one
// burst of pushes wakes the wait once. Without one lent, waking does nothing.
struct KrNotifyWakeEvent {
  void *event;
  void (*signal)(void *event);
  void (*reset)(void *event);
};

// Lends the queue the platform's wake event (copied); null takes it back.
void KrNotifyLendWakeEvent(const KrNotifyWakeEvent *event);

// The Windows side (notify-win32.cpp): opens the queue with a Win32 event as
// its wake event, answers that event's handle for the message wait, and
// finalizes the queue before closing the event.
bool KrNotifyWin32Initialize();
void *KrNotifyWin32WakeEvent();
void KrNotifyWin32Finalize();
