// A group of buttons in a stack window through the real Windows message
// queue and window procedure: a click posted as mouse messages reaches the
// button under the pointer inside the group and sends it "mouseUp"; clicks
// on the radio buttons of a group with radio behaviour leave one hilited.
// Each button notes the messages it is sent.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/objects/tests/window-stack.h"

#include <windows.h>

#include <string>

#include "engine/objects/group.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/headless-screen.h"
#include "engine/runtime/interface.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/window-events-win32.h"
#include "foundation/number.h"

namespace {

// A stack shown in the test's window with the card it is given, without
// the platform window an opened stack would make.
class WindowedStack : public KrStack {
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

class HandleScreen : public KrWin32Screen {
 public:
  uint32_t windowToId(KrWindow window) override { return uint32_t(reinterpret_cast<uintptr_t>(window)); }
};

// A button that notes each press and release message it is sent.
class NotingButton : public KrButton {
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

class GroupWindowTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    KrTheScreen = &handle_screen;
    KrSecurityAddEventEntropy = KrSecurityNoEventEntropy;
    WNDCLASSW window_class = {};
    window_class.style = CS_DBLCLKS;
    window_class.lpfnWndProc = KrWin32ScreenWindowProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"KrTestGroupWindow";
    RegisterClassW(&window_class);
    window = CreateWindowExW(0, L"KrTestGroupWindow", L"groups", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    windowed = make<WindowedStack>();
    ASSERT_TRUE(windowed->setNameFromCString("Installer"));
    windowed->setParent(root);
    objects.push_back(windowed);
    page = make<KrCard>();
    windowed->insertCard(page);
    page->setRectangle({0, 0, 300, 200});
    group = make<KrGroup>();
    ASSERT_TRUE(group->setNameFromCString("Options"));
    group->setId(windowed->newObjectId());
    group->setFlag(true, kKrObjectFlagShowBorder);
    typical = place("Typical", {20, 20, 100, 20}, kKrButtonStyleRadio);
    custom = place("Custom", {20, 50, 100, 20}, kKrButtonStyleRadio);
    help = place("Help", {140, 20, 80, 24}, kKrButtonStyleStandard);
    windowed->appendControl(group);
    page->appendControl(group);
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
    KrScriptedTreeTest::TearDown();
    KrTheScreen = KrHeadlessScreenGet();
  }

  KrButton *place(const char *button_name, KrRectangle rectangle, uint32_t style) {
    KrButton *made = make<NotingButton>();
    EXPECT_TRUE(made->setNameFromCString(button_name));
    made->setId(windowed->newObjectId());
    made->setRectangle(rectangle);
    made->setFlag(true, kKrButtonFlagsDefault);
    made->setFlag(false, kKrButtonFlagStyle);
    made->setFlag(true, style);
    group->appendControl(made);
    return made;
  }
  void post(UINT message, WPARAM wparam, LPARAM lparam) { PostMessageW(window, message, wparam, lparam); }
  void click(int x, int y) {
    post(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    post(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    pump();
  }
  static void pump() {
    bool abort;
    bool consumed;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) || KrWin32ScreenCurrent()->firstDeferredMessage() != nullptr)
      KrWin32ScreenPump(0.0, true, false, abort, consumed);
  }

  HandleScreen handle_screen;
  HWND window = nullptr;
  WindowedStack *windowed = nullptr;
  KrCard *page = nullptr;
  KrGroup *group = nullptr;
  KrButton *typical = nullptr;
  KrButton *custom = nullptr;
  KrButton *help = nullptr;
};

TEST_F(GroupWindowTest, AClickPostedToTheWindowReachesTheButtonInsideTheGroup) {
  ASSERT_EQ(page->getMouseControl(), nullptr);
  click(180, 30);
  EXPECT_EQ(log(), "mouseDown Help 1 mouseUp Help 1");
  EXPECT_EQ(group->getMouseControl(), help);
  EXPECT_FALSE(help->isHilited());
}

TEST_F(GroupWindowTest, ClicksOnTheGroupsRadioButtonsLeaveOneHilited) {
  click(30, 30);
  EXPECT_TRUE(typical->isHilited());
  click(30, 60);
  EXPECT_TRUE(custom->isHilited());
  EXPECT_FALSE(typical->isHilited()) << "the group's radio behaviour";
  EXPECT_EQ(log(), "mouseDown Typical 1 mouseUp Typical 1 mouseDown Custom 1 mouseUp Custom 1");
  // A click between the buttons, on the group's own ground, changes nothing.
  s_log.clear();
  click(130, 45);
  EXPECT_EQ(log(), "");
  EXPECT_TRUE(custom->isHilited());
}

}  // namespace
