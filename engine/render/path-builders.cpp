// The shapes built as path records. Every builder computes in half-pixel units
// (twice the pixel position, plus one with the half-pixel flag) and stores
// them shifted into path units; elliptic arcs become one cubic per piece of at
// most a quarter turn. The frequently drawn shapes each reuse one cached
// record, so that drawing them allocates nothing.
#include <algorithm>
#include <cmath>

#include "engine/render/path-record.h"

namespace {

// Half-pixel units to path units (8 fraction bits).
int32_t Units(int64_t half_pixels) { return int32_t(half_pixels * 128); }

// A pixel position on the half-pixel grid, on the pixel centre when asked.
int64_t Half(int32_t pixel, int32_t f) { return int64_t(pixel) * 2 + f; }

// Writes commands and points at two cursors.
struct Writer {
  // The cursors are not checked against the record's size, so each builder must reserve the
  // commands and points it writes.
  uint8_t *command;
  int32_t *point;

  explicit Writer(KrPath *path) : command(path->commands), point(path->points) {}
  Writer(uint8_t *commands, int32_t *points) : command(commands), point(points) {}
  void add(uint8_t code) { *command++ = code; }
  void at(int64_t x, int64_t y) {
    *point++ = Units(x);
    *point++ = Units(y);
  }
  void move(int64_t x, int64_t y) {
    add(kKrPathCommandMove);
    at(x, y);
  }
  void line(int64_t x, int64_t y) {
    add(kKrPathCommandLine);
    at(x, y);
  }
};

// Cosine and sine of whole degrees, exact at the multiples of 90: otherwise
// the rounding of cos 90 or sin 180 would truncate an end point one unit short
// of the axis.
void CosSin(int32_t degrees, double &r_cos, double &r_sin) {
  // Brings the angle into 0 to 359 first, since the C++ remainder keeps the sign: -90 becomes 270,
  // and 360 and 450 count as 0 and 90.
  switch (((degrees % 360) + 360) % 360) {
    case 0: r_cos = 1, r_sin = 0; return;
    case 90: r_cos = 0, r_sin = 1; return;
    case 180: r_cos = -1, r_sin = 0; return;
    case 270: r_cos = 0, r_sin = -1; return;
    default: {
      const double radians = degrees * M_PI / 180.0;
      r_cos = std::cos(radians);
      r_sin = std::sin(radians);
    }
  }
}

// 36195 / 65536 approximates 0.5523, the handle length of a quarter circle.
int64_t QuarterHandle(double radius) { return int64_t(radius) * 36195 / 65536; }

// The record each cached builder reuses, released when the program ends.
struct BuilderCache {
  KrPath *slot = nullptr;
  // The commands count leaves out the end command that the builders write last, so room for it has
  // to come on top.
  const uint32_t commands, points;
  BuilderCache(uint32_t command_count, uint32_t point_count) : commands(command_count), points(point_count) {}
  ~BuilderCache() { KrPathRelease(slot); }
  bool acquire(KrPath *&r_path) { return KrPathCacheAcquire(slot, commands, points, r_path); }
};

BuilderCache s_line_cache{2, 2};
BuilderCache s_rectangle_cache{5, 4};
BuilderCache s_round_rectangle_cache{9, 16};
// An arc has at most five pieces, as a full turn from 45 is cut into 45, 90, 90, 90 and 45. That
// makes a move, five cubics and a close, 7 commands, with 1 + 5 * 3 = 16 points.
BuilderCache s_arc_cache{7, 16};
// One more command and one more point than the arc, for the line to the centre.
BuilderCache s_sector_cache{8, 17};
BuilderCache s_dot_cache{2, 2};

// Moves to the first point and lines to the others; break points, when
// honoured, start a new subpath at the next point and add nothing.
void AddPoints(Writer &writer, const KrPoint *points, uint32_t count, int32_t f, bool breaks) {
  bool start = true;
  for (uint32_t index = 0; index < count; ++index) {
    if (breaks && KrPointIsBreak(points[index])) {
      // Several breaks in a row act as one, and a break at the end has no effect.
      start = true;
      continue;
    }
    writer.add(start ? kKrPathCommandMove : kKrPathCommandLine);
    writer.at(Half(points[index].x, f), Half(points[index].y, f));
    start = false;
  }
}

bool CreatePointList(const KrPoint *points, uint32_t count, bool half_pixel, bool close, bool breaks,
                     KrPath *&r_path) {
  // No points is a success with the empty path, not a failure.
  if (count == 0) {
    r_path = KrPathGetEmpty();
    return true;
  }
  KrPath *path;
  // On failure r_path is left as it was; the other builders here keep to this as well.
  if (!KrPathCreateWithCapacity(count + 1, count, path)) return false;
  Writer writer(path);
  AddPoints(writer, points, count, half_pixel ? 1 : 0, breaks);
  if (close) writer.add(kKrPathCommandClose);
  writer.add(kKrPathCommandEnd);
  r_path = path;
  return true;
}

// The arc's segments into the writer: the first from the start to the next
// multiple of 90 degrees, then whole quadrants, then the rest; closed when it
// is the whole ellipse. The rectangle is not empty and the extent positive.
void AddArc(Writer &writer, KrRectangle rectangle, int32_t start, int32_t extent, int32_t f) {
  // Twice x plus the width is the centre in half pixels, exact for odd widths too: x 10 and width
  // 5 give 25, which is 12.5 pixels.
  const int32_t cx = int32_t(Half(rectangle.x, 0) + rectangle.width);
  const int32_t cy = int32_t(Half(rectangle.y, 0) + rectangle.height);
  // The width in pixels equals the radius in half pixels. Taking f off pulls the curve in by half
  // a pixel on each side: width 5 gives a radius of 4, from 10.5 to 14.5 in the example above.
  const int32_t rx = rectangle.width - f, ry = rectangle.height - f;
  // Room for the start and the ends of at most five pieces.
  int32_t angles[6];
  const uint32_t pieces = KrPathSplitArc(start, extent, angles);
  for (uint32_t index = 0; index < pieces; ++index)
    KrPathAppendArc(writer.command, writer.point, cx, cy, rx, ry, angles[index], angles[index + 1], index == 0);
  if (extent >= 360) writer.add(kKrPathCommandClose);
}

// The arc, and for a pie a line to the centre (without the half-pixel
// offset) and close.
bool CreateArcPath(KrRectangle rectangle, int32_t start, int32_t extent, bool half_pixel, bool pie,
                   KrPath *&r_path) {
  // These tests give AddArc the non-empty rectangle and positive extent it relies on.
  if (rectangle.width == 0 || rectangle.height == 0 || extent <= 0) {
    r_path = KrPathGetEmpty();
    return true;
  }
  KrPath *path;
  if (!(pie ? s_sector_cache : s_arc_cache).acquire(path)) return false;
  Writer writer(path);
  AddArc(writer, rectangle, start, extent, half_pixel ? 1 : 0);
  if (pie) {
    // The same centre that AddArc computes, so the two straight sides meet where the radii do.
    writer.line(Half(rectangle.x, 0) + rectangle.width, Half(rectangle.y, 0) + rectangle.height);
    writer.add(kKrPathCommandClose);
  }
  writer.add(kKrPathCommandEnd);
  r_path = path;
  return true;
}

}  // namespace

uint32_t KrPathSplitArc(int32_t start, int32_t extent, int32_t (&r_angles)[6]) {
  int32_t angle = ((start % 360) + 360) % 360;
  int32_t remaining = std::min(extent, 360);
  uint32_t pieces = 0;
  r_angles[0] = angle;
  while (remaining > 0) {
    // Goes up to the next multiple of 90 at most: start 30 and extent 200 give pieces of 60, 90
    // and 50, with the angles 30, 90, 180 and 230.
    const int32_t piece = std::min(remaining, 90 - angle % 90);
    // The angle is not wrapped at 360: start 300 and extent 120 give 300, 360 and 420. Each end
    // thus stays above its start, as KrPathArcSegment needs for the difference.
    angle += piece;
    remaining -= piece;
    r_angles[++pieces] = angle;
  }
  // Entries of r_angles after this index are left unset.
  return pieces;
}

KrPathArcPoints KrPathArcSegment(double cx, double cy, double rx, double ry, int32_t start, int32_t end) {
  double hx, hy;
  // A full quarter uses the same integer ratio as the round rectangle's corners, so that both
  // shapes curve alike.
  if (end - start == 90) {
    hx = double(QuarterHandle(rx));
    hy = double(QuarterHandle(ry));
  } else {
    // The usual handle length for a cubic arc, 4/3 of the tangent of a quarter of its angle;
    // dividing by 720 turns degrees into that quarter in radians. For 30 degrees k is about
    // 0.1755, so a radius of 100 gives 17.
    const double k = 4.0 / 3.0 * std::tan((end - start) * M_PI / 720.0);
    hx = std::trunc(rx * k);
    hy = std::trunc(ry * k);
  }
  double cs, ss, ce, se;
  CosSin(start, cs, ss);
  CosSin(end, ce, se);
  KrPathArcPoints arc;
  // Angles run counterclockwise from the right while y grows downward, hence the minus for y. The
  // sum is cut as a whole, and the end point uses the same formula, so a piece starts exactly
  // where the one before it ended.
  arc.x[0] = std::trunc(cx + rx * cs);
  arc.y[0] = std::trunc(cy - ry * ss);
  // The handles lie along the tangents, forward from the start and back from the end. Around (0,
  // 0) with radius 100, the quarter from 0 to 90 has handle 55 and gives (100, 0), (100, -55),
  // (55, -100) and (0, -100).
  arc.x[1] = std::trunc(cx + rx * cs - hx * ss);
  arc.y[1] = std::trunc(cy - ry * ss - hy * cs);
  arc.x[2] = std::trunc(cx + rx * ce + hx * se);
  arc.y[2] = std::trunc(cy - ry * se + hy * ce);
  arc.x[3] = std::trunc(cx + rx * ce);
  arc.y[3] = std::trunc(cy - ry * se);
  return arc;
}

void KrPathAppendArc(uint8_t *&x_commands, int32_t *&x_points, int32_t cx, int32_t cy, int32_t rx, int32_t ry,
                     int32_t start, int32_t end, bool first) {
  const KrPathArcPoints arc = KrPathArcSegment(cx, cy, rx, ry, start, end);
  Writer writer(x_commands, x_points);
  // Later pieces go on from the current point, which is the end of the piece before; a move would
  // break the arc into separate subpaths.
  if (first) writer.move(int64_t(arc.x[0]), int64_t(arc.y[0]));
  writer.add(kKrPathCommandCubic);
  for (int index = 1; index < 4; ++index) writer.at(int64_t(arc.x[index]), int64_t(arc.y[index]));
  // Hands the advanced cursors back, so that the next piece or command follows directly.
  x_commands = writer.command;
  x_points = writer.point;
}

bool KrPathRoundRectOutline(int32_t left, int32_t top, int32_t width, int32_t height, int32_t radius,
                            KrPathRoundRectPoints &r_points) {
  // At most half of each side, so that opposite corners cannot overlap.
  const int32_t rx = std::min(radius, width / 2), ry = std::min(radius, height / 2);
  const int32_t tx = int32_t(QuarterHandle(rx)), ty = int32_t(QuarterHandle(ry));
  const int32_t right = left + width, bottom = top + height;
  // Clockwise from the top right corner, four points to a corner: where the curve starts, its two
  // handles and where it ends. KrPathCreateRoundRectangle lists its commands in this order. With a
  // radius of 20 the handle is 11, so the first control point lies 9 before the right edge.
  const int32_t xs[16] = {right - rx, right - rx + tx, right,          right,          right,          right,
                          right - rx + tx, right - rx, left + rx,      left + rx - tx, left,           left,
                          left,       left,           left + rx - tx, left + rx};
  const int32_t ys[16] = {top,         top,         top + ry - ty, top + ry,      bottom - ry, bottom - ry + ty,
                          bottom,      bottom,      bottom,        bottom,        bottom - ry + ty, bottom - ry,
                          top + ry,    top + ry - ty, top,         top};
  std::copy(xs, xs + 16, r_points.x);
  std::copy(ys, ys + 16, r_points.y);
  // False when both handles round to zero, as for a radius of 1 unit, whose corner has no visible
  // curve. The points are filled in even then.
  return tx != 0 || ty != 0;
}

bool KrPathCreateLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool half_pixel, KrPath *&r_path) {
  KrPath *path;
  if (!s_line_cache.acquire(path)) return false;
  const int32_t f = half_pixel ? 1 : 0;
  Writer writer(path);
  writer.move(Half(x1, f), Half(y1, f));
  writer.line(Half(x2, f), Half(y2, f));
  writer.add(kKrPathCommandEnd);
  r_path = path;
  return true;
}

bool KrPathCreatePolyline(const KrPoint *points, uint32_t count, bool half_pixel, KrPath *&r_path) {
  return CreatePointList(points, count, half_pixel, false, false, r_path);
}

bool KrPathCreatePolygon(const KrPoint *points, uint32_t count, bool half_pixel, KrPath *&r_path) {
  return CreatePointList(points, count, half_pixel, true, false, r_path);
}

bool KrPathCreateWithBreaks(const KrPoint *points, uint32_t count, bool half_pixel, KrPath *&r_path) {
  // Nothing but break points draws nothing.
  const bool any = std::any_of(points, points + count, [](KrPoint point) { return !KrPointIsBreak(point); });
  // A count of zero leads to the empty path. Without it a list of breaks would become a record
  // with a close and no point before it.
  return CreatePointList(points, any ? count : 0, half_pixel, true, true, r_path);
}

bool KrPathCreateSegments(const KrPoint *pairs, uint32_t pair_count, bool half_pixel, KrPath *&r_path) {
  if (pair_count == 0) {
    r_path = KrPathGetEmpty();
    return true;
  }
  KrPath *path;
  if (!KrPathCreateWithCapacity(pair_count * 2, pair_count * 2, path)) return false;
  const int32_t f = half_pixel ? 1 : 0;
  Writer writer(path);
  // Each pair is a subpath of its own, so consecutive pairs are not connected.
  for (uint32_t index = 0; index < pair_count; ++index) {
    writer.move(Half(pairs[2 * index].x, f), Half(pairs[2 * index].y, f));
    writer.line(Half(pairs[2 * index + 1].x, f), Half(pairs[2 * index + 1].y, f));
  }
  writer.add(kKrPathCommandEnd);
  r_path = path;
  return true;
}

bool KrPathCreateRectangle(KrRectangle rectangle, bool half_pixel, KrPath *&r_path) {
  if (rectangle.width == 0 || rectangle.height == 0) {
    r_path = KrPathGetEmpty();
    return true;
  }
  KrPath *path;
  if (!s_rectangle_cache.acquire(path)) return false;
  const int32_t f = half_pixel ? 1 : 0;
  const int64_t left = Half(rectangle.x, f), top = Half(rectangle.y, f);
  // The far edges move back by the half pixel that the near ones move forward: x 10 and width 5
  // run from 10.5 to 14.5, on the centres of the first and last pixels.
  const int64_t right = Half(rectangle.x + rectangle.width, -f), bottom = Half(rectangle.y + rectangle.height, -f);
  Writer writer(path);
  writer.move(left, top);
  writer.line(right, top);
  writer.line(right, bottom);
  writer.line(left, bottom);
  writer.add(kKrPathCommandClose);
  writer.add(kKrPathCommandEnd);
  r_path = path;
  return true;
}

bool KrPathCreateRoundRectangle(KrRectangle rectangle, uint32_t radius, bool half_pixel, KrPath *&r_path) {
  const int32_t f = half_pixel ? 1 : 0;
  // With the half-pixel inset a side of 1 pixel would shrink to nothing, so it counts as empty
  // here.
  if (rectangle.width <= f || rectangle.height <= f) {
    r_path = KrPathGetEmpty();
    return true;
  }
  KrPathRoundRectPoints outline;
  // The radius in half pixels, capped before doubling so that the result, at most 0x7FFFFFFE,
  // still fits an int32_t.
  const int32_t doubled = int32_t(std::min<uint32_t>(radius, 0x3FFFFFFF) * 2);
  // Falls back to square corners when there is no radius or the outline reports that its corners
  // would be flat.
  if (radius == 0 || !KrPathRoundRectOutline(int32_t(Half(rectangle.x, f)), int32_t(Half(rectangle.y, f)),
                                             2 * rectangle.width - 2 * f, 2 * rectangle.height - 2 * f, doubled,
                                             outline))
    return KrPathCreateRectangle(rectangle, half_pixel, r_path);
  KrPath *path;
  if (!s_round_rectangle_cache.acquire(path)) return false;
  // Commands and points are stored apart, so the command list is the same for any size. One move,
  // four cubics of three points and three lines use the 16 points, and the close draws the top
  // edge.
  static const uint8_t kCommands[] = {kKrPathCommandMove,  kKrPathCommandCubic, kKrPathCommandLine,
                                      kKrPathCommandCubic, kKrPathCommandLine,  kKrPathCommandCubic,
                                      kKrPathCommandLine,  kKrPathCommandCubic, kKrPathCommandClose,
                                      kKrPathCommandEnd};
  Writer writer(path);
  for (uint8_t command : kCommands) writer.add(command);
  for (int index = 0; index < 16; ++index) writer.at(outline.x[index], outline.y[index]);
  r_path = path;
  return true;
}

bool KrPathCreateArc(KrRectangle rectangle, int32_t start, int32_t extent, bool half_pixel, KrPath *&r_path) {
  return CreateArcPath(rectangle, start, extent, half_pixel, false, r_path);
}

bool KrPathCreateSector(KrRectangle rectangle, int32_t start, int32_t extent, bool half_pixel, KrPath *&r_path) {
  return CreateArcPath(rectangle, start, extent, half_pixel, true, r_path);
}

bool KrPathCreateDot(int16_t x, int16_t y, KrPath *&r_path) {
  KrPath *path;
  if (!s_dot_cache.acquire(path)) return false;
  uint8_t *command = path->commands;
  int32_t *point = path->points;
  // Written directly in path units, 256 to a pixel, because the ends do not fall on the half-pixel
  // grid. They lie one unit either side of the pixel's centre: x 3 gives 895 and 897. The line is
  // thus almost a point but not of zero length.
  const int32_t px = int32_t(x) * 256, py = int32_t(y) * 256 + 128;
  const int32_t coordinates[4] = {px + 127, py, px + 129, py};
  std::copy(coordinates, coordinates + 4, point);
  command[0] = kKrPathCommandMove;
  command[1] = kKrPathCommandLine;
  command[2] = kKrPathCommandEnd;
  r_path = path;
  return true;
}
