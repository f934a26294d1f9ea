// The graphics context's shapes: where outlines and fills land on the pixel
// grid, line widths, caps, joins and dashes, and the half-pixel geometry of
// rounded rectangles, arcs and engine paths, point by point against the
// same arithmetic done in python3 (tests/shape-geometry.py).
#include <gtest/gtest.h>

#include "engine/render/tests/graphics-context-fixture.h"

namespace {

class ShapesTest : public GraphicsContextTest {};

// A context of the given size drawing opaque black without antialiasing.
struct Drawing {
  KrGraphicsContext gc;
  Drawing(int32_t width, int32_t height) : gc(width, height, true) {
    gc.setQuality(0);
    gc.setForeground({0, 0, 0});
  }
  KrGContext *c() const { return gc.getGContext(); }
  std::string coverage() const { return KrTestCoverage(c()); }
};

TEST_F(ShapesTest, OutlinesAndFillsAreInsetByTheLineWidth) {
  struct Case {
    const char *name;
    uint16_t width;
    bool inside;
    bool fill;
    const char *pixels;
  };
  const Case kCases[] = {
      // A hairline outline sits half a pixel in, inside or not.
      {"hairline", 0, false, false, "........\n.######.\n.#....#.\n.#....#.\n.######.\n........\n"},
      {"hairline inside", 0, true, false, "........\n.######.\n.#....#.\n.#....#.\n.######.\n........\n"},
      // Width 2 is centred on the edge, or lies inside it.
      {"width 2", 2, false, false, "########\n########\n##....##\n##....##\n########\n########\n"},
      {"width 2 inside", 2, true, false, "........\n.######.\n.######.\n.######.\n.######.\n........\n"},
      // Fills cover the rectangle, or only what an inside outline leaves.
      {"fill", 2, false, true, "........\n.######.\n.######.\n.######.\n.######.\n........\n"},
      {"fill inside", 2, true, true, "........\n........\n..####..\n..####..\n........\n........\n"},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.name);
    Drawing drawing(8, 6);
    drawing.gc.setLineAttributes(test.width, 0, 3, 1);
    drawing.gc.setMiterLimit(10);
    if (test.fill)
      drawing.gc.fillRect({1, 1, 6, 4}, test.inside);
    else
      drawing.gc.drawRect({1, 1, 6, 4}, test.inside);
    EXPECT_EQ(drawing.coverage(), test.pixels);
  }
}

TEST_F(ShapesTest, AFilledHairlineInsetIsHalfAPixelAndAnInsetPastTheMiddleIsEmpty) {
  Drawing drawing(8, 6);
  drawing.gc.setQuality(1);
  drawing.gc.fillRect({1, 1, 6, 4}, true);
  // Half of each edge pixel is covered.
  EXPECT_EQ(drawing.coverage(), "........\n.++++++.\n.+####+.\n.+####+.\n.++++++.\n........\n");

  Drawing wide(8, 6);
  wide.gc.setLineAttributes(10, 0, 1, 0);
  wide.gc.fillRect({1, 1, 6, 4}, true);
  wide.gc.fillRoundRect({1, 1, 6, 4}, 4, true);
  wide.gc.fillArc({1, 1, 6, 4}, 0, 360, true);
  EXPECT_EQ(wide.coverage(), "........\n........\n........\n........\n........\n........\n");
}

TEST_F(ShapesTest, CapsAreMappedAndBitsTwoAndThreeOfTheCodeIgnored) {
  struct Case {
    uint16_t cap;
    uint16_t recorded;
    const char *row;
  };
  // A line from (2, 1) to (6, 1), 2 wide: butt ends at the pixel centres,
  // square ones a pixel further.
  const Case kCases[] = {
      {1, 1, "..+###+..."}, {3, 3, ".+#####+.."}, {5, 1, "..+###+..."}, {11, 3, ".+#####+.."}, {2, 2, ".+#####+.."},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.cap);
    Drawing drawing(10, 3);
    drawing.gc.setQuality(1);
    drawing.gc.setLineAttributes(2, 0, test.cap, 1);
    drawing.gc.drawLine(2, 1, 6, 1);
    uint16_t width, style, cap, join;
    drawing.gc.getLineAttributes(width, style, cap, join);
    EXPECT_EQ(cap, test.recorded);
    std::string row;
    for (int32_t x = 0; x < 10; ++x) {
      const uint32_t alpha = KrTestAlpha(KrTestPixel(drawing.c(), x, 1));
      row += alpha == 255 ? '#' : alpha == 0 ? '.' : '+';
    }
    if (test.cap % 4 != 2) {
      EXPECT_EQ(row, test.row);
    } else {
      // Round caps cover the pixel past the end only in part.
      EXPECT_LT(KrTestAlpha(KrTestPixel(drawing.c(), 1, 1)), 255u);
    }
  }
  // Cap 0 leaves the cap that was set.
  Drawing drawing(10, 3);
  drawing.gc.setQuality(1);
  drawing.gc.setLineAttributes(2, 0, 3, 1);
  drawing.gc.setLineAttributes(2, 0, 0, 1);
  drawing.gc.drawLine(2, 1, 6, 1);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(drawing.c(), 2, 1)), 255u);
}

TEST_F(ShapesTest, JoinsAreMapped) {
  // An outline 4 wide: miter corners are square, bevel and round ones cut.
  struct Case {
    uint16_t join;
    bool corner_covered;
  };
  for (const Case &test : {Case{1, true}, Case{0, false}, Case{2, false}}) {
    SCOPED_TRACE(test.join);
    Drawing drawing(12, 12);
    drawing.gc.setLineAttributes(4, 0, 1, test.join);
    drawing.gc.setMiterLimit(10);
    drawing.gc.drawRect({3, 3, 6, 6}, false);
    EXPECT_EQ(KrTestAlpha(KrTestPixel(drawing.c(), 1, 1)) == 255, test.corner_covered);
    EXPECT_EQ(KrTestAlpha(KrTestPixel(drawing.c(), 5, 1)), 255u);
  }
}

void Segment(KrGraphicsContext &gc, KrDrawingSegment segment) { gc.drawSegments(&segment, 1); }

std::string Row(KrGContext *context, int32_t y) {
  std::string row;
  for (int32_t x = 0; x < KrGContextGetWidth(context); ++x)
    row += KrTestAlpha(KrTestPixel(context, x, y)) == 255 ? '#' : '.';
  return row;
}

TEST_F(ShapesTest, DashesApplyWhileTheLineStyleIsNotSolid) {
  const uint8_t dashes[] = {2, 2};
  Drawing drawing(16, 8);
  // Recorded while solid: the line is solid until style 1 applies them.
  drawing.gc.setDashes(0, dashes, 2);
  drawing.gc.setLineAttributes(2, 0, 1, 1);
  Segment(drawing.gc, {0, 2, 16, 2});
  EXPECT_EQ(Row(drawing.c(), 1), "################");
  drawing.gc.setLineAttributes(2, 1, 1, 1);
  Segment(drawing.gc, {0, 4, 16, 4});
  EXPECT_EQ(Row(drawing.c(), 3), "##..##..##..##..");
  // Style 2 keeps the dashes; new dashes apply at once while dashed.
  const uint8_t longer[] = {3, 2};
  drawing.gc.setLineAttributes(2, 2, 1, 1);
  drawing.gc.setDashes(1, longer, 2);
  Segment(drawing.gc, {0, 6, 16, 6});
  EXPECT_EQ(Row(drawing.c(), 5), "##..###..###..##");
  drawing.gc.setLineAttributes(2, 0, 1, 1);
  Segment(drawing.gc, {0, 8, 16, 8});
  EXPECT_EQ(Row(drawing.c(), 7), "################");
}

TEST_F(ShapesTest, ZeroDashLengthsStillDraw) {
  // Zero bytes become a hundredth of a pixel: all-zero dashes would make the
  // rasteriser refuse every later stroke.
  const uint8_t zeros[] = {0, 0};
  Drawing drawing(8, 4);
  drawing.gc.setLineAttributes(2, 1, 1, 1);
  drawing.gc.setDashes(0, zeros, 2);
  Segment(drawing.gc, {0, 2, 8, 2});
  EXPECT_TRUE(KrGContextIsValid(drawing.c()));
  drawing.gc.setLineAttributes(2, 0, 1, 1);
  drawing.gc.drawLine(0, 0, 7, 0);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(drawing.c(), 3, 0)), 255u);
}

TEST_F(ShapesTest, LinesRunThroughPixelCentresAndSegmentsAlongCorners) {
  Drawing drawing(8, 6);
  drawing.gc.setLineAttributes(1, 0, 3, 1);
  drawing.gc.drawLine(1, 1, 5, 1);
  const KrPoint points[] = {{1, 3}, {3, 3}, {3, 4}};
  drawing.gc.drawLines(points, 3, false);
  EXPECT_EQ(drawing.coverage(), "........\n.#####..\n........\n.###....\n...#....\n........\n");
  Drawing closed(6, 6);
  closed.gc.setLineAttributes(1, 0, 3, 1);
  const KrPoint square[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
  closed.gc.drawLines(square, 4, true);
  EXPECT_EQ(closed.coverage(), "......\n.####.\n.#..#.\n.#..#.\n.####.\n......\n");
}

TEST_F(ShapesTest, OnePointIsADotThatLeavesTheLineStyleAlone) {
  Drawing drawing(8, 4);
  drawing.gc.setQuality(1);
  drawing.gc.setLineAttributes(2, 0, 2, 0);  // round caps and joins
  const KrPoint dot = {3, 1};
  drawing.gc.drawLines(&dot, 1, false);
  // The dot is a square, whole pixels around (3.5, 1.5) two wide.
  EXPECT_EQ(KrTestAlpha(KrTestPixel(drawing.c(), 3, 1)), 255u);
  EXPECT_GT(KrTestAlpha(KrTestPixel(drawing.c(), 2, 0)), 0u);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(drawing.c(), 5, 1)), 0u);
  uint16_t width, style, cap, join;
  drawing.gc.getLineAttributes(width, style, cap, join);
  EXPECT_EQ(cap, 2);
  EXPECT_EQ(join, 0);
  double limit;
  drawing.gc.getMiterLimit(limit);
  EXPECT_EQ(limit, 0.0);
  // The round caps still apply after it.
  drawing.gc.drawLine(1, 3, 5, 3);
  const uint32_t end = KrTestAlpha(KrTestPixel(drawing.c(), 0, 3));
  EXPECT_GT(end, 0u);
  EXPECT_LT(end, 255u);
}

TEST_F(ShapesTest, EmptyPointListsDrawNothing) {
  Drawing drawing(4, 4);
  drawing.gc.setLineAttributes(2, 0, 3, 1);
  drawing.gc.drawLines(nullptr, 0, false);
  drawing.gc.drawLines(nullptr, 0, true);
  drawing.gc.fillPolygon(nullptr, 0);
  drawing.gc.fillRects(nullptr, 0);
  drawing.gc.drawSegments(nullptr, 0);
  EXPECT_EQ(drawing.coverage(), "....\n....\n....\n....\n");
  EXPECT_TRUE(KrGContextIsValid(drawing.c()));
}

TEST_F(ShapesTest, PieOutlinesRunThroughTheCentre) {
  // The quarter from 0 to 90 of a 13x13 circle, outlined with a hairline
  // half a pixel in: centre (6.5, 6.5), radius 6; the radii run along row 6
  // and column 6.
  Drawing drawing(14, 14);
  drawing.gc.drawSegment({0, 0, 13, 13}, 0, 90, false);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(drawing.c(), 9, 6)), 255u);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(drawing.c(), 6, 3)), 255u);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(drawing.c(), 8, 4)), 0u);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(drawing.c(), 12, 6)), 255u);
  Drawing arc(14, 14);
  arc.gc.drawArc({0, 0, 13, 13}, 0, 90, false);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(arc.c(), 9, 6)), 0u);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(arc.c(), 12, 5)), 255u);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(arc.c(), 6, 0)), 255u);
}

TEST_F(ShapesTest, PolygonsAndRectangleListsFillAsOnePath) {
  Drawing drawing(8, 6);
  const KrPoint triangle[] = {{1, 1}, {7, 1}, {1, 5}};
  drawing.gc.fillPolygon(triangle, 3);
  EXPECT_EQ(drawing.coverage(), "........\n.######.\n.####...\n.###....\n.#......\n........\n");
  Drawing rectangles(8, 4);
  const KrRectangle list[] = {{0, 0, 2, 2}, {1, 1, 2, 2}, {6, 2, 2, 2}};
  rectangles.gc.fillRects(list, 3);
  EXPECT_EQ(rectangles.coverage(), "##......\n###.....\n.##...##\n......##\n");
}

// The expected outlines are python3's answers (tests/shape-geometry.py) for
// the same arithmetic: half-pixel units, truncated, times 0.5. The graphics
// library drops a line to the point the path is already at.
TEST_F(ShapesTest, RoundRectanglesAreBuiltInHalfPixelUnits) {
  struct Case {
    KrGRectangle rectangle;
    float radius;
    const char *path;
  };
  const Case kCases[] = {
      {{10.5f, 20.5f, 39, 29}, 8,
       "M 41.5 20.5 C 45.5 20.5 49.5 24.5 49.5 28.5 L 49.5 41.5 C 49.5 45.5 45.5 49.5 41.5 49.5 L 18.5 49.5 C 14.5 "
       "49.5 10.5 45.5 10.5 41.5 L 10.5 28.5 C 10.5 24.5 14.5 20.5 18.5 20.5 Z"},
      // A corner larger than the rectangle is limited by each half apart.
      {{0, 0, 20, 10}, 100,
       "M 10 0 C 15.5 0 20 2.5 20 5 C 20 7.5 15.5 10 10 10 C 4.5 10 0 7.5 0 5 C 0 2.5 4.5 0 10 0 Z"},
      {{3, 4, 10, 10}, 2.5f,
       "M 10.5 4 C 11.5 4 13 5.5 13 6.5 L 13 11.5 C 13 12.5 11.5 14 10.5 14 L 5.5 14 C 4.5 14 3 12.5 3 11.5 L 3 6.5 C "
       "3 5.5 4.5 4 5.5 4 Z"},
  };
  for (const Case &test : kCases) {
    KrGraphicsContext gc(64, 64, true);
    KrGContextBeginPath(gc.getGContext());
    KrGraphicsContextAddRoundRect(gc.getGContext(), test.rectangle, test.radius);
    EXPECT_EQ(KrTestPathText(gc.getGContext()), test.path);
  }
}

TEST_F(ShapesTest, ArcsAreCutAtQuartersWithTheirOwnControlLengths) {
  struct Case {
    KrGRectangle rectangle;
    uint32_t start, sweep;
    bool pie;
    const char *path;
  };
  const KrGRectangle r = {10.5f, 20.5f, 39, 29};
  const Case kCases[] = {
      {r, 0, 90, false, "M 49.5 35 C 49.5 27 40.5 20.5 30 20.5"},
      // 45 for 90 is two pieces of 45, with computed control lengths.
      {r, 45, 90, false, "M 43.5 24.5 C 40 22 35 20.5 30 20.5 C 25 20.5 19.5 22 16 24.5"},
      // A start of 450 starts at 90.
      {r, 450, 30, false, "M 30 20.5 C 27 20.5 22.5 21 20 22"},
      // A sweep of 400 is a closed ellipse.
      {r, 0, 400, false,
       "M 49.5 35 C 49.5 27 40.5 20.5 30 20.5 C 19.5 20.5 10.5 27 10.5 35 C 10.5 43 19.5 49.5 30 49.5 C 40.5 49.5 "
       "49.5 43 49.5 35 Z"},
      {r, 30, 100, true, "M 46.5 27.5 C 43.5 23 36.5 20.5 30 20.5 C 25.5 20.5 20.5 21.5 17 23.5 L 30 35 Z"},
      {{0, 0, 7, 5}, 300, 120, true, "M 5 4.5 C 6 4 7 3 7 2.5 C 7 2 6 0.5 5 0 L 3.5 2.5 Z"},
      // Nothing for an empty rectangle or no sweep.
      {{10.5f, 20.5f, 0, 29}, 0, 90, false, ""},
      {{1, 1, 5, 5}, 10, 0, true, ""},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.path);
    KrGraphicsContext gc(64, 64, true);
    KrGContextBeginPath(gc.getGContext());
    KrGraphicsContextAddArc(gc.getGContext(), test.rectangle, test.start, test.sweep, test.pie);
    EXPECT_EQ(KrTestPathText(gc.getGContext()), test.path);
  }
}

TEST_F(ShapesTest, ArcsAndRoundRectsDrawWhereTheirOutlinesSay) {
  Drawing drawing(12, 12);
  drawing.gc.fillArc({0, 0, 12, 12}, 0, 90, false);
  // The top right quarter of the circle: its corner pixel is outside it.
  EXPECT_EQ(KrTestAlpha(KrTestPixel(drawing.c(), 8, 3)), 255u);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(drawing.c(), 11, 0)), 0u);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(drawing.c(), 3, 3)), 0u);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(drawing.c(), 8, 8)), 0u);
  Drawing round(12, 12);
  round.gc.fillRoundRect({0, 0, 12, 12}, 8, false);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(round.c(), 0, 0)), 0u);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(round.c(), 6, 0)), 255u);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(round.c(), 0, 6)), 255u);
}

// Fixed point with 8 fraction bits, taken onto the half-pixel grid by an
// arithmetic shift (so -1/256 becomes -0.5).
TEST_F(ShapesTest, EnginePathsConvertWithTheirPointRoles) {
  uint8_t commands[] = {kKrPathCommandMove, kKrPathCommandCubic, 9, kKrPathCommandQuadratic, kKrPathCommandLine,
                        kKrPathCommandClose, kKrPathCommandEnd};
  int32_t points[] = {256, 512,  2 * 256, 0, 3 * 256, 128, 4 * 256 + 200, 5 * 256,
                      -1,  6 * 256, 7 * 256, 8 * 256, 10 * 256, 0};
  const KrPath path = {1, commands, points};
  KrGPath *converted = nullptr;
  ASSERT_TRUE(KrGraphicsContextConvertPath(&path, converted));
  KrGraphicsContext gc(16, 16, true);
  KrGContextBeginPath(gc.getGContext());
  KrGContextAddPath(gc.getGContext(), converted);
  KrGPathRelease(converted);
  EXPECT_EQ(KrTestPathText(gc.getGContext()), "M 1 2 C 2 0 3 0.5 4.5 5 Q -0.5 6 7 8 L 10 0 Z");
}

TEST_F(ShapesTest, FillPathHonoursTheRuleAndRestoresIt) {
  // Two nested squares: even-odd leaves the middle empty.
  uint8_t commands[] = {1, 2, 2, 2, 5, 1, 2, 2, 2, 5, 0};
  int32_t points[] = {0,        0, 8 * 256, 0, 8 * 256, 8 * 256, 0,       8 * 256,
                      2 * 256, 2 * 256, 6 * 256, 2 * 256, 6 * 256, 6 * 256, 2 * 256, 6 * 256};
  const KrPath path = {1, commands, points};
  Drawing drawing(8, 8);
  drawing.gc.fillPath(&path, true);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(drawing.c(), 4, 4)), 0u);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(drawing.c(), 1, 1)), 255u);
  Drawing nonzero(8, 8);
  nonzero.gc.fillPath(&path, true);
  nonzero.gc.fillPath(&path, false);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(nonzero.c(), 4, 4)), 255u);
  Drawing stroked(8, 8);
  stroked.gc.setLineAttributes(2, 0, 1, 1);
  stroked.gc.drawPath(&path);
  EXPECT_GT(KrTestAlpha(KrTestPixel(stroked.c(), 4, 2)), 0u);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(stroked.c(), 4, 4)), 0u);
}

}  // namespace
