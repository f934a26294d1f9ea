// The tooltip window through the real message queue: the pointer posted
// over a button with a tooltip opens the "Tool Tip" window once the delay
// is over, and moving off the button takes it away again.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/win32/tests/button-window.h"

#include "engine/objects/tooltip-stack.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/predefined-names.h"

namespace {

class TooltipWindowTest : public KrButtonWindowTest {
 protected:
  void SetUp() override {
    KrButtonWindowTest::SetUp();
    saved_modes = KrTheModeHooks;
    KrTheModeHooks = kKrDefaultModeHooks;
    saved_control = KrTheControlHooks;
    if (KrTooltipFontName == nullptr) {
      ASSERT_TRUE(KrStringCreateWithCString("Helvetica", KrTooltipFontName));
    }
    KrTooltipDelay = 200;
    openWindow(L"KrTestTooltipWindow");
    ASSERT_TRUE(handle_screen.open());
    tip = new KrTooltipStack();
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
    KrTheTooltip = KrTooltipNone();
    KrTheControlHooks = saved_control;
    KrButtonWindowTest::TearDown();
    delete tip;
    handle_screen.close();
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
  post(WM_MOUSEMOVE, 0, MAKELPARAM(250, 150));
  EXPECT_TRUE(waitForTip(false)) << "the tip goes as the pointer leaves the button";
  EXPECT_FALSE(tip->isShown());
}

}  // namespace
