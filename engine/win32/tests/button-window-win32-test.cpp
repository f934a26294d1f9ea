// Buttons in a stack window through the real Windows message queue and
// window procedure: a click posted as mouse messages reaches the button
// under the pointer and sends it "mouseUp"; Return clicks the default
// button; Tab moves the focus onto a button and space clicks it. Each button
// notes the messages it is sent.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/objects/tests/window-stack.h"
#include "engine/win32/tests/button-window-win32.h"

#include <windows.h>

#include <string>

#include "engine/objects/button-behaviour.h"
#include "engine/objects/stack-list.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/headless-screen.h"
#include "engine/runtime/interface.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/window-events-win32.h"

namespace {

class ButtonWindowTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    KrTheScreen = &handle_screen;
    // The flash of a button clicked from the keyboard waits on a clock that
    // moves by itself.
    clock.tick = 0.05;
    KrSecurityAddEventEntropy = KrSecurityNoEventEntropy;
    KrTheStackListHooks.activate_button = KrButtonActivateFromKey;
    WNDCLASSW window_class = {};
    window_class.style = CS_DBLCLKS;
    window_class.lpfnWndProc = KrWin32ScreenWindowProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"KrTestButtonWindow";
    RegisterClassW(&window_class);
    window = CreateWindowExW(0, L"KrTestButtonWindow", L"buttons", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    windowed = make<KrTestWindowedStack>();
    ASSERT_TRUE(windowed->setNameFromCString("Installer"));
    windowed->setParent(root);
    objects.push_back(windowed);
    page = make<KrCard>();
    windowed->insertCard(page);
    page->setRectangle({0, 0, 300, 200});
    next = place("Next", {20, 20, 80, 24});
    cancel = place("Cancel", {120, 20, 80, 24});
    next->setFlag(true, kKrButtonFlagDefault);
    windowed->showIn(window, page);
    root->addStack(windowed);
    KrTheDispatcher = root;
    s_log.clear();
  }
  void TearDown() override {
    KrTheDispatcher = nullptr;
    windowed->close();
    DestroyWindow(window);
    root->removeStack(windowed);
    KrWin32PointerGrabbed = false;
    KrMouseButtonsDown = 0;
    KrButtonState = 0;
    KrTheStackListHooks.activate_button = KrStackListNoButtonActivation;
    KrScriptedTreeTest::TearDown();
    KrTheScreen = KrHeadlessScreenGet();
  }

  KrButton *place(const char *button_name, KrRectangle rectangle) {
    KrButton *made = make<KrTestNotingButton>();
    EXPECT_TRUE(made->setNameFromCString(button_name));
    made->setId(windowed->newObjectId());
    made->setRectangle(rectangle);
    made->setFlag(true, kKrButtonFlagsDefault);
    windowed->appendControl(made);
    page->appendControl(made);
    return made;
  }
  void post(UINT message, WPARAM wparam, LPARAM lparam) { PostMessageW(window, message, wparam, lparam); }
  void postKey(WPARAM key, UINT scan) {
    post(WM_KEYDOWN, key, 1 | (scan << 16));
    post(WM_KEYUP, key, 1 | (scan << 16) | (3u << 30));
  }

  KrTestHandleScreen handle_screen;
  HWND window = nullptr;
  KrTestWindowedStack *windowed = nullptr;
  KrCard *page = nullptr;
  KrButton *next = nullptr;
  KrButton *cancel = nullptr;
};

LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

TEST_F(ButtonWindowTest, AClickPostedToTheWindowRunsTheButtonsMouseUp) {
  post(WM_MOUSEMOVE, 0, Point(150, 30));
  post(WM_LBUTTONDOWN, MK_LBUTTON, Point(150, 30));
  KrTestPumpWindowMessages();
  EXPECT_TRUE(cancel->isHilited()) << "hilited while held";
  post(WM_LBUTTONUP, 0, Point(150, 30));
  KrTestPumpWindowMessages();
  EXPECT_EQ(log(), "mouseDown Cancel 1 mouseUp Cancel 1");
  EXPECT_TRUE(cancel->getExtraFlag(kKrButtonStateVisited));
  EXPECT_FALSE(cancel->isHilited());
}

TEST_F(ButtonWindowTest, AClickDraggedOffTheButtonIsNoMouseUp) {
  post(WM_MOUSEMOVE, 0, Point(150, 30));
  post(WM_LBUTTONDOWN, MK_LBUTTON, Point(150, 30));
  KrTestPumpWindowMessages();
  post(WM_MOUSEMOVE, MK_LBUTTON, Point(250, 150));
  KrTestPumpWindowMessages();
  EXPECT_FALSE(cancel->isHilited()) << "the hilite goes with the pointer";
  post(WM_LBUTTONUP, 0, Point(250, 150));
  KrTestPumpWindowMessages();
  EXPECT_EQ(log(), "mouseDown Cancel 1 mouseRelease Cancel 1");
  EXPECT_FALSE(cancel->isHilited());
}

TEST_F(ButtonWindowTest, ReturnClicksTheDefaultButton) {
  ASSERT_EQ(page->getDefaultButton(), next);
  postKey(VK_RETURN, 0x1C);
  KrTestPumpWindowMessages();
  EXPECT_EQ(log(), "mouseUp Next 1");
}

TEST_F(ButtonWindowTest, TabMovesTheFocusAndSpaceClicksTheFocusedButton) {
  postKey(VK_TAB, 0x0F);
  KrTestPumpWindowMessages();
  EXPECT_EQ(page->getFocusedControl(), next);
  postKey(VK_TAB, 0x0F);
  KrTestPumpWindowMessages();
  EXPECT_EQ(page->getFocusedControl(), cancel);
  s_log.clear();
  postKey(VK_SPACE, 0x39);
  KrTestPumpWindowMessages();
  EXPECT_EQ(log(), "mouseUp Cancel 1");
}

}  // namespace
