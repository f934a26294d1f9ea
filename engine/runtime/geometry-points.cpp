// Point lists: reading them from script text, moving them, and the hit tests
// of polylines and polygons.
#include <cctype>
#include <cmath>

#include "engine/runtime/containers.h"
#include "engine/runtime/geometry.h"
#include "engine/runtime/number-format.h"

namespace {

// The count goes up only once the resize has succeeded, so after a failure it still matches the
// points that were stored.
bool Append(KrPoint *&x_points, uint32_t &x_count, KrPoint point) {
  if (!KrResizeRawArray(x_points, x_count, x_count + 1, sizeof(KrPoint))) return false;
  x_points[x_count++] = point;
  return true;
}

bool StartsANumber(char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+'; }

// The nearest point of the segment to (px, py), as the line test takes it.
void NearestPoint(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t px, int32_t py, int32_t &r_x,
                  int32_t &r_y) {
  r_x = x1;
  r_y = y1;
  // A segment of zero length would make the division below divide by zero.
  if (x1 == x2 && y1 == y2) return;
  double dx = x2 - x1;
  double dy = y2 - y1;
  // The position of the projection along the segment, 0 at the first end and 1 at the second. For
  // (0,0) to (10,0) and the point (4,3) it is 40 / 100 = 0.4, so the nearest point is (4,0).
  double t = ((px - x1) * dx + (py - y1) * dy) / (dx * dx + dy * dy);
  if (t >= 1) {
    r_x = x2;
    r_y = y2;
  } else if (t > 0) {
    // Truncation pulls the result towards the first end, onto the whole-pixel grid.
    r_x = x1 + static_cast<int32_t>(std::trunc(t * dx));
    r_y = y1 + static_cast<int32_t>(std::trunc(t * dy));
  }
}

}  // namespace

void KrPointsOffset(KrPoint *x_points, uint32_t count, int16_t dx, int16_t dy) {
  for (uint32_t i = 0; i < count; ++i) {
    // A shifted marker would no longer be recognised and would join two separate outlines.
    if (KrPointIsBreak(x_points[i])) continue;
    x_points[i].x = static_cast<int16_t>(x_points[i].x + dx);
    x_points[i].y = static_cast<int16_t>(x_points[i].y + dy);
  }
}

// Appends to whatever the list already holds. False does not mean that nothing was read: the
// points appended before or after a bad pair stay in the list, and a pair that cannot be read
// leaves a break marker in its place.
bool KrPointListParse(KrPoint *&x_points, uint32_t &x_count, __KrString *text) {
  char *chars;
  uint32_t length;
  if (!KrStringConvertToNative(text, chars, length)) return false;
  const char *cursor = chars;
  uint32_t left = length;
  bool answer = true;
  while (left > 0) {
    const char *start = cursor;
    bool x_ok, y_ok;
    int32_t x = KrCStringParseInteger(cursor, left, ',', x_ok, true, false);
    int32_t y = KrCStringParseInteger(cursor, left, ',', y_ok, true, false);
    while (left > 0 && !StartsANumber(*cursor)) {
      ++cursor;
      --left;
    }
    // A number that cannot be read where one starts would be met again for
    // ever, so it is stepped over.
    if (cursor == start) {
      ++cursor;
      --left;
    }
    KrPoint point = kKrBreakPoint;
    if (x_ok && y_ok)
      point = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    else
      answer = false;
    bool ok = Append(x_points, x_count, point);
    // Two newlines just before the cursor are a blank line, which separates outlines. The length
    // check keeps the look back inside the buffer.
    if (ok && cursor - chars >= 2 && cursor[-1] == '\n' && cursor[-2] == '\n') {
      ok = Append(x_points, x_count, kKrBreakPoint);
      answer = false;
    }
    if (!ok) {
      answer = false;
      break;
    }
  }
  KrMemoryDeallocate(chars);
  return answer;
}

double KrSegmentDistanceSquared(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t px, int16_t py) {
  int32_t x, y;
  NearestPoint(x1, y1, x2, y2, px, py, x, y);
  double dx = px - x;
  double dy = py - y;
  return dx * dx + dy * dy;
}

bool KrPolylineHitTest(const KrPoint *points, uint16_t count, int16_t x, int16_t y, uint16_t width) {
  // Integer division, so widths 4 and 5 both give 2 and a threshold of 20. Width 0 still leaves
  // 16, which hits anything less than 4 pixels away.
  double half = width / 2;
  double threshold = half * half + 16;
  for (uint16_t i = 1; i < count; ++i)
    if (KrSegmentDistanceSquared(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, x, y) < threshold)
      return true;
  return false;
}

// Counts how often the outline crosses the ray running from the tested point towards larger x.
// Only edges between neighbouring points are tested, so the list must repeat its first point to be
// closed.
bool KrPolygonContainsPoint(const KrPoint *points, uint16_t count, int16_t x, int16_t y) {
  if (count < 2) return false;
  // Coordinates relative to the tested point; break markers stay where they
  // are. 64 bits keep the products of 16-bit differences exact.
  auto relative = [&](const KrPoint &point, int64_t &r_x, int64_t &r_y) {
    bool marker = KrPointIsBreak(point);
    r_x = marker ? point.x : int64_t{point.x} - x;
    r_y = marker ? point.y : int64_t{point.y} - y;
  };
  uint32_t crossings = 0;
  int64_t px, py;
  relative(points[0], px, py);
  for (uint16_t i = 1; i < count; ++i) {
    int64_t cx, cy;
    relative(points[i], cx, cy);
    // Zero counts as the positive side, so a vertex lying on the ray is not counted twice and
    // horizontal edges are skipped. It also guarantees that the divisor below is not zero.
    if ((py < 0) != (cy < 0)) {
      // With both ends to the right the edge must cross the ray; otherwise the x where it meets
      // the ray decides. From (-2,-2) to (4,2) that is -2 - (6 * -2) / 4 = 1, a crossing.
      if (px > 0 && cx > 0)
        ++crossings;
      else if (!(px <= 0 && cx < 0) && px - ((cx - px) * py) / (cy - py) > 0)
        ++crossings;
    }
    px = cx;
    py = cy;
  }
  return crossings % 2 == 1;
}
