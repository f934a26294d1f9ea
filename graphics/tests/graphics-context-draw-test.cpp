// Drawing operations: the current path's life, exact pixels of plain fills,
// blend formulas on single pixels, stroke attributes, image sampling, and
// whole scenes against kept reference pictures and ImageMagick.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "graphics/tests/graphics-fixture.h"

namespace {

using ContextDrawTest = GraphicsTest;

// The rectangle is half-open: x = 10 with width 20 covers columns 10 to 29, and y = 5 with height
// 15 covers rows 5 to 19. ASSERT_EQ stops at the first wrong pixel, so a broken fill doesn't
// report hundreds of them.
TEST_F(ContextDrawTest, AFilledRectangleCoversExactlyItsPixels) {
  Context context(40, 30);
  KrGContextSetFillRGBAColor(context.c, 1, 0, 0, 1);
  context.FillRect({10, 5, 20, 15});
  EXPECT_TRUE(KrGContextIsValid(context.c));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      bool inside = x >= 10 && x < 30 && y >= 5 && y < 20;
      ASSERT_EQ(context.Pixel(x, y), inside ? 0xffff0000u : 0u) << x << "," << y;
    }
}

TEST_F(ContextDrawTest, TheCurrentPathIsConsumedByDrawing) {
  Context context(10, 10);
  KrGContextBeginPath(context.c);
  KrGContextAddRectangle(context.c, {0, 0, 2, 2});
  KrGContextFill(context.c);
  // The fill above used up the rectangle, so starting a new path here is expected to leave the
  // context valid; the end of the test shows the contrasting case.
  KrGContextBeginPath(context.c);
  EXPECT_TRUE(KrGContextIsValid(context.c));
  KrGContextFill(context.c);  // no path: nothing
  EXPECT_TRUE(KrGContextIsValid(context.c));

  // A fill without a paint consumes the path, so the stroke finds none.
  KrGContextSetFillNone(context.c);
  KrGContextSetStrokeRGBAColor(context.c, 1, 1, 1, 1);
  // The half-pixel offset makes a surviving path visible: a one-unit stroke centred on 4.5 would
  // cover column 4 and row 4 fully, so an empty pixel (4, 4) means nothing was stroked.
  KrGContextAddRectangle(context.c, {4.5f, 4.5f, 3, 3});
  KrGContextFill(context.c);
  KrGContextStroke(context.c);
  EXPECT_EQ(context.Pixel(4, 4), 0u);
  EXPECT_TRUE(KrGContextIsValid(context.c));

  KrGPath *copy = nullptr;
  KrGContextAddLine(context.c, {0, 0}, {5, 5});
  KrGContextCopyPath(context.c, copy);
  EXPECT_FALSE(KrGPathIsMutable(copy));
  KrGPathRelease(copy);
  // The line added above has been copied but not drawn. Starting a path at this point is expected
  // to leave the context invalid, unlike the same call after a fill.
  KrGContextBeginPath(context.c);
  EXPECT_FALSE(KrGContextIsValid(context.c));
}

TEST_F(ContextDrawTest, FillOpacityScalesThePaintsAlpha) {
  Context context(4, 4);
  KrGContextSetFillRGBAColor(context.c, 1, 0, 0, 1);
  KrGContextSetFillOpacity(context.c, 0.5f);
  context.FillRect({0, 0, 4, 4});
  // Half of 255 is 127.5, and the exact comparison pins the result to 127 (0x7f). Pixels are
  // premultiplied, so red carries the same value as alpha.
  EXPECT_EQ(context.Pixel(1, 1), 0x7f7f0000u);
}

// Opaque source over opaque destination, per channel: the blend formula alone.
TEST_F(ContextDrawTest, BlendModesCombineSinglePixelsByTheirFormulas) {
  // As numbers, d is 64 and s is 192, so mul(s, d) is 12288 / 255, rounded to 48. Screen then
  // expects 64 + 192 - 48 = 208 and exclusion 256 - 96 = 160. Keep s above d: the difference case
  // subtracts them unsigned.
  const uint32_t d = 0x40, s = 0xc0;  // every channel of destination and source
  auto mul = [](uint32_t a, uint32_t b) { return uint32_t(std::lround(a * b / 255.0)); };
  struct Case {
    int32_t mode;
    uint32_t channel;
  };
  // The modes 28 and -1 expect the source colour, the same result as source-over. Plus-lighter
  // would reach 256 and is capped at 255.
  const Case kCases[] = {
      {kKrGBlendModeSourceOver, s},
      {kKrGBlendModeCopy, s},
      {28, s},
      {-1, s},
      {kKrGBlendModeDestinationOver, d},
      {kKrGBlendModeMultiply, mul(s, d)},
      {kKrGBlendModeScreen, s + d - mul(s, d)},
      {kKrGBlendModeDarken, d},
      {kKrGBlendModeLighten, s},
      {kKrGBlendModeDifference, s - d},
      {kKrGBlendModeExclusion, s + d - 2 * mul(s, d)},
      {kKrGBlendModePlusLighter, 255},
      {kKrGBlendModePlusDarker, 255},
      {kKrGBlendModeOverlay, 2 * mul(s, d)},  // the destination is dark: multiply
      {kKrGBlendModeHardLight, 255 - 2 * mul(255 - d, 255 - s)},
  };
  for (const Case &c : kCases) {
    // A fresh context per case keeps the blend mode under test from affecting the grey backdrop,
    // which is filled before the mode is set.
    Context context(4, 4);
    KrGContextSetFillRGBAColor(context.c, d / 255.0f, d / 255.0f, d / 255.0f, 1);
    context.FillRect({0, 0, 4, 4});
    KrGContextSetBlendMode(context.c, c.mode);
    KrGContextSetFillRGBAColor(context.c, s / 255.0f, s / 255.0f, s / 255.0f, 1);
    context.FillRect({1, 1, 2, 2});
    uint32_t expected = 0xff000000 | c.channel << 16 | c.channel << 8 | c.channel;
    EXPECT_PIXEL_NEAR(context.Pixel(1, 1), expected, 1) << "mode " << c.mode;
    // The second fill covers only pixels 1 and 2 on each axis, so this corner must still hold the
    // backdrop exactly.
    EXPECT_EQ(context.Pixel(0, 0), 0xff404040u) << "mode " << c.mode;
  }
}

// The Porter-Duff modes blend only where the shape covers, outside it the
// pixels stay as they were.
TEST_F(ContextDrawTest, CompositingModesTouchOnlyTheShape) {
  struct Case {
    int32_t mode;
    uint32_t inside;
  };
  // The backdrop is red at alpha 128, stored premultiplied as 0x80800000, and the source is opaque
  // blue. Source-out leaves blue times 1 - 128/255, which is 127 or 0x7f; destination-atop adds
  // that to the untouched red, giving 0xff80007f.
  const Case kCases[] = {
      {kKrGBlendModeClear, 0},
      {kKrGBlendModeSourceIn, 0x80000080},          // half-transparent destination: source × its alpha
      {kKrGBlendModeSourceOut, 0x7f00007f},
      {kKrGBlendModeDestinationIn, 0x80800000},     // opaque source keeps the destination
      {kKrGBlendModeDestinationOut, 0},
      {kKrGBlendModeDestinationAtop, 0xff80007f},
      {kKrGBlendModeXor, 0x7f00007f},
  };
  for (const Case &c : kCases) {
    Context context(6, 6);
    KrGContextSetFillRGBAColor(context.c, 1, 0, 0, 128 / 255.0f);
    context.FillRect({0, 0, 6, 6});
    KrGContextSetBlendMode(context.c, c.mode);
    KrGContextSetFillRGBAColor(context.c, 0, 0, 1, 1);
    context.FillRect({2, 2, 2, 2});
    EXPECT_PIXEL_NEAR(context.Pixel(2, 2), c.inside, 1) << "mode " << c.mode;
    // Source-in or clear applied to the whole surface would wipe these pixels, so two opposite
    // corners check that the effect ends at the shape.
    EXPECT_EQ(context.Pixel(0, 0), 0x80800000u) << "mode " << c.mode;
    EXPECT_EQ(context.Pixel(5, 5), 0x80800000u) << "mode " << c.mode;
  }
}

TEST_F(ContextDrawTest, StrokeJoinsCapsAndDashes) {
  // An unknown join strokes mitred: the corner's tip is covered.
  const int32_t kJoins[] = {kKrGJoinStyleMiter, 7, kKrGJoinStyleBevel};
  for (int32_t join : kJoins) {
    Context context(40, 40);
    KrGContextSetStrokeRGBAColor(context.c, 0, 0, 0, 1);
    KrGContextSetStrokeWidth(context.c, 10);
    KrGContextSetStrokeMiterLimit(context.c, 10);
    KrGContextSetStrokeJoinStyle(context.c, join);
    // At width 10 the two bars reach out to x = 5 and y = 5. A mitre fills that square tip,
    // including the centre (6.5, 6.5); a bevel cuts it along x + y = 15, which leaves that centre
    // outside. The limit of 10 is well above the ratio of about 1.41 that a right angle needs.
    const KrGPoint corner[] = {{10, 30}, {10, 10}, {30, 10}};
    KrGContextAddPolyline(context.c, corner, 3);
    KrGContextStroke(context.c);
    EXPECT_EQ(Alpha(context.Pixel(6, 6)), join == kKrGJoinStyleBevel ? 0u : 255u) << join;
  }
  const int32_t kCaps[] = {kKrGCapStyleButt, 7, kKrGCapStyleSquare};
  for (int32_t cap : kCaps) {
    Context context(40, 10);
    KrGContextSetStrokeRGBAColor(context.c, 0, 0, 0, 1);
    KrGContextSetStrokeWidth(context.c, 4);
    KrGContextSetStrokeCapStyle(context.c, cap);
    // The line ends at x = 30. A square cap adds half the width, 2, and reaches 32, so pixel 31 is
    // covered; a butt cap leaves it empty. The unknown cap 7 is expected to behave as butt, and
    // pixel 29 shows that the line itself was drawn.
    KrGContextAddLine(context.c, {10, 5}, {30, 5});
    KrGContextStroke(context.c);
    EXPECT_EQ(Alpha(context.Pixel(31, 5)), cap == kKrGCapStyleSquare ? 255u : 0u) << cap;
    EXPECT_EQ(Alpha(context.Pixel(29, 5)), 255u) << cap;
  }
  // An odd dash list runs twice with the roles swapped.
  Context dashed(20, 3);
  KrGContextSetStrokeRGBAColor(dashed.c, 0, 0, 0, 1);
  KrGContextSetStrokeWidth(dashed.c, 1);
  // The pattern becomes 5 on, 3 off, 2 on, 5 off, 3 on, 2 off, which adds up to 20, the exact
  // length of the line. At y = 1.5 a width of 1 fills row 1 and no other.
  const float lengths[] = {5, 3, 2};
  KrGContextSetStrokeDashes(dashed.c, 0, lengths, 3);
  KrGContextAddLine(dashed.c, {0, 1.5f}, {20, 1.5f});
  KrGContextStroke(dashed.c);
  std::string seen;
  for (int x = 0; x < 20; ++x) seen += Alpha(dashed.Pixel(x, 1)) == 255 ? '#' : '.';
  EXPECT_EQ(seen, "#####...##.....###..");
  // Lengths that cannot dash fail the stroke.
  const float bad[] = {-1, 2};
  // This case comes last because it leaves the context invalid.
  KrGContextSetStrokeDashArray(dashed.c, bad, 2);
  KrGContextAddLine(dashed.c, {0, 0.5f}, {20, 0.5f});
  KrGContextStroke(dashed.c);
  EXPECT_FALSE(KrGContextIsValid(dashed.c));
}

TEST_F(ContextDrawTest, HairlinesAreOneDevicePixelWide) {
  Context context(20, 20);
  KrGContextSetStrokeRGBAColor(context.c, 0, 0, 0, 1);
  KrGContextScaleCTM(context.c, 4, 4);
  // No stroke width is set. Under the scale of 4 the line lies at device y = 10.4, where a width
  // of one user unit would cover about four rows; the count down column 10 must be exactly one.
  KrGContextAddLine(context.c, {0, 2.6f}, {5, 2.6f});
  KrGContextStroke(context.c);
  int covered = 0;
  for (int y = 0; y < 20; ++y) covered += Alpha(context.Pixel(10, y)) != 0;
  EXPECT_EQ(covered, 1);
}

TEST_F(ContextDrawTest, ADotIsAQuarterUnitSquareFromItsPoint) {
  Context context(10, 10);
  KrGContextSetShouldAntialias(context.c, true);
  KrGContextAddDot(context.c, {5, 5});
  KrGContextFill(context.c);
  // A square of side 1/4 covers 1/16 of its pixel, so the alpha is about 16 of 255. Antialiasing
  // is switched on above because a hard edge could only give all or nothing.
  EXPECT_NEAR(double(Alpha(context.Pixel(5, 5))), 255 / 16.0, 2);
  // A dot centred on (5, 5) would spill into these neighbours, so zeros here show that it extends
  // right and down from its point.
  EXPECT_EQ(context.Pixel(4, 4), 0u);
  EXPECT_EQ(context.Pixel(4, 5), 0u);
}

// A checkerboard shows any filtering as values between its two colours.
bool LooksFiltered(const Context &context, KrGRectangle area) {
  // One pixel is left out all round, so blending at the rim of the area isn't taken for filtering.
  for (int y = int(area.y) + 1; y < int(area.y + area.height) - 1; ++y)
    for (int x = int(area.x) + 1; x < int(area.x + area.width) - 1; ++x) {
      uint32_t r = Red(context.Pixel(x, y));
      if (r != 0 && r != 255) return true;
    }
  return false;
}

TEST_F(ContextDrawTest, ImagesLandingOnWholePixelsAreNotFiltered) {
  std::vector<uint32_t> checker(100 * 50);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) checker[y * 100 + x] = (x + y) % 2 ? 0xffff0000 : 0xff000000;
  KrGRaster raster = {kKrGRasterFormatPremultiplied, 100, 50, 400, checker.data()};
  Image image;
  ASSERT_TRUE(KrGImageCreateWithRaster(raster, image.i));
  struct Case {
    KrGRectangle destination;
    bool filtered;
  };
  // Shifting by 0.4 or widening by 0.3 still lands on the same whole pixels, so the checks stay
  // exact. At 101 wide, 100 columns really have to be stretched, and mixed values are expected.
  const Case kCases[] = {
      {{10, 20, 100, 50}, false},
      {{10.4f, 20, 100, 50}, false},
      {{10, 20, 100.3f, 50}, false},
      {{10, 20, 101, 50}, true},
  };
  for (const Case &c : kCases) {
    Context context(130, 80);
    KrGContextDrawImage(context.c, image.i, c.destination, kKrGImageFilterHigh);
    EXPECT_TRUE(KrGContextIsValid(context.c));
    // The area scanned lies inside all four destinations, so the transparent surroundings never
    // enter the check.
    EXPECT_EQ(LooksFiltered(context, {12, 22, 90, 40}), c.filtered) << c.destination.x << " " << c.destination.width;
  }
  Context exact(130, 80);
  KrGContextDrawImage(exact.c, image.i, {10, 20, 100, 50}, kKrGImageFilterHigh);
  // Source pixel (0, 0) has an even sum and is black, (1, 0) is red. The image fills columns 10 to
  // 109, so columns 9 and 110 stay empty.
  EXPECT_EQ(exact.Pixel(10, 20), 0xff000000u);
  EXPECT_EQ(exact.Pixel(11, 20), 0xffff0000u);
  EXPECT_EQ(exact.Pixel(9, 20), 0u);
  EXPECT_EQ(exact.Pixel(110, 20), 0u);

  // A source rectangle: pixels (1, 0) and (2, 0) stretched over 20.
  Context part(30, 10);
  // Each source pixel becomes 10 columns wide: x = 5 shows pixel (1, 0), red, and x = 15 shows
  // pixel (2, 0), black. At x = 25 the destination has ended.
  KrGContextDrawRectOfImage(part.c, image.i, {1, 0, 2, 1}, {0, 0, 20, 10}, kKrGImageFilterNone);
  EXPECT_EQ(part.Pixel(5, 5), 0xffff0000u);
  EXPECT_EQ(part.Pixel(15, 5), 0xff000000u);
  EXPECT_EQ(part.Pixel(25, 5), 0u);
}

TEST_F(ContextDrawTest, AlphaOnlyImagesAreDrawnInTheFillPaint) {
  // Rows are 4 bytes apart but only 2 pixels wide, the rest being padding. The check of 0x40 at
  // (0, 1) therefore also proves that the stride is used: reading the rows as packed would find a
  // padding zero there.
  uint8_t coverage[4 * 2] = {255, 128, 0, 0, 64, 255, 0, 0};
  KrGRaster raster = {kKrGRasterFormatAlpha, 2, 2, 4, coverage};
  Image mask;
  ASSERT_TRUE(KrGImageCreateWithRasterCopy(raster, mask.i));
  Context context(4, 4);
  KrGContextSetFillRGBAColor(context.c, 0, 1, 0, 1);
  KrGContextDrawImage(context.c, mask.i, {0, 0, 2, 2}, kKrGImageFilterNone);
  EXPECT_EQ(context.Pixel(0, 0), 0xff00ff00u);
  EXPECT_PIXEL_NEAR(context.Pixel(1, 0), 0x80008000u, 1);
  EXPECT_PIXEL_NEAR(context.Pixel(0, 1), 0x40004000u, 1);

  Context unpainted(4, 4);
  // Having no paint is not an error: nothing is drawn and the context stays valid, unlike the
  // pattern case below.
  KrGContextSetFillNone(unpainted.c);
  KrGContextDrawImage(unpainted.c, mask.i, {0, 0, 2, 2}, kKrGImageFilterNone);
  EXPECT_EQ(unpainted.Pixel(0, 0), 0u);
  EXPECT_TRUE(KrGContextIsValid(unpainted.c));

  // A pattern paint over an invalid image cannot apply: the draw fails.
  Context failing(4, 4);
  KrGContextSetFillPattern(failing.c, nullptr, KrGAffineTransformMakeIdentity(), kKrGImageFilterNone);
  KrGContextDrawImage(failing.c, mask.i, {0, 0, 2, 2}, kKrGImageFilterNone);
  EXPECT_FALSE(KrGContextIsValid(failing.c));
}

TEST_F(ContextDrawTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
  std::vector<uint32_t> pixels(4 * 4, 0xff0000ff);
  pixels[0] = pixels[3] = pixels[12] = pixels[15] = 0xffff0000;  // the corners
  KrGRaster raster = {kKrGRasterFormatPremultiplied, 4, 4, 16, pixels.data()};
  Image image;
  ASSERT_TRUE(KrGImageCreateWithRaster(raster, image.i));
  Context context(20, 20);
  // The centre rectangle leaves a border one pixel wide, so each corner stays 1 by 1 while the
  // middle 2 pixels stretch over 18.
  EXPECT_TRUE(KrGContextDrawImageWithCenter(context.c, image.i, {1, 1, 2, 2}, {0, 0, 20, 20}, kKrGImageFilterNone));
  EXPECT_EQ(context.Pixel(0, 0), 0xffff0000u);
  EXPECT_EQ(context.Pixel(19, 19), 0xffff0000u);
  // Plain scaling by 5 would make the red corner five pixels wide, so blue right beside it shows
  // that the corner kept its size.
  EXPECT_EQ(context.Pixel(1, 0), 0xff0000ffu);
  EXPECT_EQ(context.Pixel(10, 10), 0xff0000ffu);
  EXPECT_EQ(context.Pixel(19, 1), 0xff0000ffu);
}

TEST_F(ContextDrawTest, SnapshotsShareTheContextsPixels) {
  Context context(8, 8);
  Image snapshot;
  ASSERT_TRUE(KrGContextCopyImage(context.c, snapshot.i));
  // The fill comes after the snapshot. Finding its opaque black in the snapshot shows that both
  // use the same pixels, where a separate copy would still be blank.
  context.FillRect({0, 0, 8, 8});
  uint32_t pixel;
  ASSERT_TRUE(KrGImageGetPixel(snapshot.i, 3, 3, pixel));
  EXPECT_EQ(pixel, 0xff000000u);
  EXPECT_FALSE(KrGContextCopyImage(nullptr, snapshot.i));
}

TEST_F(ContextDrawTest, StippledFillsAreAHardCheckerboard) {
  Context context(10, 10);
  KrGContextSetFillPaintStyle(context.c, 1);
  context.FillRect({3, 3, 4, 4});
  std::string rows;
  for (int y = 3; y < 7; ++y) {
    // A partly covered pixel becomes a question mark and breaks the comparison, so the pattern
    // must be hard as well as correctly placed.
    for (int x = 3; x < 7; ++x) rows += Alpha(context.Pixel(x, y)) == 255 ? '#' : Alpha(context.Pixel(x, y)) == 0 ? '.' : '?';
    rows += '/';
  }
  EXPECT_EQ(rows, ".#.#/#.#./.#.#/#.#./");
  // The painted pixels are those where x + y is odd. This one has the sum 5 and would be painted
  // if the pattern ran past the left edge of the rectangle.
  EXPECT_EQ(context.Pixel(2, 3), 0u);
}

TEST_F(ContextDrawTest, ScenesMatchTheirKeptPictures) {
  Context shapes(160, 120);
  KrGContextSetShouldAntialias(shapes.c, true);
  KrGContextSetFillRGBAColor(shapes.c, 0.2f, 0.4f, 0.8f, 1);
  KrGContextAddRoundedRectangle(shapes.c, {10, 10, 60, 40}, {10, 8});
  KrGContextFill(shapes.c);
  KrGContextSetFillRGBAColor(shapes.c, 0.9f, 0.3f, 0.1f, 0.7f);
  KrGContextAddEllipse(shapes.c, {110, 35}, {35, 20}, 30);
  KrGContextFill(shapes.c);
  KrGContextSetStrokeRGBAColor(shapes.c, 0, 0.5f, 0, 1);
  KrGContextSetStrokeWidth(shapes.c, 3);
  KrGContextSetStrokeJoinStyle(shapes.c, kKrGJoinStyleRound);
  KrGContextSetStrokeCapStyle(shapes.c, kKrGCapStyleRound);
  KrGContextAddSector(shapes.c, {40, 85}, {25, 25}, 0, 20, 300);
  // The move starts a second subpath, so the sector and the curve are painted by a single stroke.
  KrGContextMoveTo(shapes.c, {80, 110});
  KrGContextCubicTo(shapes.c, {90, 60}, {130, 120}, {150, 70});
  KrGContextStroke(shapes.c);
  const float dashes[] = {6, 3};
  // The dashes are set after the stroke that consumed the sector and the curve, so only the arc is
  // dashed.
  KrGContextSetStrokeDashes(shapes.c, 1, dashes, 2);
  KrGContextSetStrokeRGBAColor(shapes.c, 0.5f, 0, 0.5f, 1);
  KrGContextAddArc(shapes.c, {110, 85}, {30, 15}, 0, 180, 360);
  KrGContextStroke(shapes.c);
  EXPECT_TRUE(KrGContextIsValid(shapes.c));
  ExpectMatchesReference(shapes, "shapes", 2);

  Context gradients(160, 60);
  const float offsets[] = {0, 0.5f, 1};
  // The last stop is half-transparent blue with its blue at full strength. A premultiplied colour
  // couldn't have blue above alpha, so the stops are given unpremultiplied.
  const uint32_t colours[] = {0xffff0000, 0xff00ff00, 0x800000ff};
  KrGContextSetFillGradient(gradients.c, kKrGGradientFunctionLinear, offsets, colours, 3, true, false, 2,
                            {70, 0, 0, 70, 5, 0}, kKrGImageFilterNone);
  KrGContextAddRectangle(gradients.c, {0, 0, 160, 20});
  KrGContextFill(gradients.c);
  // The three rectangles tile the picture without overlapping. The matrices move the diamond to
  // (40, 40) and the conical gradient to (120, 40), each the centre of its own rectangle.
  KrGContextSetFillGradient(gradients.c, kKrGGradientFunctionDiamond, offsets, colours, 3, false, true, 1,
                            {30, 0, 0, 30, 40, 40}, kKrGImageFilterLow);
  KrGContextAddRectangle(gradients.c, {0, 20, 80, 40});
  KrGContextFill(gradients.c);
  KrGContextSetFillGradient(gradients.c, kKrGGradientFunctionConical, offsets, colours, 3, false, false, 1,
                            {1, 0, 0, 1, 120, 40}, kKrGImageFilterNone);
  KrGContextAddRectangle(gradients.c, {80, 20, 80, 40});
  KrGContextFill(gradients.c);
  EXPECT_TRUE(KrGContextIsValid(gradients.c));
  ExpectMatchesReference(gradients, "gradients", 2);

  Context effects(160, 100);
  // An opaque backdrop gives the multiply shadow and the screen glow something to blend with.
  KrGContextSetFillRGBAColor(effects.c, 0.95f, 0.95f, 0.9f, 1);
  effects.FillRect({0, 0, 160, 100});
  KrGEffects styles = {};
  styles.has_drop_shadow = true;
  styles.drop_shadow = {0xb0000000, kKrGBlendModeMultiply, 6, 0.2f, 4, 5, false};
  styles.has_inner_glow = true;
  styles.inner_glow = {0xc0ffff80, kKrGBlendModeScreen, 8, 0, true};
  KrGContextSetShouldAntialias(effects.c, true);
  // The rectangle is exactly the box of the ellipse drawn inside it: centre 45 and radius 30 give
  // 15 to 75. Each begin needs its matching KrGContextEnd.
  KrGContextBeginWithEffects(effects.c, {15, 15, 60, 60}, styles);
  KrGContextSetFillRGBAColor(effects.c, 0.1f, 0.4f, 0.9f, 1);
  KrGContextAddEllipse(effects.c, {45, 45}, {30, 30}, 0);
  KrGContextFill(effects.c);
  KrGContextEnd(effects.c);
  // A new zeroed structure keeps the first group's shadow and glow out of the second, so the two
  // groups together exercise four different effects.
  KrGEffects inner = {};
  inner.has_inner_shadow = true;
  inner.inner_shadow = {0xc0000000, kKrGBlendModeSourceOver, 5, 0, 3, 3, false};
  inner.has_outer_glow = true;
  inner.outer_glow = {0xffff8000, kKrGBlendModeSourceOver, 7, 0.3f, false};
  // The opacity is set between the groups, so the first one is drawn without it.
  KrGContextSetOpacity(effects.c, 0.8f);
  KrGContextBeginWithEffects(effects.c, {95, 20, 50, 60}, inner);
  KrGContextSetFillRGBAColor(effects.c, 0.2f, 0.7f, 0.3f, 1);
  KrGContextAddRoundedRectangle(effects.c, {95, 20, 50, 60}, {8, 8});
  KrGContextFill(effects.c);
  KrGContextEnd(effects.c);
  EXPECT_TRUE(KrGContextIsValid(effects.c));
  ExpectMatchesReference(effects, "effects", 2);
}

// ImageMagick draws the same polygon without antialiasing; the two may
// differ only along the edges.
TEST_F(ContextDrawTest, APolygonMatchesImageMagicksDrawing) {
  const KrGPoint points[] = {{10, 10}, {70, 20}, {50, 60}, {20, 45}};
  Context context(80, 70);
  KrGContextSetFillRGBAColor(context.c, 1, 0, 0, 1);
  KrGContextAddPolygon(context.c, points, 4);
  KrGContextFill(context.c);
  // Named by process: the release and sanitizer trees run this test at once.
  std::string path = ::testing::TempDir() + "kr-graphics-polygon-" + std::to_string(getpid()) + ".png";
  // The corner coordinates are repeated here as text and must change together with the points
  // array. PNG32 keeps an alpha channel in the file, which the comparison below reads.
  std::string command = "convert -size 80x70 xc:none +antialias -fill red -stroke none -draw "
                        "\"polygon 10,10 70,20 50,60 20,45\" PNG32:" + path + " 2>/dev/null";
  // Whatever makes the command exit with an error leads to a skip, not a failure.
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "ImageMagick is not installed";
  cairo_surface_t *reference = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(reference), CAIRO_STATUS_SUCCESS);
  const uint8_t *data = cairo_image_surface_get_data(reference);
  int stride = cairo_image_surface_get_stride(reference), differing = 0, covered = 0;
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 80; ++x) {
      // The stride counts bytes and may include padding, so the row is found on the byte pointer
      // before it is read as 32-bit pixels.
      uint32_t theirs = reinterpret_cast<const uint32_t *>(data + size_t(y) * stride)[x];
      bool mine_covered = Alpha(context.Pixel(x, y)) == 255, their_covered = Alpha(theirs) > 127;
      covered += mine_covered;
      differing += mine_covered != their_covered;
    }
  // The pixel data belongs to the surface, so it is released only after the loop. The file goes
  // too, before the expectations.
  cairo_surface_destroy(reference);
  std::remove(path.c_str());
  // The polygon's area is 1750 pixels, so this bound catches two blank pictures that would
  // otherwise agree perfectly.
  EXPECT_GT(covered, 1500);
  EXPECT_LT(differing, 120);  // about one pixel along the 190-pixel outline
}

}  // namespace
