// The drawing layer's own path record: command bytes and fixed-point points
// (8 fraction bits) in one reference-counted allocation, the builders of the
// shapes the contexts and graphics draw, and the cached records those
// builders reuse so that a drawing call allocates nothing.
#pragma once

#include <cstdint>

#include "engine/runtime/geometry.h"

// Each command is followed in the point list by the points it takes: move and
// line one, cubic three (first control, second control, end), quadratic two
// (control, end), close and end none.
enum KrPathCommand : uint8_t {
  kKrPathCommandEnd = 0,
  kKrPathCommandMove = 1,
  kKrPathCommandLine = 2,
  kKrPathCommandCubic = 3,
  kKrPathCommandQuadratic = 4,
  kKrPathCommandClose = 5,
};

// The header of the allocation: the command bytes follow it (room for the
// commands and the end byte, rounded up to 4), then the points as x, y pairs.
struct KrPath {
  int32_t references;
  uint8_t *commands;
  int32_t *points;
};

void KrPathRetain(KrPath *path);
// Frees the record when the last reference goes; none is ignored.
void KrPathRelease(KrPath *path);

// Every builder gives a path with one reference for the caller; it fails only
// when memory runs out, leaving that error pending.
// The copy ends with an end byte even when the given commands lack one.
[[nodiscard]] bool KrPathCreateWithCopy(const uint8_t *commands, uint32_t command_count, const int32_t *points,
                                        uint32_t point_count, KrPath *&r_path);
// Room for command_count commands besides the end byte; it holds only the end.
[[nodiscard]] bool KrPathCreateWithCapacity(uint32_t command_count, uint32_t point_count, KrPath *&r_path);
// The one shared empty path, with one more reference.
KrPath *KrPathGetEmpty();

// With half_pixel set, a pixel position p becomes p + 0.5, far rectangle edges
// move in by half a pixel and radii shrink by half a pixel, so that one-pixel
// strokes fall on pixel centres.
[[nodiscard]] bool KrPathCreateLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool half_pixel, KrPath *&r_path);
[[nodiscard]] bool KrPathCreatePolyline(const KrPoint *points, uint32_t count, bool half_pixel, KrPath *&r_path);
[[nodiscard]] bool KrPathCreatePolygon(const KrPoint *points, uint32_t count, bool half_pixel, KrPath *&r_path);
// Break points separate subpaths and add nothing themselves.
[[nodiscard]] bool KrPathCreateWithBreaks(const KrPoint *points, uint32_t count, bool half_pixel, KrPath *&r_path);
// A move and a line for each pair of points.
[[nodiscard]] bool KrPathCreateSegments(const KrPoint *pairs, uint32_t pair_count, bool half_pixel, KrPath *&r_path);
[[nodiscard]] bool KrPathCreateRectangle(KrRectangle rectangle, bool half_pixel, KrPath *&r_path);
[[nodiscard]] bool KrPathCreateRoundRectangle(KrRectangle rectangle, uint32_t radius, bool half_pixel,
                                              KrPath *&r_path);
// Angles in whole degrees, anticlockwise from the positive x axis with y
// growing downwards; an extent of 360 or more is the whole ellipse, closed.
[[nodiscard]] bool KrPathCreateArc(KrRectangle rectangle, int32_t start, int32_t extent, bool half_pixel,
                                   KrPath *&r_path);
// The arc, then a line to the centre and close: a pie.
[[nodiscard]] bool KrPathCreateSector(KrRectangle rectangle, int32_t start, int32_t extent, bool half_pixel,
                                      KrPath *&r_path);
// A tiny horizontal segment that strokes as the one pixel at (x, y).
[[nodiscard]] bool KrPathCreateDot(int16_t x, int16_t y, KrPath *&r_path);

// The command count includes the end byte.
void KrPathCountElements(const KrPath *path, uint32_t &r_command_count, uint32_t &r_point_count);

// Appends one arc segment of at most 90 degrees (end - start) as a cubic, with
// a move to its start when first. Centre and radii are in half-pixel units;
// the points written are in path units.
void KrPathAppendArc(uint8_t *&x_commands, int32_t *&x_points, int32_t cx, int32_t cy, int32_t rx, int32_t ry,
                     int32_t start, int32_t end, bool first);

// The geometry the builders share with the contexts that draw the same shapes
// straight into the graphics library, in half-pixel units.
// One arc segment: start, first control, second control, end, each truncated
// towards zero.
struct KrPathArcPoints {
  double x[4], y[4];
};
// The angles at which an arc of a positive extent is cut: from the start to
// the next multiple of 90 degrees, whole quadrants, then the rest, the extent
// limited to one turn. Gives the number of pieces (at most 5); piece i runs
// from r_angles[i] to r_angles[i + 1].
uint32_t KrPathSplitArc(int32_t start, int32_t extent, int32_t (&r_angles)[6]);
KrPathArcPoints KrPathArcSegment(double cx, double cy, double rx, double ry, int32_t start, int32_t end);
// A rounded rectangle's outline: a move, then cubic, line, cubic, line, cubic,
// line, cubic (16 points), from the top edge's right end clockwise on screen.
// False when both handle lengths are 0, that is, no corner is rounded.
struct KrPathRoundRectPoints {
  int32_t x[16], y[16];
};
bool KrPathRoundRectOutline(int32_t left, int32_t top, int32_t width, int32_t height, int32_t radius,
                            KrPathRoundRectPoints &r_points);

// A builder's reused record. When the slot's path is held by nobody but the
// slot it is handed out again to be rebuilt in place; otherwise the slot takes
// a new one of the given capacity. Either way the caller gets the slot's path
// with one more reference and must release it before the builder's next call
// can reuse it.
[[nodiscard]] bool KrPathCacheAcquire(KrPath *&x_slot, uint32_t command_count, uint32_t point_count,
                                      KrPath *&r_path);
