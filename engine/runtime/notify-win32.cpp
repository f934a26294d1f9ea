// The notification queue's wake event on Windows: an auto-reset Win32 event
// that the message wait sleeps on beside the thread's message queue.
#include "engine/runtime/notify.h"

#include <windows.h>

namespace {

HANDLE gWakeEvent = nullptr;

void Signal(void *event) {
  SetEvent(static_cast<HANDLE>(event));
}

void Reset(void *event) {
  ResetEvent(static_cast<HANDLE>(event));
}

}  // namespace

bool KrNotifyWin32Initialize() {
  if (gWakeEvent == nullptr) {
    gWakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (gWakeEvent == nullptr) return false;
    KrNotifyWakeEvent lent = {gWakeEvent, Signal, Reset};
    KrNotifyLendWakeEvent(&lent);
  }
  return KrNotifyInitialize();
}

void *KrNotifyWin32WakeEvent() {
  return gWakeEvent;
}

void KrNotifyWin32Finalize() {
  KrNotifyFinalize();
  if (gWakeEvent == nullptr) return;
  KrNotifyLendWakeEvent(nullptr);
  CloseHandle(gWakeEvent);
  gWakeEvent = nullptr;
}
