// Outlines of the graphics library: subpaths of moves, lines, quadratic and
// cubic curves and closes. A path is mutable until it is copied immutably, and
// carries a sticky valid flag, so callers chain changes and test once.
#pragma once

#include <cstdint>

#include "graphics/geometry.h"

struct KrGPath;

// The commands of a walk, with the points each hands over.
enum KrGPathCommand : uint32_t {
  kKrGPathCommandEnd = 0,        // no points
  kKrGPathCommandMove = 1,       // the new point
  kKrGPathCommandLine = 2,       // the end point
  kKrGPathCommandCubic = 3,      // first control, second control, end
  kKrGPathCommandQuadratic = 4,  // control, end
  kKrGPathCommandClose = 5,      // no points
};

using KrGPathIterateCallback = bool (*)(void *context, uint32_t command, const KrGPoint *points, uint32_t count);

[[nodiscard]] bool KrGPathCreateMutable(KrGPath *&r_path);
KrGPath *KrGPathRetain(KrGPath *path);
void KrGPathRelease(KrGPath *path);
bool KrGPathIsValid(const KrGPath *path);
bool KrGPathIsMutable(const KrGPath *path);
bool KrGPathIsEmpty(const KrGPath *path);
bool KrGPathIsEqualTo(const KrGPath *a, const KrGPath *b);

void KrGPathCopy(KrGPath *path, KrGPath *&r_copy);
void KrGPathCopyAndRelease(KrGPath *path, KrGPath *&r_copy);
void KrGPathMutableCopy(KrGPath *path, KrGPath *&r_copy);
void KrGPathMutableCopyAndRelease(KrGPath *path, KrGPath *&r_copy);
[[nodiscard]] bool KrGPathMutableCopySubpaths(KrGPath *path, int32_t first, int32_t last, KrGPath *&r_copy);

void KrGPathAddRectangle(KrGPath *path, KrGRectangle rect);
void KrGPathAddRoundedRectangle(KrGPath *path, KrGRectangle rect, KrGSize radii);
void KrGPathAddEllipse(KrGPath *path, KrGPoint centre, KrGSize radii, float rotation);
void KrGPathAddArc(KrGPath *path, KrGPoint centre, KrGSize radii, float rotation, float start, float end);
void KrGPathAddSector(KrGPath *path, KrGPoint centre, KrGSize radii, float rotation, float start, float end);
void KrGPathAddSegment(KrGPath *path, KrGPoint centre, KrGSize radii, float rotation, float start, float end);
void KrGPathAddLine(KrGPath *path, KrGPoint from, KrGPoint to);
void KrGPathAddPolygon(KrGPath *path, const KrGPoint *points, uint32_t count);
void KrGPathAddPolyline(KrGPath *path, const KrGPoint *points, uint32_t count);
void KrGPathAddPath(KrGPath *path, const KrGPath *other);
void KrGPathMoveTo(KrGPath *path, KrGPoint point);
void KrGPathLineTo(KrGPath *path, KrGPoint point);
void KrGPathQuadraticTo(KrGPath *path, KrGPoint control, KrGPoint end);
void KrGPathCubicTo(KrGPath *path, KrGPoint control1, KrGPoint control2, KrGPoint end);
void KrGPathCloseSubpath(KrGPath *path);
void KrGPathArcTo(KrGPath *path, KrGSize radii, float rotation, bool large_arc, bool sweep, KrGPoint end);
void KrGPathEllipticArcTo(KrGPath *path, KrGSize radii, float rotation, KrGPoint end);
void KrGPathTangentArcTo(KrGPath *path, KrGPoint corner, KrGPoint end, float radius);

[[nodiscard]] bool KrGPathTransform(KrGPath *path, KrGAffineTransform transform);
[[nodiscard]] bool KrGPathGetBoundingBox(const KrGPath *path, KrGRectangle &r_bounds);
[[nodiscard]] bool KrGPathGetLastPoint(const KrGPath *path, KrGPoint &r_point);
[[nodiscard]] bool KrGPathGetPreviousPoint(const KrGPath *path, KrGPoint &r_point);
bool KrGPathIterate(const KrGPath *path, KrGPathIterateCallback callback, void *context);
