// A field in a real stack window: an opaque field with a sunken three-D
// border, in the Windows 95 look, painted when the window asks and read
// back from the window's pixels: the card round it, its border's shaded
// and lit edges, and its fill over the whole text rectangle; and the
// insertion cursor inverting that fill.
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

constexpr uint32_t kCardRgb = 0x0000FF;
constexpr uint32_t kFieldRgb = 0xFFFFCC;

class FieldWindowTest : public KrLayerTest {
 protected:
  void SetUp() override {
    KrLayerTest::SetUp();
    KrRenderInstallFieldDrawing();
    KrLookAndFeel = kKrLookAndFeelWindows95;
    field = add<KrProbe<KrField>>({4, 4, 56, 40});
    field->setFlag(true, kKrObjectFlagShowBorder | kKrObjectFlagThreeD | kKrObjectFlagOpaque);
    KrTestSetColor(field, kKrColorBack, {0xFFFF, 0xFFFF, 0xCCCC});
    KrTestSetColor(field, kKrColorTop, {0xFFFF, 0xFFFF, 0xFFFF});
    KrTestSetColor(field, kKrColorBottom, {0x8080, 0x8080, 0x8080});
    KrParagraph *ring = nullptr;
    for (const char *text : {"Install", "Cancel"}) KrTestMakeParagraph(text)->appendTo(ring);
    KrCardData *entries = nullptr;
    KrCardData *entry = field->findCardData(entries, 0, true);
    entry->setParagraphs(ring);
    field->setCardData(entry, 0);
    delete entry;
    card->open();
  }
  void TearDown() override {
    KrRenderRemoveFieldDrawing();
    KrLayerTest::TearDown();
  }

  KrField *field = nullptr;
};

TEST_F(FieldWindowTest, AnOpaqueFieldFillsItsTextRectangleInsideItsSunkenBorder) {
  const std::vector<uint32_t> drawn = KrTestPaintStackWindow(stack, L"KrTestFieldDrawingWindow", kWidth, kHeight);
  ASSERT_EQ(drawn.size(), size_t(kWidth) * kHeight);
  const auto at = [&](int32_t x, int32_t y) { return drawn[size_t(y) * kWidth + x] & 0xFFFFFF; };
  EXPECT_EQ(at(1, 1), kCardRgb) << "the card round the field";
  EXPECT_EQ(at(4, 20), 0x808080u) << "the sunken border's shaded left edge";
  EXPECT_EQ(at(59, 20), 0xFFFFFFu) << "and its lit right edge";
  const KrRectangle text = field->getTextRect();
  ASSERT_EQ(text.x, 6);
  ASSERT_EQ(text.width, 52);
  int unfilled = 0;
  for (int32_t y = text.y; y < text.y + text.height; ++y)
    for (int32_t x = text.x; x < text.x + text.width; ++x) unfilled += at(x, y) != kFieldRgb;
  EXPECT_EQ(unfilled, 0) << "the fill over the text rectangle";
}

// The insertion cursor in the window: a line at its rectangle's left edge,
// the field's fill inverted under it, to one pixel above its bottom.
TEST_F(FieldWindowTest, TheCursorInvertsTheFieldUnderIt) {
  KrCursorRects[0] = {20, 10, 2, 12};
  KrCursorRects[1] = {};
  KrCursorField.setObject(field);
  KrCursorShown = true;
  const std::vector<uint32_t> drawn = KrTestPaintStackWindow(stack, L"KrTestFieldCursorWindow", kWidth, kHeight);
  KrCursorField.clear();
  KrCursorShown = false;
  KrCursorRects[0] = {};
  ASSERT_EQ(drawn.size(), size_t(kWidth) * kHeight);
  const auto at = [&](int32_t x, int32_t y) { return drawn[size_t(y) * kWidth + x] & 0xFFFFFF; };
  EXPECT_EQ(at(20, 10), kFieldRgb ^ 0xFFFFFFu) << "the cursor's top";
  EXPECT_EQ(at(20, 20), kFieldRgb ^ 0xFFFFFFu) << "its last pixel";
  EXPECT_EQ(at(20, 21), kFieldRgb) << "below it";
  EXPECT_EQ(at(21, 15), kFieldRgb) << "beside it";
}

}  // namespace
