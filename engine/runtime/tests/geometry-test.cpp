// Geometry: rectangle arithmetic against point-by-point references, point
// lists read from text, outlines, hit tests, grid snapping and bit masks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/runtime/containers.h"
#include "engine/runtime/geometry.h"
#include "engine/runtime/number-format.h"
#include "foundation/system.h"
#include "foundation/tests/foundation-fixture.h"

// The system layer's random source lives on the Windows side; natively this
// stand-in serves the seeding that comes with filling the quarter-circle table.
bool KrSRandomData(uint32_t count, __KrData *&r_data) {
  // Only four bytes are at hand, so count is capped: a request for 16 yields a data object of 4
  // zero bytes. They are the same in each run, so nothing seeded from them varies between runs.
  const unsigned char zeros[4] = {};
  return KrDataCreateWithBytes(zeros, count < 4 ? count : 4, r_data);
}

namespace {

class GeometryTest : public KrFoundationTest {
 protected:
  // Google Test builds a new fixture for each test, so this runs before each of them and must bear
  // being repeated within one process.
  void SetUp() override { KrUtilitiesInitialize(); }
};

// Compares all four fields exactly, so two empty rectangles at different places count as
// different. The tests rely on this to pin where an empty result lies.
bool Same(KrRectangle a, KrRectangle b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::string Show(KrRectangle r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

// The expected rectangle is variadic because the preprocessor splits a braced list at its commas.
// The expression for actual is expanded twice, the second time only to print a failure, so it
// should have no side effects.
#define EXPECT_RECT(actual, ...) EXPECT_TRUE(Same(actual, KrRectangle{__VA_ARGS__})) << Show(actual)

// The seed fixes the generator's sequence, and the braced list draws x, y, width and height in
// that order. Sizes start at 0, so empty rectangles can turn up among the results.
std::vector<KrRectangle> RandomRectangles(unsigned seed, int count) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> position(-12, 12), size(0, 10);
  std::vector<KrRectangle> rects;
  for (int i = 0; i < count; ++i)
    rects.push_back({static_cast<int16_t>(position(random)), static_cast<int16_t>(position(random)),
                     static_cast<uint16_t>(size(random)), static_cast<uint16_t>(size(random))});
  return rects;
}

bool IsEmpty(KrRectangle r) { return r.width == 0 || r.height == 0; }

// Compares the operations with the sets of grid points the rectangles cover.
TEST_F(GeometryTest, RectangleOperationsMatchTheirPointSets) {
  std::vector<KrRectangle> rects = RandomRectangles(1, 60);
  for (const KrRectangle &a : rects) {
    for (const KrRectangle &b : rects) {
      KrRectangle meet = KrRectIntersect(a, b);
      KrRectangle join = KrRectUnion(a, b);
      bool inside = true;
      bool any_common = false;
      // The rectangles cover coordinates from -12 to 12 + 10 - 1 = 21, so a grid from -15 to 24
      // holds them all and leaves a margin where a result that is too large shows up.
      for (int x = -15; x < 25; ++x) {
        for (int y = -15; y < 25; ++y) {
          bool in_a = KrRectContainsPoint(a, x, y), in_b = KrRectContainsPoint(b, x, y);
          // Empty operands are left out because the intersection hands them back as they are,
          // which RectangleEdgeCases checks. The assertion ends the test at the first wrong point
          // instead of reporting thousands.
          if (!IsEmpty(a) && !IsEmpty(b)) { ASSERT_EQ(KrRectContainsPoint(meet, x, y), in_a && in_b); }
          // Checked in one direction only: the union is a bounding rectangle and may cover points
          // that lie in neither operand.
          if (in_a || in_b) { ASSERT_TRUE(KrRectContainsPoint(join, x, y)); }
          if (in_a && !in_b) inside = false;
          any_common = any_common || (in_a && in_b);
        }
      }
      // An empty a has no point that could disprove inside, so the flag would stay true whatever b
      // is. Such pairs are therefore not compared.
      if (!IsEmpty(a)) { EXPECT_EQ(KrRectIsInside(a, b), inside) << Show(a) << " in " << Show(b); }
      // An empty b is treated as a line with a thickness, so it can touch a without sharing a grid
      // point. RectanglesTouchAlongLines covers that case.
      if (!IsEmpty(b)) { EXPECT_EQ(KrRectTouches(a, b), any_common) << Show(a) << " touches " << Show(b); }
    }
  }
}

TEST_F(GeometryTest, RectangleEdgeCases) {
  KrRectangle ten = {0, 0, 10, 10};
  EXPECT_TRUE(KrRectContainsPoint(ten, 9, 9));
  // Right and bottom edges are exclusive: width 10 from 0 covers 0 to 9.
  EXPECT_FALSE(KrRectContainsPoint(ten, 10, 5));
  EXPECT_TRUE(KrRectContainsPoint(ten, 0, 0));
  // Without overlap the result has no size but still a place, the larger left and the larger top.
  EXPECT_RECT(KrRectIntersect(ten, {20, 20, 5, 5}), 20, 20, 0, 0);
  EXPECT_RECT(KrRectIntersect({3, 4, 0, 7}, ten), 3, 4, 0, 7);
  EXPECT_RECT(KrRectIntersect(ten, {-3, 4, 8, 0}), -3, 4, 8, 0);
  EXPECT_RECT(KrRectUnion({50, 50, 0, 3}, ten), 0, 0, 10, 10);
  EXPECT_RECT(KrRectUnion(ten, {20, 30, 5, 5}), 0, 0, 25, 35);
  // Both points belong to the rectangle, hence the extra unit: 5 - 2 + 1 = 4 wide and 8 - 5 + 1 =
  // 4 high.
  EXPECT_RECT(KrRectFromPoints(5, 5, 2, 8), 2, 5, 4, 4);
  // The height would be 3 - 4 = -1 and is held at 0; stored in the unsigned field it would become
  // 65535.
  EXPECT_RECT(KrRectInset({0, 0, 5, 3}, 2), 2, 2, 1, 0);
  EXPECT_RECT(KrRectInset({0, 0, 5, 3}, -2), -2, -2, 9, 7);
  EXPECT_RECT(KrRectOffset(ten, -3, 4), -3, 4, 10, 10);
  EXPECT_RECT(KrRectClip({5, 5, 10, 10}, 0, 0, 8, 12), 5, 5, 3, 7);
  EXPECT_RECT(KrRectCenter({0, 0, 10, 10}, {99, 99, 4, 3}), 3, 3, 4, 3);
  // Halving rounds down, not towards zero: (4 - 7) / 2 = -1.5 becomes -2.
  EXPECT_RECT(KrRectCenter({0, 0, 4, 4}, {0, 0, 7, 7}), -2, -2, 7, 7);
  EXPECT_RECT(KrRectConstrain({95, -5, 10, 10}, 0, 0, 100, 100), 90, 0, 10, 10);
  // A rectangle wider than the bounds goes to their left edge and keeps its size.
  EXPECT_RECT(KrRectConstrain({5, 5, 200, 10}, 0, 0, 100, 100), 0, 5, 200, 10);
  EXPECT_RECT(KrRectScale({2, -3, 5, 7}, 3), 6, -9, 15, 21);
  // A negative factor divides, dropping the fraction towards zero: -7 / 2 gives -3 and 9 / 2 gives
  // 4.
  EXPECT_RECT(KrRectScale({6, -7, 5, 9}, -2), 3, -3, 2, 4);
  KrRectangle set;
  EXPECT_EQ(KrRectSet(set, 1, 2, 3, 4), 4);
  EXPECT_RECT(set, 1, 2, 3, 4);
  KrRectangle32 wide;
  KrRect32Set(wide, 1, 2, 70000, 4);
  EXPECT_EQ(wide.width, 70000);
}

// A line is made one unit thick, moved one unit away from a when it lies
// before a's left or top edge.
TEST_F(GeometryTest, RectanglesTouchAlongLines) {
  KrRectangle ten = {0, 0, 10, 10};
  EXPECT_TRUE(KrRectTouches(ten, {0, 0, 0, 5}));
  EXPECT_TRUE(KrRectTouches(ten, {9, 2, 0, 5}));
  EXPECT_FALSE(KrRectTouches(ten, {10, 0, 0, 5}));
  EXPECT_FALSE(KrRectTouches(ten, {-1, 0, 0, 5}));
  EXPECT_TRUE(KrRectTouches(ten, {2, 9, 5, 0}));
  EXPECT_FALSE(KrRectTouches(ten, {2, -1, 5, 0}));
  // Only the zero dimension is thickened. The width of 4 covers -3 to 0, so column 0 is shared.
  EXPECT_TRUE(KrRectTouches(ten, {-3, 4, 4, 0}));
}

TEST_F(GeometryTest, SubtractingABand) {
  // The band spans the full width and covers rows up to 7, so the rest starts at 8 and is 15 - 8 =
  // 7 high.
  EXPECT_RECT(KrRectSubtractBand({0, 5, 10, 10}, {0, 0, 10, 8}), 0, 8, 10, 7);
  EXPECT_RECT(KrRectSubtractBand({0, 0, 10, 10}, {0, 6, 10, 8}), 0, 0, 10, 6);
  EXPECT_RECT(KrRectSubtractBand({5, 0, 10, 10}, {0, 0, 7, 10}), 7, 0, 8, 10);
  // This band spans neither the full width nor the full height. What remains would not be a
  // rectangle, so nothing is taken away.
  EXPECT_RECT(KrRectSubtractBand({0, 0, 10, 10}, {3, 1, 4, 4}), 0, 0, 10, 10);
  // Bands that do not meet take nothing away and add nothing.
  EXPECT_RECT(KrRectSubtractBand({0, 20, 10, 5}, {0, 0, 10, 8}), 0, 20, 10, 5);
  EXPECT_RECT(KrRectSubtractBand({0, 0, 10, 5}, {0, 30, 10, 8}), 0, 0, 10, 5);
}

struct SnapCase {
  uint16_t size;
  int16_t coordinate;
  int16_t snapped;
};

TEST_F(GeometryTest, GridSnapRoundsTowardsZeroAfterHalving) {
  // Half the size is added, then the sum is cut to a multiple towards zero. With size 4, 6 + 2 = 8
  // stays 8, while -7 + 2 = -5 becomes -4. Size 0 must leave the coordinate alone, as it cannot be
  // a divisor.
  const SnapCase cases[] = {{4, 5, 4}, {4, 6, 8}, {4, -6, -4}, {4, 2, 4}, {4, 1, 0}, {4, -7, -4}, {5, 7, 5},
                            {5, 8, 10}, {1, -3, -3}, {0, 7, 7}};
  // The grid settings are globals shared with other tests, so they are saved here and put back at
  // the end. The checks between use EXPECT, which does not return early and skip that.
  uint8_t grid = KrGrid;
  uint16_t size = KrGridSize;
  KrGrid = 1;
  for (const SnapCase &c : cases) {
    KrGridSize = c.size;
    int16_t coordinate = c.coordinate;
    KrGridSnap(coordinate);
    EXPECT_EQ(coordinate, c.snapped) << c.size << " " << c.coordinate;
  }
  KrGrid = 0;
  KrGridSize = 4;
  int16_t coordinate = 5;
  KrGridSnap(coordinate);
  EXPECT_EQ(coordinate, 5);
  KrGrid = grid;
  KrGridSize = size;
}

struct ParseCase {
  const char *text;
  std::vector<std::pair<int, int>> points;  // the break marker as (-32768, -32768)
  bool answer;
};

// A blank line or an unreadable number leaves a break marker in the list, and the answer is then
// false although the readable points are kept. Fractions are rounded, so 1.6 becomes 2.
const ParseCase kParseCases[] = {
    {"10,10\n20,20", {{10, 10}, {20, 20}}, true},
    {"10,10\n\n20,20", {{10, 10}, {-32768, -32768}, {20, 20}}, false},
    {"10,x", {{-32768, -32768}}, false},
    {"", {}, true},
    {"-5,+7 ; 3,4", {{-5, 7}, {3, 4}}, true},
    {"1.6,2.4", {{2, 2}}, true},
    // Texts where no number can be read still come to an end.
    {"--", {{-32768, -32768}}, false},
    {"99999999999,1", {{-32768, -32768}, {-32768, -32768}}, false},
};

TEST_F(GeometryTest, PointListsFromText) {
  for (const ParseCase &c : kParseCases) {
    KrPoint *points = nullptr;
    uint32_t count = 0;
    KrAutoValue<__KrString> text(KrTestString(c.text));
    EXPECT_EQ(KrPointListParse(points, count, text.get()), c.answer) << c.text;
    std::vector<std::pair<int, int>> got;
    for (uint32_t i = 0; i < count; ++i) got.emplace_back(points[i].x, points[i].y);
    EXPECT_EQ(got, c.points) << c.text;
    // The array belongs to the caller even when the answer is false, since the points read so far
    // are still in it.
    KrRawArrayFree(points);
  }
}

TEST_F(GeometryTest, PointListsKeepEarlierPointsAndMoveAroundMarkers) {
  KrPoint *points = nullptr;
  uint32_t count = 0;
  KrAutoValue<__KrString> first(KrTestString("1,2")), second(KrTestString("3,4\n\n5,6"));
  EXPECT_TRUE(KrPointListParse(points, count, first.get()));
  // Parsing appends: one earlier point plus two points and a marker make the four counted below.
  EXPECT_FALSE(KrPointListParse(points, count, second.get()));
  ASSERT_EQ(count, 4u);
  KrPointsOffset(points, count, 10, -1);
  EXPECT_EQ(points[0].x, 11);
  EXPECT_EQ(points[0].y, 1);
  // The marker must not be shifted with the points, or it would no longer be recognised as a
  // break.
  EXPECT_TRUE(KrPointIsBreak(points[2]));
  EXPECT_EQ(points[3].x, 15);
  KrRawArrayFree(points);
}

struct Outline {
  std::vector<KrPoint> points;
};

// Copies the points into a vector and frees the raw array, so callers own nothing. EXPECT is used
// because a failing ASSERT returns without a value, which this return type does not allow.
Outline Round(KrRectangle rect, uint16_t radius, uint16_t start, uint16_t arc, uint32_t flags) {
  KrPoint *points = nullptr;
  uint32_t count = 0;
  EXPECT_TRUE(KrRoundRectPoints(points, count, rect, radius, start, arc, flags));
  Outline outline{std::vector<KrPoint>(points, points + count)};
  KrRawArrayFree(points);
  return outline;
}

TEST_F(GeometryTest, OvalOutlineFollowsTheEllipse) {
  Outline oval = Round({0, 0, 11, 11}, 100, 0, 0, 0);
  ASSERT_FALSE(oval.points.empty());
  EXPECT_EQ(oval.points[0].x, 10);
  EXPECT_EQ(oval.points[0].y, 5);
  Outline big = Round({-100, 40, 201, 81}, 500, 0, 0, 0);
  for (size_t i = 0; i < big.points.size(); ++i) {
    double dx = (big.points[i].x - 0.0) / 100;
    double dy = (big.points[i].y - 80.0) / 40;
    // At the top, a y that is one unit off gives (41 / 40)² = 1.05, so the tolerance allows for
    // about one unit of rounding.
    EXPECT_NEAR(dx * dx + dy * dy, 1.0, 0.06) << i;
    if (i > 0) {
      EXPECT_FALSE(big.points[i].x == big.points[i - 1].x && big.points[i].y == big.points[i - 1].y);
      // Neighbouring degrees stay neighbours on the outline.
      EXPECT_LE(std::abs(big.points[i].x - big.points[i - 1].x), 3);
      EXPECT_LE(std::abs(big.points[i].y - big.points[i - 1].y), 3);
    }
  }
  // Counterclockwise on the screen: right edge, top, left edge, bottom.
  auto first = [&](auto test) {
    size_t i = 0;
    while (i < big.points.size() && !test(big.points[i])) ++i;
    return i;
  };
  size_t top = first([](KrPoint p) { return p.y == 40; });
  size_t left = first([](KrPoint p) { return p.x == -100; });
  size_t bottom = first([](KrPoint p) { return p.y == 120; });
  EXPECT_EQ(big.points[0].x, 100);
  EXPECT_LT(top, left);
  EXPECT_LT(left, bottom);
  // The search returns the size of the list when nothing matches. With the order checked above,
  // this proves that all three points were found.
  EXPECT_LT(bottom, big.points.size());
}

TEST_F(GeometryTest, ArcsAndWedges) {
  Outline wedge = Round({0, 0, 11, 11}, 100, 0, 90, kKrRoundRectWedge);
  ASSERT_GE(wedge.points.size(), 2u);
  EXPECT_EQ(wedge.points.back().x, 5);
  EXPECT_EQ(wedge.points.back().y, 5);
  EXPECT_FALSE(wedge.points[wedge.points.size() - 2].x == 5 && wedge.points[wedge.points.size() - 2].y == 5);
  Outline arc = Round({0, 0, 11, 11}, 100, 0, 90, 0);
  // The wedge is the same arc with the centre added as its last point.
  EXPECT_EQ(arc.points.size() + 1, wedge.points.size());
  for (const KrPoint &p : arc.points) EXPECT_TRUE(p.x >= 5 && p.y <= 5) << p.x << "," << p.y;
  // An arc past 360 degrees wraps round through the rightmost point.
  Outline wrapped = Round({0, 0, 101, 101}, 100, 270, 180, 0);
  // The arc runs from 270 to 450 degrees, from the bottom through the right to the top, so no
  // point lies left of the centre at 50.
  for (const KrPoint &p : wrapped.points) EXPECT_GE(p.x, 50);
  Outline whole = Round({0, 0, 101, 101}, 100, 0, 360, 0);
  EXPECT_EQ(whole.points.size(), Round({0, 0, 101, 101}, 100, 0, 0, 0).points.size());
}

TEST_F(GeometryTest, RoundedCornersStayInTheRectangle) {
  KrRectangle rect = {10, 20, 60, 30};
  Outline outline = Round(rect, 8, 0, 0, 0);
  for (const KrPoint &p : outline.points) {
    EXPECT_TRUE(KrRectContainsPoint(rect, p.x, p.y)) << p.x << "," << p.y;
    bool on_edge = p.x == 10 || p.x == 69 || p.y == 20 || p.y == 49;
    // The corners are 8 units wide: x below 10 + 8 or above 69 - 8, and likewise for y.
    bool in_corner = (p.x < 18 || p.x > 61) && (p.y < 28 || p.y > 41);
    EXPECT_TRUE(on_edge || in_corner) << p.x << "," << p.y;
  }
  Outline square = Round(rect, 0, 0, 0, 0);
  EXPECT_EQ(square.points.size(), 4u);
}

TEST_F(GeometryTest, PolylinesAreHitWithinHalfTheirWidthAndFour) {
  const KrPoint line[] = {{0, 0}, {100, 0}, {100, 100}};
  struct Case {
    int16_t x, y;
    uint16_t width;
    bool hit;
  };
  // Half the width and four are not simply added: width 10 hits at 6 but misses at 7. Adding their
  // squares fits, as 25 + 16 = 41 lies between 36 and 49. The limit itself misses, as 4 does for
  // width 0.
  const Case cases[] = {{50, 3, 0, true},   {50, 4, 0, false},  {-3, 0, 0, true},  {-4, 0, 0, false},
                        {103, 50, 0, true}, {104, 50, 0, false}, {50, 6, 10, true}, {50, 7, 10, false},
                        {97, 3, 0, true},   {50, -6, 11, true}};
  for (const Case &c : cases) EXPECT_EQ(KrPolylineHitTest(line, 3, c.x, c.y, c.width), c.hit) << c.x << "," << c.y;
  const KrPoint dot[] = {{5, 5}, {5, 5}};
  // Both ends coincide, so the distance is taken to the point itself: 4 + 4 = 8, below 16.
  EXPECT_TRUE(KrPolylineHitTest(dot, 2, 7, 7, 0));
  EXPECT_FALSE(KrPolylineHitTest(dot, 1, 5, 5, 0));
  EXPECT_DOUBLE_EQ(KrSegmentDistanceSquared(0, 0, 10, 0, 5, 3), 9);
  // Beyond the end the nearest point is (10, 0), giving 9 + 16 = 25 rather than the 16 to the
  // endless line.
  EXPECT_DOUBLE_EQ(KrSegmentDistanceSquared(0, 0, 10, 0, 13, 4), 25);
}

TEST_F(GeometryTest, PolygonsCountCrossings) {
  const KrPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  EXPECT_TRUE(KrPolygonContainsPoint(square, 5, 5, 5));
  EXPECT_FALSE(KrPolygonContainsPoint(square, 5, 15, 5));
  EXPECT_FALSE(KrPolygonContainsPoint(square, 5, -1, 5));
  EXPECT_FALSE(KrPolygonContainsPoint(square, 1, 5, 5));
  const KrPoint notch[] = {{0, 0}, {20, 0}, {20, 20}, {10, 5}, {0, 20}, {0, 0}};
  // At y = 15 the slanted edges lie at x = 3.3 and 16.7. To the right of 3 there are three
  // crossings, odd and so inside; to the right of 10 there are two.
  EXPECT_TRUE(KrPolygonContainsPoint(notch, 6, 3, 15));
  EXPECT_FALSE(KrPolygonContainsPoint(notch, 6, 10, 15));
  // Far corners: the products of the differences need more than 32 bits.
  const KrPoint huge[] = {{-30000, -30000}, {30000, -30000}, {30000, 30000}, {-30000, 30000}, {-30000, -30000}};
  EXPECT_TRUE(KrPolygonContainsPoint(huge, 5, 29000, -29000));
  EXPECT_TRUE(KrPolygonContainsPoint(huge, 5, -29999, 29999));
  const KrPoint slanted[] = {{-32000, -32000}, {32000, 31000}, {-32000, 32000}, {-32000, -32000}};
  EXPECT_TRUE(KrPolygonContainsPoint(slanted, 4, -31000, 31000));
  EXPECT_FALSE(KrPolygonContainsPoint(slanted, 4, 31000, -31000));
}

TEST_F(GeometryTest, BitMasks) {
  const struct {
    uint32_t mask;
    uint16_t shift, length;
  } cases[] = {{0x00FF00, 8, 8}, {0, 32, 0}, {0x80000000u, 31, 1}, {0xFFFFFFFFu, 0, 32}, {0xB, 0, 2}, {0xF800, 11, 5}};
  // The length counts the unbroken run from the lowest set bit, so 0xB, binary 1011, gives 2. An
  // empty mask has no such bit and gives shift 32 with length 0.
  for (const auto &c : cases) {
    uint16_t shift, length;
    KrBitMaskGetShiftAndLength(c.mask, shift, length);
    EXPECT_EQ(shift, c.shift) << std::hex << c.mask;
    EXPECT_EQ(length, c.length) << std::hex << c.mask;
  }
}

TEST_F(GeometryTest, ColoursAsText) {
  const KrColor colours[] = {{0xFFFF, 0x8000, 0x00FF}, {0, 0, 0}, {0x1234, 0xABCD, 0xFF00}};
  for (const KrColor &colour : colours) {
    char expected[32];
    // Only the high byte of each component is shown: 0x8000 becomes 128 and 0x00FF becomes 0.
    snprintf(expected, sizeof expected, "%d,%d,%d", colour.red >> 8, colour.green >> 8, colour.blue >> 8);
    KrAutoValue<__KrString> text;
    ASSERT_TRUE(KrColorFormat(colour, text.out()));
    EXPECT_STREQ(KrStringGetCString(text.get()), expected);
  }
}

}  // namespace
