// A group in a real stack window: an opaque group with a sunken three-D
// border holding a push button and a hilited radio button, in the Windows 95
// look, painted when the window asks and read back from the window's
// pixels, against group-drawing-reference.png.
//
// The reference is the window's own picture, written by
// window-reference.sh and checked by eye at 8x zoom: the card's blue
// round the group; the group's own grey-green fill; its two-pixel sunken
// border (grey and black above and left, white and light grey below and
// right); inside it the raised push button and the radio button's round
// outline with its dot. The test also checks those parts at chosen points,
// so that a new reference cannot take in a group that stopped drawing.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/render/tests/layer-fixture.h"

#include <windows.h>

#include <vector>

#include "engine/render/button-drawing.h"
#include "engine/win32/tests/stack-window-picture.h"

namespace {

constexpr uint32_t kCardRgb = 0x3366CC;
constexpr uint32_t kGroupRgb = 0x99CC99;

class GroupWindowTest : public KrLayerTest {
 protected:
  void SetUp() override {
    KrLayerTest::SetUp();
    KrRenderInstallButtonDrawing();
    KrLookAndFeel = kKrLookAndFeelWindows95;
    KrTestSetColor(card, kKrColorBack, {0x3333, 0x6666, 0xCCCC});
    group = add<KrProbe<KrGroup>>({0, 0, 0, 0});
    group->setFlag(true, kKrObjectFlagShowBorder | kKrObjectFlagThreeD | kKrObjectFlagOpaque);
    KrTestSetColor(group, kKrColorBack, {0x9999, 0xCCCC, 0x9999});
    KrTestSetColor(group, kKrColorTop, {0xFFFF, 0xFFFF, 0xFFFF});
    KrTestSetColor(group, kKrColorBottom, {0x8080, 0x8080, 0x8080});
    KrButton *push = button({12, 10, 26, 18}, kKrButtonStyleStandard);
    push->setFlag(true, kKrObjectFlagShowBorder);
    KrButton *radio = button({12, 30, 26, 10}, kKrButtonStyleRadio);
    card->open();
    // Opening starts the run-time state afresh.
    radio->setExtraFlag(true, kKrButtonStateHilited);
  }
  void TearDown() override {
    KrRenderRemoveButtonDrawing();
    KrLayerTest::TearDown();
  }

  // A button of the group with its own grey face and edges' colours.
  KrButton *button(KrRectangle rectangle, uint8_t style) {
    auto *made = new KrProbe<KrButton>(&alive);
    made->setId(stack->newObjectId());
    made->setRectangle(rectangle);
    made->setFlag(false, kKrButtonFlagStyle | uint32_t(kKrObjectFlagShowBorder));
    made->setFlag(true, style);
    KrTestSetColor(made, kKrColorBack, {0xD4D4, 0xD0D0, 0xC8C8});
    KrTestSetColor(made, kKrColorTop, {0xFFFF, 0xFFFF, 0xFFFF});
    KrTestSetColor(made, kKrColorBottom, {0x8080, 0x8080, 0x8080});
    KrTestSetColor(made, kKrColorBorder, {0, 0, 0});
    group->appendControl(made);
    return made;
  }

  KrGroup *group = nullptr;
};

TEST_F(GroupWindowTest, AGroupWithABorderAndButtonsDrawsAsTheReferenceShows) {
  // The group fits its buttons, with its margins and border round them.
  const KrRectangle bounds = group->getRectangle();
  ASSERT_EQ(bounds.x, 6);
  ASSERT_EQ(bounds.y, 4);
  ASSERT_EQ(bounds.width, 38);
  ASSERT_EQ(bounds.height, 42);

  const std::vector<uint32_t> drawn = KrTestPaintStackWindow(stack, L"KrTestGroupDrawingWindow", kWidth, kHeight);
  ASSERT_EQ(drawn.size(), size_t(kWidth) * kHeight);
  if (std::getenv("KR_REFERENCE_OUT") != nullptr) {
    KrTestExpectReference(drawn, kWidth, kHeight, "", 0, 0);
    return;
  }
  const auto at = [&](int32_t x, int32_t y) { return drawn[size_t(y) * kWidth + x]; };
  EXPECT_EQ(at(2, 2), kCardRgb) << "the card round the group";
  EXPECT_EQ(at(9, 42), kGroupRgb) << "the group's fill, below its buttons";
  EXPECT_EQ(at(6, 20), 0x808080u) << "the sunken border's shaded left edge";
  EXPECT_EQ(at(43, 20), 0xFFFFFFu) << "and its lit right edge";

  KrTestExpectReference(drawn, kWidth, kHeight, std::string(KR_WIN32_TESTS_DIR) + "/group-drawing-reference.png", 4, 6);
}

}  // namespace
