// Buttons in a stack window through the real Windows message queue and
// window procedure: a click posted as mouse messages reaches the button
// under the pointer and sends it "mouseUp"; Return clicks the default
// button; Tab moves the focus onto a button and space clicks it. Each button
// notes the messages it is sent.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/win32/tests/button-window.h"

#include "engine/objects/button-behaviour.h"
#include "engine/objects/stack-list.h"

namespace {

class ButtonWindowTest : public KrButtonWindowTest {
 protected:
  void SetUp() override {
    KrButtonWindowTest::SetUp();
    // The flash of a button clicked from the keyboard waits on a clock that
    // moves by itself.
    clock.tick = 0.05;
    KrTheStackListHooks.activate_button = KrButtonActivateFromKey;
    openWindow(L"KrTestButtonWindow");
    next = place("Next", {20, 20, 80, 24});
    cancel = place("Cancel", {120, 20, 80, 24});
    next->setFlag(true, kKrButtonFlagDefault);
    showStack();
  }
  void TearDown() override {
    KrTheStackListHooks.activate_button = KrStackListNoButtonActivation;
    KrButtonWindowTest::TearDown();
  }

  KrButton *place(const char *button_name, KrRectangle rectangle) {
    KrButton *made = makeButton(button_name, rectangle);
    windowed->appendControl(made);
    page->appendControl(made);
    return made;
  }
  void postKey(WPARAM key, UINT scan) {
    post(WM_KEYDOWN, key, 1 | (scan << 16));
    post(WM_KEYUP, key, 1 | (scan << 16) | (3u << 30));
  }

  KrButton *next = nullptr;
  KrButton *cancel = nullptr;
};

LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

TEST_F(ButtonWindowTest, AClickPostedToTheWindowRunsTheButtonsMouseUp) {
  post(WM_MOUSEMOVE, 0, Point(150, 30));
  post(WM_LBUTTONDOWN, MK_LBUTTON, Point(150, 30));
  pump();
  EXPECT_TRUE(cancel->isHilited()) << "hilited while held";
  post(WM_LBUTTONUP, 0, Point(150, 30));
  pump();
  EXPECT_EQ(log(), "mouseDown Cancel 1 mouseUp Cancel 1");
  EXPECT_TRUE(cancel->getExtraFlag(kKrButtonStateVisited));
  EXPECT_FALSE(cancel->isHilited());
}

TEST_F(ButtonWindowTest, AClickDraggedOffTheButtonIsNoMouseUp) {
  post(WM_MOUSEMOVE, 0, Point(150, 30));
  post(WM_LBUTTONDOWN, MK_LBUTTON, Point(150, 30));
  pump();
  post(WM_MOUSEMOVE, MK_LBUTTON, Point(250, 150));
  pump();
  EXPECT_FALSE(cancel->isHilited()) << "the hilite goes with the pointer";
  post(WM_LBUTTONUP, 0, Point(250, 150));
  pump();
  EXPECT_EQ(log(), "mouseDown Cancel 1 mouseRelease Cancel 1");
  EXPECT_FALSE(cancel->isHilited());
}

TEST_F(ButtonWindowTest, ReturnClicksTheDefaultButton) {
  ASSERT_EQ(page->getDefaultButton(), next);
  postKey(VK_RETURN, 0x1C);
  pump();
  EXPECT_EQ(log(), "mouseUp Next 1");
}

TEST_F(ButtonWindowTest, TabMovesTheFocusAndSpaceClicksTheFocusedButton) {
  postKey(VK_TAB, 0x0F);
  pump();
  EXPECT_EQ(page->getFocusedControl(), next);
  postKey(VK_TAB, 0x0F);
  pump();
  EXPECT_EQ(page->getFocusedControl(), cancel);
  s_log.clear();
  postKey(VK_SPACE, 0x39);
  pump();
  EXPECT_EQ(log(), "mouseUp Cancel 1");
}

}  // namespace
