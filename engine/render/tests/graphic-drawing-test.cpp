// Graphics drawn in real pixels: the fill kept inside the stroke, the stroke
// of every style, a pie's radii, arrowheads, markers at every point (which
// stay relative), a dot for a piece of one point only where a cap shows one,
// the fill rules, gradients in place of the colours, the label lines, the
// dotted focus box, the border, and the handles of the editors.
#include "engine/render/graphic-drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/graphic-editor.h"
#include "engine/objects/graphic.h"
#include "engine/render/tests/drawing-fixture.h"
#include "engine/render/tests/font-stand-in.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/tests/rectangle-text.h"
#include "foundation/name.h"

namespace {

// Each role gets its own pure colour, so a probe tells which role painted a pixel. The colours
// have 16 bits a channel and the pixels 8, laid out as alpha, red, green, blue: {0xFFFF, 0, 0}
// reads back as 0xFFFF0000.
constexpr KrColor kFore = {0xFFFF, 0, 0};
constexpr KrColor kBack = {0, 0xFFFF, 0};
constexpr KrColor kHilite = {0, 0, 0xFFFF};
constexpr KrColor kBorder = {0xFFFF, 0xFFFF, 0};
constexpr uint32_t kForePixel = 0xFFFF0000;
constexpr uint32_t kBackPixel = 0xFF00FF00;
constexpr uint32_t kHilitePixel = 0xFF0000FF;
constexpr uint32_t kBorderPixel = 0xFFFFFF00;

// The drawing functions are installed after the base fixture is up and removed before it goes
// down, and a derived fixture has to keep that nesting.
class GraphicDrawingTest : public KrDrawingTest {
 protected:
  void SetUp() override {
    KrDrawingTest::SetUp();
    KrRenderInstallGraphicDrawing();
    KrLookAndFeel = kKrLookAndFeelWindows95;
  }
  void TearDown() override {
    KrRenderRemoveGraphicDrawing();
    KrDrawingTest::TearDown();
  }

  // A graphic of the style in (4, 4, 40, 40), crisp unless told otherwise.
  static void prepare(KrGraphic &graphic, KrGraphicStyle style) {
    // The rectangle covers pixels 4 to 43 on both axes, which leaves a margin of four untouched
    // pixels on every side of a 48 x 48 context for the probes outside.
    graphic.setRectangle({4, 4, 40, 40});
    graphic.setStyle(style);
    // Without smoothing an edge pixel has one full colour and can be compared exactly. A test that
    // needs smoothing turns the flag on again after this call.
    graphic.setFlag(false, kKrGraphicFlagAntialiased);
    KrTestSetColor(&graphic, kKrColorFore, kFore);
    KrTestSetColor(&graphic, kKrColorBack, kBack);
    KrTestSetColor(&graphic, kKrColorHilite, kHilite);
    KrTestSetColor(&graphic, kKrColorBorder, kBorder);
  }
  // The area matches the 48 x 48 contexts the tests create; where the graphic paints nothing, they
  // expect to read kKrTestUnder.
  static void drawInto(KrGraphicsContext &context, KrGraphic &graphic) {
    drawOverUnder(context, graphic, {0, 0, 48, 48});
  }
  // A kKrBreakPoint in the list ends one piece and starts the next, with no segment between the
  // two.
  static void setPoints(KrGraphic &graphic, std::vector<KrPoint> points) {
    graphic.setPointList(std::move(points));
  }
  // Goes through the property's text form, so the value is parsed as well as stored. A failed
  // ASSERT leaves only this helper: the failure is recorded, but the calling test runs on with the
  // property unset.
  static void setProperty(KrGraphic &graphic, uint32_t property, const char *text) {
    KrExecContext exec{nullptr, nullptr, nullptr};
    KrAutoValue<__KrString> value(KrTestString(text));
    ASSERT_TRUE(graphic.setStringProp(exec, 0, property, false, value.get())) << text;
  }
  // One key of the fill (or stroke) gradient, as a script sets it.
  static void setGradientKey(KrGraphic &graphic, bool stroke, const char *key, const char *text) {
    // The setter's result is not looked at here; an error is read from the execution context after
    // the call, which is why a fresh one is made for each key.
    KrExecContext exec{nullptr, nullptr, nullptr};
    KrAutoValue<__KrName> name;
    ASSERT_TRUE(KrNameCreateWithNativeChars(key, uint32_t(std::strlen(key)), name.out()));
    KrAutoValue<__KrString> value(KrTestString(text));
    graphic.setGradientValue(exec, stroke, name.get(), value.get());
    ASSERT_FALSE(exec.hasError()) << key;
  }
};

TEST_F(GraphicDrawingTest, EachStyleFillsInsideItsStroke) {
  // Every case is drawn in the same rectangle, so the probes differ only through the style, the
  // fill and the line size.
  struct Case {
    const char *name;
    KrGraphicStyle style;
    bool filled;
    uint16_t line_size;
    std::vector<KrTestProbe> probes;
  };
  // A stroke lies wholly inside the rectangle. With a line size of 2 the left stroke takes columns
  // 4 and 5, the fill starts at 6, and the right stroke ends on column 43. With a line size of 0
  // the fill itself reaches columns 4 and 43, and 44, which is 4 + 40, is the first one outside.
  const Case kCases[] = {
      {"a filled rectangle",
       kKrGraphicStyleRectangle,
       true,
       2,
       {{24, 24, kBackPixel, "inside"}, {4, 24, kForePixel, "left stroke"}, {5, 24, kForePixel, "left stroke"},
        {6, 24, kBackPixel, "inside the stroke"}, {43, 24, kForePixel, "right stroke"}, {2, 2, kKrTestUnder, "outside"}}},
      {"an unfilled rectangle",
       kKrGraphicStyleRectangle,
       false,
       1,
       {{24, 24, kKrTestUnder, "inside"}, {4, 24, kForePixel, "left stroke"}, {24, 43, kForePixel, "bottom stroke"}}},
      {"no stroke fills to the edge",
       kKrGraphicStyleRectangle,
       true,
       0,
       {{4, 24, kBackPixel, "left edge"}, {43, 43, kBackPixel, "corner"}, {44, 24, kKrTestUnder, "outside"}}},
      {"a filled oval",
       kKrGraphicStyleOval,
       true,
       1,
       {{24, 24, kBackPixel, "centre"}, {5, 5, kKrTestUnder, "corner"}, {4, 24, kForePixel, "left outline"}}},
      {"a round rectangle",
       kKrGraphicStyleRoundRect,
       true,
       1,
       {{24, 24, kBackPixel, "centre"}, {4, 4, kKrTestUnder, "corner"}, {24, 4, kForePixel, "top outline"}}},
      {"a filled regular polygon",
       kKrGraphicStyleRegular,
       true,
       1,
       {{24, 24, kBackPixel, "centre"}, {6, 6, kKrTestUnder, "corner"}}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    KrGraphic graphic;
    prepare(graphic, c.style);
    // The opaque flag is what asks for the fill. It is written in both directions, so the unfilled
    // case does not rest on the default of a new graphic.
    graphic.setFlag(c.filled, kKrObjectFlagOpaque);
    KrGraphicsContext context(48, 48, true);
    // The line size is stored by the property.
    KrExecContext exec{nullptr, nullptr, nullptr};
    KrAutoValue<__KrString> size(KrTestString(std::to_string(c.line_size).c_str()));
    ASSERT_TRUE(graphic.setStringProp(exec, 0, kKrPropertyLinesize, false, size.get()));
    drawInto(context, graphic);
    expectProbes(context, c.probes);
  }
}

TEST_F(GraphicDrawingTest, AFilledArcIsOutlinedAsAPieAndAnOpenOneAsTheBareArc) {
  for (bool filled : {true, false}) {
    SCOPED_TRACE(filled ? "filled" : "open");
    KrGraphic graphic;
    prepare(graphic, kKrGraphicStyleOval);
    graphic.setFlag(filled, kKrObjectFlagOpaque);
    KrExecContext exec{nullptr, nullptr, nullptr};
    // An angle of 90 leaves the upper right quarter of the oval: the probes find one radius
    // running right from the centre, the other running up, and nothing below.
    KrAutoValue<__KrString> arc(KrTestString("90"));
    ASSERT_TRUE(graphic.setStringProp(exec, 0, kKrPropertyArcangle, false, arc.get()));
    KrGraphicsContext context(48, 48, true);
    drawInto(context, graphic);
    // The radii from the centre, (23, 23) here, belong to the pie only.
    EXPECT_EQ(pixel(context, 34, 23), filled ? kForePixel : kKrTestUnder);
    // This pixel is straight above the centre, on the upright radius; the one before it was on the
    // level radius.
    EXPECT_EQ(pixel(context, 23, 14), filled ? kForePixel : kKrTestUnder);
    // Seven pixels right and seven up from the centre is about 10 away, well within the radius of
    // about 20, so it shows the fill of the pie and is clear of both radii.
    EXPECT_EQ(pixel(context, 30, 16), filled ? kBackPixel : kKrTestUnder);
    // The curve itself is stroked whether or not the graphic is filled, so this expectation does
    // not depend on the case.
    EXPECT_EQ(pixel(context, 43, 23), kForePixel) << "the arc";
    EXPECT_EQ(pixel(context, 24, 34), kKrTestUnder) << "the lower half is outside the arc";
  }
}

TEST_F(GraphicDrawingTest, LinesDrawArrowheadsBeyondTheirEnds) {
  KrGraphic graphic;
  prepare(graphic, kKrGraphicStyleLine);
  graphic.setFlag(true, kKrGraphicFlagEndArrow);
  // The line stops at x 30, so the pixel probed at x 33 can be painted only by the head. In the
  // sum below, 11 * 1 / 8 is a whole-number division and gives 1, hence 1 + 3 + 2 = 6 and a tip at
  // 30 + 6.
  setPoints(graphic, {{4, 24}, {30, 24}});
  KrGraphicsContext context(48, 48, true);
  drawInto(context, graphic);
  // L = (3 + 8) * 1 / 8 + 3 + 2 = 6: the tip at x 36, the back corners at
  // about x 25, y 24 -+ 4.
  expectProbes(context, {{20, 24, kForePixel, "the line"},
                         {33, 24, kForePixel, "inside the head"},
                         {28, 22, kForePixel, "the head's upper half"},
                         {39, 24, kKrTestUnder, "beyond the tip"},
                         {20, 20, kKrTestUnder, "beside the line"}});

  // No head for an arrow size of 0 or coinciding last points.
  for (auto [size, last] : {std::pair<uint16_t, KrPoint>{0, {30, 24}}, {3, {4, 24}}}) {
    KrGraphic bare;
    prepare(bare, kKrGraphicStyleLine);
    bare.setFlag(true, kKrGraphicFlagEndArrow);
    KrExecContext exec{nullptr, nullptr, nullptr};
    KrAutoValue<__KrString> text(KrTestString(std::to_string(size).c_str()));
    ASSERT_TRUE(bare.setStringProp(exec, 0, kKrPropertyArrowsize, false, text.get()));
    // The first case keeps the line and takes away the head's size. The second has a size, but
    // both points are the same, so there is no direction for a head to follow.
    setPoints(bare, {{4, 24}, last});
    KrGraphicsContext plain(48, 48, true);
    drawInto(plain, bare);
    EXPECT_EQ(pixel(plain, 33, 24), kKrTestUnder) << size;
  }
}

TEST_F(GraphicDrawingTest, MarkersShowAtEveryPointAndStayRelative) {
  KrGraphic graphic;
  prepare(graphic, kKrGraphicStylePolygon);
  graphic.setFlag(true, kKrGraphicFlagMarkerDrawn | kKrGraphicFlagMarkerFilled);
  setPoints(graphic, {{10, 10}, {36, 10}, kKrBreakPoint, {10, 36}});
  // The points are offsets from the point being marked, and the first is repeated to close the
  // square. On the point (10, 10) the marker spans 7 to 13 on both axes.
  const std::vector<KrPoint> marker = {{-3, -3}, {3, -3}, {3, 3}, {-3, 3}, {-3, -3}};
  graphic.setMarkerPointList(marker);
  KrGraphicsContext context(48, 48, true);
  drawInto(context, graphic);
  // Three colours tell the parts apart: the border colour fills a marker, the hilite colour
  // outlines it and the fore colour strokes the polygon. Pixel (13, 10) lies on the stroke as well
  // as on the first marker's right edge, so its hilite colour also shows that markers are painted
  // over the stroke.
  expectProbes(context, {{11, 11, kBorderPixel, "first marker's fill"},
                         {37, 11, kBorderPixel, "second marker's fill"},
                         {11, 37, kBorderPixel, "marker after the break"},
                         {13, 10, kHilitePixel, "the first marker's outline"},
                         {20, 10, kForePixel, "the stroke"},
                         {10, 24, kKrTestUnder, "no segment joins the break"}});
  // Drawing must leave the stored offsets as they were; if they were moved in place to each point,
  // the next redraw would start from shifted markers. The size is asserted first because the loop
  // indexes the stored list by the expected one.
  ASSERT_EQ(graphic.getMarkerPoints().size(), marker.size());
  for (size_t i = 0; i < marker.size(); ++i) {
    EXPECT_EQ(graphic.getMarkerPoints()[i].x, marker[i].x);
    EXPECT_EQ(graphic.getMarkerPoints()[i].y, marker[i].y);
  }
}

TEST_F(GraphicDrawingTest, APieceOfOneRepeatedPointIsADotOnlyWithCaps) {
  for (bool round : {false, true}) {
    SCOPED_TRACE(round ? "round caps" : "butt caps");
    KrGraphic graphic;
    prepare(graphic, kKrGraphicStyleCurve);
    graphic.setFlag(true, kKrGraphicFlagAntialiased);
    graphic.setFlag(round, kKrGraphicFlagRoundCaps);
    KrExecContext exec{nullptr, nullptr, nullptr};
    KrAutoValue<__KrString> size(KrTestString("6"));
    ASSERT_TRUE(graphic.setStringProp(exec, 0, kKrPropertyLinesize, false, size.get()));
    // Three equal points make a piece without length. A butt cap adds nothing to it, while round
    // caps of line size 6 make a dot of radius 3 about (24, 24).
    setPoints(graphic, {{24, 24}, {24, 24}, {24, 24}});
    KrGraphicsContext context(48, 48, true);
    drawInto(context, graphic);
    // One comparison serves both passes: the pixel must differ from the under colour with round
    // caps and must equal it without them.
    EXPECT_EQ(pixel(context, 24, 24) != kKrTestUnder, round);
  }
}

TEST_F(GraphicDrawingTest, TheBorderGoesAroundTheWholeRectangle) {
  KrGraphic graphic;
  prepare(graphic, kKrGraphicStyleRectangle);
  // Column 4 is where a stroke shows in a rectangle without a border; with the border flag set the
  // border colour is expected there instead. The three-D flag is cleared below so that a flat
  // border is drawn.
  graphic.setFlag(true, kKrObjectFlagShowBorder | kKrObjectFlagOpaque);
  graphic.setFlag(false, kKrObjectFlagThreeD);
  KrTestSetColor(&graphic, kKrColorBorder, kBorder);
  KrGraphicsContext context(48, 48, true);
  drawInto(context, graphic);
  expectProbes(context, {{4, 24, kBorderPixel, "the border"}, {24, 24, kBackPixel, "the fill"}});
}

TEST_F(GraphicDrawingTest, FillRulesDecideWhetherAPieceInsideAnotherIsAHole) {
  // A square ring: the inner square runs the same way round as the outer.
  const std::vector<KrPoint> ring = {{8, 8},   {40, 8},  {40, 40}, {8, 40},  {8, 8},  kKrBreakPoint,
                                     {18, 18}, {30, 18}, {30, 30}, {18, 30}, {18, 18}};
  struct Case {
    const char *name;
    uint32_t rule;
    bool antialiased;
    uint32_t centre;
  };
  // Going out from the centre crosses both squares. Even-odd counts two crossings, an even number,
  // and leaves a hole. Nonzero adds the directions, 1 + 1 = 2, and fills; had the inner square run
  // the other way, 1 - 1 = 0 would leave a hole there too. Filled piece by piece, the inner square
  // is simply painted as a shape of its own.
  const Case kCases[] = {
      {"even-odd leaves the hole", kKrGraphicFlagFillRuleEvenOdd, true, kKrTestUnder},
      {"nonzero fills it", kKrGraphicFlagFillRuleNonZero, true, kBackPixel},
      {"no rule fills each piece by itself", 0, true, kBackPixel},
      {"a crisp graphic fills each piece by itself", kKrGraphicFlagFillRuleEvenOdd, false, kBackPixel},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    KrGraphic graphic;
    prepare(graphic, kKrGraphicStylePolygon);
    graphic.setFlag(c.antialiased, kKrGraphicFlagAntialiased);
    // The whole rule mask is cleared before one rule is set, so two rules are not left on
    // together. For the case with rule 0 the next call sets no bit, and the graphic keeps no rule.
    graphic.setFlag(false, kKrGraphicFlagFillRule);
    graphic.setFlag(true, c.rule);
    graphic.setFlag(true, kKrObjectFlagOpaque);
    setProperty(graphic, kKrPropertyLinesize, "0");
    setPoints(graphic, ring);
    KrGraphicsContext context(48, 48, true);
    drawInto(context, graphic);
    expectProbes(context, {{24, 24, c.centre, "the inner square"},
                           {12, 24, kBackPixel, "the ring"},
                           {4, 24, kKrTestUnder, "outside"}});
  }
}

TEST_F(GraphicDrawingTest, GradientsPaintInPlaceOfTheFillAndStrokeColours) {
  // The default ramp runs from black at the centre to white at seven eighths
  // of the width; both roles' own colours give way to the gradients.
  KrGraphic graphic;
  prepare(graphic, kKrGraphicStyleRectangle);
  graphic.setFlag(true, kKrObjectFlagOpaque);
  // A line size of 4 gives the stroke columns 4 to 7 and 40 to 43, so the probes at x 5 and 42
  // read the stroke's gradient and those at 12 and 31 the fill's.
  setProperty(graphic, kKrPropertyLinesize, "4");
  setGradientKey(graphic, false, "type", "linear");
  setGradientKey(graphic, true, "type", "linear");
  // Setting the type is enough to bring a gradient into being, its points and ramp taken from the
  // defaults.
  ASSERT_NE(graphic.getFillGradient(), nullptr);
  ASSERT_NE(graphic.getStrokeGradient(), nullptr);
  KrGraphicsContext context(48, 48, true);
  drawInto(context, graphic);
  expectProbes(context, {{12, 24, kKrTestBlackPixel, "the fill before the ramp's start"},
                         {5, 24, kKrTestBlackPixel, "the stroke before the ramp's start"},
                         {42, 24, kKrTestWhitePixel, "the stroke past the ramp's end"},
                         {2, 2, kKrTestUnder, "outside"}});
  // Halfway along the ramp, a grey between the ends.
  const uint32_t middle = pixel(context, 31, 24);
  // The ramp runs from x 24 to 4 + 40 * 7 / 8 = 39. The centre of pixel 31 is at (31.5 - 24) / 15
  // = 0.5, about 0x80 in each channel; the wide bounds leave room for the rounding of the ramp.
  EXPECT_GT(middle & 0xFF, 0x40u);
  EXPECT_LT(middle & 0xFF, 0xC0u);
  EXPECT_EQ(middle & 0xFF, (middle >> 16) & 0xFF) << "grey";
}

TEST_F(GraphicDrawingTest, TheLabelShowsItsLinesOrTheNameAroundTheCentre) {
  // Declared before the graphics, so it is destroyed after them, and created inside the test,
  // because the graphics library has to be running by then. It is gone again before TearDown.
  auto fonts = std::make_unique<KrTestFontStandIn>();
  ASSERT_NE(fonts->font(), nullptr);
  // The stand-in font: ascent 3, descent 1, no leading, 2 wide a character.
  struct Case {
    const char *name;
    const char *label;
    uint32_t align;
    bool disabled;
    std::vector<KrTestDrawnText> drawn;
  };
  // The x values follow from 2 a character: "Door" and "Gate" are 8 wide and start at 24 - 4 = 20,
  // "Up" is 4 wide and starts at 22. Right alignment gives 44 - 2 + 2 - 8 = 36.
  const Case kCases[] = {
      // The centre is (24, 24): one line's baseline is 24 + (3 - 1) / 2.
      {"the name for an empty label", "", 0x200, false, {{u"Gate", 20, 25, false}}},
      {"one line centred", "Door", 0x200, false, {{u"Door", 20, 25, false}}},
      // The left edge plus the border width (2) less 2; the right edge less
      // the border width, plus 2, less the width.
      {"left aligned", "Door", 0, false, {{u"Door", 4, 25, false}}},
      {"right aligned", "Door", 0x400, false, {{u"Door", 36, 25, false}}},
      // Two lines of height 4: the first baseline 24 - 4 + 3, the next 4 lower.
      {"two lines", "Up\nDown", 0x200, false, {{u"Up", 22, 23, false}, {u"Down", 20, 27, false}}},
      {"disabled: a copy one right and down first", "Door", 0x200, true,
       {{u"Door", 21, 26, false}, {u"Door", 20, 25, false}}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    KrGraphic graphic;
    prepare(graphic, kKrGraphicStyleRectangle);
    ASSERT_TRUE(graphic.setNameFromCString("Gate"));
    graphic.setFlag(true, kKrGraphicFlagShowName);
    // The alignment is a field of bits, cleared as a whole before the case's value goes in. Left
    // alignment is the value 0, for which the next call sets nothing.
    graphic.setFlag(false, kKrObjectFlagTextAlign);
    graphic.setFlag(true, c.align);
    graphic.setFlag(c.disabled, kKrObjectFlagDisabled);
    // With no stroke and no margins, the expected positions depend only on the rectangle, the
    // border width and the size of the text.
    setProperty(graphic, kKrPropertyLinesize, "0");
    setProperty(graphic, kKrPropertyMargins, "0");
    KrAutoValue<__KrString> text(KrTestString(c.label));
    graphic.setLabel(text.get());
    ASSERT_TRUE(graphic.computeFont(false));
    // The list is static and outlives a case, so it is emptied just before the draw. It is then
    // compared whole, which makes an extra line, a missing one or a changed order fail; the order
    // matters for the disabled label, whose shifted copy has to lie underneath.
    KrTestFontStandIn::drawn().clear();
    KrGraphicsContext context(48, 48, true);
    drawInto(context, graphic);
    EXPECT_EQ(KrTestFontStandIn::drawn(), c.drawn);
  }
}

// A focused graphic's box round its label, the rectangle inset by 3 for a
// label of more lines, is dotted on all four sides.
TEST_F(GraphicDrawingTest, TheFocusBoxIsDottedOnEverySide) {
  auto fonts = std::make_unique<KrTestFontStandIn>();
  KrGraphic graphic;
  prepare(graphic, kKrGraphicStyleRectangle);
  graphic.setFlag(true, kKrGraphicFlagShowName);
  // The focused state is set directly on the graphic, so no card or window has to hand it the
  // focus.
  graphic.setExtraFlag(true, kKrControlStateFocused);
  setProperty(graphic, kKrPropertyLinesize, "0");
  KrAutoValue<__KrString> text(KrTestString("Up\nDown"));
  graphic.setLabel(text.get());
  ASSERT_TRUE(graphic.computeFont(false));
  KrGraphicsContext context(48, 48, true);
  drawInto(context, graphic);
  // (7, 7, 34, 34): edges on columns 7 and 40, rows 7 and 40, over the
  // unfilled graphic's background.
  expectDottedBox(context, 7, 7, 40, 40, kForePixel, kKrTestUnder);
}

TEST_F(GraphicDrawingTest, DashesBreakTheStrokeOfEveryPiece) {
  // Four on, two off from the start of each piece, at pixel centres: the
  // pixels 4 to 7 on, 9 off, 11 on. Butt caps, since a round cap's half
  // pixel at each end of a dash closes a crisp two-pixel gap.
  for (bool antialiased : {false, true}) {
    SCOPED_TRACE(antialiased ? "antialiased" : "crisp");
    KrGraphic graphic;
    prepare(graphic, kKrGraphicStylePolygon);
    graphic.setFlag(antialiased, kKrGraphicFlagAntialiased);
    setProperty(graphic, kKrPropertyCapstyle, "butt");
    // Measured from the pixel centre 4.5, the first dash ends at 8.5 and the second starts at
    // 10.5. Pixels 8 and 10 are therefore only half covered when smoothed, and the probes at 6, 9
    // and 12 keep away from them.
    graphic.setDashList({4, 2});
    setPoints(graphic, {{4, 10}, {40, 10}, kKrBreakPoint, {4, 30}, {40, 30}});
    KrGraphicsContext context(48, 48, true);
    drawInto(context, graphic);
    // Rows 10 and 30 are the two pieces. Both start at x 4, so the same columns serve for each.
    for (int16_t y : {10, 30})
      expectProbes(context, {{6, y, kForePixel, "a dash"}, {9, y, kKrTestUnder, "a gap"}, {12, y, kForePixel, "the next dash"}});
  }
}

// The bounds of the pixels of one colour within a rectangle, as "x,y,w,h".
std::string BoundsOf(KrGraphicsContext &context, uint32_t colour, KrRectangle within) {
  // The bounds start inside out, so the first matching pixel sets all four. Right and bottom are
  // kept one past the last match: pixels 28 to 34 give 35 - 28 = 7 as the width.
  int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  for (int32_t y = within.y; y < within.y + within.height; ++y) {
    for (int32_t x = within.x; x < within.x + within.width; ++x) {
      if (KrTestPixel(context.getGContext(), x, y) != colour) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x + 1);
      bottom = std::max(bottom, y + 1);
    }
  }
  // Left stays above right only when no pixel matched. Returning here also keeps the subtraction
  // below from overflowing on the starting values.
  if (left > right) return "none";
  return std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right - left) + "," +
         std::to_string(bottom - top);
}

// The handle colour and the suppression are globals, so TearDown puts both back for the tests that
// follow; the gradient test leaves the suppression at 1 and relies on this.
class GraphicHandlesDrawingTest : public GraphicDrawingTest {
 protected:
  void SetUp() override {
    GraphicDrawingTest::SetUp();
    KrSelectionHandleColor = kHilite;
  }
  void TearDown() override {
    KrSelectionHandleColor = {0, 0, 0};
    KrHandlesSuppressed = 0;
    GraphicDrawingTest::TearDown();
  }
  // The graphic's selection pass alone, over the under colour.
  static void drawHandles(KrGraphicsContext &context, KrGraphic &graphic) {
    // Painting the background first also wipes what an earlier call left, so a test can draw into
    // one context again and see only the second pass.
    context.setForeground(kKrTestUnderColor);
    context.fillRect({0, 0, 48, 48}, false);
    graphic.drawSelection(&context);
  }
  // Each handle fills its own square, 8 pixels centred on its point, and
  // nothing of the handle colour lies around it.
  static void expectHandles(KrGraphicsContext &context, const std::vector<KrPoint> &points) {
    for (KrPoint p : points) {
      // The square runs from p - 4 to p + 3, for example 20 to 27 for a point at 24. The casts are
      // needed because p.x - 4 is an int, which braces would refuse to narrow.
      const KrRectangle square = {int16_t(p.x - 4), int16_t(p.y - 4), 8, 8};
      // The negative inset grows the searched area by 3 on each side, so a stray pixel close by
      // would widen the bounds. Points passed in must lie at least 11 pixels apart on one axis, or
      // a neighbour's handle would enter that area; it must also stay within the context, as 39 +
      // 4 + 3 = 46 does.
      EXPECT_EQ(BoundsOf(context, kHilitePixel, KrRectInset(square, -3)), KrTestRectText(square))
          << "the handle on " << p.x << "," << p.y;
      // A filled square would have the same bounds as the circle; only its corner tells the two
      // apart.
      EXPECT_EQ(pixel(context, square.x, square.y), kKrTestUnder) << "a circle leaves the square's corners";
    }
  }
};

TEST_F(GraphicHandlesDrawingTest, AGradientsHandlesAreCirclesOnItsPointsJoinedByItsAxes) {
  KrGraphic graphic;
  prepare(graphic, kKrGraphicStyleRectangle);
  // From 24,24, to 39,24 and via 24,39.
  setGradientKey(graphic, false, "type", "linear");
  // The edit mode picks the editor whose handles the selection pass draws. The graphic is not
  // selected here, so none of its own handles are expected.
  graphic.setEditMode(kKrGraphicEditFillGradient);
  KrGraphicsContext context(48, 48, true);
  drawHandles(context, graphic);
  expectHandles(context, {{24, 24}, {39, 24}, {24, 39}});
  // The window covers x 28 to 34, exactly the gap between the handles at 20 to 27 and 35 to 42, so
  // the axis is seen alone: 7 pixels long and one thick.
  EXPECT_EQ(BoundsOf(context, kKrTestBlackPixel, {28, 20, 7, 8}), "28,24,7,1") << "the main axis between the handles";
  EXPECT_EQ(BoundsOf(context, kKrTestBlackPixel, {20, 28, 8, 7}), "24,28,1,7") << "the second axis";
  // The union of the three handles runs from 20 to 42 on both axes, 23 pixels, so a handle
  // reaching beyond that would change the text.
  EXPECT_EQ(BoundsOf(context, kHilitePixel, {0, 0, 48, 48}), "20,20,23,23") << "no other handle";

  // Suppression takes away the axes together with the handles, hence the check for both colours.
  KrHandlesSuppressed = 1;
  drawHandles(context, graphic);
  EXPECT_EQ(BoundsOf(context, kHilitePixel, {0, 0, 48, 48}), "none") << "suppressed";
  EXPECT_EQ(BoundsOf(context, kKrTestBlackPixel, {0, 0, 48, 48}), "none") << "suppressed";
}

TEST_F(GraphicHandlesDrawingTest, APolygonHasAHandleOnEveryPointButItsBreaks) {
  KrGraphic graphic;
  prepare(graphic, kKrGraphicStylePolygon);
  setPoints(graphic, {{10, 10}, {36, 12}, kKrBreakPoint, {14, 36}});
  graphic.setEditMode(kKrGraphicEditPolygon);
  KrGraphicsContext context(48, 48, true);
  drawHandles(context, graphic);
  expectHandles(context, {{10, 10}, {36, 12}, {14, 36}});
  // The outermost handles give 10 - 4 = 6 at the left and top, and 36 + 4 = 40 at the right and
  // bottom, so 34 each way.
  EXPECT_EQ(BoundsOf(context, kHilitePixel, {0, 0, 48, 48}), "6,6,34,34");
  EXPECT_EQ(BoundsOf(context, kKrTestBlackPixel, {0, 0, 48, 48}), "none") << "no axes between points";
}

TEST_F(GraphicHandlesDrawingTest, ASelectedGraphicDrawsTheEditorsHandlesAfterItsOwn) {
  KrGraphic graphic;
  prepare(graphic, kKrGraphicStylePolygon);
  // This puts a corner at (8, 8), far enough from the editor's handle on (24, 24) that a selection
  // handle there stays out of the area expectHandles searches.
  graphic.setRectangle({8, 8, 32, 32});
  setPoints(graphic, {{24, 24}});
  graphic.setEditMode(kKrGraphicEditPolygon);
  graphic.setExtraFlag(true, kKrControlStateSelected);
  KrGraphicsContext context(48, 48, true);
  drawHandles(context, graphic);
  EXPECT_EQ(pixel(context, 8, 8), kHilitePixel) << "the selection handle on the rectangle's corner";
  expectHandles(context, {{24, 24}});

  // The edit mode stays on, so the editor's handle must still be drawn when the graphic's own are
  // not.
  graphic.setExtraFlag(false, kKrControlStateSelected);
  drawHandles(context, graphic);
  EXPECT_EQ(pixel(context, 8, 8), kKrTestUnder) << "no selection handles unless selected";
  expectHandles(context, {{24, 24}});
}

}  // namespace
