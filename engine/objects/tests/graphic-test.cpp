// The graphic's geometry and record: the points rectangle of every style and
// setting, resizing and flipping from the scale origin, regular polygon
// vertices, closing pieces, hit tests by style; records written and read
// back, hand-made records of older versions, and every cut-short record
// refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/objects/control-record.h"
#include "engine/objects/graphic.h"
#include "engine/objects/io.h"
#include "engine/objects/tests/record-bytes.h"
#include "engine/objects/tests/stack-file-io-fixture.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/tests/rectangle-text.h"
#include "engine/script/keyword-table.h"

namespace {

// Points come out as "10,10 30,20 | 20,40", where the bar marks a break between two pieces.
std::string Text(const std::vector<KrPoint> &points) { return KrTestPointsText(points); }

class GraphicTest : public KrStackFileIoTest {
 protected:
  // An unknown word and a failed read both give "<error>"; the test for a null entry comes first,
  // so the id is never taken from a missing entry.
  std::string get(KrObject *object, const char *word, bool effective = false) {
    const KrKeywordEntry *entry = nullptr;
    EXPECT_TRUE(KrKeywordTableFind(kKrKeywordTableExpression, word, uint32_t(std::strlen(word)), entry)) << word;
    KrAutoValue<__KrString> value;
    if (entry == nullptr || !object->getStringProp(context, 0, entry->id, effective, value.out())) return "<error>";
    return KrTestText(value.get());
  }
  // The ASSERT ends this helper before the null entry could be used, but the calling test carries
  // on without the setting.
  void set(KrObject *object, const char *word, const std::string &text) {
    const KrKeywordEntry *entry = nullptr;
    ASSERT_TRUE(KrKeywordTableFind(kKrKeywordTableExpression, word, uint32_t(std::strlen(word)), entry)) << word;
    KrAutoValue<__KrString> value(KrTestString(text.c_str()));
    EXPECT_TRUE(object->setStringProp(context, 0, entry->id, false, value.get())) << word << " " << text;
  }
  // Loads a control record from bytes that start after the record's first byte and end with one
  // byte belonging to whatever follows it.
  static KrIOStatus loadControlRecord(KrGraphic &graphic, const std::string &bytes, uint32_t version) {
    KrMemoryStream *stream = KrMemoryStreamCreateWithData(bytes.data(), uint32_t(bytes.size()));
    const KrIOStatus status = KrControlRecordLoad(&graphic, stream, version);
    // The reader looks at the tag that follows.
    uint8_t next = 0;
    if (status == kKrIOStatusSuccess) {
      // One byte must still be there after a successful load: looking ahead at it must not use it
      // up. After a failed load the position means nothing, so it is not tested.
      EXPECT_EQ(KrIOReadUInt8(next, stream), kKrIOStatusSuccess);
    }
    // The stream is closed on success and failure alike, which is why the status is kept in a
    // variable first.
    KrStreamClose(stream);
    return status;
  }

  KrExecContext context{nullptr, nullptr, nullptr};
};

// Later tests set only what they need and rest on these values: the plain line that grows by 1 on
// each side, for instance, does so because lineSize starts at 1.
TEST_F(GraphicTest, ANewGraphicHasTheDefaults) {
  KrGraphic graphic;
  EXPECT_FALSE(graphic.isFilled());
  EXPECT_FALSE(graphic.getFlag(kKrObjectFlagShowBorder));
  EXPECT_FALSE(graphic.getFlag(kKrObjectFlagTraversalOn));
  EXPECT_TRUE(graphic.getFlag(kKrObjectFlagVisible));
  EXPECT_EQ(get(&graphic, "antialiased"), "true");
  EXPECT_EQ(get(&graphic, "capStyle"), "round");
  EXPECT_EQ(get(&graphic, "joinStyle"), "round");
  EXPECT_EQ(get(&graphic, "fillRule"), "none");
  EXPECT_EQ(get(&graphic, "textAlign"), "center");
  EXPECT_EQ(get(&graphic, "style"), "rectangle");
  EXPECT_EQ(get(&graphic, "lineSize"), "1");
  EXPECT_EQ(get(&graphic, "arcAngle"), "360");
  EXPECT_EQ(get(&graphic, "roundRadius"), "15");
  EXPECT_EQ(get(&graphic, "arrowSize"), "3");
  EXPECT_EQ(get(&graphic, "polySides"), "4");
  EXPECT_EQ(get(&graphic, "miterLimit"), "10");
}

TEST_F(GraphicTest, ThePointsRectangleTakesTheStrokeCapsJoinsArrowsAndMarkers) {
  // The settings are pairs of property word and text, applied in the order listed.
  struct Case {
    const char *what;
    std::vector<std::pair<const char *, std::string>> settings;
    const char *rect;  // after fitting to the points 20,20 and 60,50
  };
  // Their box is 20,20,40,30, since 60 - 20 = 40 and 50 - 20 = 30; the expected rectangles are
  // this box with room added on each side.
  const std::string points = "20,20\n60,50";
  // The plain stroke cases fit width / 2 + 1 in whole numbers: 1, 2 and 4 give 1, 2 and 3. The
  // arrow adds 44 / 8 = 5, then 3 and 2, so 10 on each side. The markers reach 3 left, 2 up, 4
  // right and 5 down, and 2 more goes round them: the left edge is 20 - 3 - 2 = 15 and the right
  // edge 60 + 4 + 2 = 66, hence the width 51.
  const Case kCases[] = {
      {"a line of width 1: 1 around", {{"style", "line"}}, "19,19,42,32"},
      {"width 4: 3 around", {{"style", "line"}, {"lineSize", "4"}}, "17,17,46,36"},
      {"square caps grow by the diagonal", {{"style", "line"}, {"lineSize", "4"}, {"capStyle", "square"}},
       "16,16,48,38"},
      {"an arrow: (3 + 8) * 4 / 8 + 3 + 2", {{"style", "line"}, {"lineSize", "4"}, {"endArrow", "true"}},
       "10,10,60,50"},
      {"a miter join of a polygon", {{"style", "polygon"}, {"lineSize", "2"}, {"joinStyle", "miter"}},
       "9,9,62,52"},
      {"a miter join of a line does not count", {{"style", "line"}, {"lineSize", "2"}, {"joinStyle", "miter"}},
       "18,18,44,34"},
      {"no stroke: the points' box", {{"style", "curve"}, {"lineSize", "0"}}, "20,20,40,30"},
      {"markers grow by their extent", {{"style", "polygon"}, {"markerPoints", "-3,-2\n4,5"}}, "15,16,51,41"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    KrGraphic graphic;
    // The points come after the settings, so the rectangle fitted to them already takes in the
    // stroke, caps, arrows and markers.
    for (const auto &[word, value] : c.settings) set(&graphic, word, value);
    set(&graphic, "points", points);
    EXPECT_EQ(KrTestRectText(graphic.getRectangle()), c.rect);
    // The inverse gives the points' box back.
    EXPECT_EQ(KrTestRectText(graphic.getPointsRect(graphic.getRectangle())), "20,20,40,30");
  }
}

TEST_F(GraphicTest, APolygonWithoutMarkersIsAtLeastEightSquare) {
  KrGraphic graphic;
  set(&graphic, "style", "polygon");
  set(&graphic, "lineSize", "0");
  set(&graphic, "points", "10,10\n12,11");
  // The points' box is 2 by 1. The missing width of 6 is split in two, 10 - 3 = 7; the missing
  // height of 7 halves to 3 in whole numbers, which gives 7 again.
  EXPECT_EQ(KrTestRectText(graphic.getRectangle()), "7,7,8,8");
  set(&graphic, "dontResize", "true");
  set(&graphic, "points", "0,0\n100,100");
  // With dontResize on, new points leave the rectangle as it was, however far they reach beyond
  // it.
  EXPECT_EQ(KrTestRectText(graphic.getRectangle()), "7,7,8,8");
}

// The first change of size keeps the points as they were, and later rectangles scale from those,
// so going back to the first size gives the first points without rounding piling up.
TEST_F(GraphicTest, ResizingScalesFromTheScaleOrigin) {
  struct Case {
    const char *what;
    const char *points;
    KrRectangle first, second;
    const char *after_first, *after_second;
  };
  // With a line of width 1 the points' box lies 1 inside the rectangle. In the doubling case 42 by
  // 62 leaves 40 by 60 for points that spanned 20 by 30, so 30,20 becomes 50,30. The vertical line
  // has no width to scale by: its second point goes to the far edge, 10 + 10 = 20 and then 10 + 20
  // = 30.
  const Case kCases[] = {
      {"a move keeps the size", "10,10\n30,20\n\n20,40", {5, 5, 22, 32}, {5, 5, 22, 32}, "6,6 26,16 | 16,36",
       "6,6 26,16 | 16,36"},
      {"double and back", "10,10\n30,20\n\n20,40", {9, 9, 42, 62}, {9, 9, 22, 32}, "10,10 50,30 | 30,70",
       "10,10 30,20 | 20,40"},
      {"a vertical line widens without dividing by zero", "10,10\n10,30", {9, 9, 12, 42}, {9, 9, 22, 42},
       "10,10 20,50", "10,10 30,50"},
      {"a horizontal line", "10,10\n30,10", {9, 9, 42, 12}, {9, 9, 42, 32}, "10,10 50,20", "10,10 50,40"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    KrGraphic graphic;
    set(&graphic, "style", "line");
    set(&graphic, "points", c.points);
    graphic.applyRect(c.first);
    EXPECT_EQ(Text(graphic.getPointList()), c.after_first);
    // The second rectangle follows on the same graphic, so it is tried with the origin already
    // captured.
    graphic.applyRect(c.second);
    EXPECT_EQ(Text(graphic.getPointList()), c.after_second);
  }
}

TEST_F(GraphicTest, FlippingMirrorsTheScaleOrigin) {
  KrGraphic graphic;
  set(&graphic, "style", "line");
  set(&graphic, "points", "10,10\n30,20\n\n20,40");
  EXPECT_FALSE(graphic.hasScaleOrigin());
  graphic.flipHorizontally(0, 0);
  // This is the rectangle the points were fitted to, so it changes no size and captures no origin.
  graphic.applyRect({9, 9, 22, 32});
  EXPECT_EQ(Text(graphic.getPointList()), "10,10 30,20 | 20,40") << "no origin yet: nothing flips";
  // The width of 42 captures the origin; the flip then mirrors that origin, and the points on show
  // change with the next applyRect.
  graphic.applyRect({9, 9, 42, 32});
  graphic.flipHorizontally(0, 0);
  graphic.applyRect({9, 9, 22, 32});
  // Back at the first width, x is mirrored between 10 and 30: 10 becomes 30, 30 becomes 10, and 20
  // stays.
  EXPECT_EQ(Text(graphic.getPointList()), "30,10 10,20 | 20,40");
  graphic.flipVertically(0, 0, 0);
  graphic.applyRect({9, 9, 22, 31});
  // Height 31 leaves 29 for the points where they had 30. The first point, mirrored to the bottom
  // edge, lands at 10 + 29 = 39; the second, mirrored to 20 below the top, at 10 + 20 * 29 / 30 =
  // 29 after truncation.
  EXPECT_EQ(Text(graphic.getPointList()), "30,39 10,29 | 20,10");
  // New points forget the origin.
  set(&graphic, "points", "1,1\n5,5");
  EXPECT_FALSE(graphic.hasScaleOrigin());
}

TEST_F(GraphicTest, RegularPolygonVerticesFollowTheRectangleSidesAndAngle) {
  // The vertex lists end with the first vertex again, so a polygon of n sides has n + 1 points.
  struct Case {
    const char *sides, *angle;
    KrRectangle rectangle;
    const char *vertices;
  };
  // A 22 by 22 rectangle less the line of 1 has its centre at 11,11 and radius 10. Vertices start
  // at the angle and go round with y growing downwards: 21,11, then 11,21. In the 42 by 22
  // triangle, centre 31,21, the second vertex is 31 - 9 = 22 across and 21 + 8 = 29 down, from
  // 9.99 and 8.66. Two sides are taken as three. Width 4000 at x 32000 puts the centre at 34000,
  // so three of the four vertices stop at 32767.
  const Case kCases[] = {
      {"4", "0", {0, 0, 22, 22}, "21,11 11,21 1,11 11,1 21,11"},
      {"4", "90", {0, 0, 22, 42}, "11,41 1,21 11,1 21,21 11,41"},
      // Each coordinate is truncated towards zero, as cos 120 degrees comes
      // out a hair above -0.5.
      {"3", "0", {10, 10, 42, 22}, "51,21 22,29 21,13 51,21"},
      {"2", "0", {0, 0, 22, 22}, "21,11 7,19 6,3 21,11"},
      // Vertices past the coordinate limit stop at it.
      {"4", "0", {32000, 0, 4000, 22}, "32767,11 32767,21 32001,11 32767,1 32767,11"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::string(c.sides) + " " + c.angle);
    KrGraphic graphic;
    set(&graphic, "style", "regular");
    graphic.setRectangle(c.rectangle);
    set(&graphic, "polySides", c.sides);
    set(&graphic, "angle", c.angle);
    EXPECT_EQ(Text(graphic.getRegularPoints()), c.vertices);
    // Getting the points must also have filled the cache with a list of the same length.
    EXPECT_EQ(graphic.cachedRegularPoints().size(), graphic.getRegularPoints().size());
    set(&graphic, "polySides", "5");
    // The peek looks at the cache without building it; a call that rebuilds would hide whether the
    // change dropped the old vertices.
    EXPECT_TRUE(graphic.peekRegularPoints().empty()) << "a change drops the cache";
  }
}

TEST_F(GraphicTest, ClosingPiecesKeepsBreaksAndTheTrailingBreak) {
  struct Case {
    const char *points, *closed;
  };
  // A piece is closed by repeating its first point. One that already ends where it began, or has a
  // single point, gains nothing. In the third case both pieces are closed apart and the break at
  // the end survives as the last bar.
  const Case kCases[] = {
      {"0,0\n10,0\n10,10", "0,0 10,0 10,10 0,0"},
      {"0,0\n10,0\n0,0", "0,0 10,0 0,0"},
      {"0,0\n10,0\n\n5,5\n6,6\n\n", "0,0 10,0 0,0 | 5,5 6,6 5,5 |"},
      {"0,0", "0,0"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.points);
    KrGraphic graphic;
    set(&graphic, "style", "polygon");
    set(&graphic, "points", c.points);
    set(&graphic, "filled", "true");
    // Filling is switched on last, so the list read here is one that was already there when the
    // graphic became filled.
    EXPECT_EQ(Text(graphic.getPointList()), c.closed);
  }
  // A line is never closed.
  KrGraphic line;
  set(&line, "style", "line");
  set(&line, "points", "0,0\n10,0\n10,10");
  set(&line, "filled", "true");
  EXPECT_EQ(Text(line.getPointList()), "0,0 10,0 10,10");
}

// A 1 by 1 rectangle stands for a click and goes by the shape; a larger one goes by overlap with
// the rectangle.
TEST_F(GraphicTest, HitTestsFollowTheShape) {
  struct Case {
    const char *what;
    std::vector<std::pair<const char *, std::string>> settings;
    KrRectangle rectangle;
    int16_t x, y;
    bool hit;
  };
  const KrRectangle box = {0, 0, 40, 40};
  // In the band case x = 4 lies past the line of 2 and hits because of the border of 3. Point
  // 22,20 is about 1.4 from the diagonal and 30,10 about 14. For the 16 wide line, y = 27 is 7
  // from the middle, inside the half width of 8. In the polygon gap x = 20 lies between pieces
  // ending at 10 and starting at 30: the break must not be tested as a line.
  const Case kCases[] = {
      {"outside the rectangle", {}, box, 50, 50, false},
      {"an unfilled rectangle: the frame band", {{"lineSize", "2"}}, box, 1, 20, true},
      {"an unfilled rectangle: inside", {{"lineSize", "2"}}, box, 20, 20, false},
      {"the border widens the band", {{"lineSize", "2"}, {"showBorder", "true"}, {"borderWidth", "3"}}, box, 4,
       20, true},
      {"a filled rectangle", {{"filled", "true"}}, box, 20, 20, true},
      {"an unfilled round rectangle's corner", {{"style", "roundrect"}}, box, 0, 0, true},
      {"an unfilled oval: centre", {{"style", "oval"}}, box, 20, 20, false},
      {"an unfilled oval: on the outline", {{"style", "oval"}}, box, 1, 21, true},
      {"an oval's corner lies outside", {{"style", "oval"}, {"filled", "true"}}, box, 1, 1, false},
      {"a filled oval: centre", {{"style", "oval"}, {"filled", "true"}}, box, 20, 20, true},
      {"a narrow oval hits anywhere", {{"style", "oval"}}, {0, 0, 4, 40}, 0, 0, true},
      {"a line near its stroke", {{"style", "line"}, {"points", "0,0\n40,40"}}, box, 22, 20, true},
      {"a line away from it", {{"style", "line"}, {"points", "0,0\n40,40"}}, box, 30, 10, false},
      {"a wide line reaches further",
       {{"style", "line"}, {"lineSize", "16"}, {"points", "0,20\n40,20"}},
       {-9, 11, 58, 18},
       20,
       27,
       true},
      {"between two pieces of a polygon",
       {{"style", "polygon"}, {"points", "0,0\n10,0\n\n30,0\n40,0"}},
       {-1, -4, 42, 8},
       20,
       0,
       false},
      {"inside a filled polygon",
       {{"style", "polygon"}, {"points", "0,0\n40,0\n40,40\n0,40"}, {"filled", "true"}},
       box,
       20,
       20,
       true},
      // No drawing has built the vertices: the hit test builds them.
      {"inside a filled regular polygon", {{"style", "regular"}, {"filled", "true"}}, box, 20, 20, true},
      {"inside an unfilled regular polygon", {{"style", "regular"}}, box, 20, 20, false},
      {"inside an unfilled polygon",
       {{"style", "polygon"}, {"points", "0,0\n40,0\n40,40\n0,40"}},
       box,
       20,
       20,
       false},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    KrGraphic graphic;
    graphic.setRectangle(c.rectangle);
    for (const auto &[word, value] : c.settings) set(&graphic, word, value);
    // Setting points refits the rectangle, 0,0 and 40,40 giving -1,-1,42,42 for a line of width 1,
    // so the rectangle of the case is put back before the test.
    graphic.setRectangle(c.rectangle);
    EXPECT_EQ(graphic.intersectsRect({c.x, c.y, 1, 1}), c.hit);
  }
  KrGraphic selected;
  selected.setRectangle(box);
  selected.setExtraFlag(true, kKrControlStateSelected);
  // The same unfilled rectangle misses at its centre when it is not selected.
  EXPECT_TRUE(selected.intersectsRect({20, 20, 1, 1})) << "a selected graphic anywhere";
  KrGraphic plain;
  plain.setRectangle(box);
  // The area from 15 to 25 lies wholly in the unfilled middle and touches no line, yet it hits.
  EXPECT_TRUE(plain.intersectsRect({15, 15, 10, 10})) << "rectangle selections hit any overlap";
}

// The settings every record carries, read back; each style adds its own.
const char *const kRecordWords[] = {
    "style",    "lineSize",  "angle",      "dashes",     "label",       "antialiased", "capStyle", "joinStyle",
    "fillRule", "startArrow", "endArrow",  "markerDrawn", "filled",     "showName",    "miterLimit", "margins",
    "dontResize",
};

TEST_F(GraphicTest, RecordsOfEveryStyleReadBack) {
  struct Case {
    const char *style;
    uint32_t version;
    // These words are compared for this style alone. The settings below go on every graphic
    // whatever its style, and a record need not carry those of another style: roundRadius, for
    // instance, is looked at for roundrect only.
    std::vector<const char *> own;
  };
  const std::vector<const char *> path = {"arrowSize", "points"};
  const std::vector<const char *> polygon = {"arrowSize", "points", "markerLineSize", "markerPoints"};
  const Case kCases[] = {
      {"rectangle", kKrFileVersionNewest, {}},
      {"roundrect", kKrFileVersionNewest, {"roundRadius"}},
      {"polygon", kKrFileVersionNewest, polygon},
      {"curve", kKrFileVersionNewest, path},
      {"oval", kKrFileVersionNewest, {"startAngle", "arcAngle"}},
      {"regular", kKrFileVersionNewest, {"polySides"}},
      {"line", kKrFileVersionNewest, path},
      {"polygon", 5500, polygon},
      {"line", 2700, path},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::string(c.style) + " " + std::to_string(c.version));
    KrGraphic graphic;
    graphic.setRectangle({10, 10, 80, 60});
    set(&graphic, "style", c.style);
    set(&graphic, "markerPoints", "-2,-2\n2,2");
    set(&graphic, "points", "20,20\n60,20\n\n40,50");
    // Where a new graphic's value is known from the defaults test, the one here differs from it,
    // such as lineSize 3 against 1 or arcAngle 120 against 360. A setting lost in the record would
    // read back as its default and fail.
    for (const auto &[word, value] : std::vector<std::pair<const char *, const char *>>{
             {"lineSize", "3"}, {"angle", "20"}, {"roundRadius", "7"}, {"markerLineSize", "2"},
             {"arrowSize", "5"}, {"arcAngle", "120"}, {"polySides", "6"}, {"dashes", "3,1"},
             {"label", "Über"}, {"capStyle", "square"}, {"joinStyle", "bevel"}, {"fillRule", "evenodd"},
             {"startArrow", "true"}, {"showName", "true"}, {"miterLimit", "2.5"}, {"margins", "6"}})
      set(&graphic, word, value);
    set(&graphic, "startAngle", "33");
    const std::string bytes = KrTestControlRecordOf(&graphic, 0, c.version);
    KrGraphic read;
    // The loader takes the record without its first byte, so that byte is cut off; the one added
    // at the end is there for the look ahead.
    ASSERT_EQ(loadControlRecord(read, bytes.substr(1) + "\x06", c.version), kKrIOStatusSuccess);
    EXPECT_EQ(uint8_t(bytes[0]), 18);
    for (const char *word : kRecordWords) EXPECT_EQ(get(&read, word), get(&graphic, word)) << word;
    for (const char *word : c.own) EXPECT_EQ(get(&read, word), get(&graphic, word)) << word;
    EXPECT_EQ(KrTestRectText(read.getRectangle()), KrTestRectText(graphic.getRectangle()));
  }
}

TEST_F(GraphicTest, OlderRecordsReadAsTheirFilesMeant) {
  // The flag for dashes is not in this value, so a reader that goes by the flag must find none in
  // the records built from it.
  constexpr uint32_t kLine = kKrGraphicStyleLine | 0x800;
  // The angle, the line size, the arrow size and two points.
  const std::string line = KrTestBE16(0) + KrTestBE16(2) + KrTestBE16(9) + KrTestBE16(2) + KrTestBE16(1) + KrTestBE16(2) + KrTestBE16(30) + KrTestBE16(40);
  {
    SCOPED_TRACE("1300: dashes follow the points without the flag, and the arrow size is 3");
    KrGraphic read;
    const std::string base = KrTestBaseRecord<KrGraphic>(kLine, 1300);
    // After the points come the dash count of 2 and one byte for each dash, 4 and 2.
    ASSERT_EQ(KrTestLoadRecord(&read, base + line + KrTestBE16(2) + "\x04\x02", 1300), kKrIOStatusSuccess);
    EXPECT_EQ(get(&read, "dashes"), "4,2");
    EXPECT_EQ(get(&read, "arrowSize"), "3");
    EXPECT_EQ(get(&read, "points"), "1,2\n30,40");
  }
  {
    SCOPED_TRACE("1400: no dashes without the flag, the arrow size still 3");
    KrGraphic read;
    // The bytes end right after the last point, so a reader that still looked for dashes in this
    // version would run out of data.
    ASSERT_EQ(KrTestLoadRecord(&read, KrTestBaseRecord<KrGraphic>(kLine, 1400) + line, 1400), kKrIOStatusSuccess);
    EXPECT_EQ(get(&read, "dashes"), "");
    EXPECT_EQ(get(&read, "arrowSize"), "3");
  }
  {
    SCOPED_TRACE("2400: the arrow size as stored, no antialiasing, zero dashes dropped");
    KrGraphic read;
    // The antialiased bit is set on purpose: the reader must ignore it at this version and report
    // false.
    const uint32_t flags = kLine | kKrGraphicFlagAntialiased | kKrGraphicFlagHasDashes;
    const std::string base = KrTestBaseRecord<KrGraphic>(flags, 2400);
    // The two zero dashes are built with a length, since a plain literal would end at its first
    // zero byte.
    ASSERT_EQ(KrTestLoadRecord(&read, base + line + KrTestBE16(2) + std::string(2, '\0'), 2400), kKrIOStatusSuccess);
    EXPECT_EQ(get(&read, "arrowSize"), "9");
    EXPECT_EQ(get(&read, "antialiased"), "false");
    EXPECT_EQ(get(&read, "dashes"), "");
    // The flag must go together with the list, or the graphic would claim dashes it does not have.
    EXPECT_FALSE(read.getFlag(kKrGraphicFlagHasDashes));
  }
  {
    SCOPED_TRACE("a record written as 2400 does not carry the antialiased bit");
    KrGraphic graphic;
    set(&graphic, "style", "line");
    set(&graphic, "points", "1,2\n30,40");
    KrGraphic read;
    ASSERT_EQ(KrTestLoadRecord(&read, KrTestRecordOf(&graphic, 2400), 2400), kKrIOStatusSuccess);
    EXPECT_EQ(get(&read, "antialiased"), "false");
    EXPECT_EQ(get(&graphic, "antialiased"), "true") << "the writer keeps its own bit";
  }
}

// A group saving its children moves their points by its scroll; the breaks
// between the pieces stay as they are.
TEST_F(GraphicTest, ThePointsAreStoredMovedByTheSaveOffsetButTheBreaksAreNot) {
  KrGraphic graphic;
  set(&graphic, "style", "polygon");
  set(&graphic, "points", "10,10\n30,20\n\n20,40");
  // Each point moves by 10 across and 3 up, so 10,10 is stored as 20,7. A break that was moved as
  // well would no longer be the value that marks one.
  KrSaveOffset = {10, -3};
  const std::string record = KrTestRecordOf(&graphic, kKrFileVersionNewest);
  // The offset is put back straight after the one record that needs it, so records written later
  // are not shifted.
  KrSaveOffset = {0, 0};
  KrGraphic read;
  ASSERT_EQ(KrTestLoadRecord(&read, record, kKrFileVersionNewest), kKrIOStatusSuccess);
  EXPECT_EQ(Text(read.getPointList()), "20,7 40,17 | 30,37");
}

TEST_F(GraphicTest, ARecordCutShortIsRefused) {
  // Markers, separate pieces, dashes and a label are set so that cuts can fall inside these parts
  // as well as between fixed fields.
  KrGraphic graphic;
  set(&graphic, "style", "polygon");
  set(&graphic, "markerPoints", "-2,-2\n2,2");
  set(&graphic, "points", "20,20\n60,20\n\n40,50");
  set(&graphic, "dashes", "3,1");
  set(&graphic, "label", "Tower");
  set(&graphic, "miterLimit", "3");
  for (uint32_t version : {2400u, 5500u, uint32_t(kKrFileVersionNewest)}) {
    const std::string whole = KrTestRecordOf(&graphic, version);
    KrTestExpectEveryCutRefused<KrGraphic>(whole, version);
    KrGraphic read;
    // The uncut record must load in the same version; otherwise the refusals above would prove
    // nothing about the cuts.
    EXPECT_EQ(KrTestLoadRecord(&read, whole, version), kKrIOStatusSuccess);
    EXPECT_EQ(get(&read, "label"), "Tower");
  }
}

TEST_F(GraphicTest, ACopyKeepsTheSettingsButNoCache) {
  KrGraphic graphic;
  set(&graphic, "style", "line");
  set(&graphic, "points", "10,10\n30,20");
  set(&graphic, "label", "Road");
  set(&graphic, "dashes", "2,2");
  // The points had been fitted with 9,9,22,12, so this changes the size and captures an origin for
  // the copy to leave behind.
  graphic.applyRect({0, 0, 90, 90});
  ASSERT_TRUE(graphic.hasScaleOrigin());
  KrGraphic copy(graphic);
  // Without an origin the copy's next change of size starts from the points it has now, not from
  // those the other graphic had before it was resized.
  EXPECT_FALSE(copy.hasScaleOrigin());
  for (const char *word : kRecordWords) EXPECT_EQ(get(&copy, word), get(&graphic, word)) << word;
}

}  // namespace
