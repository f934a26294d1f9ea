// Outlines of rounded rectangles, ovals, arcs and wedges, one point per whole
// degree taken from the quarter-circle table.
#include <algorithm>

#include "engine/runtime/containers.h"
#include "engine/runtime/geometry.h"
#include "engine/runtime/number-format.h"

namespace {

constexpr int32_t kTableRadius = 32767;
constexpr uint32_t kLargestPointCount = 361;

// Each quarter starts at a corner's edge point and follows the outline
// counterclockwise. The table entry is read forwards or backwards, and its
// offsets are added to or taken from the corner centre or the edge facing it.
struct Quarter {
  bool right;       // corner centre on the right (else left)
  bool lower;       // corner centre below (else above)
  bool backwards;   // the entry for angle i is that of 90 - i
  int32_t x_sign;   // the entry's x offset from the centre
  int32_t y_sign;   // the entry's y offset from the edge: +1 from the top, -1 from the bottom
};

const Quarter kQuarters[4] = {
    {true, false, true, +1, +1},
    {false, false, false, -1, +1},
    {false, true, true, -1, -1},
    {true, true, false, +1, -1},
};

// Whether a whole-degree angle lies outside the arc from start over arc degrees.
bool OutsideArc(int32_t angle, int32_t start, int32_t arc) {
  int32_t g = start + arc - 360;
  if (arc == 0 || g == 0) return false;
  if (g > 0) return g < angle && angle < start;
  return angle < start || angle > start + arc;
}

}  // namespace

bool KrRoundRectPoints(KrPoint *&r_points, uint32_t &r_count, KrRectangle rect, uint16_t radius, uint16_t start,
                       uint16_t arc, uint32_t flags) {
  auto *points = static_cast<KrPoint *>(KrRawArrayAllocate(kLargestPointCount, sizeof(KrPoint)));
  if (points == nullptr) return false;
  int32_t rx = std::min<int32_t>(radius, (int32_t{rect.width} - 1) / 2);
  int32_t ry = std::min<int32_t>(radius, (int32_t{rect.height} - 1) / 2);
  const int32_t left_centre = rect.x + rx;
  const int32_t right_centre = int32_t{rect.x} + rect.width - 1 - rx;
  const int32_t upper_centre = rect.y + ry;
  const int32_t lower_centre = int32_t{rect.y} + rect.height - 1 - ry;

  uint32_t count = 0;
  for (int32_t angle = 0; angle < 360; ++angle) {
    KrPoint point;
    if (OutsideArc(angle, start, arc)) {
      if ((flags & kKrRoundRectWedge) == 0) continue;
      point = {static_cast<int16_t>(left_centre), static_cast<int16_t>(upper_centre)};
    } else {
      const Quarter &quarter = kQuarters[angle / 90];
      int32_t within = angle % 90;
      const int16_t(&entry)[2] = KrQuarterCircleTable[quarter.backwards ? 90 - within : within];
      int32_t centre_x = quarter.right ? right_centre : left_centre;
      int32_t edge_y = quarter.lower ? lower_centre + ry : upper_centre - ry;
      point = {static_cast<int16_t>(centre_x + quarter.x_sign * (entry[0] * rx / kTableRadius)),
               static_cast<int16_t>(edge_y + quarter.y_sign * (entry[1] * ry / kTableRadius))};
    }
    if (count > 0 && points[count - 1].x == point.x && points[count - 1].y == point.y) continue;
    points[count++] = point;
  }
  if (!KrResizeRawArray(points, kLargestPointCount, count, sizeof(KrPoint))) {
    KrRawArrayFree(points);
    return false;
  }
  r_points = points;
  r_count = count;
  return true;
}
