// Geometry: the rounding and empty-rectangle rules that dirty areas rely on,
// composition order, mapping and the two exact solvers.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/geometry.h"

namespace {

// The tolerance is absolute near zero and grows with the expected value: about 1e-5 for 0 and
// 1.8e-4 for 17. The index printed on failure follows the order a, b, c, d, tx, ty.
void ExpectTransform(KrGAffineTransform t, KrGAffineTransform e) {
  const float values[6] = {t.a, t.b, t.c, t.d, t.tx, t.ty}, expected[6] = {e.a, e.b, e.c, e.d, e.tx, e.ty};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(values[i], expected[i], 1e-5f * (1 + std::fabs(expected[i]))) << i;
}

// The comparison is exact and does not normalise: {10, 0, -5, 5} and {5, 0, 5, 5} cover the same
// area but count as different.
bool SameRect(KrGRectangle r, KrGRectangle e) {
  return r.x == e.x && r.y == e.y && r.width == e.width && r.height == e.height;
}

bool SameRect(KrGIntegerRectangle r, KrGIntegerRectangle e) {
  return r.x == e.x && r.y == e.y && r.width == e.width && r.height == e.height;
}

TEST(GeometryTest, RectangleIntersectionAndUnionFollowTheEmptyRules) {
  struct Case {
    KrGRectangle a, b, intersection, united;
  };
  // An intersection takes the larger origin and clamps a negative size to 0 on each axis
  // separately. In the second case x gives min(5, 4) - 5, clamped to 0, while y gives min(15, 6) -
  // 5 = 1. A union returns the other rectangle when one has a zero side. In the last case the
  // right edge is 10 - 5 = 5, so the union runs from 0 to 5.
  const Case kCases[] = {
      {{0, 0, 10, 10}, {20, 30, 5, 5}, {20, 30, 0, 0}, {0, 0, 25, 35}},
      {{5, 5, 0, 10}, {1, 2, 3, 4}, {5, 5, 0, 1}, {1, 2, 3, 4}},
      {{1, 2, 3, 4}, {9, 9, 7, 0}, {9, 9, 0, 0}, {1, 2, 3, 4}},
      {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, {0, 0, 15, 15}},
      // A negative width is not empty for the union.
      {{10, 0, -5, 5}, {0, 0, 1, 1}, {10, 0, 0, 1}, {0, 0, 5, 5}},
  };
  for (const Case &c : kCases) {
    EXPECT_TRUE(SameRect(KrGRectangleIntersection(c.a, c.b), c.intersection)) << c.a.x << "," << c.b.x;
    EXPECT_TRUE(SameRect(KrGRectangleUnion(c.a, c.b), c.united)) << c.a.x << "," << c.b.x;
  }
}

TEST(GeometryTest, IntegerBoundsRoundOutwardAndKeepTheOriginOfEmptyRectangles) {
  struct Case {
    KrGRectangle rect;
    KrGIntegerRectangle bounds;
  };
  // Both edges are rounded, not the size: -1.5 with width 3 ends at 1.5, so it becomes -2 to 2, a
  // width of 4. With one side zero both sizes become 0, even where the height was 5, and the
  // origin is still floored.
  const Case kCases[] = {
      {{0.5f, 0.5f, 1, 1}, {0, 0, 2, 2}},
      {{1.2f, 3.7f, 0, 5}, {1, 3, 0, 0}},
      {{-1.5f, -0.25f, 3, 0.5f}, {-2, -1, 4, 2}},
      {{2, 2, 3, 3}, {2, 2, 3, 3}},
  };
  for (const Case &c : kCases) EXPECT_TRUE(SameRect(KrGRectangleGetIntegerBounds(c.rect), c.bounds)) << c.rect.x;
  // 1e20 does not fit in an int32_t. The result pinned here is INT32_MIN, although the input is
  // positive.
  KrGIntegerRectangle huge = KrGRectangleGetIntegerBounds({1e20f, 0, 1, 1});
  EXPECT_EQ(huge.x, INT32_MIN);
}

TEST(GeometryTest, IntegerIntersectionNeverGoesNegative) {
  // Disjoint rectangles keep the larger origin with zero sizes, as in the float version.
  EXPECT_TRUE(SameRect(KrGIntegerRectangleIntersection({0, 0, 10, 10}, {20, 30, 5, 5}), {20, 30, 0, 0}));
  EXPECT_TRUE(SameRect(KrGIntegerRectangleIntersection({-5, -5, 10, 10}, {0, 0, 10, 10}), {0, 0, 5, 5}));
}

TEST(GeometryTest, CompositionOrderMatchesConcat) {
  KrGAffineTransform t = {2, 0.5f, -1, 3, 7, -4};
  ExpectTransform(KrGAffineTransformTranslate(t, 10, 20), {2, 0.5f, -1, 3, 17, 16});
  // A pre-translation passes through the matrix before reaching tx and ty: x is 2 * 10 - 1 * 20 +
  // 7 = 7, y is 0.5 * 10 + 3 * 20 - 4 = 61. The plain translation above just adds to them.
  ExpectTransform(KrGAffineTransformPreTranslate(t, 10, 20), {2, 0.5f, -1, 3, 2 * 10 - 20 + 7, 0.5f * 10 + 60 - 4});
  struct Case {
    KrGAffineTransform got, expected;
  };
  // The plain forms act after t, so their matrix is Concat's first argument; the Pre forms act
  // before t and pass it second. The determinant of t is 2 * 3 + 0.5 = 6.5, so the inverse in the
  // last row exists.
  const Case kCases[] = {
      {KrGAffineTransformScale(t, 2, 3), KrGAffineTransformConcat(KrGAffineTransformMakeScale(2, 3), t)},
      {KrGAffineTransformPreScale(t, 2, 3), KrGAffineTransformConcat(t, KrGAffineTransformMakeScale(2, 3))},
      {KrGAffineTransformSkew(t, 0.25f, 0.5f), KrGAffineTransformConcat(KrGAffineTransformMakeSkew(0.25f, 0.5f), t)},
      {KrGAffineTransformPreSkew(t, 0.25f, 0.5f), KrGAffineTransformConcat(t, KrGAffineTransformMakeSkew(0.25f, 0.5f))},
      {KrGAffineTransformRotate(t, 30), KrGAffineTransformConcat(KrGAffineTransformMakeRotation(30), t)},
      {KrGAffineTransformPreRotate(t, 30), KrGAffineTransformConcat(t, KrGAffineTransformMakeRotation(30))},
      {KrGAffineTransformConcat(t, KrGAffineTransformInvert(t)), KrGAffineTransformMakeIdentity()},
  };
  for (const Case &c : kCases) ExpectTransform(c.got, c.expected);
  // Concat applies its second argument first.
  KrGPoint p = KrGPointApplyAffineTransform(
      {1, 0}, KrGAffineTransformConcat(KrGAffineTransformMakeTranslation(5, 0), KrGAffineTransformMakeScale(2, 2)));
  // The scale takes 1 to 2 and the translation makes it 7; the opposite order would give (1 + 5) *
  // 2 = 12.
  EXPECT_EQ(p.x, 7);
}

TEST(GeometryTest, RotationIsComputedInSinglePrecisionAndTurnsXTowardY) {
  KrGAffineTransform r = KrGAffineTransformMakeRotation(90);
  EXPECT_NE(r.a, 0.0f);
  // This is the cosine of pi/2 rounded to float. In double precision it would be around 6e-17,
  // which falls outside the tolerance.
  EXPECT_NEAR(r.a, -4.37e-8, 1e-9);
  KrGPoint p = KrGPointApplyAffineTransform({1, 0}, r);
  EXPECT_NEAR(p.y, 1, 1e-6);
  // The cosine is not 0, so the rectangle takes the four-corner path and
  // comes out normalised.
  KrGRectangle m = KrGRectangleApplyAffineTransform({0, 0, 10, 20}, r);
  // A quarter turn sends (x, y) to (-y, x), so the height of 20 becomes the span -20 to 0 in x.
  EXPECT_NEAR(m.x, -20, 1e-5);
  EXPECT_NEAR(m.width, 20, 1e-5);
  EXPECT_NEAR(m.height, 10, 1e-5);
}

TEST(GeometryTest, RectangleMappingKeepsNegativeScalesUnnormalised) {
  EXPECT_TRUE(SameRect(KrGRectangleApplyAffineTransform({0, 0, 10, 10}, KrGAffineTransformMakeScale(-1, 1)),
                       {0, 0, -10, 10}));
  // The origin maps to 100 - 10 = 90 and the width just changes sign; normalising would give {70,
  // 0, 20, 5}.
  EXPECT_TRUE(SameRect(KrGRectangleApplyAffineTransform({10, 0, 20, 5}, {-1, 0, 0, 1, 100, 0}), {90, 0, -20, 5}));
  // Scaling gives 1.5 to 6 on both axes, which rounds outward to 1 to 6, a size of 5.
  EXPECT_TRUE(SameRect(KrGIntegerRectangleApplyAffineTransform({1, 1, 3, 3}, KrGAffineTransformMakeScale(1.5f, 1.5f)),
                       {1, 1, 5, 5}));
  // A size is a vector, so the translation of 50 must not enter.
  KrGSize v = KrGSizeApplyAffineTransform({1, 2}, {2, 0, 0, 3, 50, 50});
  EXPECT_EQ(v.width, 2);
  EXPECT_EQ(v.height, 6);
  KrGAffineTransform f = KrGAffineTransformMakeFromRectangles({0, 0, 10, 10}, {5, 5, 20, 40});
  ExpectTransform(f, {2, 0, 0, 4, 5, 5});
}

TEST(GeometryTest, SolversSucceedOnlyOnExactSolutions) {
  float x = 0, y = 0;
  // The arguments are two equations of the form ax + by + c = 0: y - 2 = 0 and x + y - 5 = 0. The
  // zero first coefficient rules out simply dividing by it.
  ASSERT_TRUE(KrGSolveLinearPair(0, 1, -2, 1, 1, -5, x, y));
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 2);
  // The second equation is twice the first, so there are endless solutions; the pair below is
  // parallel lines, y = -1 and y = -0.5, with none.
  EXPECT_FALSE(KrGSolveLinearPair(1, 2, 3, 2, 4, 6, x, y));
  EXPECT_FALSE(KrGSolveLinearPair(0, 1, 1, 0, 2, 1, x, y));

  const KrGPoint from[3] = {{0, 0}, {1, 0}, {0, 1}};
  const KrGPoint to[3] = {{10, 20}, {12, 20}, {10, 23}};
  KrGAffineTransform t = {};
  ASSERT_TRUE(KrGAffineTransformMakeFromPoints(from, to, t));
  ExpectTransform(t, {2, 0, 0, 3, 10, 20});
  const KrGPoint colinear[3] = {{0, 0}, {1, 1}, {2, 2}};
  // A failed solve must leave the output as it was, so it starts with values that would reveal a
  // write.
  KrGAffineTransform untouched = {9, 9, 9, 9, 9, 9};
  EXPECT_FALSE(KrGAffineTransformMakeFromPoints(colinear, to, untouched));
  EXPECT_EQ(untouched.a, 9);
}

}  // namespace
