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

  // Across two lines: each line's part is open where the range runs on.
  settings.content_width = 8;
  make("aaa bbb");
  marks.found_start = 1;
  marks.found_end = 6;
  KrGraphicsContext wrapped(10, 8, true);
  draw(wrapped);
  const char *const kRows[] = {"..######..", "..#.......", "..#.......", "..######..",
                               "####......", "...#......", "...#......", "####......"};
  for (int32_t y = 0; y < 8; ++y) EXPECT_EQ(row(wrapped, y, kBorderPixel), kRows[y]) << y;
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

TEST_F(ParagraphDrawingTest, HGridParagraphsShareOneLineWhereTheyMeet) {
  // Two paragraphs with their own hGrid and a border of 1, one above the
  // other: the upper has no bottom border, the lower's top is the one line.
  make("ab");
  KrParagraph *lower = build("cd");
  lower->insertBefore(paragraph);
  settings.first_paragraph = paragraph;
  for (KrParagraph *each : {paragraph, lower}) {
    ASSERT_TRUE(each->setBorderWidth(1, true));
    ASSERT_TRUE(each->setSwitch(kKrParagraphSwitchHGrid, true, true));
    each->layout(settings, true, false);
  }
  const int32_t upper_height = paragraph->getHeight(settings, 0);
  EXPECT_EQ(upper_height, 5);
  KrGraphicsContext context(40, 12, true);
  paragraph->draw(&context, drawing, 0, 0, 0, marks);
  drawing.is_first = false;
  lower->draw(&context, drawing, 0, upper_height, 0, marks);
  std::vector<int32_t> full_rows;
  for (int32_t y = 0; y < 12; ++y)
    if (row(context, y, kBorderPixel) == std::string(40, '#')) full_rows.push_back(y);
  EXPECT_EQ(full_rows, (std::vector<int32_t>{0, upper_height, upper_height + 5}));
  delete lower;
}

TEST_F(ParagraphDrawingTest, AdjacentBoxedRunsDrawOneBox) {
  make("ab:b|cd:i");
  ASSERT_TRUE(paragraph->getBlocks()->setFontStyle(kKrTestBold | kKrTextStyleBox, true));
  ASSERT_TRUE(paragraph->getBlocks()->next()->setFontStyle(kKrTestItalic | kKrTextStyleBox, true));
  relayout();
  ASSERT_NE(paragraph->getBlocks(), paragraph->getLastBlock());
  KrGraphicsContext context(20, 8, true);
  draw(context, 2, 2);
  // The baseline is at 4: the box runs from the ascent above it to the
  // descent below, a pixel left of the text and two right of it, with no
  // edge where the two runs meet.
  EXPECT_EQ(row(context, 0, kBorderPixel), std::string(20, '.'));
  EXPECT_EQ(row(context, 1, kBorderPixel), ".###########........");
  for (int32_t y = 2; y < 4; ++y) EXPECT_EQ(row(context, y, kBorderPixel), ".#.........#........") << y;
  EXPECT_EQ(row(context, 4, kBorderPixel), ".###########........");
  EXPECT_EQ(row(context, 5, kBorderPixel), std::string(20, '.'));
}

TEST_F(ParagraphDrawingTest, LinkRunsTakeTheStacksLinkColours) {
  constexpr KrColor kLink{0, 0, 0x8080}, kVisited{0x8080, 0, 0x8080}, kOwn{0x4040, 0x4040, 0};
  drawing.link = kLink;
  drawing.link_visited = kVisited;
  drawing.link_underline = true;
  struct Case {
    bool visited, own;
    uint32_t pixel;
  };
  const Case kCases[] = {
      {false, false, 0xFF000080},
      {true, false, 0xFF800080},
      // A run's own colour wins over the link's.
      {true, true, 0xFF404000},
  };
  for (const Case &item : kCases) {
    make("ab");
    KrBlock *block = paragraph->getBlocks();
    ASSERT_TRUE(block->setFontStyle(0x55 | kKrTextStyleLink, true));
    block->setVisited(item.visited);
    if (item.own) {
      ASSERT_TRUE(block->setForeColor(&kOwn));
    }
    KrGraphicsContext context(10, 6, true);
    draw(context);
    // Underlined in that colour, a pixel below the baseline.
    EXPECT_EQ(row(context, 3, item.pixel), "####......") << item.visited << item.own;
  }
}

TEST_F(ParagraphDrawingTest, RightToLeftRunsAreDrawnRightToLeft) {
  make("ab \xD7\x90\xD7\x91");
  std::vector<bool> directions;
  KrGraphicsContext context(40, 6, true);
  draw(context);
  for (const KrTestDrawnText &text : KrTestFontStandIn::drawn()) directions.push_back(text.right_to_left);
  EXPECT_EQ(directions, (std::vector<bool>{false, true}));
}

TEST_F(ParagraphDrawingTest, LinesOutsideTheClipAreNotDrawn) {
  settings.content_width = 8;
  make("aaa bbb ccc");
  ASSERT_EQ(paragraph->getHeight(settings, 0), 12);
  KrGraphicsContext context(40, 12, true);
  context.setClip(KrRectangle{0, 4, 40, 4});
  draw(context);
  // Only the second line, at its baseline.
  const std::vector<KrTestDrawnText> expected = {{u"bbb ", 0, 6, false}};
  EXPECT_EQ(KrTestFontStandIn::drawn(), expected);
}

TEST_F(ParagraphDrawingTest, FlaggedRunsGetRedDashesUnderThem) {
  make("ab|cd:b|ef");
  paragraph->getBlocks()->next()->setFlagged(true);
  KrGraphicsContext context(20, 8, true);
  draw(context);
  // Red dashes about a pixel below the baseline (2), under cd alone.
  std::string marked;
  for (int32_t x = 0; x < 20; ++x) {
    bool red = false;
    for (int32_t y = 0; y < 8; ++y) {
      const uint32_t value = pixel(context, x, y);
      red = red || (value != kEmpty && (value & 0xFF0000) != 0 && (value & 0xFFFF) == 0);
      if (value != kEmpty && (y < 2 || y > 4)) {
        ADD_FAILURE() << "at " << x << ", " << y;
      }
    }
    marked += red ? '#' : '.';
  }
  EXPECT_EQ(marked.substr(0, 4), "....");
  EXPECT_EQ(marked.substr(9), std::string(11, '.'));
  EXPECT_NE(marked.substr(4, 4).find('#'), std::string::npos);
  EXPECT_NE(marked.substr(4, 5).find('.'), std::string::npos) << marked;
}

TEST_F(ParagraphDrawingTest, TheCompositionIsUnderlinedAndItsClauseBoldly) {
  make("abcdef");
  marks.composition_start = 1;
  marks.composition_end = 5;
  marks.converted_start = 1;
  marks.converted_end = 3;
  KrGraphicsContext context(20, 6, true);
  draw(context);
  // A thin line under the composed text at the line's bottom, and the
  // converted clause (from 2 to 4) twice as thick.
  std::string thin, thick;
  for (int32_t x = 0; x < 20; ++x) {
    thin += pixel(context, x, 3) != kEmpty ? '#' : '.';
    thick += pixel(context, x, 3) != kEmpty && (pixel(context, x, 2) != kEmpty || pixel(context, x, 4) != kEmpty) ? '#'
                                                                                                                 : '.';
  }
  EXPECT_EQ(thin, "..########..........");
  EXPECT_EQ(thick, "....####............");
}

}  // namespace
