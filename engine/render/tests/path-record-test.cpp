// The engine path record: its builders against points worked out here, the
// arcs against the true ellipse, the sharing and reuse of records, and paths
// filled through the graphics context checked by their pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/graphics-context.h"
#include "engine/render/path-record.h"
#include "engine/render/tests/graphics-context-fixture.h"

namespace {

class PathTest : public GraphicsContextTest {};

// A path as "M x y L x y C x y x y x y Z" in path units, up to its end byte.
std::string Text(const KrPath *path) {
  // The command byte indexes both tables: 1 moves, 2 draws a line, 3 a cubic, 4 a quadratic and 5
  // closes. Slot 0 only fills the place of the end byte, which stops the loop before it is looked
  // up. The second table says how many points each command takes from the point list.
  static const char kLetters[] = "?MLCQZ";
  static const int kPointsOf[] = {0, 1, 1, 3, 2, 0};
  std::string text;
  const int32_t *point = path->points;
  for (const uint8_t *command = path->commands; *command != kKrPathCommandEnd; ++command) {
    if (!text.empty()) text += ' ';
    // A byte outside the tables prints as an exclamation mark and takes no points, so a bad
    // command shows up in the compared text instead of being looked up past the end of either
    // table.
    text += *command < 6 ? kLetters[*command] : '!';
    for (int index = 0; *command < 6 && index < kPointsOf[*command]; ++index, point += 2)
      text += " " + std::to_string(point[0]) + " " + std::to_string(point[1]);
  }
  return text;
}

// Releases the path it holds.
struct Held {
  // Null until a builder fills it, and releasing null is allowed, so a test may stop at a failed
  // ASSERT before the builder ran and still unwind cleanly.
  KrPath *path = nullptr;
  ~Held() { KrPathRelease(path); }
};

// Splits a record into one entry per command with the coordinates that belong to it, for tests
// that need numbers rather than text. Unlike Text it looks up the point count without a range
// check, so the record may hold only commands up to 5.
std::vector<std::pair<uint8_t, std::vector<int32_t>>> Elements(const KrPath *path) {
  static const int kPointsOf[] = {0, 1, 1, 3, 2, 0};
  std::vector<std::pair<uint8_t, std::vector<int32_t>>> elements;
  const int32_t *point = path->points;
  for (const uint8_t *command = path->commands; *command != kKrPathCommandEnd; ++command) {
    std::vector<int32_t> coordinates(point, point + 2 * kPointsOf[*command]);
    point += 2 * kPointsOf[*command];
    elements.push_back({*command, coordinates});
  }
  return elements;
}

// A pixel is 256 path units. With the half-pixel offset the rectangle runs from the centre of its
// first pixel to the centre of its last: 10 wide from 0 gives 128 to 9 * 256 + 128 = 2432. Without
// it the edges lie at 0 and 2560. A zero width or height still succeeds, but the record holds no
// more than its end byte.
TEST_F(PathTest, RectanglesRunAlongTheirEdgesOrPixelCentres) {
  struct Case {
    KrRectangle rectangle;
    bool half_pixel;
    const char *text;
  };
  const Case kCases[] = {
      {{0, 0, 10, 10}, true, "M 128 128 L 2432 128 L 2432 2432 L 128 2432 Z"},
      {{0, 0, 10, 10}, false, "M 0 0 L 2560 0 L 2560 2560 L 0 2560 Z"},
      {{-2, 3, 1, 2}, false, "M -512 768 L -256 768 L -256 1280 L -512 1280 Z"},
      {{5, 5, 0, 10}, true, ""},
      {{5, 5, 10, 0}, false, ""},
  };
  for (const Case &c : kCases) {
    Held held;
    ASSERT_TRUE(KrPathCreateRectangle(c.rectangle, c.half_pixel, held.path));
    EXPECT_EQ(Text(held.path), c.text) << c.text;
  }
}

// The builders share one signature, so one table drives them all. The half-pixel offset adds 128
// to each coordinate after scaling: {3, -4} becomes 896 and -896. A break point ends a piece and
// the next point starts a new one with a move. In the two-piece case only the last piece gets a
// close, and leading or trailing breaks add nothing.
TEST_F(PathTest, PointListsMoveThenLine) {
  const KrPoint three[] = {{1, 2}, {3, -4}, {0, 0}};
  const KrPoint pieces[] = {{0, 0}, {4, 0}, {4, 4}, kKrBreakPoint, {10, 10}, {12, 10}, {11, 12}, kKrBreakPoint};
  const KrPoint leading_break[] = {kKrBreakPoint, {1, 1}, {2, 1}};
  const KrPoint only_breaks[] = {kKrBreakPoint, kKrBreakPoint};
  struct Case {
    const char *name;
    bool (*build)(const KrPoint *, uint32_t, bool, KrPath *&);
    const KrPoint *points;
    // Counts points for most builders, but pairs of points for KrPathCreateSegments, which reads
    // twice as many entries as this says.
    uint32_t count;
    bool half_pixel;
    const char *text;
  };
  const Case kCases[] = {
      {"polyline", KrPathCreatePolyline, three, 3, false, "M 256 512 L 768 -1024 L 0 0"},
      {"polyline half", KrPathCreatePolyline, three, 3, true, "M 384 640 L 896 -896 L 128 128"},
      {"polygon", KrPathCreatePolygon, three, 3, false, "M 256 512 L 768 -1024 L 0 0 Z"},
      {"polygon of none", KrPathCreatePolygon, three, 0, false, ""},
      {"polyline of none", KrPathCreatePolyline, three, 0, true, ""},
      {"two pieces", KrPathCreateWithBreaks, pieces, 8, false,
       "M 0 0 L 1024 0 L 1024 1024 M 2560 2560 L 3072 2560 L 2816 3072 Z"},
      {"leading break", KrPathCreateWithBreaks, leading_break, 3, true, "M 384 384 L 640 384 Z"},
      {"only breaks", KrPathCreateWithBreaks, only_breaks, 2, false, ""},
      {"segments", KrPathCreateSegments, pieces, 1, false, "M 0 0 L 1024 0"},
      {"two segments", KrPathCreateSegments, three, 1, true, "M 384 640 L 896 -896"},
  };
  for (const Case &c : kCases) {
    KrPath *path;
    ASSERT_TRUE(c.build(c.points, c.count, c.half_pixel, path)) << c.name;
    EXPECT_EQ(Text(path), c.text) << c.name;
    KrPathRelease(path);
  }
  KrPath *segments;
  // Two pairs make two separate pieces, each with its own move, even though the list has no break
  // point between them.
  const KrPoint pairs[] = {{0, 0}, {1, 0}, {2, 2}, {2, 3}};
  ASSERT_TRUE(KrPathCreateSegments(pairs, 2, false, segments));
  EXPECT_EQ(Text(segments), "M 0 0 L 256 0 M 512 512 L 512 768");
  KrPathRelease(segments);
}

TEST_F(PathTest, LinesAndDots) {
  Held line;
  ASSERT_TRUE(KrPathCreateLine(1, 2, -3, 4, true, line.path));
  EXPECT_EQ(Text(line.path), "M 384 640 L -640 1152");
  Held dot;
  // A dot is a dash two units long about the pixel's centre: 2 * 256 + 128 = 640 gives 639 to 641
  // across, and 3 * 256 + 128 = 896 down. It has some length, so it is not an empty line.
  ASSERT_TRUE(KrPathCreateDot(2, 3, dot.path));
  EXPECT_EQ(Text(dot.path), "M 639 896 L 641 896");
}

// Half-pixel units: left 2x (+1), width 2w (-2); radii min(2r, W / 2); handle
// length radius * 36195 / 65536.
TEST_F(PathTest, RoundRectanglesTakeTheirCornersFromTheRadius) {
  struct Case {
    KrRectangle rectangle;
    uint32_t radius;
    bool half_pixel;
    // The box in half pixels after the offset. For the second case left is 2 * 3 + 1 = 7 and width
    // is 2 * 40 - 2 = 78.
    int32_t left, top, width, height;
  };
  const Case kCases[] = {
      {{0, 0, 40, 20}, 4, false, 0, 0, 80, 40},
      {{3, 5, 40, 20}, 4, true, 7, 11, 78, 38},
      {{0, 0, 10, 30}, 50, false, 0, 0, 20, 60},  // radius past half the width
      {{-4, -4, 6, 6}, 1, true, -7, -7, 10, 10},
  };
  for (const Case &c : kCases) {
    Held held;
    ASSERT_TRUE(KrPathCreateRoundRectangle(c.rectangle, c.radius, c.half_pixel, held.path));
    // The cap works on each axis by itself. Radius 50 on the 10 by 30 shape asks for 100 half
    // pixels but gets 20 / 2 = 10 across and 60 / 2 = 30 down, so the straight edges shrink to no
    // length and their lines stay in the path.
    const int32_t rx = std::min<int32_t>(2 * c.radius, c.width / 2), ry = std::min<int32_t>(2 * c.radius, c.height / 2);
    // Integer division drops the fraction, and the expected text depends on it: a radius of 8 half
    // pixels gives a handle of 4, not 4.4.
    const int32_t tx = rx * 36195 / 65536, ty = ry * 36195 / 65536;
    const int32_t l = c.left, t = c.top, r = c.left + c.width, b = c.top + c.height;
    auto p = [](int32_t x, int32_t y) { return " " + std::to_string(x * 128) + " " + std::to_string(y * 128); };
    // The outline starts at the right end of the top edge and runs clockwise on the screen: top
    // right, bottom right, bottom left and top left corner, with a line before each corner but the
    // first. No line is written for the top edge, because the close draws it.
    const std::string expected = "M" + p(r - rx, t) + " C" + p(r - rx + tx, t) + p(r, t + ry - ty) + p(r, t + ry) +
                                 " L" + p(r, b - ry) + " C" + p(r, b - ry + ty) + p(r - rx + tx, b) + p(r - rx, b) +
                                 " L" + p(l + rx, b) + " C" + p(l + rx - tx, b) + p(l, b - ry + ty) + p(l, b - ry) +
                                 " L" + p(l, t + ry) + " C" + p(l, t + ry - ty) + p(l + rx - tx, t) + p(l + rx, t) +
                                 " Z";
    EXPECT_EQ(Text(held.path), expected) << c.rectangle.width << "x" << c.rectangle.height;
  }
  // Square corners and shapes too thin for the half-pixel offset.
  Held square, thin, rectangle;
  // Radius 0 must give the very same commands as the plain rectangle, not four corner cubics of no
  // size.
  ASSERT_TRUE(KrPathCreateRoundRectangle({0, 0, 10, 10}, 0, false, square.path));
  ASSERT_TRUE(KrPathCreateRectangle({0, 0, 10, 10}, false, rectangle.path));
  EXPECT_EQ(Text(square.path), Text(rectangle.path));
  // One pixel wide with the offset leaves 2 * 1 - 2 = 0 half pixels, so the path is empty.
  ASSERT_TRUE(KrPathCreateRoundRectangle({0, 0, 1, 10}, 3, true, thin.path));
  EXPECT_EQ(Text(thin.path), "");
}

// A quarter on the axes has the points a hand can work out.
TEST_F(PathTest, AQuarterArcHasItsHandlesOnTheAxes) {
  Held held;
  ASSERT_TRUE(KrPathCreateArc({0, 0, 100, 60}, 0, 90, false, held.path));
  // Centre (100, 60), radii (100, 60) in half pixels; handles 55 and 33.
  const int32_t hx = 100 * 36195 / 65536, hy = 60 * 36195 / 65536;
  auto p = [](int32_t x, int32_t y) { return " " + std::to_string(x * 128) + " " + std::to_string(y * 128); };
  // Angle 0 is the rightmost point and angles grow counterclockwise on the screen, so the quarter
  // goes from (200, 60) up to (100, 0). The first handle is straight above the start and the
  // second level with the end.
  EXPECT_EQ(Text(held.path), "M" + p(200, 60) + " C" + p(200, 60 - hy) + p(100 + hx, 0) + p(100, 0));
}

// An arc is cut wherever it crosses a multiple of 90 degrees. From 80 with an extent of 20 it
// crosses 90 and needs two cubics, while 30 to 60 needs one. An extent past 360 counts as a whole
// turn, and only a whole turn is closed. An extent of zero or less gives an empty path, not a
// failure.
TEST_F(PathTest, ArcsCutAtQuadrantsAndCloseOnlyWhole) {
  struct Case {
    int32_t start, extent;
    const char *commands;
  };
  const Case kCases[] = {
      {45, 360, "MCCCCCZ"},   // 45, 90, 90, 90 and 45 degrees
      {0, 360, "MCCCCZ"},     {90, 400, "MCCCCZ"}, {30, 30, "MC"},
      {80, 20, "MCC"},        {-90, 180, "MCC"},   {720, 90, "MC"},
      {0, 0, ""},             {10, -20, ""},
  };
  for (const Case &c : kCases) {
    Held held;
    ASSERT_TRUE(KrPathCreateArc({0, 0, 20, 20}, c.start, c.extent, false, held.path));
    std::string letters;
    for (auto &element : Elements(held.path)) letters += "?MLCQZ"[element.first];
    EXPECT_EQ(letters, c.commands) << c.start << " " << c.extent;
  }
  Held pie;
  ASSERT_TRUE(KrPathCreateSector({0, 0, 20, 10}, 45, 360, true, pie.path));
  const auto elements = Elements(pie.path);
  // The whole arc from 45 degrees takes seven elements, as in the first case above, which puts the
  // line to the centre at index 7 and the last close at index 8. The size is asserted first
  // because both are read by index.
  ASSERT_EQ(elements.size(), 9u);
  EXPECT_EQ(elements[7].first, kKrPathCommandLine);
  EXPECT_EQ(elements[7].second, (std::vector<int32_t>{20 * 128, 10 * 128}));  // the centre, no half-pixel offset
  EXPECT_EQ(elements[8].first, kKrPathCommandClose);
}

// Every cubic of an arc stays on the ellipse within the error of the cubic
// approximation of a quarter (about 0.03% of the radius) and the truncation
// of its points, and the arc runs from its start angle to its end angle.
TEST_F(PathTest, ArcsFollowTheirEllipse) {
  struct Case {
    KrRectangle rectangle;
    int32_t start, extent;
    bool half_pixel;
  };
  const Case kCases[] = {
      {{0, 0, 200, 200}, 0, 360, false},  {{10, 20, 300, 120}, 45, 360, true}, {{0, 0, 64, 400}, 17, 250, false},
      {{-50, -50, 100, 30}, 300, 100, true}, {{0, 0, 1000, 1000}, 5, 3, false}, {{0, 0, 40, 40}, 359, 2, false},
  };
  for (const Case &c : kCases) {
    Held held;
    ASSERT_TRUE(KrPathCreateArc(c.rectangle, c.start, c.extent, c.half_pixel, held.path));
    // The offset takes one half pixel off each radius but leaves the centre alone: left grows by 1
    // and width shrinks by 2, so the middle stays at 2x + w.
    const int32_t f = c.half_pixel ? 1 : 0;
    const double cx = 2.0 * c.rectangle.x + c.rectangle.width, cy = 2.0 * c.rectangle.y + c.rectangle.height;
    const double rx = c.rectangle.width - f, ry = c.rectangle.height - f;
    // The first term covers the cubic's own error. The second allows for truncated points and is
    // divided by the smaller radius because the check below measures in radii: the ellipse with a
    // vertical radius of 29 gets about 0.069.
    const double bound = 3e-4 + 2.0 / std::min(rx, ry);
    const auto elements = Elements(held.path);
    ASSERT_GE(elements.size(), 2u);
    double x0 = elements[0].second[0] / 128.0, y0 = elements[0].second[1] / 128.0;
    const double start = c.start * M_PI / 180, end = (c.start + std::min(c.extent, 360)) * M_PI / 180;
    EXPECT_NEAR(x0, cx + rx * std::cos(start), 1.0);
    // The sine is subtracted because y grows downward while angles run counterclockwise.
    EXPECT_NEAR(y0, cy - ry * std::sin(start), 1.0);
    double x3 = x0, y3 = y0;
    for (size_t index = 1; index < elements.size(); ++index) {
      // A whole turn ends with a close, which has no coordinates to read.
      if (elements[index].first != kKrPathCommandCubic) continue;
      const std::vector<int32_t> &q = elements[index].second;
      const double x1 = q[0] / 128.0, y1 = q[1] / 128.0, x2 = q[2] / 128.0, y2 = q[3] / 128.0;
      x3 = q[4] / 128.0, y3 = q[5] / 128.0;
      for (int step = 0; step <= 16; ++step) {
        const double t = step / 16.0, u = 1 - t;
        const double x = u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3;
        const double y = u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3;
        // Dividing each distance by its radius maps the ellipse onto the unit circle, so one bound
        // serves circles and flat ellipses alike.
        const double radius = std::hypot((x - cx) / rx, (y - cy) / ry);
        EXPECT_NEAR(radius, 1.0, bound) << c.start << "+" << c.extent << " piece " << index << " t " << t;
      }
      // A cubic stores two handles and its end point only, so its start has to be carried over
      // from the piece before.
      x0 = x3, y0 = y3;
    }
    EXPECT_NEAR(x3, cx + rx * std::cos(end), 1.0);
    EXPECT_NEAR(y3, cy - ry * std::sin(end), 1.0);
  }
}

// The command count includes the end byte, and the point count comes from the commands alone. For
// {1, 3, 4, 2, 5, 0} that is six commands and 1 + 3 + 2 + 1 = 7 points.
TEST_F(PathTest, CountingWalksToTheEnd) {
  struct Case {
    std::vector<uint8_t> commands;
    uint32_t points;
  };
  const Case kCases[] = {
      {{0}, 0}, {{1, 2, 5, 0}, 2}, {{1, 3, 4, 2, 5, 0}, 7}, {{1, 3, 3, 3, 3, 5, 0}, 13},
  };
  for (const Case &c : kCases) {
    const std::vector<int32_t> points(2 * c.points, 7);
    Held held;
    ASSERT_TRUE(KrPathCreateWithCopy(c.commands.data(), uint32_t(c.commands.size()), points.data(), c.points,
                                     held.path));
    uint32_t command_count, point_count;
    KrPathCountElements(held.path, command_count, point_count);
    EXPECT_EQ(command_count, c.commands.size());
    EXPECT_EQ(point_count, c.points);
    EXPECT_EQ(std::vector<int32_t>(held.path->points, held.path->points + 2 * c.points), points);
  }
  // A copy of commands without their end byte still ends.
  const uint8_t open[] = {1, 2};
  const int32_t points[] = {1, 2, 3, 4};
  Held held;
  ASSERT_TRUE(KrPathCreateWithCopy(open, 2, points, 2, held.path));
  EXPECT_EQ(Text(held.path), "M 1 2 L 3 4");
  KrPath *empty = KrPathGetEmpty();
  uint32_t command_count, point_count;
  KrPathCountElements(empty, command_count, point_count);
  EXPECT_EQ(command_count, 1u);
  EXPECT_EQ(point_count, 0u);
  KrPathRelease(empty);
}

TEST_F(PathTest, RecordsAreSharedByReference) {
  KrPath *path;
  ASSERT_TRUE(KrPathCreateWithCapacity(4, 4, path));
  EXPECT_EQ(path->references, 1);
  // A new record already reads as an empty path, before a builder has written anything to it.
  EXPECT_EQ(path->commands[0], kKrPathCommandEnd);
  // Commands and points live in the one allocation, the points aligned after
  // room for the commands and the end byte.
  EXPECT_EQ(reinterpret_cast<uint8_t *>(path->points) - path->commands, 8);
  // Four commands and the end byte take 5 bytes, rounded up to 8 for the points. Since it is one
  // block, releasing the record frees both lists with it.
  EXPECT_EQ(path->commands, reinterpret_cast<uint8_t *>(path + 1));
  KrPathRetain(path);
  EXPECT_EQ(path->references, 2);
  KrPathRelease(path);
  EXPECT_EQ(path->references, 1);
  KrPathRelease(path);
  KrPathRelease(nullptr);

  KrPath *first = KrPathGetEmpty();
  KrPath *second = KrPathGetEmpty();
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->commands[0], kKrPathCommandEnd);
  KrPathRelease(first);
  KrPathRelease(second);
}

TEST_F(PathTest, ABuilderRebuildsItsReleasedRecordAndLeavesAHeldOneAlone) {
  KrPath *first;
  ASSERT_TRUE(KrPathCreateRectangle({0, 0, 4, 4}, false, first));
  // Kept only to compare addresses after the release below; it is not read through.
  KrPath *const reused = first;
  KrPathRelease(first);
  KrPath *second;
  ASSERT_TRUE(KrPathCreateRectangle({1, 1, 2, 2}, false, second));
  EXPECT_EQ(second, reused);
  EXPECT_EQ(Text(second), "M 256 256 L 768 256 L 768 768 L 256 768 Z");

  // Held: the next call gets a record of its own and the held one keeps its shape.
  KrPath *third;
  ASSERT_TRUE(KrPathCreateRectangle({0, 0, 1, 1}, false, third));
  // The builder cannot reuse second, which the test still holds, since writing a new shape into it
  // would change a path somebody else is using.
  EXPECT_NE(third, second);
  EXPECT_EQ(Text(second), "M 256 256 L 768 256 L 768 768 L 256 768 Z");
  EXPECT_EQ(Text(third), "M 0 0 L 256 0 L 256 256 L 0 256 Z");
  KrPathRelease(second);
  KrPathRelease(third);

  // The slot itself follows the same rule.
  KrPath *slot = nullptr, *a, *b;
  // An empty slot gets a new record with two references, one for the slot and one for the caller.
  // Two references therefore mean the record is in use, and one means that only the slot holds it
  // and it may be rebuilt.
  ASSERT_TRUE(KrPathCacheAcquire(slot, 2, 2, a));
  EXPECT_EQ(a, slot);
  EXPECT_EQ(slot->references, 2);
  // The caller still holds a, so the slot gives up its reference and takes a new record in its
  // place.
  ASSERT_TRUE(KrPathCacheAcquire(slot, 2, 2, b));
  EXPECT_NE(b, a);
  EXPECT_EQ(a->references, 1);  // the slot let go of it
  KrPathRelease(a);
  KrPathRelease(b);
  ASSERT_TRUE(KrPathCacheAcquire(slot, 2, 2, a));
  EXPECT_EQ(a, b);
  KrPathRelease(a);
  // The slot's own reference has to be given back too, or its last record would leak.
  KrPathRelease(slot);
}

// Filled through the graphics context: a rectangle on whole pixels covers
// them exactly; a whole circle covers its middle and leaves its corners.
TEST_F(PathTest, PathsFillThroughTheGraphicsContext) {
  KrGraphicsContext rect_gc(8, 8, true);
  rect_gc.setForeground({0, 0, 0xFFFF});
  Held rectangle;
  ASSERT_TRUE(KrPathCreateRectangle({2, 1, 4, 3}, false, rectangle.path));
  rect_gc.fillPath(rectangle.path, false);
  // Four columns from 2 and three rows from 1 are covered and no neighbour is touched, which holds
  // only if the edges fall exactly between pixels.
  EXPECT_EQ(KrTestCoverage(rect_gc.getGContext()),
            "........\n..####..\n..####..\n..####..\n........\n........\n........\n........\n");
  EXPECT_EQ(KrTestPixel(rect_gc.getGContext(), 3, 2), 0xFF0000FFu);

  KrGraphicsContext oval_gc(20, 20, true);
  Held circle;
  ASSERT_TRUE(KrPathCreateArc({0, 0, 20, 20}, 45, 360, false, circle.path));
  oval_gc.fillPath(circle.path, false);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(oval_gc.getGContext(), 10, 10)), 255u);
  // The far corner of this pixel is about 9.06 from the centre, inside the radius of 10, so it
  // must be fully opaque. The corner pixels checked next come no nearer than 12.7 and must stay
  // clear.
  EXPECT_EQ(KrTestAlpha(KrTestPixel(oval_gc.getGContext(), 1, 10)), 255u);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(oval_gc.getGContext(), 0, 0)), 0u);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(oval_gc.getGContext(), 19, 19)), 0u);
  // The area matches the circle's, pi r squared, to within its rim.
  double covered = 0;
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) covered += KrTestAlpha(KrTestPixel(oval_gc.getGContext(), x, y)) / 255.0;
  // Partly covered rim pixels count by their alpha, so the sum comes close to 314.16. The
  // tolerance of 3 is about one percent.
  EXPECT_NEAR(covered, M_PI * 100, 3.0);
}

}  // namespace
