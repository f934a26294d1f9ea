// What a test of a stack window through the real message queue stands on:
// a stack shown in the test's own window with the card it is given, without
// the platform window an opened stack would make, a screen that names
// windows by their handles, and the pump that runs every posted message.
// Include after windows.h.
#pragma once

#include <cstdint>

#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/window-events-win32.h"

class KrTestWindowedStack : public KrStack {
 public:
  KrWindow getWindowIfOpen() override { return m_window; }
  void showIn(HWND window, KrCard *card) {
    m_window = static_cast<KrWindow>(static_cast<void *>(window));
    m_current_card.setObject(card);
    KrObject::open();
    card->open();
  }
  uint32_t close() override {
    if (KrCard *card = m_current_card.getObject()) card->close();
    return KrObject::close();
  }
};

class KrTestHandleScreen : public KrWin32Screen {
 public:
  uint32_t windowToId(KrWindow window) override { return uint32_t(reinterpret_cast<uintptr_t>(window)); }
};

// Runs the posted messages and the engine's deferred ones until none is
// left.
inline void KrTestPumpWindowMessages() {
  bool abort;
  bool consumed;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) || KrWin32ScreenCurrent()->firstDeferredMessage() != nullptr)
    KrWin32ScreenPump(0.0, true, false, abort, consumed);
}
