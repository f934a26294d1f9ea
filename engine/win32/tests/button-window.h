// A fixture for buttons in a real stack window: it makes the window and its
// card, places noting buttons, posts messages to the window and pumps them
// through the screen.
// Include it before <windows.h>: the fixture's headers must not see
// "interface" as a keyword.
#pragma once

#include "engine/objects/tests/window-stack.h"

#include <windows.h>

#include <string>

#include "engine/runtime/event-queue.h"
#include "engine/runtime/headless-screen.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/tests/button-window-win32.h"
#include "engine/win32/window-events-win32.h"

// A 300 x 200 window of its own class showing the stack "Installer" and its
// one card; a test adds its controls to the card between openWindow and
// showStack. A test whose stack opens in its own way names its class.
class KrButtonWindowTest : public KrScriptedTreeTest {
 protected:
  template <typename Stack = KrTestWindowedStack>
  void openWindow(const wchar_t *class_name) {
    // A suite that sets up its own must call the base's SetUpTestSuite too:
    // the engine's own messages go by these names.
    ASSERT_NE(KrNameMouseEnter, nullptr) << "the suite set up no names";
    KrTheScreen = &handle_screen;
    KrSecurityAddEventEntropy = KrSecurityNoEventEntropy;
    window = KrTestCreateScreenWindow(class_name, 300, 200);
    ASSERT_NE(window, nullptr);
    windowed = make<Stack>();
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
  static void pump() { KrTestPumpWindowMessages(); }

  KrTestHandleScreen handle_screen;
  HWND window = nullptr;
  KrTestWindowedStack *windowed = nullptr;
  KrCard *page = nullptr;
};
