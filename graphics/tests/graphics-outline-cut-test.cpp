// Shapes reaching far beyond the device. Just past the cutting limit, where
// Cairo still rasterises correctly, every cut shape must come out as Cairo
// draws the whole shape itself; further out, where Cairo goes wrong or
// crashes, the visible part must still be right.
#include <cmath>
#include <limits>
#include <vector>

#include "graphics/drawing.h"
#include "graphics/tests/graphics-fixture.h"

namespace {

using OutlineCutTest = GraphicsTest;

// Checks the pixels that very large outlines leave in a 32 by 32 window. In the first test one
// list of steps is played twice, into a library context and straight into a Cairo surface, and the
// two alpha images are compared pixel by pixel. At coordinates where Cairo can't serve as the
// reference, the expected pixels follow from the geometry instead. The last two tests cover lines
// that must leave no pixels at all and stored drawings that must leave the context valid.
constexpr int kSize = 32;

// 'M' and 'L' read only p[0] and 'Z' reads none. Points left out of the braces are zero.
struct Step {
  char verb;  // 'M', 'L', 'C' (three points), 'Z'
  KrGPoint p[3];
};

// One table row, drawn by both sides. Strokes use width and ignore rule; fills do the reverse, so
// the unused one is given as 0.
struct Shape {
  const char *name;
  std::vector<Step> steps;
  bool stroke;
  float width;  // 0: hairline
  int32_t rule;
  KrGAffineTransform transform;
};

void Play(KrGContext *c, const Shape &shape) {
  for (const Step &s : shape.steps) {
    if (s.verb == 'M') KrGContextMoveTo(c, s.p[0]);
    if (s.verb == 'L') KrGContextLineTo(c, s.p[0]);
    if (s.verb == 'C') KrGContextCubicTo(c, s.p[0], s.p[1], s.p[2]);
    if (s.verb == 'Z') KrGContextCloseSubpath(c);
  }
}

// Cairo transforms each point as it is added, so the matrix must be set before this runs.
void Play(cairo_t *cr, const Shape &shape) {
  for (const Step &s : shape.steps) {
    if (s.verb == 'M') cairo_move_to(cr, s.p[0].x, s.p[0].y);
    if (s.verb == 'L') cairo_line_to(cr, s.p[0].x, s.p[0].y);
    if (s.verb == 'C') cairo_curve_to(cr, s.p[0].x, s.p[0].y, s.p[1].x, s.p[1].y, s.p[2].x, s.p[2].y);
    if (s.verb == 'Z') cairo_close_path(cr);
  }
}

// Cairo's own drawing of the whole shape, in alpha.
std::vector<uint8_t> DrawnByCairo(const Shape &shape) {
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  cairo_t *cr = cairo_create(surface);
  cairo_matrix_t m;
  cairo_matrix_init(&m, shape.transform.a, shape.transform.b, shape.transform.c, shape.transform.d,
                    shape.transform.tx, shape.transform.ty);
  cairo_set_matrix(cr, &m);
  Play(cr, shape);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  if (shape.stroke) {
    // Join and miter limit are set to the same values in Draw; a difference would show up at the
    // mitred corners.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, 10);
    if (shape.width > 0) {
      cairo_set_line_width(cr, shape.width);
    } else {
      // The path is already in device space, so resetting the matrix moves no point. It only makes
      // the pen one device pixel wide, whatever the shape's scale.
      cairo_identity_matrix(cr);
      cairo_set_line_width(cr, 1);
    }
    cairo_stroke(cr);
  } else {
    cairo_set_fill_rule(cr, shape.rule == kKrGFillRuleNonZero ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
  }
  // Cairo requires a flush before the surface's memory is read directly.
  cairo_surface_flush(surface);
  std::vector<uint8_t> alpha;
  // Rows are a stride apart in the surface but packed here, so pixel x, y ends up at y * kSize +
  // x, the index the test uses. Byte 3 of an ARGB32 pixel is alpha on a little-endian machine.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      alpha.push_back(cairo_image_surface_get_data(surface)[y * cairo_image_surface_get_stride(surface) + x * 4 + 3]);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return alpha;
}

// Sets the transform before playing the steps, as DrawnByCairo does, and passes a width of 0 on
// unchanged to ask for a hairline.
void Draw(Context &context, const Shape &shape) {
  KrGContextSetShouldAntialias(context.c, true);
  KrGContextSetCTM(context.c, shape.transform);
  KrGContextBeginPath(context.c);
  Play(context.c, shape);
  if (shape.stroke) {
    KrGContextSetStrokeRGBAColor(context.c, 0, 0, 0, 1);
    KrGContextSetStrokeWidth(context.c, shape.width);
    KrGContextSetStrokeJoinStyle(context.c, kKrGJoinStyleMiter);
    KrGContextSetStrokeMiterLimit(context.c, 10);
    KrGContextStroke(context.c);
  } else {
    KrGContextSetFillRGBAColor(context.c, 0, 0, 0, 1);
    KrGContextSetFillRule(context.c, shape.rule);
    KrGContextFill(context.c);
  }
}

constexpr float kFar = 20000;  // past the cutting limit, short of where Cairo goes wrong
const KrGAffineTransform kIdentity = {1, 0, 0, 1, 0, 0};
const KrGAffineTransform kTurned = {1.6f, 1.2f, -1.2f, 1.6f, 10, -6};  // rotated, scaled by 2

TEST_F(OutlineCutTest, FarShapesDrawAsCairoDrawsThemWhole) {
  // The long side runs along x + y = 20, since -20000 + 20020 = 20 at both ends. The window is
  // therefore covered above and to the left of that diagonal.
  const Step triangle[] = {{'M', {{-kFar, kFar + 20}}}, {'L', {{kFar + 20, -kFar}}}, {'L', {{-kFar, -kFar}}}, {'Z', {}}};
  // The square runs the opposite way round to the triangle, so both fill rules empty the overlap:
  // the windings cancel to 0 and the crossings number 2. The square's corner beyond x + y = 20,
  // around 15,15, is filled under both.
  std::vector<Step> with_hole(std::begin(triangle), std::end(triangle));
  for (Step s : {Step{'M', {{8, 8}}}, Step{'L', {{16, 8}}}, Step{'L', {{16, 16}}}, Step{'L', {{8, 16}}}, Step{'Z', {}}})
    with_hole.push_back(s);
  // The control points are symmetric about 16,16, where the curve passes with a horizontal
  // tangent. Inside the window the edge is all but flat at y = 16 with the area above it filled,
  // though it comes from a curve tens of thousands of units wide.
  const std::vector<Step> wave = {{'M', {{-kFar + 16, -kFar + 16}}},
                                  {'C', {{-kFar / 3 + 16, kFar + 16}, {kFar / 3 + 16, -kFar + 16}, {kFar + 16, kFar + 16}}},
                                  {'L', {{kFar + 16, -kFar}}},
                                  {'Z', {}}};
  // Both arms leave the window but the join at 20,10 is inside it, so cutting the arms must not
  // disturb the mitre. Under kTurned the join moves to 30,34, just below the last row, and mainly
  // the first arm shows.
  const std::vector<Step> corner = {{'M', {{-kFar, 6}}}, {'L', {{20, 10}}}, {'L', {{24, kFar}}}};
  // Only the edge at x = 16 crosses the window; with a width of 4 it covers x from 14 to 18.
  const std::vector<Step> frame = {{'M', {{-kFar, -kFar}}}, {'L', {{16, -kFar}}}, {'L', {{16, kFar}}},
                                   {'L', {{-kFar, kFar}}}, {'Z', {}}};
  const Shape shapes[] = {
      {"half plane", {std::begin(triangle), std::end(triangle)}, false, 0, kKrGFillRuleNonZero, kIdentity},
      {"hole, even-odd", with_hole, false, 0, kKrGFillRuleEvenOdd, kIdentity},
      {"hole, non-zero", with_hole, false, 0, kKrGFillRuleNonZero, kIdentity},
      {"curved edge", wave, false, 0, kKrGFillRuleNonZero, kIdentity},
      {"curved edge, turned", wave, false, 0, kKrGFillRuleEvenOdd, kTurned},
      {"mitred corner", corner, true, 3, 0, kIdentity},
      {"mitred corner, turned", corner, true, 2, 0, kTurned},
      {"curved stroke", {wave.begin(), wave.begin() + 2}, true, 2.5f, 0, kIdentity},
      {"closed frame", frame, true, 4, 0, kIdentity},
      {"hairline", corner, true, 0, 0, kTurned},
  };
  for (const Shape &shape : shapes) {
    Context context(kSize, kSize);
    Draw(context, shape);
    ASSERT_TRUE(KrGContextIsValid(context.c)) << shape.name;
    std::vector<uint8_t> expected = DrawnByCairo(shape);
    int covered = 0, differing = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        int want = expected[y * kSize + x], got = int(Alpha(context.Pixel(x, y)));
        // Counted from Cairo's image, so a shape that misses the window can't pass as two matching
        // blanks.
        covered += want > 0;
        // Edges flattened a little differently may differ slightly.
        if (std::abs(want - got) > 24) {
          ++differing;
          ADD_FAILURE() << shape.name << " at " << x << "," << y << ": " << got << " instead of " << want;
        }
      }
    EXPECT_GT(covered, 0) << shape.name;  // the shape shows at all
    // Every differing pixel of this shape has been reported by now; the remaining shapes are
    // skipped to keep the output short.
    if (differing > 0) break;
  }
}

TEST_F(OutlineCutTest, ShapesBeyondCairosRangeKeepTheirVisiblePart) {
  constexpr float kVeryFar = 1e12f;
  Context filled(kSize, kSize);
  KrGContextSetFillRGBAColor(filled.c, 0, 0, 0, 1);
  KrGContextSetFillRule(filled.c, kKrGFillRuleEvenOdd);
  // The right edge lies on a pixel boundary at x = 16, so no pixel is partly covered and the
  // checks below can ask for exact values.
  const KrGPoint half[] = {{-kVeryFar, -kVeryFar}, {16, -kVeryFar}, {16, kVeryFar}, {-kVeryFar, kVeryFar}};
  KrGContextAddPolygon(filled.c, half, 4);
  // Lies inside the polygon, so under the even-odd rule it counts twice and becomes a hole over
  // pixels 4 to 7 both ways.
  KrGContextAddRectangle(filled.c, {4, 4, 4, 4});
  KrGContextFill(filled.c);
  // The clip takes the same cut.
  Context clipped(kSize, kSize);
  KrGContextAddPolygon(clipped.c, half, 4);
  KrGContextClip(clipped.c);
  KrGContextSetFillRGBAColor(clipped.c, 0, 0, 0, 1);
  // Fills the whole window, so whatever stays empty was removed by the clip.
  clipped.FillRect({0, 0, kSize, kSize});
  // So does an image's frame.
  Context imaged(kSize, kSize);
  Image image;
  {
    Context source(2, 2);
    source.FillRect({0, 0, 2, 2});
    ASSERT_TRUE(KrGContextCopyImage(source.c, image.i));
  }
  // The frame covers rows 8 to 15 and runs past both sides, stretching two source columns over
  // 2e12 units. Each visible pixel must still be opaque.
  KrGContextDrawImage(imaged.c, image.i, {-kVeryFar, 8, 2 * kVeryFar, 8}, 0);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      bool hole = x >= 4 && x < 8 && y >= 4 && y < 8;
      ASSERT_EQ(Alpha(filled.Pixel(x, y)), x < 16 && !hole ? 255u : 0u) << x << "," << y;
      ASSERT_EQ(Alpha(clipped.Pixel(x, y)), x < 16 ? 255u : 0u) << x << "," << y;
      ASSERT_EQ(Alpha(imaged.Pixel(x, y)), y >= 8 && y < 16 ? 255u : 0u) << x << "," << y;
    }

  // A stroke whose line runs that far is cut too.
  Context stroked(kSize, kSize);
  KrGContextSetStrokeRGBAColor(stroked.c, 0, 0, 0, 1);
  KrGContextSetStrokeWidth(stroked.c, 2);
  // With a width of 2 the line covers y from 15 to 17, that is rows 15 and 16. The samples sit at
  // the window's left and right ends, plus one row clear of the line.
  KrGContextAddLine(stroked.c, {-kVeryFar, 16}, {kVeryFar, 16});
  KrGContextStroke(stroked.c);
  EXPECT_EQ(Alpha(stroked.Pixel(0, 15)), 255u);
  EXPECT_EQ(Alpha(stroked.Pixel(31, 16)), 255u);
  EXPECT_EQ(Alpha(stroked.Pixel(10, 13)), 0u);
}

// Each line would touch the window if drawn, the last two by their start at 0,0. The stroke must
// be dropped whole, without a partial line and without making the context invalid.
TEST_F(OutlineCutTest, WhatCannotBeCutIsNotDrawn) {
  const float dashes[] = {4, 4};
  struct Case {
    const char *name;
    float width;
    bool dashed;
    KrGPoint from, to;
  } cases[] = {
      {"a pen wider than any cut", 1e9f, false, {-1e12f, 16}, {1e12f, 16}},
      {"a dashed far line", 2, true, {-1e12f, 16}, {1e12f, 16}},
      {"a point at infinity", 2, false, {0, 0}, {std::numeric_limits<float>::infinity(), 16}},
      {"a point that is no number", 2, false, {0, 0}, {std::numeric_limits<float>::quiet_NaN(), 16}},
  };
  for (const Case &c : cases) {
    Context context(kSize, kSize);
    KrGContextSetStrokeRGBAColor(context.c, 0, 0, 0, 1);
    KrGContextSetStrokeWidth(context.c, c.width);
    if (c.dashed) KrGContextSetStrokeDashes(context.c, 0, dashes, 2);
    KrGContextAddLine(context.c, c.from, c.to);
    KrGContextStroke(context.c);
    EXPECT_TRUE(KrGContextIsValid(context.c)) << c.name;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) ASSERT_EQ(context.Pixel(x, y), 0u) << c.name << " at " << x << "," << y;
  }
}

#include "graphics/tests/far-drawings.inc"

// No pixels are compared: playing each drawing to the end and keeping the context valid is the
// whole check.
TEST_F(OutlineCutTest, DrawingsThatReachedPastCairoStillPlay) {
  for (const std::vector<uint8_t> *bytes : {&kStretchedStroke, &kFillAtCairosLimit, &kDotWithAHugePen}) {
    Context context(kSize, kSize);
    // The header supplies the drawing's own size for the first rectangle; the second is the full
    // window.
    KrGDrawingReader header = KrGDrawingReadHeader(bytes->data(), bytes->size());
    KrGDrawingRender(context.c, bytes->data(), bytes->size(), {0, 0, header.width, header.height},
                     {0, 0, kSize, kSize}, nullptr);
    EXPECT_TRUE(KrGContextIsValid(context.c));
  }
}

}  // namespace
