// Buttons in a real stack window: a push button, a hilited check box, a
// hilited radio button and the default button, in the Windows 95 look,
// painted when the window asks and read back from the window's pixels,
// against button-drawing-reference.png.
//
// The reference is the window's own picture, written by window-reference.sh
// (button-drawing-win32-test button-drawing-reference.png) and checked by eye at 8x zoom: the raised push
// button's white top-left and black outer bottom-right edges over a grey
// inner band; the check box's lowered box, filled with the button's own face
// colour, and its black tick; the radio button's round outline (grey and
// black above, white below) with its black dot; the raised border a new
// button's hiliteBorder gives the hilited check box and radio button; and
// the default button's one-pixel black ring just outside its rectangle. A change of any of these
// shows as more pixels off than the tolerance allows.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/render/tests/layer-fixture.h"

#include <windows.h>

#include <string>
#include <vector>

#include "engine/render/button-drawing.h"
#include "engine/win32/tests/stack-window-picture.h"

namespace {

// The default button's ring lies a pixel outside its rectangle, in the
// margin the button draws in (1 under the Windows 95 look while the ring
// shows), which its behaviour answers; the test's button answers it here.
class RingButton : public KrProbe<KrButton> {
 public:
  using KrProbe<KrButton>::KrProbe;
  uint16_t getDrawMargin() override { return getExtraFlag(kKrButtonStateDefaultRing) ? 1 : 0; }
};

class ButtonWindowTest : public KrLayerTest {
 protected:
  void SetUp() override {
    KrLayerTest::SetUp();
    KrRenderInstallButtonDrawing();
    KrLookAndFeel = kKrLookAndFeelWindows95;
    KrTestSetColor(card, kKrColorBack, {0x3333, 0x6666, 0xCCCC});
    KrButton *push = button({4, 4, 26, 18}, kKrButtonStyleStandard);
    push->setFlag(true, kKrObjectFlagShowBorder);
    KrButton *check = button({34, 4, 28, 18}, kKrButtonStyleCheckbox);
    KrButton *radio = button({4, 26, 26, 18}, kKrButtonStyleRadio);
    KrButton *default_button = button({36, 28, 24, 16}, kKrButtonStyleStandard);
    default_button->setFlag(true, kKrObjectFlagShowBorder);
    card->open();
    // Opening starts the run-time state afresh.
    check->setExtraFlag(true, kKrButtonStateHilited);
    radio->setExtraFlag(true, kKrButtonStateHilited);
    default_button->setExtraFlag(true, kKrButtonStateDefaultRing);
  }
  void TearDown() override {
    KrRenderRemoveButtonDrawing();
    KrLayerTest::TearDown();
  }

  // A button of the style with its own grey face and its edges' colours;
  // check boxes and radio buttons without a border, as new ones come.
  KrButton *button(KrRectangle rectangle, uint8_t style) {
    auto *made = add<RingButton>(rectangle);
    made->setFlag(false, kKrButtonFlagStyle | uint32_t(kKrObjectFlagShowBorder));
    made->setFlag(true, style);
    KrTestSetColor(made, kKrColorBack, {0xD4D4, 0xD0D0, 0xC8C8});
    KrTestSetColor(made, kKrColorTop, {0xFFFF, 0xFFFF, 0xFFFF});
    KrTestSetColor(made, kKrColorBottom, {0x8080, 0x8080, 0x8080});
    KrTestSetColor(made, kKrColorBorder, {0, 0, 0});
    return made;
  }
};

TEST_F(ButtonWindowTest, TheButtonsOfAStackWindowDrawAsTheReferenceShows) {
  const std::vector<uint32_t> drawn = KrTestPaintStackWindow(stack, L"KrTestButtonWindow", kWidth, kHeight);
  ASSERT_EQ(drawn.size(), size_t(kWidth) * kHeight);

  // A few pixels may differ where a slanted edge of a mark is filled.
  KrTestExpectReference(drawn, kWidth, kHeight, KR_WIN32_TESTS_DIR "/button-drawing-reference.png", 4, 6);
}

}  // namespace
