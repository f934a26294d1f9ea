// A list field's hilited line and a text field's selection in a real stack
// window: the hilite colour fills the chosen line's band across the list, and
// a selection's until it is unselected, as read back from the window's
// pixels.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/render/tests/layer-fixture.h"

#include <windows.h>

#include <vector>

#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/render/field-drawing.h"
#include "engine/win32/tests/stack-window-picture.h"

namespace {

constexpr uint32_t kHiliteRgb = 0x00FF00;

class FieldSelectionWindowTest : public KrLayerTest {
 protected:
  void SetUp() override {
    KrLayerTest::SetUp();
    KrRenderInstallFieldDrawing();
    KrLookAndFeel = kKrLookAndFeelWindows95;
    field = add<KrProbe<KrField>>({4, 4, 56, 40});
    field->setFlag(true, kKrObjectFlagOpaque);
    KrTestSetColor(field, kKrColorBack, {0xFFFF, 0xFFFF, 0xFFFF});
    KrTestSetColor(field, kKrColorHilite, {0, 0xFFFF, 0});
  }
  // Opens the card with the field showing two lines.
  void openWithText() {
    card->open();
    ASSERT_TRUE(field->isOpen());
    KrAutoValue<__KrString> text(KrTestUtf8String("Install\nCancel"));
    ASSERT_TRUE(field->setTextFromString(0, text.get(), false));
  }
  void TearDown() override {
    KrActiveField.clear();
    KrRenderRemoveFieldDrawing();
    KrLayerTest::TearDown();
  }
  // The hilited pixels of each paragraph's band, top to bottom.
  std::vector<int> hilitedPerLine() {
    const std::vector<uint32_t> drawn = KrTestPaintStackWindow(stack, L"KrTestFieldSelectionWindow", kWidth, kHeight);
    EXPECT_EQ(drawn.size(), size_t(kWidth) * kHeight);
    std::vector<int> counts;
    KrParagraphFieldSettings settings;
    field->getParagraphSettings(settings);
    const KrRectangle text = field->getTextRect();
    KrParagraph *paragraph = field->getParagraphs();
    do {
      const int32_t top = field->paragraphTop(paragraph) + field->getTextTop();
      const int32_t bottom = top + paragraph->getHeight(settings, field->getFixedLineHeight());
      int count = 0;
      for (int32_t y = std::max<int32_t>(top, text.y); y < std::min<int32_t>(bottom, text.y + text.height); ++y)
        for (int32_t x = text.x; x < text.x + text.width; ++x)
          count += (drawn[size_t(y) * kWidth + x] & 0xFFFFFF) == kHiliteRgb;
      counts.push_back(count);
      paragraph = paragraph->next();
    } while (paragraph != field->getParagraphs());
    return counts;
  }

  KrField *field = nullptr;
};

TEST_F(FieldSelectionWindowTest, AHilitedListLineFillsItsBand) {
  field->setFlag(true, uint32_t(kKrFieldFlagListBehavior) | kKrControlFlagLockText);
  openWithText();
  const uint32_t second[] = {2};
  field->setHilitedLines(second, 1, false);
  const std::vector<int> counts = hilitedPerLine();
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_EQ(counts[0], 0) << "the first line stays plain";
  // Most of the band, less the few pixels of text drawn over it.
  EXPECT_GT(counts[1], 52 * 10) << "the second line's band";
}

// The fixture's text measures nothing, so only a line the selection runs
// on out of shows it: the first line here, to the field's edge.
TEST_F(FieldSelectionWindowTest, ASelectionIntoTheNextLineShowsUntilUnselected) {
  openWithText();
  field->setSelection(0, 9, false, true);
  std::vector<int> counts = hilitedPerLine();
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_GT(counts[0], 52 * 10) << "the first line, run on into the next";
  field->unselect(false, false);
  counts = hilitedPerLine();
  EXPECT_EQ(counts, (std::vector<int>{0, 0})) << "nothing once unselected";
}

}  // namespace
