// Points, sizes, rectangles and 2-D affine transforms of the graphics library,
// all single precision and passed by value, with the exact rounding rules that
// redraw, the tile cache and printing rely on.
#pragma once

#include <cstdint>

struct KrGPoint {
  float x, y;
};

struct KrGSize {
  float width, height;
};

struct KrGRectangle {
  float x, y, width, height;
};

struct KrGIntegerRectangle {
  int32_t x, y;
  uint32_t width, height;
};

// Maps (x, y) to (a·x + c·y + tx, b·x + d·y + ty).
struct KrGAffineTransform {
  float a, b, c, d, tx, ty;
};

KrGAffineTransform KrGAffineTransformMakeIdentity();
KrGAffineTransform KrGAffineTransformMakeTranslation(float x, float y);
KrGAffineTransform KrGAffineTransformMakeScale(float sx, float sy);
KrGAffineTransform KrGAffineTransformMakeRotation(float degrees);
KrGAffineTransform KrGAffineTransformMakeSkew(float kx, float ky);
KrGAffineTransform KrGAffineTransformMakeFromRectangles(KrGRectangle from, KrGRectangle to);
[[nodiscard]] bool KrGAffineTransformMakeFromPoints(const KrGPoint from[3], const KrGPoint to[3],
                                                    KrGAffineTransform &r_transform);

// Concat(p, q) applies q first, then p.
KrGAffineTransform KrGAffineTransformConcat(KrGAffineTransform p, KrGAffineTransform q);
KrGAffineTransform KrGAffineTransformRotate(KrGAffineTransform t, float degrees);
KrGAffineTransform KrGAffineTransformTranslate(KrGAffineTransform t, float x, float y);
KrGAffineTransform KrGAffineTransformScale(KrGAffineTransform t, float sx, float sy);
KrGAffineTransform KrGAffineTransformSkew(KrGAffineTransform t, float kx, float ky);
KrGAffineTransform KrGAffineTransformPreRotate(KrGAffineTransform t, float degrees);
KrGAffineTransform KrGAffineTransformPreTranslate(KrGAffineTransform t, float x, float y);
KrGAffineTransform KrGAffineTransformPreScale(KrGAffineTransform t, float sx, float sy);
KrGAffineTransform KrGAffineTransformPreSkew(KrGAffineTransform t, float kx, float ky);
KrGAffineTransform KrGAffineTransformInvert(KrGAffineTransform t);
bool KrGAffineTransformIsIdentity(KrGAffineTransform t);

KrGPoint KrGPointApplyAffineTransform(KrGPoint point, KrGAffineTransform t);
KrGSize KrGSizeApplyAffineTransform(KrGSize vector, KrGAffineTransform t);
KrGRectangle KrGRectangleApplyAffineTransform(KrGRectangle rect, KrGAffineTransform t);
KrGIntegerRectangle KrGIntegerRectangleApplyAffineTransform(KrGIntegerRectangle rect, KrGAffineTransform t);

KrGRectangle KrGRectangleIntersection(KrGRectangle r1, KrGRectangle r2);
KrGRectangle KrGRectangleUnion(KrGRectangle r1, KrGRectangle r2);
KrGIntegerRectangle KrGIntegerRectangleIntersection(KrGIntegerRectangle r1, KrGIntegerRectangle r2);
KrGIntegerRectangle KrGRectangleGetIntegerBounds(KrGRectangle rect);

// Solves a1·x + b1·y + c1 = 0 and a2·x + b2·y + c2 = 0; true only when the
// solution satisfies both rows exactly.
[[nodiscard]] bool KrGSolveLinearPair(float a1, float b1, float c1, float a2, float b2, float c2, float &r_x,
                                      float &r_y);
