// Fields laid out, scrolled and drawn in the test font (every unit 2 wide,
// ascent 3, descent 1; a fixed line as high as the field's text height): scrolling stops at the text's
// far edge with its slack, the scrollbars follow, a new width lays the text
// out again while a move does not, the frame, background, text and
// scrollbar land on their pixels, and the ruled lines and the list focus
// box are dotted.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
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
#include "engine/runtime/tests/native-theme-stand-in.h"
#include "engine/runtime/theme.h"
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
    KrCursorField.clear();
    KrCursorShown = false;
    KrCursorRects[0] = KrCursorRects[1] = {};
    KrCurrentTheme = nullptr;
    discard();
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

  // Closes and deletes the field, for a table's next case.
  void discard() {
    if (field == nullptr) return;
    field->close();
    delete field;
    field = nullptr;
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
    discard();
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

// The stops a field's text and grid use: its own, else one of 8 spaces of
// its font (2 wide here), 8 pixels a space while closed; vGrid reported.
TEST_F(FieldDrawingTest, TabStopsAreTheFieldsOwnOrEightSpaces) {
  struct Case {
    const char *name;
    std::vector<uint16_t> own;
    bool open, v_grid;
    std::vector<uint16_t> expected;
  };
  const Case kCases[] = {
      {"none, open", {}, true, false, {16}},
      {"none, closed", {}, false, true, {64}},
      {"own", {30, 70}, true, true, {30, 70}},
      {"own, closed", {25}, false, false, {25}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    open({0, 0, 200, 50}, {"x"}, false, false, c.v_grid ? uint32_t(kKrFieldFlagVGrid) : 0u);
    field->setTabStops(c.own);
    if (!c.open) field->close();
    const uint16_t *stops = nullptr;
    uint16_t count = 0;
    bool grid = !c.v_grid;
    field->getTabStops(stops, count, grid);
    EXPECT_EQ(std::vector<uint16_t>(stops, stops + count), c.expected);
    EXPECT_EQ(grid, c.v_grid);
    if (!c.open) field->open();
    discard();
  }
}

// Without stops of its own a field's text tabs every 8 spaces: the text
// after a tab starts 16 pixels on, after two 32.
TEST_F(FieldDrawingTest, TextWithoutTabStopsTabsEveryEightSpaces) {
  open({0, 0, 200, 50}, {"a\tb\tc"}, false, false, kKrFieldFlagDontWrap);
  KrGraphicsContext context(200, 50, true);
  KrTestFontStandIn::drawn().clear();
  field->draw(&context, {0, 0, 200, 50}, false, false);
  const float left = float(field->getTextLeft());
  std::vector<float> starts;
  for (const KrTestDrawnText &text : KrTestFontStandIn::drawn()) starts.push_back(text.x - left);
  EXPECT_EQ(starts, (std::vector<float>{0, 16, 32}));
}

// The context the cursor is drawn into; one that is not opaque, like a
// recorder, gets plain black lines.
class NonOpaqueContext : public KrGraphicsContext {
 public:
  using KrGraphicsContext::KrGraphicsContext;
  bool changeOpaque(bool) override { return false; }
};

// Both parts of the cursor are a line at their left edge, from their top
// to one above their bottom: inverted over the yellow background in an
// opaque context, black in another. A field that does not hold the cursor,
// or while it is hidden, draws none.
TEST_F(FieldDrawingTest, TheCursorIsALineAtTheLeftOfEachPart) {
  open({0, 0, 100, 50}, {"ab"});
  field->setFlag(true, kKrObjectFlagOpaque);
  KrTestSetColor(field, kKrColorBack, kBack);
  KrCursorRects[0] = {30, 10, 2, 8};
  KrCursorRects[1] = {50, 18, 2, 8};
  struct Case {
    const char *name;
    bool opaque, shown, held;
    uint32_t line;
  };
  const Case kCases[] = {
      {"opaque", true, true, true, kKrTestBluePixel},
      {"not opaque", false, true, true, kKrTestBlackPixel},
      {"hidden", true, false, true, kBackPixel},
      {"another field's", true, true, false, kBackPixel},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    KrCursorShown = c.shown;
    if (c.held)
      KrCursorField.setObject(field);
    else
      KrCursorField.clear();
    std::unique_ptr<KrGraphicsContext> context =
        c.opaque ? std::make_unique<KrGraphicsContext>(100, 50, true) : std::make_unique<NonOpaqueContext>(100, 50, true);
    field->draw(context.get(), {0, 0, 100, 50}, false, false);
    for (const KrRectangle &part : KrCursorRects) {
      EXPECT_EQ(pixel(*context, part.x, part.y), c.line) << "top of " << part.x;
      EXPECT_EQ(pixel(*context, part.x, part.y + part.height - 2), c.line) << "bottom of " << part.x;
      EXPECT_EQ(pixel(*context, part.x, part.y + part.height - 1), kBackPixel) << "below " << part.x;
      EXPECT_EQ(pixel(*context, part.x + 1, part.y + 2), kBackPixel) << "right of " << part.x;
    }
    EXPECT_EQ(pixel(*context, 30, 9), kBackPixel) << "above";
  }
}

// The box round a list's focus line, the first cursor rectangle: dotted
// and inverting in the Windows 95 look, solid in the foreground colour in
// Motif; none in the Macintosh look or round an empty line.
TEST_F(FieldDrawingTest, AListShowsABoxRoundItsFocusLine) {
  struct Case {
    const char *name;
    uint16_t look;
    const char *focus_line;
    const char *left_edge;
  };
  // Pixels 21 to 28 of the box's left edge: 'x' changed by the exclusive-or
  // ink, 'f' the foreground colour, '.' the background.
  const Case kCases[] = {
      {"Windows 95", kKrLookAndFeelWindows95, "two", "x.x.x.x."},
      {"Motif", kKrLookAndFeelMotif, "two", "ffffffff"},
      {"Macintosh", kKrLookAndFeelMacintosh, "two", "........"},
      {"an empty line", kKrLookAndFeelWindows95, "", "........"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    KrLookAndFeel = c.look;
    open({0, 0, 100, 60}, {"one", c.focus_line}, false, false, uint32_t(kKrFieldFlagListBehavior) | kKrObjectFlagOpaque);
    KrTestSetColor(field, kKrColorBack, kBack);
    KrTestSetColor(field, kKrColorFore, {0xFFFF, 0, 0});
    KrAutoValue<__KrString> nothing(KrTestString(""));
    ASSERT_TRUE(field->replaceRange(0, 4, 4, nothing.get(), true, kKrParagraphDeletePlain));
    KrCursorRects[0] = {4, 20, 92, 14};
    KrCursorField.setObject(field);
    KrCursorShown = true;
    KrGraphicsContext context(100, 60, true);
    field->draw(&context, {0, 0, 100, 60}, false, false);
    std::string left;
    for (int32_t y = 21; y < 29; ++y) {
      const uint32_t at = pixel(context, 4, y);
      left += at == kBackPixel ? '.' : at == kKrTestRedPixel ? 'f' : 'x';
    }
    EXPECT_EQ(left, c.left_edge);
    const bool boxed = c.left_edge[0] != '.';
    EXPECT_EQ(pixel(context, 50, 20) != kBackPixel, boxed) << "top edge";
    EXPECT_EQ(pixel(context, 95, 21) != kBackPixel, boxed) << "right edge";
    EXPECT_EQ(pixel(context, 50, 33) != kBackPixel, boxed) << "bottom edge";
    EXPECT_EQ(pixel(context, 50, 27), kBackPixel) << "inside the box";
    // Dotted on every side: what the inverting ink leaves of the
    // background, every other pixel.
    if (c.left_edge[0] == 'x') expectDottedBox(context, 4, 20, 95, 33, 0, kBackPixel);
    discard();
  }
}

// The ruled lines of a field with a fixed line height, one under each
// line's baseline, are dotted along their whole length.
TEST_F(FieldDrawingTest, TheRuledLinesAreDotted) {
  open({0, 0, 100, 60}, {"", "", ""}, false, false, uint32_t(kKrFieldFlagShowLines) | kKrObjectFlagOpaque);
  KrTestSetColor(field, kKrColorBack, kBack);
  KrGraphicsContext context(100, 60, true);
  field->draw(&context, {0, 0, 100, 60}, false, false);
  // Inside the field's two-pixel border.
  int ruled = 0;
  for (int16_t y = 2; y < 58; ++y) {
    const std::string row = dotsAlong(context, 2, y, 1, 0, 96, kKrTestBlackPixel, kBackPixel);
    const size_t first = row.find('#');
    if (first == std::string::npos) continue;
    ++ruled;
    const std::string dots = row.substr(first, row.rfind('#') - first + 1);
    EXPECT_TRUE(alternatesInside(dots)) << "row " << y << ": " << row;
  }
  EXPECT_GE(ruled, 3) << "a line under each of the three lines";
}

// Under the text of a vGrid field columns in the border colour stand at
// the text left less 1 plus each stop, the last interval repeating to the
// text rectangle's right edge; a repeated last stop ends them.
TEST_F(FieldDrawingTest, GridColumnsStandAtTheStopsBelowTheText) {
  struct Case {
    const char *name;
    std::vector<uint16_t> stops;
    std::vector<int32_t> columns;
  };
  const Case kCases[] = {
      {"one stop repeating", {30}, {37, 67, 97, 127, 157, 187}},
      {"the last two equal", {20, 50, 50}, {27, 57}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    open({0, 0, 200, 100}, {"x"}, false, false, uint32_t(kKrFieldFlagVGrid) | kKrObjectFlagOpaque);
    field->setTabStops(c.stops);
    KrTestSetColor(field, kKrColorBack, kBack);
    KrTestSetColor(field, kKrColorBorder, {0xFFFF, 0, 0});
    ASSERT_EQ(field->getTextLeft(), 8);
    KrGraphicsContext context(200, 100, true);
    field->draw(&context, {0, 0, 200, 100}, false, false);
    std::vector<int32_t> found;
    for (int32_t x = 10; x < 198; ++x) {
      if (pixel(context, x, 90) == kKrTestRedPixel) found.push_back(x);
    }
    EXPECT_EQ(found, c.columns);
    for (int32_t x : c.columns) EXPECT_EQ(pixel(context, x, 4), kKrTestRedPixel) << "at the top, " << x;
    discard();
  }
}

// A hilited line of a threeDHilite field is framed by a raised border of
// the field's border width (2): lit above, shaded two pixels deep below and
// right, the hilite inside; without threeDHilite the hilite reaches its
// edges.
TEST_F(FieldDrawingTest, AThreeDHiliteLineIsRaised) {
  KrRectangle hilite{};
  for (bool raised : {false, true}) {
    SCOPED_TRACE(raised ? "threeDHilite" : "flat");
    open({0, 0, 100, 50}, {"hello"}, false, false, kKrObjectFlagOpaque | (raised ? kKrFieldFlagThreeDHilite : 0u));
    KrTestSetColor(field, kKrColorBack, kBack);
    KrTestSetColor(field, kKrColorHilite, {0, 0xFFFF, 0});
    KrTestSetColor(field, kKrColorTop, {0xFFFF, 0xFFFF, 0xFFFF});
    KrTestSetColor(field, kKrColorBottom, {0, 0, 0});
    field->getParagraphs()->setSelection(0, 5, 0);
    KrGraphicsContext context(100, 50, true);
    field->draw(&context, {0, 0, 100, 50}, false, false);
    if (!raised) {
      int32_t left = 100, top = 50, right = -1, bottom = -1;
      for (int32_t y = 0; y < 50; ++y) {
        for (int32_t x = 0; x < 100; ++x) {
          if (pixel(context, x, y) != kKrTestGreenPixel) continue;
          left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
        }
      }
      ASSERT_GT(right - left, 6);
      ASSERT_GT(bottom - top, 6);
      hilite = {int16_t(left), int16_t(top), uint16_t(right - left + 1), uint16_t(bottom - top + 1)};
    }
    const int32_t middle_x = hilite.x + hilite.width / 2, middle_y = hilite.y + hilite.height / 2;
    const int32_t last_x = hilite.x + hilite.width - 1, last_y = hilite.y + hilite.height - 1;
    const uint32_t lit = raised ? kKrTestWhitePixel : kKrTestGreenPixel;
    const uint32_t shaded = raised ? kKrTestBlackPixel : kKrTestGreenPixel;
    EXPECT_EQ(pixel(context, middle_x, hilite.y), lit) << "top edge";
    EXPECT_EQ(pixel(context, middle_x, last_y), shaded) << "bottom edge";
    EXPECT_EQ(pixel(context, middle_x, last_y - 1), shaded) << "its second row";
    EXPECT_EQ(pixel(context, last_x, middle_y), shaded) << "right edge";
    EXPECT_EQ(pixel(context, last_x - 1, middle_y), shaded) << "its second column";
    EXPECT_EQ(pixel(context, middle_x, middle_y), kKrTestGreenPixel) << "inside";
    discard();
  }
}

// A theme that draws the frames it supports in black and notes them.
class FrameTheme : public KrTestNativeTheme {
 public:
  uint32_t getThemeId() override { return kind; }
  bool isWidgetSupported(uint32_t part) override { return part == 17 || (part == 40 && list_box); }
  bool drawWidget(KrDrawingContext *context, const KrThemeWidgetRecord &info, KrRectangle rectangle) override {
    drawn.push_back({info.part, rectangle});
    context->setForeground(*context->getBlack());
    context->fillRect(rectangle, false);
    return true;
  }
  uint32_t kind = kKrThemeKindNative;
  bool list_box = true;
  std::vector<std::pair<uint32_t, KrRectangle>> drawn;
};

// A three-D field of border width 2 has its frame drawn by the theme, as a
// list box when it is a list and the theme has one, else as an edit box;
// another width, or no three-D, is drawn by hand. Inside the frame of a
// theme of kind 8 the field fills only its text rectangle less 1 pixel.
TEST_F(FieldDrawingTest, TheThemeDrawsAThreeDFrame) {
  struct Case {
    const char *name;
    bool list, list_box, three_d;
    uint32_t border_width, kind;
    int part;  // -1: drawn by hand
  };
  const Case kCases[] = {
      {"edit box", false, true, true, 2, kKrThemeKindNative, 17},
      {"list box", true, true, true, 2, kKrThemeKindNative, 40},
      {"list without a list box", true, false, true, 2, kKrThemeKindNative, 17},
      {"kind 8", false, true, true, 2, 8, 17},
      {"border width 1", false, true, true, 1, kKrThemeKindNative, -1},
      {"not three-D", false, true, false, 2, kKrThemeKindNative, -1},
  };
  KrExecContext exec{nullptr, nullptr, nullptr};
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    FrameTheme theme;
    theme.kind = c.kind;
    theme.list_box = c.list_box;
    KrCurrentTheme = &theme;
    open({0, 0, 100, 50}, {"x"}, false, false,
         kKrObjectFlagOpaque | kKrObjectFlagShowBorder | (c.three_d ? uint32_t(kKrObjectFlagThreeD) : 0u) |
             (c.list ? uint32_t(kKrFieldFlagListBehavior) : 0u));
    field->setFlag(c.three_d, kKrObjectFlagThreeD);
    field->setBorderWidthProp(exec, c.border_width);
    KrTestSetColor(field, kKrColorBack, kBack);
    KrGraphicsContext context(100, 50, true);
    field->draw(&context, {0, 0, 100, 50}, false, false);
    if (c.part < 0) {
      EXPECT_TRUE(theme.drawn.empty());
    } else {
      ASSERT_EQ(theme.drawn.size(), 1u);
      EXPECT_EQ(theme.drawn[0].first, uint32_t(c.part));
      const KrRectangle frame = theme.drawn[0].second;
      EXPECT_EQ(frame.x, 0);
      EXPECT_EQ(frame.y, 0);
      EXPECT_EQ(frame.width, 100);
      EXPECT_EQ(frame.height, 50);
      const KrRectangle text = field->getTextRect();
      EXPECT_EQ(pixel(context, text.x, text.y + 10), c.kind == 8 ? kKrTestBlackPixel : kBackPixel)
          << "the text rectangle's edge";
      EXPECT_EQ(pixel(context, text.x + 1, text.y + 10), kBackPixel) << "inside it";
    }
    KrCurrentTheme = nullptr;
    discard();
  }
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
