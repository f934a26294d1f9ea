// Stacks shown in real Windows windows by go and the window-mode commands:
// a screen that makes a plain top-level window for each stack, shows and
// hides it, and numbers it by its handle, so that what go does can be read
// back from the windows themselves.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/exec/tests/interface-windows-fixture.h"

#include <windows.h>

#include <string>

#include "engine/exec/interface-navigation.h"

namespace {

// Drives go and close through a screen backed by the Windows API and then asks Windows whether the
// window is visible. SetUp lets the base fixture prepare first, registers the window class named
// here and puts the real screen in place of the noting one. Teardown goes the other way: it
// destroys the windows while the real screen is still installed, because the handles belong to it,
// and then restores the noting screen for the base teardown.
const wchar_t kClassName[] = L"KrTestGoWindow";

class RealWindowScreen : public QueueScreen {
 public:
  bool createWindow(KrObject *, KrRectangle rectangle, bool popup, KrWindow &r_window) override {
    // Neither style includes WS_VISIBLE, so a new window starts hidden and becomes visible when
    // openWindow shows it.
    HWND window = CreateWindowExW(0, kClassName, L"stack", popup ? WS_POPUP : WS_OVERLAPPEDWINDOW, rectangle.x,
                                  rectangle.y, rectangle.width, rectangle.height, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    r_window = window;
    return window != nullptr;
  }
  // SW_SHOWNA shows the window without activating it, so the tests do not pull the focus to
  // themselves.
  void openWindow(KrWindow window, bool) override { ShowWindow(Handle(window), SW_SHOWNA); }
  // Hiding keeps the handle valid, so the same window can be shown again later.
  void closeWindow(KrWindow window) override { ShowWindow(Handle(window), SW_HIDE); }
  void destroyWindow(KrWindow window) override { DestroyWindow(Handle(window)); }
  void setWindowRect(KrWindow window, KrRectangle rectangle) override {
    MoveWindow(Handle(window), rectangle.x, rectangle.y, rectangle.width, rectangle.height, FALSE);
  }
  // Keeps the low 32 bits, which is enough because Windows handles have no more than 32
  // significant bits even in 64-bit programs.
  uint32_t windowToId(KrWindow window) override { return uint32_t(reinterpret_cast<uintptr_t>(window)); }
  bool platformGetDisplays(bool, KrDisplayInfo *&r_displays, uint32_t &r_count) override {
    if (!KrMemoryNewArray(1, r_displays)) return false;
    // One fixed display of 1024 by 768 keeps window placement independent of the machine's
    // monitors.
    r_displays[0] = {0, {0, 0, 1024, 768}, {0, 0, 1024, 768}, 1.0f};
    r_count = 1;
    return true;
  }
  bool wait(double, bool, bool) override { return true; }

  static HWND Handle(KrWindow window) { return static_cast<HWND>(window); }
};

class InterfaceWindowsWin32Test : public KrInterfaceWindowsTest {
 protected:
  void SetUp() override {
    KrInterfaceWindowsTest::SetUp();
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = kClassName;
    // Runs for each test; once the class exists in the process, a repeated call fails and the
    // first registration stays in force, so the return value is not needed.
    RegisterClassW(&window_class);
    KrTheScreen = &real;
  }
  void TearDown() override {
    for (KrStack *each : main_stacks) {
      each->close();
      each->destroyWindow();
    }
    KrTheScreen = &windows;
    KrInterfaceWindowsTest::TearDown();
  }

  static bool Shown(KrStack *stack) {
    // A stack that has no window counts as not shown, and its handle is not asked for.
    return stack->hasWindow() && IsWindowVisible(RealWindowScreen::Handle(stack->getWindow()));
  }
  static void Go(KrCard *card, uint32_t mode, uint32_t visibility = kKrGoVisibilityUnchanged) {
    KrExecContext context(nullptr, nullptr, nullptr);
    KrInterfaceExecGoCardAsMode(context, card, mode, visibility, false);
    EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
  }

  RealWindowScreen real;
};

TEST_F(InterfaceWindowsWin32Test, GoShowsTheStackInAWindowOfItsMode) {
  const uint32_t kModes[] = {kKrStackModeOwn, kKrStackModeModeless, kKrStackModePalette};
  for (uint32_t mode : kModes) {
    KrTestStack *stack = mainStack(("Stack" + std::to_string(mode)).c_str(), 2);
    stack->setRectangle({100, 100, 240, 160});
    // The second card is not the one a new stack starts on, so the card check below proves that go
    // changed it.
    Go(cardOf(stack, 2), mode);
    EXPECT_TRUE(Shown(stack)) << mode;
    EXPECT_EQ(stack->getCurrentCard(), cardOf(stack, 2)) << mode;
    KrExecContext context(nullptr, nullptr, nullptr);
    KrInterfaceExecCloseStack(context, stack);
    EXPECT_FALSE(Shown(stack)) << mode;
  }
}

TEST_F(InterfaceWindowsWin32Test, GoingInvisibleHidesTheWindowAndVisibleShowsItAgain) {
  KrTestStack *stack = mainStack("Hidden", 1);
  Go(stack->getCurrentCard(), kKrStackModeOwn, kKrGoVisibilityInvisible);
  EXPECT_TRUE(stack->isOpen());
  EXPECT_FALSE(Shown(stack));
  Go(stack->getCurrentCard(), kKrStackModeOwn, kKrGoVisibilityVisible);
  EXPECT_TRUE(Shown(stack));
  // The first invisible go started from a closed stack; this one has to hide a window that is
  // already showing.
  Go(stack->getCurrentCard(), kKrStackModeOwn, kKrGoVisibilityInvisible);
  EXPECT_TRUE(stack->isOpen());
  EXPECT_FALSE(Shown(stack));
}

TEST_F(InterfaceWindowsWin32Test, GoingInAnotherStacksWindowByItsIdReusesTheWindow) {
  KrTestStack *first = mainStack("First", 1);
  first->setRectangle({50, 60, 300, 200});
  KrTestStack *second = mainStack("Second", 1);
  Go(first->getCurrentCard(), kKrStackModeOwn);
  ASSERT_TRUE(Shown(first));
  HWND window = RealWindowScreen::Handle(first->getWindow());
  // The command takes the window's number as decimal text, made here from the same number the
  // screen gives for the handle.
  const std::string id = std::to_string(real.windowToId(first->getWindow()));
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrString> named(KrTestString(id.c_str()));
  KrInterfaceExecGoCardInWindow(context, second->getCurrentCard(), named.get(), kKrGoVisibilityUnchanged, false);
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
  EXPECT_EQ(RealWindowScreen::Handle(second->getWindow()), window);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_FALSE(first->isOpen());
  // The handle moves over rather than being shared, so teardown destroys it once, through the
  // second stack.
  EXPECT_FALSE(first->hasWindow());
  // The second stack was never given this width; it took over the size of the first stack's
  // window.
  EXPECT_EQ(second->getRectangle().width, 300);
  EXPECT_EQ(KrDefaultStack.getObject(), second);
}

}  // namespace
