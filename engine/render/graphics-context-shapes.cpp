// The graphics context's shapes. Engine coordinates name pixel corners while
// the graphics library strokes along the path, so lines move to pixel centres
// and outlines are inset by half the line width. Rounded rectangles and arcs
// are built in doubled integer coordinates (half-pixel units), truncating each
// value, so that the screen and the printers get the same geometry.
#include <algorithm>
#include <cmath>

#include "engine/render/graphics-context.h"
#include "foundation/error.h"
#include "foundation/memory.h"

namespace {

// Turns doubled coordinates back into pixels, so 21 becomes 10.5.
KrGPoint Half(double x, double y) { return {float(x * 0.5), float(y * 0.5)}; }

// Rounds toward zero, so -3.5 becomes -3 where a floor would give -4.
double Trunc(double value) { return std::trunc(value); }

// Drawing reports no errors: a point list that cannot be made draws nothing
// and leaves no error behind.
bool NewPoints(uint16_t count, KrGPoint *&r_points) {
  // A count of 0 succeeds with a null array, so callers go on with an empty point list. After
  // success the caller frees the array with KrMemoryDeleteArray.
  r_points = nullptr;
  if (count == 0 || KrMemoryNewArray(count, r_points)) return true;
  KrErrorReset();
  return false;
}

// The rectangle inset on every side, computed in double precision; a size
// that would fall below 0 is 0.
KrGRectangle Inset(KrRectangle rectangle, double inset) {
  // Only the size is held at 0; the position still moves by the full inset. With x 10, width 20
  // and inset 0.5 the result starts at 10.5 and is 19 wide; with width 1 and inset 2 it starts at
  // 12 and is 0 wide.
  const double width = std::max(0.0, rectangle.width - 2 * inset);
  const double height = std::max(0.0, rectangle.height - 2 * inset);
  return {float(rectangle.x + inset), float(rectangle.y + inset), float(width), float(height)};
}

}  // namespace

// Appends to the context's current path and neither begins nor paints it, so the caller begins the
// path first and then strokes or fills.
void KrGraphicsContextAddRoundRect(KrGContext *context, KrGRectangle rectangle, float radius) {
  KrPathRoundRectPoints outline;
  // Square corners (both handles 0) still take the curves, which then lie on
  // the rectangle's edges.
  (void)KrPathRoundRectOutline(int32_t(2 * double(rectangle.x)), int32_t(2 * double(rectangle.y)),
                               int32_t(2 * double(rectangle.width)), int32_t(2 * double(rectangle.height)),
                               int32_t(2 * double(radius)), outline);
  auto at = [&outline](int index) { return Half(outline.x[index], outline.y[index]); };
  KrGContextMoveTo(context, at(0));
  // The 16 points are a start followed by four corners of three cubic points, with the start of
  // the next corner between them. Index runs 1, 5, 9, 13 and the straight edges go to points 4, 8
  // and 12. After the last corner index + 3 is 16, past the end, so closing the subpath draws the
  // fourth edge.
  for (int index = 1; index < 16; index += 4) {
    KrGContextCubicTo(context, at(index), at(index + 1), at(index + 2));
    if (index + 3 < 16) KrGContextLineTo(context, at(index + 3));
  }
  KrGContextCloseSubpath(context);
}

// One cubic per piece that crosses no multiple of 90 degrees; angles run
// anticlockwise with y pointing down.
void KrGraphicsContextAddArc(KrGContext *context, KrGRectangle rectangle, uint32_t start, uint32_t sweep, bool pie) {
  // An empty arc adds nothing to the path. Comparing with exactly 0 is enough for sizes that come
  // from Inset, which never go below it.
  if (rectangle.width == 0 || rectangle.height == 0 || sweep == 0) return;
  // In doubled units the centre is 2x + width and the radius is the plain width. For x 10.5 and
  // width 19, cx is 40 and rx is 19, which Half turns into a centre of 20 and a radius of 9.5.
  const double cx = Trunc(2 * double(rectangle.x) + rectangle.width);
  const double cy = Trunc(2 * double(rectangle.y) + rectangle.height);
  const double rx = Trunc(rectangle.width), ry = Trunc(rectangle.height);
  sweep = std::min<uint32_t>(sweep, 360);
  // Six angles bound at most five pieces. A full turn from 45 needs them all: 45, 90, 180, 270,
  // 360 and 405.
  int32_t angles[6];
  const uint32_t pieces = KrPathSplitArc(int32_t(start % 360), int32_t(sweep), angles);
  for (uint32_t index = 0; index < pieces; ++index) {
    const KrPathArcPoints arc = KrPathArcSegment(cx, cy, rx, ry, angles[index], angles[index + 1]);
    // Only the first piece moves the pen; each later one starts at the angle where the one before
    // ended, which keeps the arc a single subpath.
    if (index == 0) KrGContextMoveTo(context, Half(arc.x[0], arc.y[0]));
    KrGContextCubicTo(context, Half(arc.x[1], arc.y[1]), Half(arc.x[2], arc.y[2]), Half(arc.x[3], arc.y[3]));
  }
  // A pie goes to the centre, and closing it draws the second radius back to the arc's start.
  // Without pie, an arc short of 360 degrees stays open.
  if (pie) {
    KrGContextLineTo(context, Half(cx, cy));
    KrGContextCloseSubpath(context);
  } else if (sweep == 360) {
    KrGContextCloseSubpath(context);
  }
}

// On success the caller owns r_path and must release it. On failure r_path is left unwritten and
// there is nothing to release.
bool KrGraphicsContextConvertPath(const KrPath *path, KrGPath *&r_path) {
  KrGPath *converted;
  if (path == nullptr || !KrGPathCreateMutable(converted)) return false;
  const int32_t *points = path->points;
  // Coordinates are in 1/256 pixel. The shift by 7 leaves whole half pixels and drops the rest:
  // 2688 gives 21, hence 10.5, and so does 2700.
  auto next = [&points]() {
    const KrGPoint point = {float((points[0] >> 7) * 0.5), float((points[1] >> 7) * 0.5)};
    points += 2;
    return point;
  };
  for (const uint8_t *command = path->commands; *command != kKrPathCommandEnd; ++command) {
    switch (*command) {
      case kKrPathCommandMove: KrGPathMoveTo(converted, next()); break;
      case kKrPathCommandLine: KrGPathLineTo(converted, next()); break;
      case kKrPathCommandCubic: {
        // The points are read in separate declarators because these are evaluated from left to
        // right; calling next() inside the argument list would leave their order unspecified.
        const KrGPoint c1 = next(), c2 = next(), end = next();
        KrGPathCubicTo(converted, c1, c2, end);
        break;
      }
      case kKrPathCommandQuadratic: {
        const KrGPoint control = next(), end = next();
        KrGPathQuadraticTo(converted, control, end);
        break;
      }
      case kKrPathCommandClose: KrGPathCloseSubpath(converted); break;
      default: break;
    }
  }
  // The results of the single steps are not looked at, so one check at the end covers the whole
  // conversion.
  if (!KrGPathIsValid(converted)) {
    KrGPathRelease(converted);
    return false;
  }
  r_path = converted;
  return true;
}

// An outline of width 0 is a hairline drawn half a pixel in; a wider one
// lies inside the rectangle only when asked.
KrGRectangle KrGraphicsContext::strokeRect(KrRectangle rectangle, bool inside) const {
  // With inside set, a width of 3 insets by 1.5, which puts the stroke's outer edge on the
  // rectangle. Without it the stroke straddles the edge.
  return Inset(rectangle, m_line_width == 0 ? 0.5 : inside ? m_line_width / 2.0 : 0.0);
}

KrGRectangle KrGraphicsContext::fillInsetRect(KrRectangle rectangle, bool inside) const {
  // With inside set the inset equals strokeRect's, so the fill ends on the path that the outline
  // follows.
  return Inset(rectangle, !inside ? 0.0 : m_line_width == 0 ? 0.5 : m_line_width / 2.0);
}

void KrGraphicsContext::drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  KrGContextBeginPath(m_context);
  // A line from (0, 0) to (10, 0) runs along y = 0.5, so at width 1 and no scaling it covers pixel
  // row 0 exactly.
  KrGContextAddLine(m_context, {x1 + 0.5f, y1 + 0.5f}, {x2 + 0.5f, y2 + 0.5f});
  KrGContextStroke(m_context);
}

void KrGraphicsContext::drawLines(const KrPoint *points, uint16_t count, bool closed) {
  KrGContextBeginPath(m_context);
  if (count == 1) {
    // A single point is a dot of square corners, whatever the line style.
    KrGContextSave(m_context);
    // These styles go straight to the library and the restore below undoes them, so the recorded
    // line attributes stay true.
    KrGContextSetStrokeJoinStyle(m_context, kKrGJoinStyleMiter);
    KrGContextSetStrokeCapStyle(m_context, kKrGCapStyleButt);
    KrGContextSetStrokeMiterLimit(m_context, 4.0f);
    KrGContextAddDot(m_context, {points[0].x + 0.5f, points[0].y + 0.5f});
    KrGContextStroke(m_context);
    KrGContextRestore(m_context);
    return;
  }
  KrGPoint *centres = nullptr;
  if (!NewPoints(count, centres)) return;
  for (uint16_t index = 0; index < count; ++index) centres[index] = {points[index].x + 0.5f, points[index].y + 0.5f};
  if (closed)
    KrGContextAddPolygon(m_context, centres, count);
  else
    KrGContextAddPolyline(m_context, centres, count);
  KrMemoryDeleteArray(centres);
  KrGContextStroke(m_context);
}

void KrGraphicsContext::drawSegments(const KrDrawingSegment *segments, uint16_t count) {
  KrGContextBeginPath(m_context);
  // Endpoints are not moved to pixel centres as in drawLine. Each segment is its own subpath, so
  // segments sharing an endpoint get caps there and no join.
  for (uint16_t index = 0; index < count; ++index) {
    KrGContextMoveTo(m_context, {float(segments[index].x1), float(segments[index].y1)});
    KrGContextLineTo(m_context, {float(segments[index].x2), float(segments[index].y2)});
  }
  KrGContextStroke(m_context);
}

void KrGraphicsContext::drawRect(KrRectangle rectangle, bool inside) {
  KrGContextBeginPath(m_context);
  KrGContextAddRectangle(m_context, strokeRect(rectangle, inside));
  KrGContextStroke(m_context);
}

void KrGraphicsContext::fillRect(KrRectangle rectangle, bool inside) {
  KrGContextBeginPath(m_context);
  KrGContextAddRectangle(m_context, fillInsetRect(rectangle, inside));
  KrGContextFill(m_context);
}

// All rectangles form one path and are painted by one fill, so an overlap is not blended once per
// rectangle. The line width plays no part here.
void KrGraphicsContext::fillRects(const KrRectangle *rectangles, uint16_t count) {
  KrGContextBeginPath(m_context);
  for (uint16_t index = 0; index < count; ++index)
    KrGContextAddRectangle(m_context, {float(rectangles[index].x), float(rectangles[index].y),
                                       float(rectangles[index].width), float(rectangles[index].height)});
  KrGContextFill(m_context);
}

void KrGraphicsContext::fillPolygon(const KrPoint *points, uint16_t count) {
  KrGPoint *moved = nullptr;
  if (!NewPoints(count, moved)) return;
  // The shift is a quarter pixel, not the half that lines get: a corner at 4 goes to 4.25, short
  // of the pixel centre at 4.5.
  for (uint16_t index = 0; index < count; ++index) moved[index] = {points[index].x + 0.25f, points[index].y + 0.25f};
  KrGContextBeginPath(m_context);
  KrGContextAddPolygon(m_context, moved, count);
  KrMemoryDeleteArray(moved);
  KrGContextFill(m_context);
}

void KrGraphicsContext::drawRoundRect(KrRectangle rectangle, uint16_t corner, bool inside) {
  KrGContextBeginPath(m_context);
  // The corner is a diameter: 7 gives a radius of 3.5, which doubles back to 7 without loss.
  KrGraphicsContextAddRoundRect(m_context, strokeRect(rectangle, inside), corner * 0.5f);
  KrGContextStroke(m_context);
}

void KrGraphicsContext::fillRoundRect(KrRectangle rectangle, uint16_t corner, bool inside) {
  KrGContextBeginPath(m_context);
  KrGraphicsContextAddRoundRect(m_context, fillInsetRect(rectangle, inside), corner * 0.5f);
  KrGContextFill(m_context);
}

void KrGraphicsContext::drawArc(KrRectangle rectangle, uint16_t start, uint16_t sweep, bool inside) {
  KrGContextBeginPath(m_context);
  KrGraphicsContextAddArc(m_context, strokeRect(rectangle, inside), start, sweep, false);
  KrGContextStroke(m_context);
}

void KrGraphicsContext::drawSegment(KrRectangle rectangle, uint16_t start, uint16_t sweep, bool inside) {
  KrGContextBeginPath(m_context);
  // The pie flag makes the outline include both radii, where drawArc strokes the curve alone.
  KrGraphicsContextAddArc(m_context, strokeRect(rectangle, inside), start, sweep, true);
  KrGContextStroke(m_context);
}

void KrGraphicsContext::fillArc(KrRectangle rectangle, uint16_t start, uint16_t sweep, bool inside) {
  KrGContextBeginPath(m_context);
  // The shape goes through the centre; an open arc would be filled only up to its chord.
  KrGraphicsContextAddArc(m_context, fillInsetRect(rectangle, inside), start, sweep, true);
  KrGContextFill(m_context);
}

void KrGraphicsContext::drawPath(const KrPath *path) {
  KrGPath *converted;
  // A null or unconvertible path returns before the context's current path is touched.
  if (!KrGraphicsContextConvertPath(path, converted)) return;
  KrGContextBeginPath(m_context);
  KrGContextAddPath(m_context, converted);
  KrGContextStroke(m_context);
  KrGPathRelease(converted);
}

void KrGraphicsContext::fillPath(const KrPath *path, bool even_odd) {
  KrGPath *converted;
  if (!KrGraphicsContextConvertPath(path, converted)) return;
  KrGContextSave(m_context);
  // The rule is set between save and restore so that later fills keep the one they had.
  if (even_odd) KrGContextSetFillRule(m_context, kKrGFillRuleEvenOdd);
  KrGContextBeginPath(m_context);
  KrGContextAddPath(m_context, converted);
  KrGContextFill(m_context);
  KrGContextRestore(m_context);
  KrGPathRelease(converted);
}
