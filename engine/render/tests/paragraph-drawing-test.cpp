// Paragraphs drawn through a graphics context, checked by their pixels and
// by the text the font was asked to draw: the selection's highlight over
// the selected advances, list labels, backgrounds with padding, borders,
// grid lines, underlines and the found box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/tests/paragraph-drawing-fixture.h"

namespace {

TEST_F(ParagraphDrawingTest, TextIsDrawnAtTheBaselineOfEachLine) {
  make("abc|de:b");
  KrGraphicsContext context(40, 8, true);
  draw(context, 3, 1);
  // Each block at its origin; the baseline is the top + ascent - 1.
  const std::vector<KrTestDrawnText> expected = {{u"abc", 3, 3, false}, {u"de", 9, 3, false}};
  EXPECT_EQ(KrTestFontStandIn::drawn(), expected);
}

TEST_F(ParagraphDrawingTest, TheSelectionFillsExactlyTheSelectedAdvances) {
  struct Case {
    const char *paragraph;
    int32_t start, end;
    const char *row;
  };
  const Case kCases[] = {
      {"abcdef", 2, 4, "....####................................"},
      {"abcdef", 0, 6, "############............................"},
      {"ab|cdef:b", 1, 3, "..####.................................."},
      // Nothing selected, nothing filled.
      {"abcdef", 3, 3, "........................................"},
  };
  for (const Case &item : kCases) {
    make(item.paragraph);
    paragraph->setSelection(item.start, item.end, false, false);
    KrGraphicsContext context(40, 6, true);
    draw(context);
    for (int32_t y = 0; y < 4; ++y) EXPECT_EQ(row(context, y, kHilitePixel), item.row) << item.paragraph << " " << y;
    EXPECT_EQ(row(context, 4, kHilitePixel), std::string(40, '.'));
  }
  // The unselected parts and the selected one are drawn apart, each clipped.
  make("abcdef");
  paragraph->setSelection(2, 4, false, false);
  KrGraphicsContext context(40, 6, true);
  draw(context);
  EXPECT_EQ(KrTestFontStandIn::drawn().size(), 3u);
}

TEST_F(ParagraphDrawingTest, ASelectionIntoTheNextParagraphFillsToTheFieldsRightEdge) {
  drawing.is_last = false;
  make("abc");
  paragraph->setSelection(1, 3, false, true);
  KrGraphicsContext context(40, 6, true);
  draw(context);
  EXPECT_EQ(row(context, 1, kHilitePixel), ".." + std::string(38, '#'));
}

TEST_F(ParagraphDrawingTest, AListLabelStandsAListIndentBeforeTheText) {
  make("item");
  ASSERT_TRUE(paragraph->setListStyle(kKrListStyleDecimal));
  relayout();
  KrGraphicsContext context(40, 6, true);
  draw(context);
  // The list indent is 8 spaces of 2: the text at 16, its label at 0.
  const std::vector<KrTestDrawnText> expected = {{u"1.", 0, 2, false}, {u"item", 16, 2, false}};
  EXPECT_EQ(KrTestFontStandIn::drawn(), expected);
}

TEST_F(ParagraphDrawingTest, ABackgroundWithPaddingFillsThePaddingOnEverySide) {
  make("ab");
  ASSERT_TRUE(paragraph->setPadding(4, true));
  ASSERT_TRUE(paragraph->setBackColor(0x00FF00, true));
  relayout();
  EXPECT_EQ(paragraph->getHeight(settings, 0), 12);
  KrGraphicsContext context(42, 14, true);
  draw(context);
  for (int32_t y = 0; y < 12; ++y) EXPECT_EQ(row(context, y, kTextPixel), std::string(40, '#') + "..") << y;
  EXPECT_EQ(row(context, 12, kTextPixel), std::string(42, '.'));
  const std::vector<KrTestDrawnText> expected = {{u"ab", 4, 6, false}};
  EXPECT_EQ(KrTestFontStandIn::drawn(), expected);
}

TEST_F(ParagraphDrawingTest, ABorderRunsRoundTheParagraph) {
  make("ab");
  ASSERT_TRUE(paragraph->setBorderWidth(1, true));
  relayout();
  EXPECT_EQ(paragraph->getHeight(settings, 0), 6);
  KrGraphicsContext context(40, 8, true);
  draw(context);
  EXPECT_EQ(row(context, 0, kBorderPixel), std::string(40, '#'));
  for (int32_t y = 1; y < 5; ++y) EXPECT_EQ(row(context, y, kBorderPixel), "#" + std::string(38, '.') + "#") << y;
  EXPECT_EQ(row(context, 5, kBorderPixel), std::string(40, '#'));
  EXPECT_EQ(row(context, 6, kBorderPixel), std::string(40, '.'));
  const std::vector<KrTestDrawnText> expected = {{u"ab", 1, 3, false}};
  EXPECT_EQ(KrTestFontStandIn::drawn(), expected);
}

TEST_F(ParagraphDrawingTest, GridLinesStandAtTheTabStopsUpToTheFieldsEdge) {
  make("a\tb");
  const uint16_t stops[] = {10, 20};
  ASSERT_TRUE(paragraph->setTabStops(stops, 2));
  ASSERT_TRUE(paragraph->setSwitch(kKrParagraphSwitchVGrid, true, true));
  relayout();
  KrGraphicsContext context(40, 6, true);
  draw(context);
  // One pixel before each stop, continued every 10 to the right edge.
  for (int32_t y = 0; y < 4; ++y)
    EXPECT_EQ(row(context, y, kBorderPixel), ".........#.........#.........#.........#") << y;
  // The tab is not drawn; the next cell's text starts at its stop.
  const std::vector<KrTestDrawnText> expected = {{u"a", 0, 2, false}, {u"b", 10, 2, false}};
  EXPECT_EQ(KrTestFontStandIn::drawn(), expected);
}

TEST_F(ParagraphDrawingTest, UnderlineLiesAPixelBelowTheBaseline) {
  make("ab|cd:b");
  KrBlock *second = paragraph->getBlocks()->next();
  ASSERT_TRUE(second->setFontStyle(kKrTestBold | kKrTextStyleUnderline, true));
  relayout();
  KrGraphicsContext context(40, 6, true);
  draw(context);
  EXPECT_EQ(row(context, 3, kTextPixel), "....####................................");
  EXPECT_EQ(row(context, 2, kTextPixel), std::string(40, '.'));
  EXPECT_EQ(row(context, 4, kTextPixel), std::string(40, '.'));
}

TEST_F(ParagraphDrawingTest, TheFoundBoxOutlinesTheFoundText) {
  make("abcdef");
  marks.found_start = 1;
  marks.found_end = 3;
  drawing.fore = kBorder;
  KrGraphicsContext context(40, 6, true);
  draw(context);
  EXPECT_EQ(row(context, 0, kBorderPixel), "..####..................................");
  EXPECT_EQ(row(context, 1, kBorderPixel), "..#..#..................................");
  EXPECT_EQ(row(context, 3, kBorderPixel), "..####..................................");
}

TEST_F(ParagraphDrawingTest, HiddenAndUnlaidParagraphsDrawNothing) {
  make("ab");
  ASSERT_TRUE(paragraph->setHidden(true, true));
  KrGraphicsContext context(8, 6, true);
  draw(context);
  EXPECT_TRUE(KrTestFontStandIn::drawn().empty());
  EXPECT_EQ(KrTestCoverage(context.getGContext()).find('#'), std::string::npos);
  EXPECT_EQ(pixel(context, 0, 0), kEmpty);
}

}  // namespace
