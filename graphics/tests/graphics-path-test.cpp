// Paths: sharing and copies, the sticky valid flag, the walk's view of an
// outline, subpath copies and the curved shapes' construction.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/path.h"

namespace {

// Builds paths with the library's calls and reads them back as flat lists of commands and points.
// KrGPathIterate drives Record, which stores what it receives in a Walked, and a Path holder owns
// one reference and wraps the walk. The expected lists use the command codes 1 for move, 2 line, 3
// cubic, 4 quadratic, 5 close and 0 for the end. Other tests check ownership, the valid flag and
// the bounds directly.
struct Walked {
  std::vector<uint32_t> commands;
  std::vector<KrGPoint> points;
  std::vector<uint32_t> counts;
  // Returned for the end command, so a test can refuse a walk that has otherwise finished.
  bool answer_at_end = true;
  // Index of the command to refuse; -1 matches none.
  int refuse_at = -1;
};

// Stores the command before deciding, so a refused one is still in the list. With refuse_at 0 the
// first call makes the size 1, 1 - 1 equals 0, and the walk is told to stop.
bool Record(void *context, uint32_t command, const KrGPoint *points, uint32_t count) {
  Walked &w = *static_cast<Walked *>(context);
  if (command == kKrGPathCommandEnd) {
    EXPECT_EQ(points, nullptr);
  }
  w.commands.push_back(command);
  w.counts.push_back(count);
  for (uint32_t i = 0; i < count; ++i) w.points.push_back(points[i]);
  if (static_cast<int>(w.commands.size()) - 1 == w.refuse_at) return false;
  return command == kKrGPathCommandEnd ? w.answer_at_end : true;
}

// Owns one reference to a path for a test's length.
struct Path {
  KrGPath *p = nullptr;
  Path() { EXPECT_TRUE(KrGPathCreateMutable(p)); }
  // Takes over the caller's reference without retaining, so the caller must not release it as
  // well.
  explicit Path(KrGPath *adopted) : p(adopted) {}
  ~Path() { KrGPathRelease(p); }
  // Expects the walk to succeed; walks that should fail call KrGPathIterate directly.
  Walked Walk() const {
    Walked w;
    EXPECT_TRUE(KrGPathIterate(p, Record, &w));
    return w;
  }
};

TEST(PathTest, ImmutableCopiesShareAndChangesToThemInvalidate) {
  Path path;
  KrGPathAddLine(path.p, {0, 0}, {10, 10});
  KrGPath *copy = nullptr;
  KrGPathCopy(path.p, copy);
  // Adopted before the first assertion that can leave the test, so the copy is released on that
  // way out too.
  Path held(copy);
  ASSERT_NE(copy, path.p);
  EXPECT_FALSE(KrGPathIsMutable(copy));
  EXPECT_TRUE(KrGPathIsEqualTo(copy, path.p));
  KrGPath *again = nullptr;
  // Copying an immutable path hands back the same object with one more reference, hence the
  // separate release below.
  KrGPathCopy(copy, again);
  EXPECT_EQ(again, copy);
  KrGPathRelease(again);

  // Changing an immutable path reports no error at the call; it clears the valid flag, and from
  // then on a copy yields null.
  KrGPathLineTo(copy, {5, 5});
  EXPECT_FALSE(KrGPathIsValid(copy));
  // Starts as a non-null marker, so the check proves that the failed copy wrote null.
  KrGPath *none = reinterpret_cast<KrGPath *>(1);
  KrGPathCopy(copy, none);
  EXPECT_EQ(none, nullptr);
  KrGPathMutableCopy(nullptr, none);
  EXPECT_EQ(none, nullptr);
  KrGPathRelease(nullptr);
  EXPECT_EQ(KrGPathRetain(nullptr), nullptr);
}

TEST(PathTest, CopyAndReleaseFlipsASolePathInPlaceAndCopiesASharedOne) {
  KrGPath *sole;
  ASSERT_TRUE(KrGPathCreateMutable(sole));
  KrGPathMoveTo(sole, {1, 1});
  KrGPath *result = nullptr;
  // With a single reference the path itself turns immutable and is returned. Result and sole are
  // then one object, released once.
  KrGPathCopyAndRelease(sole, result);
  EXPECT_EQ(result, sole);
  EXPECT_FALSE(KrGPathIsMutable(result));
  KrGPathRelease(result);

  Path shared;
  KrGPathMoveTo(shared.p, {1, 1});
  // The extra reference is the one the next call uses up. The holder's own remains, so the
  // original must stay mutable and a separate copy must come back.
  KrGPathRetain(shared.p);
  KrGPathCopyAndRelease(shared.p, result);
  Path copy(result);
  EXPECT_NE(result, shared.p);
  EXPECT_TRUE(KrGPathIsMutable(shared.p));

  Path mutable_source;
  KrGPathAddRectangle(mutable_source.p, {0, 0, 1, 1});
  KrGPathRetain(mutable_source.p);
  KrGPathMutableCopyAndRelease(mutable_source.p, result);
  Path mutable_copy(result);
  EXPECT_TRUE(KrGPathIsMutable(result));
  EXPECT_TRUE(KrGPathIsEqualTo(result, mutable_source.p));
}

TEST(PathTest, WalkSkipsLoneMovesDegenerateSegmentsAndTheImpliedClosingLine) {
  struct Case {
    std::string name;
    // A plain function pointer, which works because the lambdas below capture nothing.
    void (*build)(KrGPath *);
    std::vector<uint32_t> commands;
  };
  const Case kCases[] = {
      {"move and line", [](KrGPath *p) { KrGPathAddLine(p, {0, 0}, {3, 4}); }, {1, 2, 0}},
      {"move only", [](KrGPath *p) { KrGPathMoveTo(p, {1, 1}); }, {0}},
      {"closed triangle",
       [](KrGPath *p) {
         // The walk gives two lines and a close: the edge from 0,10 back to 0,0 is implied by the
         // close and not listed.
         const KrGPoint t[] = {{0, 0}, {10, 0}, {0, 10}};
         KrGPathAddPolygon(p, t, 3);
       },
       {1, 2, 2, 5, 0}},
      {"curves",
       [](KrGPath *p) {
         KrGPathMoveTo(p, {0, 0});
         KrGPathQuadraticTo(p, {1, 1}, {2, 0});
         KrGPathCubicTo(p, {3, 1}, {4, 1}, {5, 0});
       },
       {1, 4, 3, 0}},
      {"degenerate line and moves",
       [](KrGPath *p) {
         // The second move replaces the first, the line to the current point 2,2 is dropped, and
         // the closing move to 9,9 never gains a segment. One move and one line remain.
         KrGPathMoveTo(p, {0, 0});
         KrGPathMoveTo(p, {2, 2});
         KrGPathLineTo(p, {2, 2});
         KrGPathLineTo(p, {3, 2});
         KrGPathMoveTo(p, {9, 9});
         KrGPathCloseSubpath(p);
       },
       {1, 2, 0}},
      {"line after close starts at the subpath start",
       [](KrGPath *p) {
         // Closing returns the current point to 1,1, so the next line needs a move there first,
         // which the walk supplies.
         KrGPathAddLine(p, {1, 1}, {5, 1});
         KrGPathCloseSubpath(p);
         KrGPathLineTo(p, {1, 8});
       },
       {1, 2, 5, 1, 2, 0}},
  };
  for (const Case &c : kCases) {
    Path path;
    c.build(path.p);
    Walked w = path.Walk();
    EXPECT_EQ(w.commands, c.commands) << c.name;
  }
  Path path;
  KrGPathAddLine(path.p, {0, 0}, {3, 4});
  Walked w = path.Walk();
  EXPECT_EQ(w.counts, (std::vector<uint32_t>{1, 1, 0}));
  EXPECT_EQ(w.points[1].x, 3);
  Walked refused;
  // All commands are delivered, yet refusing the end one still makes the whole walk return false.
  refused.answer_at_end = false;
  EXPECT_FALSE(KrGPathIterate(path.p, Record, &refused));
  Walked stopped;
  stopped.refuse_at = 0;
  EXPECT_FALSE(KrGPathIterate(path.p, Record, &stopped));
  EXPECT_EQ(stopped.commands.size(), 1u);
  EXPECT_FALSE(KrGPathIterate(nullptr, Record, &stopped));
}

TEST(PathTest, SubpathCopyTakesTheNumberedRange) {
  Path path;
  // Rectangles start at x = 0, 10 and 20, so the first point's x tells which one a copy begins
  // with.
  for (int i = 0; i < 3; ++i) KrGPathAddRectangle(path.p, {float(i * 10), 0, 5, 5});
  struct Case {
    int32_t first, last;
    size_t subpaths;
    float first_x;
  };
  // Numbers count from 0 and include both ends. A last number past the end is cut, so 1 to 9 gives
  // two subpaths; a range wholly past the end gives an empty path and still succeeds.
  const Case kCases[] = {{1, 1, 1, 10}, {0, 2, 3, 0}, {1, 9, 2, 10}, {5, 6, 0, 0}};
  for (const Case &c : kCases) {
    KrGPath *copy = nullptr;
    ASSERT_TRUE(KrGPathMutableCopySubpaths(path.p, c.first, c.last, copy));
    Path held(copy);
    Walked w = held.Walk();
    size_t moves = 0;
    for (uint32_t command : w.commands) moves += command == kKrGPathCommandMove;
    EXPECT_EQ(moves, c.subpaths) << c.first << "-" << c.last;
    // An empty copy has no points to index.
    if (c.subpaths > 0) {
      EXPECT_EQ(w.points[0].x, c.first_x);
    }
    EXPECT_TRUE(KrGPathIsMutable(copy));
  }
}

TEST(PathTest, EllipsesArcsAndShapes) {
  Path plain;
  KrGPathAddEllipse(plain.p, {50, 50}, {20, 10}, 0);
  Walked w = plain.Walk();
  // One cubic for each quarter turn, starting at angle 0, which is 50 + 20 = 70 across.
  EXPECT_EQ(w.commands, (std::vector<uint32_t>{1, 3, 3, 3, 3, 5, 0}));
  EXPECT_FLOAT_EQ(w.points[0].x, 70);
  KrGRectangle box;
  ASSERT_TRUE(KrGPathGetBoundingBox(plain.p, box));
  EXPECT_NEAR(box.x, 30, 1e-4);
  EXPECT_NEAR(box.height, 20, 1e-4);

  Path rotated;
  KrGPathAddEllipse(rotated.p, {0, 0}, {20, 10}, 90);
  w = rotated.Walk();
  // The turned ellipse has the same four cubics but no close command.
  EXPECT_EQ(w.commands, (std::vector<uint32_t>{1, 3, 3, 3, 3, 0}));
  EXPECT_NEAR(w.points[0].y, 20, 1e-4);  // angle 0 turned by 90 degrees

  Path zero;
  // Equal start and end angles add nothing, as opposed to a full turn.
  KrGPathAddArc(zero.p, {0, 0}, {5, 5}, 30, 45, 45);
  EXPECT_TRUE(KrGPathIsEmpty(zero.p));

  Path sector;
  KrGPathAddSector(sector.p, {10, 10}, {5, 5}, 0, 0, 90);
  w = sector.Walk();
  // Move to the centre, line to the arc's start, one cubic for 90 degrees, then close. The arc
  // ends at 10 + 5 = 15 down.
  EXPECT_EQ(w.commands, (std::vector<uint32_t>{1, 2, 3, 5, 0}));
  EXPECT_NEAR(w.points.back().y, 15, 1e-4);

  Path segment;
  KrGPathMoveTo(segment.p, {0, 0});
  // The earlier move to 0,0 gains no segment and disappears. The half turn takes two cubics and
  // the close draws the chord.
  KrGPathAddSegment(segment.p, {10, 10}, {5, 5}, 0, 0, 180);
  w = segment.Walk();
  EXPECT_EQ(w.commands, (std::vector<uint32_t>{1, 3, 3, 5, 0}));

  Path round;
  // A negative radius adds nothing but leaves the path valid.
  KrGPathAddRoundedRectangle(round.p, {0, 0, 10, 10}, {-1, 2});
  EXPECT_TRUE(KrGPathIsEmpty(round.p));
  EXPECT_TRUE(KrGPathIsValid(round.p));
  // Radii larger than the rectangle must not push the outline outside it.
  KrGPathAddRoundedRectangle(round.p, {0, 0, 10, 10}, {50, 50});
  ASSERT_TRUE(KrGPathGetBoundingBox(round.p, box));
  EXPECT_FLOAT_EQ(box.width, 10);
}

TEST(PathTest, EndpointArcs) {
  Path line;
  KrGPathMoveTo(line.p, {0, 0});
  // A zero radius turns the arc into a straight line.
  KrGPathArcTo(line.p, {0, 5}, 0, false, true, {10, 0});
  Walked w = line.Walk();
  EXPECT_EQ(w.commands, (std::vector<uint32_t>{1, 2, 0}));

  Path same;
  KrGPathMoveTo(same.p, {4, 4});
  // An arc ending at the current point adds nothing, so the path has just its move and no previous
  // point.
  KrGPathArcTo(same.p, {5, 5}, 0, false, true, {4, 4});
  KrGPoint last, previous;
  EXPECT_FALSE(KrGPathGetPreviousPoint(same.p, previous));

  // Radii too small grow until a half ellipse centred on the midpoint fits.
  Path small;
  KrGPathMoveTo(small.p, {0, 0});
  KrGPathArcTo(small.p, {1, 1}, 0, false, true, {10, 0});
  ASSERT_TRUE(KrGPathGetLastPoint(small.p, last));
  EXPECT_NEAR(last.x, 10, 1e-4);
  EXPECT_NEAR(last.y, 0, 1e-4);
  KrGRectangle box;
  ASSERT_TRUE(KrGPathGetBoundingBox(small.p, box));
  // The positive sweep turns from -x through -y: over the top on screen.
  EXPECT_NEAR(box.y, -5, 1e-4);
  EXPECT_NEAR(box.height, 5, 1e-4);

  // A quarter circle continuing from a line to the right turns down.
  Path smooth;
  KrGPathAddLine(smooth.p, {-10, 0}, {0, 0});
  KrGPathEllipticArcTo(smooth.p, {10, 10}, 0, {10, 10});
  ASSERT_TRUE(KrGPathGetLastPoint(smooth.p, last));
  EXPECT_NEAR(last.x, 10, 1e-4);
  ASSERT_TRUE(KrGPathGetPreviousPoint(smooth.p, previous));
  EXPECT_NEAR(previous.x, 10, 1e-3);  // the tangent at the end is vertical

  Path tangent;
  KrGPathMoveTo(tangent.p, {0, 0});
  // At a right-angled corner the arc touches each side one radius away: a line to 5,0, a cubic
  // ending at 10,5, then another line. Points 2 to 4 belong to the cubic, so points[4] is its end.
  KrGPathTangentArcTo(tangent.p, {10, 0}, {10, 10}, 5);
  w = tangent.Walk();
  EXPECT_EQ(w.commands, (std::vector<uint32_t>{1, 2, 3, 2, 0}));
  EXPECT_NEAR(w.points[1].x, 5, 1e-4);
  EXPECT_NEAR(w.points[4].y, 5, 1e-4);
}

TEST(PathTest, TransformPolygonsAndPathsKeepTheValidRules) {
  Path path;
  const KrGPoint points[] = {{1, 1}, {2, 1}};
  KrGPathAddPolyline(path.p, points, 0);
  EXPECT_TRUE(KrGPathIsEmpty(path.p));
  KrGPathAddPolyline(path.p, points, 2);
  ASSERT_TRUE(KrGPathTransform(path.p, KrGAffineTransformMakeScale(10, 10)));
  KrGPoint last;
  ASSERT_TRUE(KrGPathGetLastPoint(path.p, last));
  EXPECT_EQ(last.x, 20);
  // Source and target are the same path; it must be appended exactly once, giving two subpaths.
  KrGPathAddPath(path.p, path.p);
  Walked w = path.Walk();
  EXPECT_EQ(w.commands, (std::vector<uint32_t>{1, 2, 1, 2, 0}));
  // Adding a null path clears the valid flag, after which transforms and bounds are refused.
  KrGPathAddPath(path.p, nullptr);
  EXPECT_FALSE(KrGPathIsValid(path.p));
  EXPECT_FALSE(KrGPathTransform(path.p, KrGAffineTransformMakeScale(2, 2)));
  KrGRectangle box;
  EXPECT_FALSE(KrGPathGetBoundingBox(path.p, box));

  Path frozen;
  KrGPath *copy;
  KrGPathCopy(frozen.p, copy);
  Path held(copy);
  // Unlike the line added to an immutable copy in the first test, this call on an empty immutable
  // path leaves the valid flag set. The refused transform below does too.
  KrGPathTangentArcTo(copy, {1, 1}, {2, 2}, 1);
  EXPECT_TRUE(KrGPathIsValid(copy));
  EXPECT_FALSE(KrGPathTransform(copy, KrGAffineTransformMakeScale(2, 2)));
  EXPECT_TRUE(KrGPathIsValid(copy));
}

}  // namespace
