// What the tests of buttons in a real stack window share: a stack shown in
// the test's own window, a screen that numbers windows by their handles,
// buttons that note the press and release messages they are sent, and a
// fixture that makes the window and its card, posts messages to it and
// pumps them through the screen.
// Include it before <windows.h>: the fixture's headers must not see
// "interface" as a keyword.
#pragma once

#include "engine/objects/tests/window-stack.h"

#include <windows.h>

#include <string>

#include "engine/runtime/event-queue.h"
#include "engine/runtime/headless-screen.h"
#include "engine/runtime/interface.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/window-events-win32.h"
#include "foundation/number.h"

// A stack shown in the test's window with the card it is given, without
// the platform window an opened stack would make.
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

// A button that notes each press and release message it is sent with its
// first parameter, as its script would hear it.
class KrTestNotingButton : public KrButton {
 public:
  KrExecStatus handleMessage(uint32_t kind, __KrName *name, KrParameter *parameters, KrObject *passing) override {
    const std::string message = KrTestText(KrNameGetString(name));
    if (message != "mouseDown" && message != "mouseUp" && message != "mouseRelease")
      return KrButton::handleMessage(kind, name, parameters, passing);
    std::string entry = message + " " + KrTestText(KrNameGetString(getName()));
    if (parameters != nullptr && parameters->getValue() != nullptr)
      entry += " " + std::to_string(KrNumberFetchAsInteger(static_cast<__KrNumber *>(parameters->getValue())));
    s_log.push_back(entry);
    return kKrExecStatusNormal;
  }
};

// A 300 x 200 window of its own class showing the stack "Installer" and its
// one card; a test adds its controls to the card between openWindow and
// showStack.
class KrButtonWindowTest : public KrScriptedTreeTest {
 protected:
  void openWindow(const wchar_t *class_name) {
    KrTheScreen = &handle_screen;
    KrSecurityAddEventEntropy = KrSecurityNoEventEntropy;
    WNDCLASSW window_class = {};
    window_class.style = CS_DBLCLKS;
    window_class.lpfnWndProc = KrWin32ScreenWindowProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = class_name;
    RegisterClassW(&window_class);
    window = CreateWindowExW(0, class_name, class_name, WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    windowed = make<KrTestWindowedStack>();
    ASSERT_TRUE(windowed->setNameFromCString("Installer"));
    windowed->setParent(root);
    objects.push_back(windowed);
    page = make<KrCard>();
    windowed->insertCard(page);
    page->setRectangle({0, 0, 300, 200});
  }
  void showStack() {
    windowed->showIn(window, page);
    root->addStack(windowed);
    KrTheDispatcher = root;
    s_log.clear();
  }
  void TearDown() override {
    KrTheDispatcher = nullptr;
    if (windowed != nullptr) windowed->close();
    if (window != nullptr) DestroyWindow(window);
    if (windowed != nullptr) root->removeStack(windowed);
    KrWin32PointerGrabbed = false;
    KrMouseButtonsDown = 0;
    KrButtonState = 0;
    KrScriptedTreeTest::TearDown();
    KrTheScreen = KrHeadlessScreenGet();
  }

  // A noting button with the default button flags, not yet placed.
  KrButton *makeButton(const char *button_name, KrRectangle rectangle) {
    KrButton *made = make<KrTestNotingButton>();
    EXPECT_TRUE(made->setNameFromCString(button_name));
    made->setId(windowed->newObjectId());
    made->setRectangle(rectangle);
    made->setFlag(true, kKrButtonFlagsDefault);
    return made;
  }
  void post(UINT message, WPARAM wparam, LPARAM lparam) { PostMessageW(window, message, wparam, lparam); }
  static void pump() {
    bool abort;
    bool consumed;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) || KrWin32ScreenCurrent()->firstDeferredMessage() != nullptr)
      KrWin32ScreenPump(0.0, true, false, abort, consumed);
  }

  KrTestHandleScreen handle_screen;
  HWND window = nullptr;
  KrTestWindowedStack *windowed = nullptr;
  KrCard *page = nullptr;
};
