// Scrollbars in a stack window through the real Windows message queue and
// window procedure: the thumb dragged by posted mouse messages moves the
// value and sends "scrollbarDrag", and a click on an arrow steps it. The
// scrollbar notes the messages it is sent.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/win32/tests/button-window.h"

#include <string>

#include "engine/objects/scrollbar.h"

namespace {

// Notes each message with its parameter as the script would hear it.
class NotingScrollbar : public KrScrollbar {
 public:
  KrExecStatus handleMessage(uint32_t kind, __KrName *name, KrParameter *parameters, KrObject *passing) override {
    const std::string message = KrTestText(KrNameGetString(name));
    if (message.rfind("scrollbar", 0) != 0 && message != "mouseDown" && message != "mouseUp" &&
        message != "mouseRelease")
      return KrScrollbar::handleMessage(kind, name, parameters, passing);
    s_log.push_back(message + KrTestNotedParameter(parameters));
    return kKrExecStatusNormal;
  }
};

class ScrollbarWindowTest : public KrButtonWindowTest {
 protected:
  void SetUp() override {
    KrButtonWindowTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(openWindow(L"KrTestScrollbarWindow"));
    // A horizontal bar with its border of 2: the track runs from x 38 to
    // 202 and the thumb at 0 takes x 38 to 57.
    bar = make<NotingScrollbar>();
    ASSERT_TRUE(bar->setNameFromCString("Progress"));
    bar->setId(windowed->newObjectId());
    bar->setRectangle({20, 20, 200, 20});
    windowed->appendControl(bar);
    page->appendControl(bar);
    showStack();
  }
  void TearDown() override {
    handle_screen.cancelMessages(bar, nullptr, nullptr);
    KrButtonWindowTest::TearDown();
    KrScrollbarMode = kKrScrollbarPartNone;
  }

  void post(UINT message, WPARAM wparam, int x, int y) {
    KrButtonWindowTest::post(message, wparam, MAKELPARAM(x, y));
  }

  KrScrollbar *bar = nullptr;
};

TEST_F(ScrollbarWindowTest, TheThumbDraggedByPostedMouseMessagesMovesTheValue) {
  post(WM_MOUSEMOVE, 0, 45, 30);
  post(WM_LBUTTONDOWN, MK_LBUTTON, 45, 30);
  pump();
  EXPECT_TRUE(bar->getExtraFlag(kKrScrollbarStateDragging)) << "the press took the thumb";
  post(WM_MOUSEMOVE, MK_LBUTTON, 100, 30);
  pump();
  // The thumb's centre went from 48 to 103 of a travel of 144 pixels for
  // the values 0 to 57343.
  const double moved = bar->getThumbPosition();
  EXPECT_NEAR(moved, 57343.0 * 55 / 144, 1);
  post(WM_MOUSEMOVE, MK_LBUTTON, 290, 30);
  pump();
  EXPECT_EQ(bar->getThumbPosition(), 57343) << "past the end the thumb stops there";
  post(WM_LBUTTONUP, 0, 290, 30);
  pump();
  EXPECT_FALSE(bar->getExtraFlag(kKrScrollbarStateDragging));
  const std::string text = log();
  EXPECT_EQ(text.rfind("mouseDown 1 scrollbarDrag ", 0), 0u) << text;
  EXPECT_NE(text.find("scrollbarDrag 57343 mouseRelease 1"), std::string::npos) << text;
}

TEST_F(ScrollbarWindowTest, AClickOnTheRightArrowStepsTheValue) {
  post(WM_MOUSEMOVE, 0, 212, 30);
  post(WM_LBUTTONDOWN, MK_LBUTTON, 212, 30);
  pump();
  post(WM_LBUTTONUP, 0, 212, 30);
  pump();
  EXPECT_EQ(log(), "mouseDown 1 scrollbarLineInc 512 mouseUp 1");
  EXPECT_EQ(bar->getThumbPosition(), 512);
}

}  // namespace
