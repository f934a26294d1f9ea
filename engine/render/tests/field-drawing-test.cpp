// Fields laid out, scrolled and drawn in the test font (every unit 2 wide,
// ascent 3, descent 1; a fixed line as high as the field's text height): scrolling stops at the text's
// far edge with its slack, the scrollbars follow, a new width lays the text
// out again while a move does not, and the frame, background, text and
// scrollbar land on their pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/scrollbar.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/render/field-drawing.h"
#include "engine/render/graphics-context.h"
#include "engine/render/scrollbar-drawing.h"
#include "engine/render/tests/drawing-fixture.h"
#include "engine/render/tests/font-stand-in.h"
#include "engine/script/exec-context.h"

namespace {

constexpr KrColor kBack{0xFFFF, 0xFFFF, 0};
constexpr uint32_t kBackPixel = 0xFFFFFF00;
constexpr KrColor kUnder{0x8080, 0, 0x8080};
constexpr uint32_t kUnderPixel = 0xFF800080;

class FieldDrawingTest : public KrDrawingTest {
 protected:
  void SetUp() override {
    KrDrawingTest::SetUp();
    fonts = std::make_unique<KrTestFontStandIn>();
    KrRenderInstallScrollbarDrawing();
    KrRenderInstallFieldDrawing();
    KrLookAndFeel = kKrLookAndFeelWindows95;
  }
  void TearDown() override {
    if (field != nullptr) {
      field->close();
      delete field;
    }
    KrRenderRemoveFieldDrawing();
    KrRenderRemoveScrollbarDrawing();
    fonts.reset();
    KrDrawingTest::TearDown();
  }

  // An open field of the rectangle showing the paragraphs, with the own
  // scrollbars asked for.
  KrField *open(KrRectangle rectangle, std::initializer_list<std::string> paragraphs, bool v_bar = false,
                bool h_bar = false, uint32_t flags = 0) {
    field = new KrProbe<KrField>(&alive);
    field->setRectangle(rectangle);
    field->setFlag(true, flags);
    for (bool vertical : {true, false}) {
      if (!(vertical ? v_bar : h_bar)) continue;
      field->adoptScrollbar(new KrScrollbar, vertical);
      field->setFlag(true, vertical ? kKrControlFlagVScrollbar : kKrControlFlagHScrollbar);
    }
    KrParagraph *ring = nullptr;
    for (const std::string &text : paragraphs) KrTestMakeParagraph(text)->appendTo(ring);
    KrCardData *entries = nullptr;
    KrCardData *entry = field->findCardData(entries, 0, true);
    entry->setParagraphs(ring);
    field->setCardData(entry, 0);
    delete entry;
    field->open();
    line_height = static_cast<KrObject *>(field)->getTextHeight();
    return field;
  }

  std::unique_ptr<KrTestFontStandIn> fonts;
  KrField *field = nullptr;
  int32_t line_height = 0;
};

// Two lines in a view 96 high: nothing to scroll, and the thumb covers the
// whole extent with no line step.
TEST_F(FieldDrawingTest, TextShorterThanTheViewStaysAtTheTop) {
  open({0, 0, 200, 100}, {"one", "two"}, true);
  EXPECT_EQ(field->getTextHeight(), uint32_t(2 * line_height));
  EXPECT_TRUE(field->vScroll(50, true));
  EXPECT_EQ(field->getVScroll(), 0);
  EXPECT_TRUE(field->vScroll(-5, true));
  EXPECT_EQ(field->getVScroll(), 0);
  const KrScrollbar *bar = field->getVScrollbar();
  EXPECT_EQ(bar->getThumbPosition(), 0);
  EXPECT_EQ(bar->getThumbSize(), bar->getEndValue());
  EXPECT_EQ(bar->getLineIncrement(), 0);
}

// 20 lines and one line 400 wide, in a 200 x 100 field with both bars
// (text rectangle 177 x 77, margins 8): the scrolls stop 4 and 12 short of
// the far edge, the horizontal bar's extent 8 short.
TEST_F(FieldDrawingTest, ScrollsStopAtTheirLimitsAndTheBarsFollow) {
  open({0, 0, 200, 100}, {std::string(200, 'x'), "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12",
                          "13", "14", "15", "16", "17", "18", "19"},
       true, true, kKrFieldFlagDontWrap);
  ASSERT_EQ(field->getTextWidth(), 400);
  ASSERT_EQ(field->getTextHeight(), uint32_t(20 * line_height));
  const KrRectangle text = field->getTextRect();
  ASSERT_EQ(text.width, 177);
  ASSERT_EQ(text.height, 77);
  field->hScroll(10000, false);
  EXPECT_EQ(field->getHScroll(), 16 + 400 - 4 - 177);
  field->vScroll(10000, false);
  EXPECT_EQ(field->getVScroll(), 16 + 20 * line_height - 12 - 77);
  field->setScrollbars(false);
  const KrScrollbar *h = field->getHScrollbar();
  const KrScrollbar *v = field->getVScrollbar();
  EXPECT_EQ(h->getEndValue(), 16 + 400 - 8);
  EXPECT_EQ(h->getThumbSize(), 177);
  EXPECT_EQ(h->getThumbPosition(), field->getHScroll());
  EXPECT_EQ(h->getLineIncrement(), line_height);
  EXPECT_EQ(v->getEndValue(), 16 + 20 * line_height - 12);
  EXPECT_EQ(v->getThumbSize(), 77);
  EXPECT_EQ(v->getThumbPosition(), field->getVScroll());
  // Dragging the thumb scrolls the text to it.
  auto *dragged = field->getVScrollbar();
  dragged->setThumbPosition(40);
  field->readScrollbars();
  EXPECT_EQ(field->getVScroll(), 40);
  field->vScroll(-1000, false);
  EXPECT_EQ(field->getVScroll(), 0);
}

// A field 100 wide wraps 60 units of words into lines of at most 42
// units; 300 wide takes them in fewer. Moving keeps the old layout, even
// of a paragraph whose text changed behind it.
TEST_F(FieldDrawingTest, AWidthChangeLaysTheTextOutAgainAndAMoveDoesNot) {
  std::string words;
  for (int i = 0; i < 20; ++i) words += "ab ";
  open({0, 0, 100, 200}, {words});
  const uint32_t narrow = field->getTextHeight();
  EXPECT_GT(narrow, uint32_t(line_height));
  KrAutoValue<__KrString> shorter(KrTestString("ab"));
  ASSERT_TRUE(field->getParagraphs()->setText(shorter.get()));
  field->applyRect({30, 40, 100, 200});
  EXPECT_EQ(field->getTextHeight(), narrow);
  field->applyRect({30, 40, 300, 200});
  EXPECT_EQ(field->getTextHeight(), uint32_t(line_height));
}

// A property that narrows the text lays it out again at once, keeping
// the scroll as far as the new text allows.
TEST_F(FieldDrawingTest, AWiderMarginLaysTheTextOutAgain) {
  std::string words;
  for (int i = 0; i < 20; ++i) words += "ab ";
  open({0, 0, 300, 40}, {words, "1", "2", "3"});
  const uint32_t before = field->getTextHeight();
  field->vScroll(line_height, false);
  KrExecContext exec{nullptr, nullptr, nullptr};
  field->setLeftMarginProp(exec, 200);
  EXPECT_GT(field->getTextHeight(), before);
  EXPECT_EQ(field->getVScroll(), line_height);
}

// A 200 x 100 field at (10, 10) with a border of 2 and a vertical bar, two
// paragraphs: opaque, the text rectangle takes the back colour, and
// transparent it shows what was under it; the lines are drawn from the
// text left one line apart, and the bar over the right edge.
TEST_F(FieldDrawingTest, AFieldDrawsItsBackgroundTextAndScrollbar) {
  for (bool opaque : {true, false}) {
    SCOPED_TRACE(opaque ? "opaque" : "transparent");
    open({10, 10, 200, 100}, {"one", "two"}, true);
    field->setFlag(opaque, kKrObjectFlagOpaque);
    KrTestSetColor(field, kKrColorBack, kBack);
    KrGraphicsContext context(230, 130, true);
    context.setForeground(kUnder);
    context.fillRect({0, 0, 230, 130}, false);
    KrTestFontStandIn::drawn().clear();
    field->draw(&context, {0, 0, 230, 130}, false, false);
    EXPECT_EQ(pixel(context, 100, 80), opaque ? kBackPixel : kUnderPixel) << "inside the text rectangle";
    EXPECT_EQ(pixel(context, 5, 5), kUnderPixel) << "outside the field";
    EXPECT_NE(pixel(context, 10, 50), kUnderPixel) << "the border";
    EXPECT_NE(pixel(context, 10, 50), kBackPixel) << "the border";
    const KrRectangle bar = field->getVScrollbar()->getRectangle();
    EXPECT_EQ(bar.x, 10 + 200 - 1 - 20);
    EXPECT_NE(pixel(context, bar.x + 10, 60), opaque ? kBackPixel : kUnderPixel) << "the scrollbar";
    const std::vector<KrTestDrawnText> &drawn = KrTestFontStandIn::drawn();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, u"one");
    EXPECT_EQ(drawn[1].text, u"two");
    EXPECT_EQ(drawn[0].x, float(field->getTextLeft()));
    EXPECT_EQ(drawn[1].y - drawn[0].y, float(line_height));
    field->close();
    delete field;
    field = nullptr;
  }
}

// Scrolled by two lines, the second paragraph shows its last pixels at
// the top and the third takes the first one's place.
TEST_F(FieldDrawingTest, AScrolledFieldDrawsFromItsScroll) {
  open({0, 0, 200, 40}, {"one", "two", "three", "four"});
  KrGraphicsContext context(200, 40, true);
  field->draw(&context, {0, 0, 200, 40}, false, false);
  ASSERT_FALSE(KrTestFontStandIn::drawn().empty());
  const KrTestDrawnText first = KrTestFontStandIn::drawn().front();
  EXPECT_EQ(first.text, u"one");
  field->vScroll(2 * line_height, false);
  ASSERT_EQ(field->getVScroll(), 2 * line_height);
  KrTestFontStandIn::drawn().clear();
  field->draw(&context, {0, 0, 200, 40}, false, false);
  const std::vector<KrTestDrawnText> &drawn = KrTestFontStandIn::drawn();
  ASSERT_GE(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].text, u"two");
  EXPECT_EQ(drawn[1].text, u"three");
  EXPECT_EQ(drawn[1].y, first.y);
}

// The focus border takes a margin, except in the Windows 95 look and
// without a border.
TEST_F(FieldDrawingTest, TheFocusBorderTakesAMarginOutsideWindows95) {
  open({0, 0, 100, 50}, {"x"});
  field->setExtraFlag(true, kKrControlStateFocused);
  EXPECT_EQ(field->getDrawMargin(), 0);
  KrLookAndFeel = kKrLookAndFeelMotif;
  EXPECT_EQ(field->getDrawMargin(), KrFocusBorderWidth);
  KrExecContext exec{nullptr, nullptr, nullptr};
  field->setBorderWidthProp(exec, 0);
  EXPECT_EQ(field->getDrawMargin(), 0);
}

// The found text is boxed in the foreground colour: the box's left column
// and top row, on the found word's line only.
TEST_F(FieldDrawingTest, TheFoundTextIsBoxed) {
  open({0, 0, 200, 60}, {"one two", "three four"});
  KrTestSetColor(field, kKrColorBack, kBack);
  KrExecContext exec{nullptr, nullptr, nullptr};
  KrAutoValue<__KrString> word(KrTestUtf8String("four"));
  KrParagraph *second = field->getParagraphs()->next();
  const int32_t left = field->getTextLeft() + 12;
  const int32_t top = field->getTextTop() + field->paragraphTop(second);
  struct Probe {
    int32_t x, y;
    bool on_box;
  };
  const Probe kProbes[] = {
      {left, top + line_height / 2, true},
      {left + 4, top, true},
      {left - 2, top + line_height / 2, false},
      {left, top - line_height / 2, false},
  };
  for (bool found : {false, true}) {
    SCOPED_TRACE(found ? "found" : "not found");
    if (found) {
      ASSERT_TRUE(field->findText(exec, 0, 2, word.get(), true));
    }
    KrGraphicsContext context(200, 60, true);
    field->draw(&context, {0, 0, 200, 60}, false, false);
    for (const Probe &probe : kProbes) {
      SCOPED_TRACE(std::to_string(probe.x) + "," + std::to_string(probe.y));
      EXPECT_EQ(pixel(context, probe.x, probe.y) == kBackPixel, !(found && probe.on_box));
    }
  }
  field->clearFound();
  EXPECT_EQ(KrFoundField.getObject(), nullptr);
}

// Showing found text below the view scrolls it to the middle of the text
// rectangle, found text in view stays where it is, and the insertion point
// goes to the middle of the found text.
TEST_F(FieldDrawingTest, ShowingFoundTextScrollsItToTheMiddle) {
  open({0, 0, 200, 60}, {"line0", "line1", "line2", "line3", "line4", "line5", "line6", "line7", "line8", "line9",
                         "line10", "line11", "line12", "line13", "line14", "line15", "line16", "line17"});
  KrExecContext exec{nullptr, nullptr, nullptr};
  struct Step {
    const char *word;
    int32_t scroll;  // in lines, -1: as it was
  };
  const Step kSteps[] = {{"line1", 0}, {"line12", -1}, {"line11", -1}};
  int32_t middle_y = 0;
  for (const Step &step : kSteps) {
    SCOPED_TRACE(step.word);
    const int32_t before = field->getVScroll();
    KrAutoValue<__KrString> word(KrTestUtf8String(step.word));
    field->clearFound();
    ASSERT_TRUE(field->findText(exec, 0, 2, word.get(), true));
    field->showFound();
    // The insertion point is put in the middle of the found word.
    int32_t found_start = 0, found_end = 0, start = 0, end = 0;
    ASSERT_TRUE(field->getFoundRange(false, false, found_start, found_end));
    ASSERT_TRUE(field->getSelectionRange(false, start, end, true, false));
    EXPECT_EQ(start, found_start + (found_end - found_start) / 2);
    EXPECT_EQ(end, start);
    if (step.scroll >= 0) {
      EXPECT_EQ(field->getVScroll(), step.scroll * line_height);
      continue;
    }
    KrParagraph *found = field->getParagraphs();
    for (int line = std::stoi(step.word + 4); line > 0; --line) found = found->next();
    const KrRectangle text = field->getTextRect();
    const int32_t top = field->getTextTop() + field->paragraphTop(found);
    if (middle_y == 0) {
      EXPECT_GT(field->getVScroll(), before);
      EXPECT_LE(top, text.y + text.height / 2);
      EXPECT_GT(top + line_height, text.y + text.height / 2);
      middle_y = top;
    } else {
      EXPECT_EQ(field->getVScroll(), before);
      EXPECT_EQ(top, middle_y - line_height);
    }
  }
}

}  // namespace
