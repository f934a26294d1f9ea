// Geometry of the graphics library. The arithmetic is spelled out operation by
// operation in single precision because dirty areas and device rectangles are
// computed with it and must round the same way everywhere.
#include "graphics/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Toward zero; a value outside the 32-bit range (or NaN) gives the minimum.
int32_t Truncate(float v) {
  // Casting an out-of-range float to int is undefined, so the range is tested first. The lower
  // limit is the next float below -2^31, which lets -2^31 itself through. Written as a negated
  // condition, the test also catches NaN, for which every comparison is false.
  if (!(v > -2147483904.0f && v < 2147483648.0f)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// The product is formed in double and narrowed once, at the end.
float Radians(float degrees) { return static_cast<float>(degrees * 3.141592653589793 / 180.0); }

// Only an exact zero counts as empty; a negative size does not.
bool IsEmptyForUnion(KrGRectangle r) { return r.width == 0.0f || r.height == 0.0f; }

}  // namespace

KrGAffineTransform KrGAffineTransformMakeIdentity() { return {1, 0, 0, 1, 0, 0}; }

KrGAffineTransform KrGAffineTransformMakeTranslation(float x, float y) { return {1, 0, 0, 1, x, y}; }

KrGAffineTransform KrGAffineTransformMakeScale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

// Positive angles turn +x towards +y. Sine and cosine of a rounded angle are rarely exactly zero,
// so even a 180 degree turn takes the four-corner path in KrGRectangleApplyAffineTransform.
KrGAffineTransform KrGAffineTransformMakeRotation(float degrees) {
  float r = Radians(degrees);
  float c = std::cos(r), s = std::sin(r);
  return {c, s, -s, c, 0, 0};
}

KrGAffineTransform KrGAffineTransformMakeSkew(float kx, float ky) { return {1, ky, kx, 1, 0, 0}; }

// The source width and height must be nonzero, as both are divisors. Mapping x 10-15 onto 0-10
// gives sx = 2 and tx = 0 - 2 * 10 = -20, so 10 lands on 0 and 15 on 10.
KrGAffineTransform KrGAffineTransformMakeFromRectangles(KrGRectangle from, KrGRectangle to) {
  float sx = to.width / from.width, sy = to.height / from.height;
  return {sx, 0, 0, sy, to.x - sx * from.x, to.y - sy * from.y};
}

// Eliminates x to get y, then substitutes back. For x + y - 3 = 0 and x - y - 1 = 0, det is 2, y
// is 1 and x is 2. The results are written only on success.
bool KrGSolveLinearPair(float a1, float b1, float c1, float a2, float b2, float c2, float &r_x, float &r_y) {
  float det = a2 * b1 - a1 * b2;
  if (det == 0.0f) return false;
  float y = -((c1 * a2 - c2 * a1) / det);
  float x;
  if (a1 != 0.0f) {
    x = -((b1 * y + c1) / a1);
    // x came from the first row, so the second is the one left to check. The comparison is exact:
    // a residue from rounding alone also returns false.
    if (a2 * x + b2 * y + c2 != 0.0f) return false;
  } else {
    if (a2 == 0.0f) return false;
    x = -((b2 * y + c2) / a2);
    if (a1 * x + b1 * y + c1 != 0.0f) return false;
  }
  r_x = x;
  r_y = y;
  return true;
}

// Subtracting the points pairwise removes the translation, leaving two unknowns per output axis.
// Collinear or repeated source points make the determinant zero and return false, with r_transform
// untouched.
bool KrGAffineTransformMakeFromPoints(const KrGPoint from[3], const KrGPoint to[3], KrGAffineTransform &r_transform) {
  float dx1 = from[0].x - from[1].x, dy1 = from[0].y - from[1].y;
  float dx2 = from[0].x - from[2].x, dy2 = from[0].y - from[2].y;
  // Rows of the form a·A + b·C + c = 0, so that the pair solver applies.
  float a, c, b, d;
  // The x outputs depend only on a and c, the y outputs only on b and d, so each pair is solved
  // separately.
  if (!KrGSolveLinearPair(dx1, dy1, -(to[0].x - to[1].x), dx2, dy2, -(to[0].x - to[2].x), a, c)) return false;
  if (!KrGSolveLinearPair(dx1, dy1, -(to[0].y - to[1].y), dx2, dy2, -(to[0].y - to[2].y), b, d)) return false;
  float tx = to[0].x - from[0].x * a - from[0].y * c;
  float ty = to[0].y - from[0].x * b - from[0].y * d;
  // The translation was taken from point 0; the other two must reproduce it bit for bit, or the
  // mapping is refused.
  for (int i = 1; i < 3; ++i) {
    if (to[i].x - from[i].x * a - from[i].y * c != tx) return false;
    if (to[i].y - from[i].x * b - from[i].y * d != ty) return false;
  }
  r_transform = {a, b, c, d, tx, ty};
  return true;
}

// Order matters: with p scaling by 2 and q translating by 3, tx is 2 * 3 = 6; swapped, it is 3.
KrGAffineTransform KrGAffineTransformConcat(KrGAffineTransform p, KrGAffineTransform q) {
  return {p.a * q.a + p.c * q.b,         p.b * q.a + p.d * q.b,         p.a * q.c + p.c * q.d,
          p.b * q.c + p.d * q.d,         p.a * q.tx + p.c * q.ty + p.tx, p.b * q.tx + p.d * q.ty + p.ty};
}

// The functions without "Pre" act on the output of t, after it; the "Pre" ones act on its input,
// before it.
KrGAffineTransform KrGAffineTransformRotate(KrGAffineTransform t, float degrees) {
  return KrGAffineTransformConcat(KrGAffineTransformMakeRotation(degrees), t);
}

KrGAffineTransform KrGAffineTransformTranslate(KrGAffineTransform t, float x, float y) {
  t.tx += x;
  t.ty += y;
  return t;
}

// The translation is scaled too, since it is part of the output being scaled.
KrGAffineTransform KrGAffineTransformScale(KrGAffineTransform t, float sx, float sy) {
  return {t.a * sx, t.b * sy, t.c * sx, t.d * sy, t.tx * sx, t.ty * sy};
}

KrGAffineTransform KrGAffineTransformSkew(KrGAffineTransform t, float kx, float ky) {
  return {t.a + kx * t.b, t.b + ky * t.a, t.c + kx * t.d, t.d + ky * t.c, t.tx + kx * t.ty, t.ty + ky * t.tx};
}

KrGAffineTransform KrGAffineTransformPreRotate(KrGAffineTransform t, float degrees) {
  return KrGAffineTransformConcat(t, KrGAffineTransformMakeRotation(degrees));
}

// The offset passes through the linear part of t: under a scale of 2, moving by 3 adds 6 to tx,
// where KrGAffineTransformTranslate would add 3. Updating in place works because ty does not
// depend on tx.
KrGAffineTransform KrGAffineTransformPreTranslate(KrGAffineTransform t, float x, float y) {
  t.tx = t.a * x + t.c * y + t.tx;
  t.ty = t.b * x + t.d * y + t.ty;
  return t;
}

KrGAffineTransform KrGAffineTransformPreScale(KrGAffineTransform t, float sx, float sy) {
  return {t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty};
}

KrGAffineTransform KrGAffineTransformPreSkew(KrGAffineTransform t, float kx, float ky) {
  return {t.a + ky * t.c, t.b + ky * t.d, t.c + kx * t.a, t.d + kx * t.b, t.tx, t.ty};
}

// There is no test for a singular matrix: a zero determinant yields infinities or NaN, so callers
// must rule it out. For a scale of 2 with tx = 6, det is 4, the new scale 0.5 and the new tx -3.
KrGAffineTransform KrGAffineTransformInvert(KrGAffineTransform t) {
  float det = t.a * t.d - t.b * t.c;
  float a = t.a / det, b = t.b / det, c = t.c / det, d = t.d / det;
  return {d, -b, -c, a, t.ty * c - t.tx * d, t.tx * b - t.ty * a};
}

// Exact comparison, so a transform that is an identity only up to rounding returns false.
bool KrGAffineTransformIsIdentity(KrGAffineTransform t) {
  return t.a == 1.0f && t.b == 0.0f && t.c == 0.0f && t.d == 1.0f && t.tx == 0.0f && t.ty == 0.0f;
}

KrGPoint KrGPointApplyAffineTransform(KrGPoint p, KrGAffineTransform t) {
  return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

// A size is treated as a vector: the translation is left out, and a flip makes the result
// negative.
KrGSize KrGSizeApplyAffineTransform(KrGSize v, KrGAffineTransform t) {
  return {t.a * v.width + t.c * v.height, t.b * v.width + t.d * v.height};
}

// A mirroring scale on the short path keeps a negative size: scaling x by -1 turns width 10 into
// -10. The general path returns the bounding box of the four corners instead.
KrGRectangle KrGRectangleApplyAffineTransform(KrGRectangle r, KrGAffineTransform t) {
  // Redraw's common case: no rotation or skew, two multiplications, no normalising.
  if (t.b == 0.0f && t.c == 0.0f) return {t.a * r.x + t.tx, t.d * r.y + t.ty, t.a * r.width, t.d * r.height};
  float right = r.x + r.width, bottom = r.y + r.height;
  KrGPoint corners[4] = {{r.x, r.y}, {right, r.y}, {r.x, bottom}, {right, bottom}};
  // Starting from a real corner, not zero, keeps the origin out of the box.
  KrGPoint p = KrGPointApplyAffineTransform(corners[0], t);
  float min_x = p.x, max_x = p.x, min_y = p.y, max_y = p.y;
  for (int i = 1; i < 4; ++i) {
    p = KrGPointApplyAffineTransform(corners[i], t);
    min_x = std::min(min_x, p.x);
    max_x = std::max(max_x, p.x);
    min_y = std::min(min_y, p.y);
    max_y = std::max(max_y, p.y);
  }
  return {min_x, min_y, max_x - min_x, max_y - min_y};
}

KrGIntegerRectangle KrGIntegerRectangleApplyAffineTransform(KrGIntegerRectangle r, KrGAffineTransform t) {
  KrGRectangle f = {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
                    static_cast<float>(r.height)};
  return KrGRectangleGetIntegerBounds(KrGRectangleApplyAffineTransform(f, t));
}

// Without overlap the size is clamped to zero, but the position is still the larger of the two
// origins.
KrGRectangle KrGRectangleIntersection(KrGRectangle r1, KrGRectangle r2) {
  float x = std::max(r1.x, r2.x), y = std::max(r1.y, r2.y);
  float width = std::max(0.0f, std::min(r1.x + r1.width, r2.x + r2.width) - x);
  float height = std::max(0.0f, std::min(r1.y + r1.height, r2.y + r2.height) - y);
  return {x, y, width, height};
}

// Empty rectangles are skipped so that their position cannot stretch the result; if both are
// empty, r2 is returned.
KrGRectangle KrGRectangleUnion(KrGRectangle r1, KrGRectangle r2) {
  if (IsEmptyForUnion(r1)) return r2;
  if (IsEmptyForUnion(r2)) return r1;
  float x = std::min(r1.x, r2.x), y = std::min(r1.y, r2.y);
  float right = std::max(r1.x + r1.width, r2.x + r2.width);
  float bottom = std::max(r1.y + r1.height, r2.y + r2.height);
  return {x, y, right - x, bottom - y};
}

KrGIntegerRectangle KrGIntegerRectangleIntersection(KrGIntegerRectangle r1, KrGIntegerRectangle r2) {
  int32_t x = std::max(r1.x, r2.x), y = std::max(r1.y, r2.y);
  // Signed 32-bit far edges, wrapping as the stored sizes are unsigned.
  int32_t right = static_cast<int32_t>(std::min(static_cast<int32_t>(static_cast<uint32_t>(r1.x) + r1.width),
                                                static_cast<int32_t>(static_cast<uint32_t>(r2.x) + r2.width)));
  int32_t bottom = static_cast<int32_t>(std::min(static_cast<int32_t>(static_cast<uint32_t>(r1.y) + r1.height),
                                                 static_cast<int32_t>(static_cast<uint32_t>(r2.y) + r2.height)));
  // Raising the far edge to at least x keeps disjoint inputs from wrapping to a huge unsigned
  // size: 0-10 against 20-25 gives x = 20, right = 10, width 0.
  return {x, y, static_cast<uint32_t>(std::max(right, x)) - static_cast<uint32_t>(x),
          static_cast<uint32_t>(std::max(bottom, y)) - static_cast<uint32_t>(y)};
}

KrGIntegerRectangle KrGRectangleGetIntegerBounds(KrGRectangle r) {
  int32_t left = Truncate(std::floor(r.x)), top = Truncate(std::floor(r.y));
  // Without this return, a zero-width rectangle at 0.5 would round outward to 0-1 and gain a
  // pixel.
  if (r.width == 0.0f || r.height == 0.0f) return {left, top, 0, 0};
  int32_t right = Truncate(std::ceil(r.x + r.width)), bottom = Truncate(std::ceil(r.y + r.height));
  // Subtracting as unsigned holds spans beyond the signed range, such as -2000000000 to
  // 2000000000.
  return {left, top, static_cast<uint32_t>(right) - static_cast<uint32_t>(left),
          static_cast<uint32_t>(bottom) - static_cast<uint32_t>(top)};
}
