// The cursor and geometry of laid-out paragraphs, in the coordinates their
// drawing uses: index and position round trips, moving a line up and down
// at the same x, the hit tests of clicks, drags and double clicks, locating
// text under a point, the caret, the sizes, and visual cursor movement
// through right-to-left runs.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/tests/paragraph-drawing-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "foundation/locale.h"

namespace {

class ParagraphGeometryTest : public ParagraphDrawingTest {
 protected:
  void SetUp() override {
    ParagraphDrawingTest::SetUp();
    settings.content_width = 28;
    KrBasicLocale = KrSystemLocale = kKrDefaultLocale;
  }
  void TearDown() override {
    KrBasicLocale = KrSystemLocale = nullptr;
    ParagraphDrawingTest::TearDown();
  }
  // A plain click at the point; answers the focus it set.
  int32_t click(int32_t x, int32_t y) {
    EXPECT_EQ(paragraph->setFocusAtPoint(settings, x, y, 0, false, false, false, 0, true, true, true), 0);
    return paragraph->getFocus();
  }
};

// 23 units of 2 in a field 28 wide: "hello world " (12 units, 24 pixels)
// fits, "foo bar baz" (22 pixels) goes to the second line.
constexpr const char *kTwoLines = "hello world foo bar baz";

TEST_F(ParagraphGeometryTest, LinesStackByHeightAndAnswerTheirRanges) {
  make(kTwoLines);
  ASSERT_TRUE(paragraph->setSpaceAbove(3, true));
  ASSERT_TRUE(paragraph->setSpaceBelow(5, true));
  relayout();
  EXPECT_EQ(paragraph->getHeight(settings, 0), 3 + 4 + 4 + 5);
  EXPECT_EQ(paragraph->getHeight(settings, 10), 3 + 10 + 10 + 5);
  int32_t start, end;
  paragraph->getLineRange(3, start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 12);
  paragraph->getLineRange(12, start, end);
  EXPECT_EQ(start, 12);
  EXPECT_EQ(end, 23);
  EXPECT_EQ(paragraph->getLineAt(23), paragraph->getLines()->next());
  EXPECT_EQ(paragraph->getBottomOfIndex(settings, 2, 0), 3 + 4);
  EXPECT_EQ(paragraph->getBottomOfIndex(settings, 20, 0), 3 + 4 + 4 + 5);
  EXPECT_EQ(paragraph->getLineHeight(20, 0), 4);
  EXPECT_EQ(paragraph->getWidth(settings), 24);

  struct Case {
    int32_t y;
    bool second_line;
    int32_t remaining;
    int32_t passed;
  };
  const Case kCases[] = {{3, false, 0, 0}, {6, false, 3, 0}, {7, true, 0, 12}, {10, true, 3, 12}, {16, true, 0, 23}, {17, true, 1, 23}};
  for (const Case &item : kCases) {
    int32_t y = item.y, passed = -1;
    KrLine *line = nullptr;
    paragraph->lineAtY(settings, 0, y, line, passed);
    EXPECT_EQ(line, item.second_line ? paragraph->getLines()->next() : paragraph->getLines()) << item.y;
    EXPECT_EQ(y, item.remaining) << item.y;
    EXPECT_EQ(passed, item.passed) << item.y;
  }
  int32_t width, ascent, descent;
  paragraph->getMetrics(settings, width, ascent, descent);
  EXPECT_EQ(width, 24);
  EXPECT_EQ(ascent, 3);
  EXPECT_EQ(descent, 1);
}

TEST_F(ParagraphGeometryTest, EveryIndexAndItsPositionRoundTrip) {
  make(kTwoLines);
  ASSERT_TRUE(paragraph->setLeftIndent(6, true));
  relayout();
  for (int32_t index = 0; index <= paragraph->getLength(); ++index) {
    // The end of a wrapped line is the next line's start.
    if (index == 12) continue;
    int32_t x, y;
    paragraph->getPositionOfIndex(settings, index, 0, x, y);
    EXPECT_EQ(x, 6 + 2 * (index < 12 ? index : index - 12)) << index;
    EXPECT_EQ(y, index < 12 ? 0 : 4) << index;
    EXPECT_EQ(click(x, y + 1), index) << index;
  }
}

TEST_F(ParagraphGeometryTest, UpAndDownALineKeepTheX) {
  make(kTwoLines);
  struct Case {
    int32_t from;
    int32_t line_delta;
    int32_t expected;
  };
  // Down from "hello wo|rld" (x 16) to "foo bar |baz" (x 16); the second
  // line ends at 22, where "hello world| " is.
  const Case kCases[] = {{8, 1, 20}, {20, -1, 8}, {11, 1, 23}, {23, -1, 11}, {0, 1, 12}};
  for (const Case &item : kCases) {
    paragraph->setFocus(item.from);
    int32_t x, y;
    paragraph->getPositionOfIndex(settings, item.from, 0, x, y);
    EXPECT_EQ(click(x, y + 4 * item.line_delta + 1), item.expected) << item.from;
  }
}

TEST_F(ParagraphGeometryTest, ClicksDragsAndDoubleClicksSelect) {
  make("hello world");
  // A click past the end of the line puts the focus at its end.
  EXPECT_EQ(click(30, 1), 11);
  EXPECT_EQ(click(4, 1), 2);
  EXPECT_FALSE(paragraph->hasSelection());
  // Dragging right and then left of the anchor.
  EXPECT_EQ(paragraph->setFocusAtPoint(settings, 12, 1, 0, true, false, false, 0, true, true, false), 0);
  int32_t start, end;
  paragraph->getSelection(start, end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 6);
  EXPECT_EQ(paragraph->setFocusAtPoint(settings, 0, 1, 0, true, false, false, 0, true, true, false), 0);
  paragraph->getSelection(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 2);
  EXPECT_EQ(paragraph->getFocus(), 0);

  // A double click on the space after a word takes the word and the space.
  EXPECT_EQ(paragraph->setFocusAtPoint(settings, 10, 1, 0, false, true, false, 0, true, true, true), 0);
  paragraph->getSelection(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 6);
  // On a word, the word.
  EXPECT_EQ(paragraph->setFocusAtPoint(settings, 15, 1, 0, false, true, false, 0, true, true, true), 0);
  paragraph->getSelection(start, end);
  EXPECT_EQ(start, 6);
  EXPECT_EQ(end, 11);
  // A triple click, the paragraph.
  EXPECT_EQ(paragraph->setFocusAtPoint(settings, 15, 1, 0, false, false, true, 0, true, true, true), 0);
  paragraph->getSelection(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 11);
}

TEST_F(ParagraphGeometryTest, PointsAboveAndBelowTheParagraph) {
  make("hello world");
  click(4, 1);
  // Dragging above: the selection runs to the start and on before it.
  EXPECT_EQ(paragraph->setFocusAtPoint(settings, 5, -3, 0, true, false, false, 0, false, false, false), -1);
  int32_t start, end;
  paragraph->getSelection(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 2);
  EXPECT_NE(paragraph->getStateFlags() & kKrParagraphStateSelectionFromPrevious, 0);
  // Coming back into the paragraph below the anchor drops the bit.
  EXPECT_EQ(paragraph->setFocusAtPoint(settings, 12, 1, 0, true, false, false, -1, false, false, false), 0);
  paragraph->getSelection(start, end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 6);
  EXPECT_EQ(paragraph->getStateFlags() & kKrParagraphStateSelectionFromPrevious, 0);
  // Below the paragraph: the field goes on to the next one, unless this is
  // the last, which takes the focus at its end.
  EXPECT_EQ(paragraph->setFocusAtPoint(settings, 5, 9, 0, false, false, false, 0, true, false, true), 1);
  EXPECT_FALSE(paragraph->hasSelection());
  EXPECT_EQ(paragraph->setFocusAtPoint(settings, 5, 9, 0, false, false, false, 0, true, true, true), 0);
  EXPECT_EQ(paragraph->getFocus(), 11);
  // Dragging below from an unset anchor in a later paragraph.
  paragraph->unsetSelection();
  EXPECT_EQ(paragraph->setFocusAtPoint(settings, 5, 9, 0, true, false, false, 0, false, false, false), 1);
  paragraph->getSelection(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 11);
}

TEST_F(ParagraphGeometryTest, LocateTextUnderAPoint) {
  make("hello world");
  struct Case {
    int32_t x;
    bool word_mode, inside_only;
    int32_t start, end;
  };
  const Case kCases[] = {
      {3, false, false, 1, 2},     // the character under the point
      {15, true, false, 6, 11},    // the word
      {11, true, false, 5, 5},     // white space: nothing
      {30, false, false, 11, 11},  // beyond the end: to the line's end
      {30, false, true, 0, 0},     // unless inside only
  };
  for (const Case &item : kCases) {
    int32_t start = -1, end = -1;
    paragraph->locateAtPoint(settings, item.x, 1, 0, start, end, item.word_mode, item.inside_only);
    EXPECT_EQ(start, item.start) << item.x;
    EXPECT_EQ(end, item.end) << item.x;
  }
  // Left of an indented line: nothing.
  ASSERT_TRUE(paragraph->setLeftIndent(8, true));
  relayout();
  int32_t start = -1, end = -1;
  paragraph->locateAtPoint(settings, 4, 1, 0, start, end, false, false);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
}

TEST_F(ParagraphGeometryTest, TheCaretAndItsHalves) {
  make(kTwoLines);
  ASSERT_TRUE(paragraph->setSpaceAbove(2, true));
  relayout();
  struct Case {
    int32_t index;
    bool include_insets;
    uint32_t shape;
    KrRectangle32 expected;
  };
  const Case kCases[] = {
      {3, false, 0, {6, 3, 2, 2}},
      {3, true, 0, {6, 0, 2, 5}},
      {14, false, 0, {4, 7, 2, 2}},
      {14, false, 1, {4, 7, 2, 1}},
      {14, false, 2, {4, 8, 2, 1}},
  };
  for (const Case &item : kCases) {
    KrRectangle32 rectangle{};
    paragraph->getCursorRect(settings, rectangle, item.index, 0, item.include_insets, item.shape);
    EXPECT_EQ(rectangle.x, item.expected.x) << item.index;
    EXPECT_EQ(rectangle.y, item.expected.y) << item.index;
    EXPECT_EQ(rectangle.width, item.expected.width) << item.index;
    EXPECT_EQ(rectangle.height, item.expected.height) << item.index;
  }
  int32_t start = 2, end = 15, left, right;
  paragraph->getRangeExtent(settings, start, end, left, right);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 24);
  const KrRectangle32 bounds = paragraph->getTextBounds(settings, 0);
  EXPECT_EQ(bounds.x, 0);
  EXPECT_EQ(bounds.y, 2);
  EXPECT_EQ(bounds.width, 24);
  EXPECT_EQ(bounds.height, 8);
}

TEST_F(ParagraphGeometryTest, RectanglesOfABorderedPaddedParagraph) {
  make("ab");
  ASSERT_TRUE(paragraph->setBorderWidth(2, true));
  ASSERT_TRUE(paragraph->setPadding(3, true));
  ASSERT_TRUE(paragraph->setSpaceAbove(1, true));
  relayout();
  KrRectangle32 border{}, content{};
  paragraph->getRects(settings, 10, 20, 0, border, content);
  // The insets: 2 of border and 3 of padding a side, 1 of space above.
  EXPECT_EQ(content.x, 15);
  EXPECT_EQ(content.y, 26);
  EXPECT_EQ(content.width, 18);
  EXPECT_EQ(content.height, 4);
  EXPECT_EQ(border.x, 10);
  EXPECT_EQ(border.y, 21);
  EXPECT_EQ(border.width, 28);
  EXPECT_EQ(border.height, 14);
}

TEST_F(ParagraphGeometryTest, VisualMovementCrossesRightToLeftRuns) {
  // ab, then alef bet (shown reversed), then cd; the runs are their own
  // blocks so that the layout need not split them.
  make("ab|\xD7\x90\xD7\x91:b|cd");
  settings.visual_cursor = true;
  relayout();
  struct Case {
    int32_t focus;
    uint8_t affinity;
    uint32_t kind;
    int32_t expected_focus;
    uint32_t expected_code;
  };
  const Case kCases[] = {
      // Off the end of ab, one character into the run from its left edge,
      // which is its logical end.
      {2, 1, kKrParagraphMoveRight, 3, 0},
      // Inside the run, right goes back in the text.
      {3, 1, kKrParagraphMoveRight, 2, 0},
      // At the run's right edge (its start), into cd after its first letter.
      {2, 0, kKrParagraphMoveRight, 5, 0},
      {5, 0, kKrParagraphMoveLeft, 4, 0},
      // At cd's left edge, one character into the run from its right edge.
      {4, 0, kKrParagraphMoveLeft, 3, 0},
      {0, 0, kKrParagraphMoveLeft, 0, kKrParagraphMovePreviousCharacter},
      {6, 1, kKrParagraphMoveRight, 6, kKrParagraphMoveNextCharacter},
      // Words move logically.
      {2, 1, kKrParagraphMoveRightWord, 6, 0},
  };
  for (const Case &item : kCases) {
    paragraph->setFocus(item.focus);
    paragraph->setCursorAffinity(item.affinity);
    EXPECT_EQ(paragraph->moveFocus(settings, item.kind, false), item.expected_code) << item.focus << " " << item.kind;
    EXPECT_EQ(paragraph->getFocus(), item.expected_focus) << item.focus << " " << item.kind;
  }
  // Asked for logical movement, right is the next character.
  paragraph->setFocus(2);
  paragraph->setCursorAffinity(1);
  EXPECT_EQ(paragraph->moveFocus(settings, kKrParagraphMoveRight, true), 0u);
  EXPECT_EQ(paragraph->getFocus(), 3);
}

TEST_F(ParagraphGeometryTest, DeletingToTheLineStart) {
  make(kTwoLines);
  paragraph->setFocus(16);
  KrParagraph *removed = nullptr;
  EXPECT_EQ(paragraph->deleteByUnit(kKrParagraphDeleteToLineStart, removed), 0);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(KrTestUtf8(removed->getText(), KrRange{0, uint32_t(removed->getLength())}), "foo ");
  EXPECT_EQ(paragraph->getFocus(), 12);
  delete removed;
}

}  // namespace
