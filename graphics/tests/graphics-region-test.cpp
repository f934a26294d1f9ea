// Regions: banded unions and intersections, null tolerance, the walk and the
// two kinds of transformed copy.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/region.h"

namespace {

// Builds regions from integer rectangles and checks them through their bounds and the rectangles a
// walk delivers. Region owns one region and destroys it when the test ends; Collect gathers the
// walked rectangles for Rectangles to return. Transformed copies are compared with rectangles
// worked out by hand, or with the geometry of a diamond where the edges are slanted.
struct Region {
  KrGRegion *r = nullptr;
  Region() { EXPECT_TRUE(KrGRegionCreate(r)); }
  explicit Region(KrGRegion *adopted) : r(adopted) {}
  ~Region() { KrGRegionDestroy(r); }
};

// The context must point to a vector of rectangles. Returning true keeps the walk going.
bool Collect(void *context, KrGIntegerRectangle rect) {
  static_cast<std::vector<KrGIntegerRectangle> *>(context)->push_back(rect);
  return true;
}

std::vector<KrGIntegerRectangle> Rectangles(const KrGRegion *region) {
  std::vector<KrGIntegerRectangle> rects;
  EXPECT_TRUE(KrGRegionIterate(region, Collect, &rects));
  return rects;
}

// Compares field by field, so a failure shows which one differs.
void ExpectRect(KrGIntegerRectangle r, KrGIntegerRectangle e) {
  EXPECT_EQ(r.x, e.x);
  EXPECT_EQ(r.y, e.y);
  EXPECT_EQ(r.width, e.width);
  EXPECT_EQ(r.height, e.height);
}

TEST(RegionTest, TouchingRectanglesMergeAndBandsComeTopToBottom) {
  Region region;
  EXPECT_TRUE(KrGRegionAddRect(region.r, {0, 0, 10, 10}));
  EXPECT_TRUE(KrGRegionAddRect(region.r, {10, 0, 10, 10}));
  ExpectRect(KrGRegionGetBounds(region.r), {0, 0, 20, 10});
  EXPECT_EQ(Rectangles(region.r).size(), 1u);

  KrGRegionAddRect(region.r, {30, 20, 5, 5});
  // Added after the rectangle at x = 30 but expected before it: within a band the walk goes from
  // left to right.
  KrGRegionAddRect(region.r, {0, 20, 5, 5});
  std::vector<KrGIntegerRectangle> rects = Rectangles(region.r);
  ASSERT_EQ(rects.size(), 3u);
  ExpectRect(rects[1], {0, 20, 5, 5});
  ExpectRect(rects[2], {30, 20, 5, 5});

  // The clip spans x 2 to 32 and y 2 to 22. The pieces left over reach all four of its sides, so
  // the bounds equal the clip itself.
  EXPECT_TRUE(KrGRegionIntersectRect(region.r, {2, 2, 30, 20}));
  ExpectRect(KrGRegionGetBounds(region.r), {2, 2, 30, 20});
  EXPECT_TRUE(KrGRegionOffset(region.r, -2, 3));
  ExpectRect(KrGRegionGetBounds(region.r), {0, 5, 30, 20});
}

TEST(RegionTest, EmptyRectanglesAndNullRegions) {
  Region region;
  // A width of 0 empties the region, and its bounds are then all zero, with no trace of the 5,5
  // origin.
  EXPECT_TRUE(KrGRegionSetRect(region.r, {5, 5, 0, 10}));
  EXPECT_TRUE(KrGRegionIsEmpty(region.r));
  ExpectRect(KrGRegionGetBounds(region.r), {0, 0, 0, 0});
  EXPECT_TRUE(KrGRegionIsEmpty(nullptr));
  EXPECT_FALSE(KrGRegionSetEmpty(nullptr));
  EXPECT_FALSE(KrGRegionAddRegion(region.r, nullptr));
  EXPECT_FALSE(KrGRegionIntersectRegion(nullptr, region.r));
  EXPECT_FALSE(KrGRegionSetRegion(region.r, nullptr));
  // Must fail before the callback runs, as Collect would write through the null context.
  EXPECT_FALSE(KrGRegionIterate(nullptr, Collect, nullptr));
  KrGRegion *copy = nullptr;
  EXPECT_FALSE(KrGRegionCopy(nullptr, copy));
  KrGRegionDestroy(nullptr);

  Region other;
  KrGRegionSetRect(other.r, {0, 0, 4, 4});
  EXPECT_TRUE(KrGRegionSetRegion(region.r, other.r));
  EXPECT_TRUE(KrGRegionIntersectRegion(region.r, other.r));
  ExpectRect(KrGRegionGetBounds(region.r), {0, 0, 4, 4});
  EXPECT_TRUE(KrGRegionSetEmpty(region.r));
  EXPECT_TRUE(KrGRegionIsEmpty(region.r));
  // Rectangles reaching past the 32-bit edges are cut there.
  EXPECT_TRUE(KrGRegionSetRect(region.r, {INT32_MAX - 5, 0, 100, 1}));
  // The right edge stops at INT32_MAX, leaving 5 of the 100 columns.
  EXPECT_EQ(KrGRegionGetBounds(region.r).width, 5u);
}

TEST(RegionTest, IterationStopsWhenTheCallbackRefuses) {
  Region region;
  KrGRegionAddRect(region.r, {0, 0, 1, 1});
  // Lies in a band of its own, so there is a second rectangle that the refused walk must not
  // reach.
  KrGRegionAddRect(region.r, {0, 5, 1, 1});
  int calls = 0;
  EXPECT_FALSE(KrGRegionIterate(
      region.r,
      [](void *context, KrGIntegerRectangle) {
        ++*static_cast<int *>(context);
        return false;
      },
      &calls));
  EXPECT_EQ(calls, 1);
}

TEST(RegionTest, TransformedCopies) {
  Region region;
  KrGRegionSetRect(region.r, {1, 1, 3, 3});
  KrGRegion *copy = nullptr;
  ASSERT_TRUE(KrGRegionCopyWithTransform(region.r, KrGAffineTransformMakeScale(2, 2), copy));
  Region scaled(copy);
  ExpectRect(KrGRegionGetBounds(copy), {2, 2, 6, 6});
  // The edges 1 and 4 scale to 1.5 and 6. The copy spans 1 to 6, so the half-covered first column
  // and row are included.
  ASSERT_TRUE(KrGRegionCopyWithTransform(region.r, KrGAffineTransformMakeScale(1.5f, 1.5f), copy));
  Region fractional(copy);
  ExpectRect(KrGRegionGetBounds(copy), {1, 1, 5, 5});

  // A mirror keeps the rectangle's pixels, reflected.
  ASSERT_TRUE(KrGRegionCopyWithTransform(region.r, KrGAffineTransformMakeScale(-1, 2), copy));
  Region mirrored(copy);
  ExpectRect(KrGRegionGetBounds(copy), {-4, 2, 3, 6});

  // A quarter turn of {0, 0, 10, 20} covers x -20..0, y 0..10 exactly.
  KrGRegionSetRect(region.r, {0, 0, 10, 20});
  ASSERT_TRUE(KrGRegionCopyWithTransform(region.r, KrGAffineTransformMakeRotation(90), copy));
  Region turned(copy);
  ExpectRect(KrGRegionGetBounds(copy), {-20, 0, 20, 10});
  EXPECT_EQ(Rectangles(copy).size(), 1u);

  // At 45 degrees the copy holds the pixels whose centres the diamond covers.
  KrGRegionSetRect(region.r, {0, 0, 10, 10});
  ASSERT_TRUE(KrGRegionCopyWithTransform(region.r, KrGAffineTransformMakeRotation(45), copy));
  Region diamond(copy);
  KrGIntegerRectangle bounds = KrGRegionGetBounds(copy);
  EXPECT_GE(bounds.x, -8);
  // The width is unsigned; the cast keeps the sum with a negative x signed.
  EXPECT_LE(bounds.x + int32_t(bounds.width), 8);
  EXPECT_GE(bounds.y, 0);
  EXPECT_LE(bounds.y + int32_t(bounds.height), 15);
  uint64_t area = 0;
  for (const KrGIntegerRectangle &r : Rectangles(copy)) {
    area += uint64_t(r.width) * r.height;
    for (int32_t y = r.y; y < r.y + int32_t(r.height); ++y) {
      // Inside the diamond |x| + |y - h| <= h, h = 10 / sqrt 2, at each centre.
      double h = 10 / std::sqrt(2.0), cy = y + 0.5;
      // Half the diamond's width at this row's centre. For y = 7, h is about 7.07 and cy is 7.5,
      // giving about 6.64, so the outermost centres allowed are -6.5 and 6.5.
      double half = h - std::fabs(cy - h);
      EXPECT_LE(std::fabs(r.x + 0.5), half + 1e-3);
      EXPECT_LE(std::fabs(r.x + r.width - 0.5), half + 1e-3);
    }
  }
  // Turning keeps the square's area of 100; the tolerance allows for the stepped edges.
  EXPECT_NEAR(double(area), 100, 12);
}

}  // namespace
