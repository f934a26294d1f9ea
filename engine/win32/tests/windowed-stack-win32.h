// What a test of a stack window through the real message queue stands on:
// the test's own window, a stack shown in it with the card it is given,
// without the platform window an opened stack would make, a screen that
// names windows by their handles, the pump that runs every posted message,
// and the parameter of a message a control notes.
// Include after windows.h.
#pragma once

#include <cstdint>
#include <string>

#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/script/parameter.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/window-events-win32.h"
#include "foundation/number.h"
#include "foundation/tests/foundation-fixture.h"

// A window of its own class, named after it, whose messages go to the
// screen's window procedure; nullptr when it could not be made.
inline HWND KrTestCreateScreenWindow(const wchar_t *class_name, int width, int height) {
  WNDCLASSW window_class = {};
  window_class.style = CS_DBLCLKS;
  window_class.lpfnWndProc = KrWin32ScreenWindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = class_name;
  RegisterClassW(&window_class);
  return CreateWindowExW(0, class_name, class_name, WS_OVERLAPPEDWINDOW, 0, 0, width, height, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

// The first parameter of a message as a script hears it, after a space;
// empty without one.
inline std::string KrTestNotedParameter(KrParameter *parameters) {
  __KrValue *value = parameters != nullptr ? parameters->getValue() : nullptr;
  if (value == nullptr) return "";
  if (KrValueGetTypeCode(value) == kKrValueTypeCodeString) return " " + KrTestText(static_cast<__KrString *>(value));
  return " " + std::to_string(KrNumberFetchAsInteger(static_cast<__KrNumber *>(value)));
}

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
