// The tooltip window through the real message queue: the pointer posted
// over a button with a tooltip opens the "Tool Tip" window once the delay
// is over, showing its text in DejaVu Sans through DirectWrite over the
// tooltip colour in a black border, and moving off the button takes it
// away again.
//
// The reference is the window's own picture, written by window-reference.sh
// (tooltip-window-win32-test tooltip-window-reference.png) and checked by
// eye at 8x zoom: a pale yellow box in a one-pixel black frame, "Starts the
// copy" in black on its one line, 4 pixels from the left edge.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/win32/tests/button-window.h"

#include "engine/objects/tooltip-stack.h"
#include "engine/render/object-drawing.h"
#include "engine/render/stack-drawing.h"
#include "engine/render/stack-view-hooks.h"
#include "engine/render/tooltip-drawing.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/predefined-names.h"
#include "engine/win32/tests/program-text-win32.h"
#include "engine/win32/tests/window-reference-win32.h"

namespace {

class TooltipWindowTest : public KrButtonWindowTest {
 protected:
  void SetUp() override {
    KrButtonWindowTest::SetUp();
    saved_modes = KrTheModeHooks;
    KrTheModeHooks = kKrDefaultModeHooks;
    saved_control = KrTheControlHooks;
    // The tip's text in a font the prefix has, drawn as the program draws it.
    saved_face = KrTooltipFontName;
    ASSERT_TRUE(KrStringCreateWithCString("DejaVu Sans", KrTooltipFontName));
    if (KrTooltipBackColor == nullptr) {
      ASSERT_TRUE(KrStringCreateWithCString("255,255,207", KrTooltipBackColor));
    }
    ASSERT_TRUE(program_text.install());
    saved_stack_hooks = KrTheStackHooks;
    KrRenderInstallObjectDrawing();
    KrRenderInstallStackDrawing();
    KrRenderInstallStackView();
    KrRenderInstallTooltipDrawing();
    KrTooltipDelay = 200;
    openWindow(L"KrTestTooltipWindow");
    ASSERT_TRUE(handle_screen.open());
    // Kept with the root's panel stacks as the program's tip is, so that
    // its window's paints reach it.
    tip = new KrTooltipStack();
    tip->setParent(root);
    root->addPanelStack(tip);
    s_tip = tip;
    KrTheTooltip = tip->getService();
    KrTheControlHooks.set_tooltip = [](__KrString *text) { s_tip->setTip(text); };
    go = makeButton("Go", {20, 20, 80, 24});
    windowed->appendControl(go);
    page->appendControl(go);
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrString> text;
    ASSERT_TRUE(KrStringCreateWithCString("Starts the copy", text.out()));
    go->setToolTipProp(context, text.get());
    showStack();
  }
  void TearDown() override {
    tip->dismiss();
    tip->clearTip();
    tip->destroyWindow();
    root->removePanelStack(tip);
    KrTheTooltip = KrTooltipNone();
    KrTheControlHooks = saved_control;
    KrButtonWindowTest::TearDown();
    delete tip;
    handle_screen.close();
    KrRenderRemoveTooltipDrawing();
    KrRenderRemoveStackView();
    KrRenderRemoveStackDrawing();
    KrRenderRemoveObjectDrawing();
    KrTheStackHooks = saved_stack_hooks;
    program_text.remove();
    KrValueRelease(KrTooltipFontName);
    KrTooltipFontName = saved_face;
    KrTheModeHooks = saved_modes;
    KrTooltipDelay = 500;
  }
  // The tooltip's own visible window, or nullptr.
  static HWND tipWindow() {
    HWND found = FindWindowW(nullptr, L"Tool Tip");
    return found != nullptr && IsWindowVisible(found) ? found : nullptr;
  }
  // Runs the queue and the engine's due timed messages, the test's clock
  // moving on at each reading, until the tooltip window is shown or not.
  bool waitForTip(bool shown) {
    for (int step = 0; step < 100; ++step) {
      pump();
      double now = KrTheSystem->getCurrentTime();
      double next = 0;
      handle_screen.handlePendingMessages(now, next, true);
      if ((tipWindow() != nullptr) == shown) return true;
      Sleep(10);
    }
    return false;
  }

  inline static KrTooltipStack *s_tip = nullptr;
  KrModeHooks saved_modes;
  KrControlHooks saved_control;
  KrStackHooks saved_stack_hooks;
  KrTestProgramText program_text;
  __KrString *saved_face = nullptr;
  KrTooltipStack *tip = nullptr;
  KrButton *go = nullptr;
};

TEST_F(TooltipWindowTest, ThePointerRestingOverAButtonShowsItsTipAndLeavingHidesIt) {
  // The clock stands still until the pointer has come to rest. The
  // system's pointer goes there too, so that no move the system makes up
  // takes it elsewhere.
  POINT over = {40, 30};
  ClientToScreen(window, &over);
  SetCursorPos(over.x, over.y);
  post(WM_MOUSEMOVE, 0, MAKELPARAM(40, 30));
  pump();
  EXPECT_EQ(KrTestText(tip->getText()), "Starts the copy");
  EXPECT_EQ(tipWindow(), nullptr) << "not before the delay";
  clock.tick = 0.05;
  ASSERT_TRUE(waitForTip(true)) << "the tip opens after the delay";
  EXPECT_TRUE(tip->isShown());
  // What the window shows once it has painted.
  HWND shown = tipWindow();
  RECT area;
  ASSERT_TRUE(GetClientRect(shown, &area));
  const int32_t width = area.right, height = area.bottom;
  EXPECT_EQ(width, tip->getRectangle().width);
  EXPECT_EQ(height, tip->getRectangle().height);
  UpdateWindow(shown);
  pump();
  const std::vector<uint32_t> drawn = KrTestReadWindow(shown, width, height);
  KrTestExpectReference(drawn, width, height, KR_WIN32_TESTS_DIR "/tooltip-window-reference.png", 4, 6);
  post(WM_MOUSEMOVE, 0, MAKELPARAM(250, 150));
  EXPECT_TRUE(waitForTip(false)) << "the tip goes as the pointer leaves the button";
  EXPECT_FALSE(tip->isShown());
}

}  // namespace
