// A combo box drawn: its arrow box in the face, then its entry field, which
// shows the label in the entry's place, over the field's own background;
// the button draws no label of its own.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/objects/button.h"
#include "engine/objects/field.h"
#include "engine/render/button-drawing.h"
#include "engine/render/field-drawing.h"
#include "engine/render/graphics-context.h"
#include "engine/render/scrollbar-drawing.h"
#include "engine/render/tests/drawing-fixture.h"
#include "engine/render/tests/font-stand-in.h"
#include "foundation/string.h"

namespace {

constexpr KrColor kBack = {0, 0xFFFF, 0};
constexpr uint32_t kBackPixel = 0xFF00FF00;
constexpr KrColor kFore = {0xFFFF, 0, 0};
constexpr KrRectangle kComboRect = {4, 4, 80, 22};

class ComboDrawingTest : public KrDrawingTest {
 protected:
  void SetUp() override {
    KrDrawingTest::SetUp();
    fonts = std::make_unique<KrTestFontStandIn>();
    KrRenderInstallButtonDrawing();
    KrRenderInstallScrollbarDrawing();
    KrRenderInstallFieldDrawing();
    KrLookAndFeel = kKrLookAndFeelWindows95;
    combo = new KrProbe<KrButton>(&alive);
    combo->setRectangle(kComboRect);
    combo->setFlag(true, kKrButtonFlagsDefault);
    combo->setFlag(false, kKrButtonFlagStyle);
    combo->setFlag(true, kKrButtonStyleMenu);
    combo->setMenuModeValue(kKrButtonMenuModeComboBox);
    KrTestSetColor(combo, kKrColorBack, kBack);
    KrTestSetColor(combo, kKrColorFore, kFore);
    KrAutoValue<__KrString> label;
    ASSERT_TRUE(KrStringCreateWithCString("Pear", label.out()));
    combo->setLabelForTest(label.take());
    combo->openEntryField();
    ASSERT_NE(combo->getEntryField(), nullptr);
  }
  void TearDown() override {
    combo->closeEntryField();
    combo->setLabelForTest(nullptr);
    delete combo;
    KrRenderRemoveFieldDrawing();
    KrRenderRemoveScrollbarDrawing();
    KrRenderRemoveButtonDrawing();
    fonts.reset();
    KrDrawingTest::TearDown();
  }

  std::unique_ptr<KrTestFontStandIn> fonts;
  KrButton *combo = nullptr;
};

TEST_F(ComboDrawingTest, TheEntryFieldShowsTheLabelBesideTheArrow) {
  KrGraphicsContext context(96, 32, true);
  context.setForeground(kKrTestUnderColor);
  context.fillRect({0, 0, 96, 32}, false);
  KrTestFontStandIn::drawn().clear();
  combo->draw(&context, {0, 0, 96, 32}, false, false);

  KrField *entry = combo->getEntryField();
  const std::vector<KrTestDrawnText> &drawn = KrTestFontStandIn::drawn();
  ASSERT_EQ(drawn.size(), 1u) << "the field's text only";
  EXPECT_EQ(drawn[0].text, u"Pear");
  EXPECT_EQ(drawn[0].x, float(entry->getTextLeft()));

  const KrRectangle place = entry->getRectangle();
  // The entry's background, past its text, in the button's colour.
  EXPECT_EQ(pixel(context, place.x + place.width - 3, place.y + place.height / 2), kBackPixel);
  // The arrow box at the right end of the face, and the lowered border
  // around the whole face.
  const int32_t arrow_x = kComboRect.x + kComboRect.width - kComboRect.height / 2;
  EXPECT_NE(pixel(context, arrow_x, kComboRect.y + kComboRect.height / 2), kKrTestUnder);
  EXPECT_NE(pixel(context, kComboRect.x, kComboRect.y + 10), kKrTestUnder);
  EXPECT_EQ(pixel(context, 1, 1), kKrTestUnder) << "outside the button";

  // A new label is the field's text when drawn again.
  KrAutoValue<__KrString> plum;
  ASSERT_TRUE(KrStringCreateWithCString("Plum", plum.out()));
  combo->showInEntryField(plum.get());
  KrTestFontStandIn::drawn().clear();
  combo->draw(&context, {0, 0, 96, 32}, false, false);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].text, u"Plum");
}

}  // namespace
