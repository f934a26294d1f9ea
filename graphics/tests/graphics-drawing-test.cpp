// Binary drawings: the header's layout and its judged fields, the status that
// each kind of bad opcode stream stops with, and what playing draws: the
// mapping onto the destination, the drawing's own transform, paints, and the
// smooth curves against the same curves spelt out.
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "graphics/drawing.h"
#include "graphics/tests/graphics-fixture.h"

namespace {

using DrawingTest = GraphicsTest;

// Writes a drawing: the header, the scalars and the opcode bytes.
struct Drawing {
  // Two separate streams, both read in order: an opcode takes as many scalars as it needs from the
  // front of what is left. A rectangle, opcode 13, takes four. A scalar too many or too few
  // therefore shifts the meaning of all that follow.
  std::vector<float> scalars;
  std::vector<uint8_t> opcodes;
  float width = 10, height = 10;

  // The magic and version take bytes 0 to 3, the width 4 to 7, the height 8 to 11 and the scalar
  // count 12 to 15. The scalars follow, then the opcode count and the opcodes. With two scalars
  // and one opcode, the opcode count is at 24, the opcode at 28, and the whole is 29 bytes.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out = {'B', 'X', 'D', 0};
    auto word = [&out](uint32_t w) {
      // Lowest byte first, whatever the host's own order: a width of 10, 0x41200000, is written as
      // 00 00 20 41.
      for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(w >> shift));
    };
    auto scalar = [&word](float f) {
      uint32_t w;
      // The bits are copied unchanged, so infinities and NaN reach the reader as the test gave
      // them.
      std::memcpy(&w, &f, 4);
      word(w);
    };
    scalar(width);
    scalar(height);
    word(uint32_t(scalars.size()));
    for (float f : scalars) scalar(f);
    word(uint32_t(opcodes.size()));
    out.insert(out.end(), opcodes.begin(), opcodes.end());
    return out;
  }
};

// Plays the drawing one to one over the whole context.
int32_t Play(Context &context, const Drawing &drawing, KrGPaint *paint = nullptr) {
  // Held in a variable so that the bytes outlive the call. Source and destination are the same
  // rectangle, so drawing units are pixels.
  std::vector<uint8_t> bytes = drawing.Bytes();
  return KrGDrawingRenderWithStatus(context.c, bytes.data(), bytes.size(), {0, 0, drawing.width, drawing.height},
                                    {0, 0, drawing.width, drawing.height}, paint);
}

// Pixels a test expects, each at its place.
struct Expected {
  int x, y;
  uint32_t pixel;
};
void ExpectPixels(const Context &context, std::initializer_list<Expected> expected) {
  for (const Expected &e : expected) EXPECT_EQ(context.Pixel(e.x, e.y), e.pixel) << e.x << "," << e.y;
}

// Opcodes that make the fill red and the stroke none.
const std::vector<uint8_t> kRedFill = {2, 1, 5, 0};
// Goes with RedOps: the solid fill colour in its opcodes consumes these four scalars, so the first
// of `more` is the first that the test's own opcodes read.
std::vector<float> RedScalars(std::vector<float> more) {
  std::vector<float> s = {1, 0, 0, 1};
  s.insert(s.end(), more.begin(), more.end());
  return s;
}
std::vector<uint8_t> RedOps(std::vector<uint8_t> more) {
  std::vector<uint8_t> o = kRedFill;
  o.insert(o.end(), more.begin(), more.end());
  return o;
}

TEST(DrawingHeaderTest, LayoutComesBeforeTheJudgedFields) {
  Drawing sound;
  sound.scalars = {1, 2};
  sound.opcodes = {0};
  // Both byte vectors are temporaries that end with this statement, so only the plain values in
  // the reader are looked at afterwards.
  KrGDrawingReader reader = KrGDrawingReadHeader(sound.Bytes().data(), sound.Bytes().size());
  EXPECT_EQ(reader.status, kKrGDrawingStatusNone);
  EXPECT_EQ(reader.scalar_count, 2u);
  EXPECT_EQ(reader.opcode_count, 1u);
  EXPECT_EQ(reader.width, 10);

  struct Case {
    const char *name;
    size_t at;  // byte replaced, or past the end to append
    uint8_t byte;
    bool truncate;
    int32_t status;
  };
  std::vector<uint8_t> base = sound.Bytes();
  // The offsets rely on the 29-byte layout of `sound`. Byte 7 is the top byte of the width: 0xbf
  // turns 0x41200000 into 0xbf200000, which is -0.625. Byte 11 does the same for the height. Byte
  // 15 makes the scalar count 0x10000002, and byte 24 claims two opcodes where one is left.
  const Case kCases[] = {
      {"one byte after the opcodes", base.size(), 0, false, kKrGDrawingStatusMalformed},
      {"wrong third magic character", 2, 'E', false, kKrGDrawingStatusBadMagic},
      {"wrong magic and short", 2, 'E', true, kKrGDrawingStatusMalformed},
      {"version 1", 3, 1, false, kKrGDrawingStatusBadVersion},
      {"negative width", 7, 0xbf, false, kKrGDrawingStatusNegativeWidth},
      {"negative height", 11, 0xbf, false, kKrGDrawingStatusNegativeHeight},
      {"scalar count past the input", 15, 0x10, false, kKrGDrawingStatusMalformed},
      {"opcode count past the input", 24, 2, false, kKrGDrawingStatusMalformed},
  };
  for (const Case &c : kCases) {
    std::vector<uint8_t> bytes = base;
    if (c.at < bytes.size())
      bytes[c.at] = c.byte;
    else
      bytes.push_back(c.byte);
    // Cutting the last byte after the replacement gives one case two faults, a wrong magic and a
    // missing opcode. The length is what gets reported, so the layout is judged before the magic.
    if (c.truncate) bytes.pop_back();
    EXPECT_EQ(KrGDrawingReadHeader(bytes.data(), bytes.size()).status, c.status) << c.name;
  }
  // Every prefix of a sound drawing is too short.
  for (size_t length = 0; length < base.size(); ++length)
    EXPECT_EQ(KrGDrawingReadHeader(base.data(), length).status, kKrGDrawingStatusMalformed) << length;
  EXPECT_EQ(KrGDrawingReadHeader(nullptr, 100).status, kKrGDrawingStatusMalformed);
  // Width and height are kept whatever follows them.
  std::vector<uint8_t> short_one(base.begin(), base.begin() + 14);
  // 14 bytes hold the magic, version, width and height, and only half of the scalar count.
  KrGDrawingReader partial = KrGDrawingReadHeader(short_one.data(), short_one.size());
  EXPECT_EQ(partial.width, 10);
  EXPECT_EQ(partial.height, 10);
}

TEST_F(DrawingTest, EachFaultStopsPlayingWithItsStatus) {
  struct Case {
    const char *name;
    std::vector<float> scalars;
    std::vector<uint8_t> opcodes;
    int32_t status;
  };
  // Several cases turn on what is checked first. Point counts are counts of scalars, so 5 is odd
  // and refused although five scalars are there. In a gradient the kind is followed by the spread,
  // the transform marker and the stop count. Each stop takes four colour scalars and one offset:
  // two stops need 10 and find 5, while one stop uses up all 5 and leaves none for the conical
  // circle.
  const Case kCases[] = {
      {"no opcodes at all", {}, {}, kKrGDrawingStatusOpcodesExhausted},
      {"a plain end", {}, {0}, kKrGDrawingStatusNone},
      {"no end", {}, {4, 1}, kKrGDrawingStatusOpcodesExhausted},
      {"a rectangle short of a scalar", {1, 2, 3}, {13, 0}, kKrGDrawingStatusScalarsExhausted},
      {"an odd point count", {1, 2, 3, 4, 5}, {18, 5, 0}, kKrGDrawingStatusOddPointCount},
      {"a two-point polyline", {1, 2, 3, 4}, {18, 4, 0}, kKrGDrawingStatusNone},
      {"a polygon past the scalars", {1, 2}, {19, 4, 0}, kKrGDrawingStatusScalarsExhausted},
      {"opcode 21", {}, {21}, kKrGDrawingStatusBadOpcode},
      {"path sub-opcode 14", {}, {20, 14}, kKrGDrawingStatusBadPathOpcode},
      {"a path without its end", {1, 1}, {20, 1}, kKrGDrawingStatusOpcodesExhausted},
      {"paint kind 6", {}, {2, 6}, kKrGDrawingStatusBadPaintKind},
      {"a paint without its kind", {}, {5}, kKrGDrawingStatusOpcodesExhausted},
      {"a solid colour short of alpha", {1, 1, 1}, {2, 1, 0}, kKrGDrawingStatusScalarsExhausted},
      {"transform marker 2", {}, {1, 2}, kKrGDrawingStatusBadTransformMarker},
      {"fill rule 2", {}, {4, 2}, kKrGDrawingStatusBadFillRule},
      {"join 3", {}, {8, 3}, kKrGDrawingStatusBadJoin},
      {"cap 3", {}, {9, 3}, kKrGDrawingStatusBadCap},
      {"spread 3", {}, {2, 2, 3}, kKrGDrawingStatusBadSpread},
      {"a stop list past the scalars", {0, 0, 0, 1, 0}, {2, 3, 0, 0, 2, 0}, kKrGDrawingStatusScalarsExhausted},
      {"a conical gradient without its circle", {0, 0, 0, 1, 0}, {2, 4, 0, 0, 1, 0},
       kKrGDrawingStatusScalarsExhausted},
      {"a count that never ends", {}, {10, 0x40, 0x40}, kKrGDrawingStatusOpcodesExhausted},
      {"a huge count", {}, {10, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x3f}, kKrGDrawingStatusScalarsExhausted},
      {"an empty dash list", {}, {10, 0, 0}, kKrGDrawingStatusNone},
      {"a gradient without stops", {}, {2, 2, 0, 0, 0, 0}, kKrGDrawingStatusNone},
      {"an arc to infinity", {1, 1, 0, INFINITY, 0}, {20, 12, 0, 0}, kKrGDrawingStatusNone},
      {"scalars that are not numbers", {NAN, NAN, NAN, NAN, NAN, NAN, 0, 0, 1, 1},
       {1, 1, 13, 0}, kKrGDrawingStatusNone},
  };
  for (const Case &c : kCases) {
    Context context(10, 10);
    Drawing drawing;
    drawing.scalars = c.scalars;
    drawing.opcodes = c.opcodes;
    EXPECT_EQ(Play(context, drawing), c.status) << c.name;
    // A fault ends the drawing, not the context: after every case, even NaN in the transform, the
    // caller must be able to go on drawing.
    EXPECT_TRUE(KrGContextIsValid(context.c)) << c.name;
  }
}

TEST_F(DrawingTest, CountsOfTwoBytesStartAt0x4000) {
  Drawing drawing;
  // The bytes 0x40 and 0x02 together read as 0x4002, a dash list of 16386 scalars. With 16385 it
  // is one short; the scalar added below makes it complete.
  drawing.opcodes = {10, 0x40, 0x02, 0};
  drawing.scalars.assign(16385, 1);
  Context context(4, 4);
  EXPECT_EQ(Play(context, drawing), kKrGDrawingStatusScalarsExhausted);
  drawing.scalars.push_back(1);
  EXPECT_EQ(Play(context, drawing), kKrGDrawingStatusNone);
}

TEST_F(DrawingTest, TheSourceIsMappedOntoTheDestination) {
  Drawing drawing;
  drawing.scalars = RedScalars({0, 0, 10, 10});
  drawing.opcodes = RedOps({13, 0});
  std::vector<uint8_t> bytes = drawing.Bytes();
  Context context(40, 40);
  // Ten units go onto twenty pixels from 10 on: the scale is 2, and the rectangle fills 10 up to
  // 30. Pixel 29 is the last inside and 30 the first outside.
  KrGDrawingRender(context.c, bytes.data(), bytes.size(), {0, 0, 10, 10}, {10, 10, 20, 20}, nullptr);
  ExpectPixels(context, {{10, 10, 0xffff0000u}, {29, 29, 0xffff0000u}, {9, 9, 0u}, {30, 30, 0u}});

  // The caller's state is back as it was: its own fill is still black.
  context.FillRect({0, 0, 2, 2});
  EXPECT_EQ(context.Pixel(0, 0), 0xff000000u);
  EXPECT_TRUE(KrGContextIsValid(context.c));
}

TEST_F(DrawingTest, TheDrawingsTransformStaysInsideTheMapping) {
  Drawing drawing;
  // Two transforms: the second replaces the first.
  drawing.scalars = RedScalars({1, 0, 0, 1, 9, 9, 1, 0, 0, 1, 5, 0, 0, 0, 5, 5});
  // Each pair 1, 1 is a transform with its marker and takes six scalars. With the second alone in
  // force, the 5 by 5 square moves to x = 5, and the mapping by 2 puts it at 10 to 20 across and 0
  // to 10 down. If the two added up, it would land at x = 28, off the canvas.
  drawing.opcodes = RedOps({1, 1, 1, 1, 13, 0});
  std::vector<uint8_t> bytes = drawing.Bytes();
  Context context(20, 20);
  KrGDrawingRender(context.c, bytes.data(), bytes.size(), {0, 0, 10, 10}, {0, 0, 20, 20}, nullptr);
  ExpectPixels(context, {{10, 0, 0xffff0000u}, {19, 9, 0xffff0000u}, {9, 0, 0u}, {10, 10, 0u}});
}

TEST_F(DrawingTest, AFaultKeepsWhatWasDrawnBeforeIt) {
  Drawing drawing;
  // The first rectangle is complete and covers the left half. The second has three of its four
  // scalars, so it must not be drawn at all.
  drawing.scalars = RedScalars({0, 0, 5, 10, 5, 0, 5});
  drawing.opcodes = RedOps({13, 13, 0});
  Context context(10, 10);
  EXPECT_EQ(Play(context, drawing), kKrGDrawingStatusScalarsExhausted);
  EXPECT_EQ(context.Pixel(2, 5), 0xffff0000u);
  EXPECT_EQ(context.Pixel(7, 5), 0u);

  // An unfinished path is neither filled nor stroked.
  Drawing path;
  path.scalars = RedScalars({0, 0, 10, 0, 10, 10});
  // Sub-opcodes 1, 2, 2, 13 move, draw two lines and close, but the 0 that ends the path is
  // missing. Closing the figure is not enough to have it painted.
  path.opcodes = RedOps({20, 1, 2, 2, 13});
  Context unfinished(10, 10);
  EXPECT_EQ(Play(unfinished, path), kKrGDrawingStatusOpcodesExhausted);
  EXPECT_EQ(unfinished.Pixel(8, 2), 0u);
  // The first 0 ends the path, which is then filled; the second ends the drawing.
  path.opcodes.push_back(0);
  path.opcodes.push_back(0);
  Context finished(10, 10);
  EXPECT_EQ(Play(finished, path), kKrGDrawingStatusNone);
  EXPECT_EQ(finished.Pixel(8, 2), 0xffff0000u);
}

TEST_F(DrawingTest, ADrawingOfNoSizeDrawsNothing) {
  // Minus zero has its sign bit set yet equals zero; either width must draw nothing.
  for (float width : {0.0f, -0.0f}) {
    Drawing drawing;
    drawing.width = width;
    drawing.scalars = RedScalars({0, 0, 10, 10});
    drawing.opcodes = RedOps({13, 0});
    Context context(10, 10);
    std::vector<uint8_t> bytes = drawing.Bytes();
    // Play would take the source rectangle from the drawing's width. Here it stays 10 by 10, so
    // only the width in the header can be what stops the drawing.
    KrGDrawingRender(context.c, bytes.data(), bytes.size(), {0, 0, 10, 10}, {0, 0, 10, 10}, nullptr);
    EXPECT_EQ(context.Pixel(5, 5), 0u);
  }
}

TEST_F(DrawingTest, PaintsComeFromTheDrawingOrTheCaller) {
  Paint blue;
  ASSERT_TRUE(KrGPaintCreateWithSolidColor(0, 0, 1, 1, blue.p));
  Drawing drawing;
  drawing.scalars = {0, 0, 10, 10};
  // The stroke is none, and the fill has paint kind 5, which stands for the caller's paint and
  // takes no scalars.
  drawing.opcodes = {5, 0, 2, 5, 13, 0};
  Context with(10, 10), without(10, 10);
  EXPECT_EQ(Play(with, drawing, blue.p), kKrGDrawingStatusNone);
  EXPECT_EQ(with.Pixel(5, 5), 0xff0000ffu);
  // With no paint from the caller, kind 5 fills nothing, but that is not a fault: the status is
  // still none.
  EXPECT_EQ(Play(without, drawing), kKrGDrawingStatusNone);
  EXPECT_EQ(without.Pixel(5, 5), 0u);

  // A linear gradient from red to blue across the drawing, in gradient space
  // scaled by 10: two stops, their colours, then their offsets.
  Drawing gradient;
  // Six scalars of transform, two colours of four, two offsets, then the rectangle: 20 in all. The
  // centre of pixel 0 is at offset 0.05, so red is near 242 and blue near 13, well within the
  // limits below; pixel 9 mirrors it.
  gradient.scalars = {10, 0, 0, 10, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 1, 0, 0, 10, 10};
  gradient.opcodes = {5, 0, 2, 2, 0, 1, 2, 13, 0};
  Context shaded(10, 10);
  EXPECT_EQ(Play(shaded, gradient), kKrGDrawingStatusNone);
  EXPECT_GT(Red(shaded.Pixel(0, 5)), 200u);
  EXPECT_LT(Blue(shaded.Pixel(0, 5)), 50u);
  EXPECT_GT(Blue(shaded.Pixel(9, 5)), 200u);
  EXPECT_LT(Red(shaded.Pixel(9, 5)), 50u);

  // Radial and conical gradients draw too.
  for (uint8_t kind : {3, 4}) {
    Drawing round;
    round.scalars = {0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 5, 5, 3, 0, 0, 10, 10};
    round.opcodes = {5, 0, 2, kind, 0, 0, 2, 13, 0};
    // The scalars are laid out for the conical kind, whose circle 5, 5, 3 sits after the offsets
    // at index 10 to 12. A radial gradient has no such circle, and leaving it in would make the
    // rectangle read the wrong numbers.
    if (kind == 3) round.scalars.erase(round.scalars.begin() + 10, round.scalars.begin() + 13);
    Context c(10, 10);
    EXPECT_EQ(Play(c, round), kKrGDrawingStatusNone) << int(kind);
    EXPECT_NE(c.Pixel(1, 1), 0u) << int(kind);
  }
}

TEST_F(DrawingTest, AColourComponentThatIsNoNumberTakes0) {
  Drawing drawing;
  drawing.scalars = {NAN, 1, 0, 1, 0, 0, 10, 10};
  drawing.opcodes = {5, 0, 2, 1, 13, 0};
  Context context(10, 10);
  ASSERT_EQ(Play(context, drawing), kKrGDrawingStatusNone);
  // Red was NaN and counts as 0, which leaves the full green and alpha.
  EXPECT_EQ(context.Pixel(5, 5), 0xff00ff00u);
}

TEST_F(DrawingTest, SmoothCurvesReflectTheLastControl) {
  // A reflected control is twice the current point minus the last control. After control (6, 2)
  // and end (10, 10) it is (14, 18); reflected again about (14, 10) it is (14, 2). Right after a
  // move there is nothing to reflect, so the current point (2, 2) serves. A close moves the
  // current point to the start (2, 10) but keeps the last control (8, 2), which gives (-4, 18).
  struct Case {
    const char *name;
    std::vector<float> smooth_scalars;
    std::vector<uint8_t> smooth;
    std::vector<float> spelt_scalars;
    std::vector<uint8_t> spelt;
  };
  // Each pair draws one shape, once through the smooth sub-opcodes and once
  // with the controls they must come to.
  const Case kCases[] = {
      {"a quadratic after a quadratic, twice",
       {2, 10, 6, 2, 10, 10, 14, 10, 18, 10},
       {1, 7, 8, 8, 13, 0},
       {2, 10, 6, 2, 10, 10, 14, 18, 14, 10, 14, 2, 18, 10},
       {1, 7, 7, 7, 13, 0}},
      {"a cubic right after a move", {2, 2, 18, 2, 18, 18}, {1, 6, 13, 0}, {2, 2, 2, 2, 18, 2, 18, 18},
       {1, 5, 13, 0}},
      {"a cubic after a close",
       {2, 10, 4, 2, 8, 2, 10, 10, 14, 18, 18, 10},
       {1, 5, 13, 6, 13, 0},
       {2, 10, 4, 2, 8, 2, 10, 10, -4, 18, 14, 18, 18, 10},
       {1, 5, 13, 5, 13, 0}},
  };
  for (const Case &c : kCases) {
    Drawing smooth, spelt;
    smooth.width = smooth.height = spelt.width = spelt.height = 20;
    smooth.scalars = RedScalars(c.smooth_scalars);
    smooth.opcodes = RedOps({20});
    smooth.opcodes.insert(smooth.opcodes.end(), c.smooth.begin(), c.smooth.end());
    // The lists in the table already end their path with a 0; this second one ends the drawing.
    smooth.opcodes.push_back(0);
    spelt.scalars = RedScalars(c.spelt_scalars);
    spelt.opcodes = RedOps({20});
    spelt.opcodes.insert(spelt.opcodes.end(), c.spelt.begin(), c.spelt.end());
    spelt.opcodes.push_back(0);
    Context a(20, 20), b(20, 20);
    ASSERT_EQ(Play(a, smooth), kKrGDrawingStatusNone) << c.name;
    ASSERT_EQ(Play(b, spelt), kKrGDrawingStatusNone) << c.name;
    // Counts painted pixels, since two empty pictures would also match everywhere.
    int drawn = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        ASSERT_EQ(a.Pixel(x, y), b.Pixel(x, y)) << c.name << " at " << x << "," << y;
        drawn += a.Pixel(x, y) != 0;
      }
    EXPECT_GT(drawn, 10) << c.name;
  }
}

TEST_F(DrawingTest, ShapesAndPathOpsDrawWhereTheySay) {
  struct Case {
    const char *name;
    std::vector<float> scalars;
    std::vector<uint8_t> opcodes;
    KrGPoint inside, outside;
  };
  // The arc runs from (10, 2) to (10, 18) with radii of 10, so its centre lies 6 away from the
  // chord. The short way round would bulge only to x = 14 and leave pixel (14, 10) empty; the long
  // way covers it. In the row of lines, sub-opcodes 3 and 4 take one scalar each, the new x and
  // then the new y.
  const Case kCases[] = {
      {"rounded rectangle", {0, 0, 20, 20, 8, 8}, {14, 0}, {10, 10}, {0.5f, 0.5f}},
      {"circle", {10, 10, 6}, {15, 0}, {10, 10}, {3, 3}},
      {"ellipse", {10, 10, 9, 3}, {16, 0}, {16, 10}, {10, 15}},
      {"polygon", {0, 0, 20, 0, 0, 20}, {19, 6, 0}, {3, 3}, {17, 17}},
      {"horizontal and vertical lines", {2, 2, 18, 18}, {20, 1, 3, 4, 13, 0, 0}, {16, 4}, {4, 16}},
      {"arc", {10, 2, 10, 10, 0, 10, 18}, {20, 1, 12, 13, 0, 0}, {14, 10}, {6, 10}},
  };
  for (const Case &c : kCases) {
    Drawing drawing;
    drawing.width = drawing.height = 20;
    drawing.scalars = RedScalars(c.scalars);
    drawing.opcodes = RedOps(c.opcodes);
    Context context(20, 20);
    ASSERT_EQ(Play(context, drawing), kKrGDrawingStatusNone) << c.name;
    // The points are cut to whole pixels: (0.5, 0.5) tests pixel (0, 0), which the corner radius
    // of 8 leaves bare.
    EXPECT_EQ(context.Pixel(int(c.inside.x), int(c.inside.y)), 0xffff0000u) << c.name;
    EXPECT_EQ(context.Pixel(int(c.outside.x), int(c.outside.y)), 0u) << c.name;
  }
}

TEST_F(DrawingTest, StrokeAttributesComeFromTheStream) {
  // A line 4 wide from (5, 10) to (15, 10): square caps reach out by half the
  // width; with butt caps a dash list of 4 on, 4 off leaves a gap.
  Drawing capped;
  capped.width = capped.height = 20;
  capped.scalars = {1, 0, 0, 1, 4, 5, 10, 15, 10};
  // No fill, a solid stroke, then the width from one scalar, cap 2 for square and the line. The
  // caps add 2 to each end, so the stroke starts at x = 3 and pixel 2 stays empty.
  capped.opcodes = {2, 0, 5, 1, 7, 9, 2, 17, 0};
  Context square(20, 20);
  ASSERT_EQ(Play(square, capped), kKrGDrawingStatusNone);
  ExpectPixels(square, {{3, 10, 0xffff0000u}, {2, 10, 0u}, {10, 10, 0xffff0000u}});

  Drawing dashed;
  dashed.width = dashed.height = 20;
  dashed.scalars = {1, 0, 0, 1, 4, 4, 4, 5, 10, 15, 10};
  // Opcode 10 with count 2 reads the dash list 4, 4 after the width. From x = 5 the line is on to
  // 9, off to 13 and on again to its end at 15. Cap 0 adds nothing, so pixel 4 is empty.
  dashed.opcodes = {2, 0, 5, 1, 7, 9, 0, 10, 2, 17, 0};
  Context butt(20, 20);
  ASSERT_EQ(Play(butt, dashed), kKrGDrawingStatusNone);
  ExpectPixels(butt, {{4, 10, 0u}, {6, 10, 0xffff0000u}, {10, 10, 0u}, {14, 10, 0xffff0000u}});
}

TEST_F(DrawingTest, AnInvalidOrMissingContextIsHarmless) {
  Drawing drawing;
  drawing.scalars = RedScalars({0, 0, 10, 10});
  drawing.opcodes = RedOps({13, 0});
  std::vector<uint8_t> bytes = drawing.Bytes();
  // There is no context to inspect afterwards; coming back from the call is the whole check.
  KrGDrawingRender(nullptr, bytes.data(), bytes.size(), {0, 0, 10, 10}, {0, 0, 10, 10}, nullptr);
  // A source of no size maps nothing anywhere, and leaves the context usable.
  Context context(10, 10);
  KrGDrawingRender(context.c, bytes.data(), bytes.size(), {0, 0, 0, 0}, {0, 0, 10, 10}, nullptr);
  EXPECT_TRUE(KrGContextIsValid(context.c));
  EXPECT_EQ(context.Pixel(5, 5), 0u);
}

}  // namespace
