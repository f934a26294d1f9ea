// What a test of a stack window through the real message queue stands on:
// a stack shown in the test's own window with the card it is given, without
// the platform window an opened stack would make, and a screen that names
// windows by their handles. Include after windows.h.
#pragma once

#include <cstdint>

#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/win32/screen-win32.h"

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
