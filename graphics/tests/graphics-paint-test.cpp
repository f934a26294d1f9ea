// Paints and gradients: colour conversion, the expansion of repeats and
// mirroring for the rasteriser's own gradients, and the generalized shader's
// fixed-point positions, folds and lookups, read back as pixels.
#include <cmath>

#include "foundation/memory.h"
#include "graphics/tests/graphics-fixture.h"

namespace {

using PaintTest = GraphicsTest;

TEST_F(PaintTest, SolidColoursClampAndTruncateEachComponent) {
  Paint paint;
  ASSERT_TRUE(KrGPaintCreateWithSolidColor(1.2f, -0.5f, 0.5f, 1, paint.p));
  uint32_t colour = 0;
  ASSERT_TRUE(KrGPaintGetSolidColor(paint.p, colour));
  EXPECT_EQ(colour, 0xffff007fu);
  KrGPaint *none = reinterpret_cast<KrGPaint *>(1);
  ASSERT_TRUE(KrGPaintCreateNull(none));
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(KrGPaintRetain(nullptr), nullptr);
  KrGPaintRelease(nullptr);
  EXPECT_NE(KrGGetDefaultFillPaint(), nullptr);
}

// Draws a gradient over one row of width pixels and returns the row.
std::vector<uint32_t> GradientRow(int32_t function, std::vector<float> offsets, std::vector<uint32_t> colours,
                                  bool mirror, bool wrap, uint32_t repeat, KrGAffineTransform transform,
                                  int32_t filter, int32_t width, int32_t y = 0, int32_t height = 1) {
  Context context(width, height);
  KrGContextSetFillGradient(context.c, function, offsets.data(), colours.data(), uint32_t(offsets.size()), mirror, wrap,
                            repeat, transform, filter);
  context.FillRect({0, 0, float(width), float(height)});
  EXPECT_TRUE(KrGContextIsValid(context.c));
  std::vector<uint32_t> row;
  for (int32_t x = 0; x < width; ++x) row.push_back(context.Pixel(x, y));
  return row;
}

const uint32_t kRed = 0xffff0000, kBlue = 0xff0000ff;

TEST_F(PaintTest, NativeGradientsRepeatAndMirrorThroughAnExpandedRamp) {
  KrGAffineTransform over_300 = KrGAffineTransformMakeScale(300, 1);
  struct Case {
    bool mirror, wrap;
    uint32_t repeat;
    int32_t x;
    uint32_t expected;
  };
  const Case kCases[] = {
      {false, false, 0, 0, kRed},     {false, false, 0, 299, kBlue},  {false, false, 3, 98, kBlue},
      {false, false, 3, 101, kRed},   {true, false, 3, 101, kBlue},   {true, false, 3, 199, kRed},
      {true, false, 3, 201, kRed},    {true, true, 3, 99, kBlue},     {true, true, 3, 199, kRed},
      {true, true, 3, 201, kRed},     {true, true, 3, 299, kBlue},
  };
  for (const Case &c : kCases) {
    std::vector<uint32_t> row = GradientRow(kKrGGradientFunctionLinear, {0, 1}, {kRed, kBlue}, c.mirror, c.wrap,
                                            c.repeat, over_300, kKrGImageFilterNone, 300);
    EXPECT_PIXEL_NEAR(row[c.x], c.expected, 12) << c.mirror << c.wrap << c.repeat << " x " << c.x;
  }
  // Beyond the unit length: pad keeps the end colour, wrap starts again.
  std::vector<uint32_t> padded = GradientRow(kKrGGradientFunctionLinear, {0, 1}, {kRed, kBlue}, false, false, 1,
                                             KrGAffineTransformMakeScale(100, 1), kKrGImageFilterNone, 200);
  EXPECT_EQ(padded[150], kBlue);
  std::vector<uint32_t> wrapped = GradientRow(kKrGGradientFunctionLinear, {0, 1}, {kRed, kBlue}, false, true, 1,
                                              KrGAffineTransformMakeScale(100, 1), kKrGImageFilterNone, 200);
  EXPECT_PIXEL_NEAR(wrapped[101], kRed, 8);
  // A repeat count past what a ramp can hold is folded by the shader instead.
  std::vector<uint32_t> many = GradientRow(kKrGGradientFunctionLinear, {0, 1}, {kRed, kBlue}, false, false,
                                           2000000000, KrGAffineTransformMakeScale(100, 1), kKrGImageFilterNone, 10);
  EXPECT_EQ(many.size(), 10u);
  // The radial gradient's end colours: the centre and the unit circle.
  std::vector<uint32_t> radial = GradientRow(kKrGGradientFunctionRadial, {0, 1}, {kRed, kBlue}, false, false, 1,
                                             {50, 0, 0, 50, 0, 0}, kKrGImageFilterNone, 80);
  EXPECT_PIXEL_NEAR(radial[0], kRed, 8);
  EXPECT_EQ(radial[60], kBlue);
}

TEST_F(PaintTest, TheGeneralizedShaderStepsInFixedPoint) {
  // Scale 256: u = 127 + 255x, so column 256 is at position 65407 and 257 past the end.
  KrGGradientRamp *ramp;
  const float offsets[] = {0, 1};
  const uint32_t colours[] = {0xff000000, 0xffffffff};
  ASSERT_TRUE(KrGGradientRampCreate(offsets, colours, 2, ramp));
  Paint paint;
  ASSERT_TRUE(KrGGradientPaintCreate(kKrGGradientFunctionLinear, ramp, false, false, 1,
                                     KrGAffineTransformMakeScale(256, 256), kKrGImageFilterNone, paint.p));
  KrGGradientRampRelease(ramp);
  Context context(300, 1);
  KrGContextSetFillPaint(context.c, paint.p);
  context.FillRect({0, 0, 300, 1});
  EXPECT_EQ(context.Pixel(0, 0), 0xff000000u);
  EXPECT_EQ(context.Pixel(256, 0), 0xfffefefeu);
  EXPECT_EQ(context.Pixel(257, 0), 0xffffffffu);
  EXPECT_EQ(context.Pixel(128, 0), 0xff7f7f7fu);
}

TEST_F(PaintTest, TheGeneralizedShaderFoldsPositions) {
  // Scale 255: u = 128 + 257x, position 65535 near column 255.
  KrGAffineTransform unit = KrGAffineTransformMakeScale(255, 255);
  struct Case {
    bool mirror, wrap;
    uint32_t repeat;
    int32_t x;
    uint32_t expected;
  };
  const Case kCases[] = {
      {false, true, 1, 256, kRed},    // 65920: wrapped back to the start
      {true, true, 2, 127, kBlue},    // forward to the last colour at the middle
      {true, true, 2, 254, kRed},     // and back to the first at the end
      {true, true, 2, 383, kBlue},    // then again
      {true, false, 2, 400, kRed},    // past the end, an even count ends reversed
      {true, false, 3, 400, kBlue},
      {false, false, 2, 127, kBlue},  // two plain copies
      {false, false, 2, 129, kRed},
  };
  for (const Case &c : kCases) {
    std::vector<uint32_t> row = GradientRow(kKrGGradientFunctionDiamond, {0, 1}, {kRed, kBlue}, c.mirror, c.wrap,
                                            c.repeat, unit, kKrGImageFilterNone, 420);
    EXPECT_PIXEL_NEAR(row[c.x], c.expected, 8) << c.mirror << c.wrap << c.repeat << " x " << c.x;
  }
}

TEST_F(PaintTest, ShaderFunctionsAndDegenerateRamps) {
  // The conical position turns from +u toward +v: a quarter of the ramp below
  // the centre (y grows downward), three quarters above it.
  Context context(101, 101);
  const float offsets[] = {0, 1};
  const uint32_t colours[] = {0xff000000, 0xffffffff};
  KrGContextSetFillGradient(context.c, kKrGGradientFunctionConical, offsets, colours, 2, false, false, 1,
                            {1, 0, 0, 1, 50, 50}, kKrGImageFilterLow);
  context.FillRect({0, 0, 101, 101});
  EXPECT_NEAR(double(Red(context.Pixel(50, 90))), 64, 4);
  EXPECT_NEAR(double(Red(context.Pixel(10, 50))), 128, 4);
  EXPECT_NEAR(double(Red(context.Pixel(50, 10))), 191, 4);

  // A singular transform leaves no angle to take: the first colour.
  std::vector<uint32_t> singular = GradientRow(kKrGGradientFunctionConical, {0, 1}, {kRed, kBlue}, false, false, 1,
                                               KrGAffineTransformMakeScale(0, 0), kKrGImageFilterNone, 4);
  EXPECT_EQ(singular[2], kRed);
  // Offsets far outside 0-1 (or not numbers) still give defined pixels.
  std::vector<uint32_t> wild = GradientRow(kKrGGradientFunctionRadial, {NAN, 1e9f, -1e9f, 0.5f},
                                           {kRed, kBlue, kRed, kBlue}, true, false, 3,
                                           KrGAffineTransformMakeScale(20, 20), kKrGImageFilterLow, 40);
  EXPECT_EQ(wild.size(), 40u);
  // One stop paints its colour everywhere; a sub-pixel transform one flat colour.
  std::vector<uint32_t> single = GradientRow(kKrGGradientFunctionSpiral, {0.5f}, {0xff123456}, false, false, 1,
                                             KrGAffineTransformMakeScale(20, 20), kKrGImageFilterNone, 40);
  for (uint32_t pixel : single) EXPECT_EQ(pixel, 0xff123456u);
  std::vector<uint32_t> flat = GradientRow(kKrGGradientFunctionXY, {0, 1}, {kRed, kBlue}, false, false, 1,
                                           KrGAffineTransformMakeScale(0.5f, 0.5f), kKrGImageFilterNone, 40);
  for (uint32_t pixel : flat) EXPECT_EQ(pixel, flat[0]);
  // Supersampling averages four samples: a hard edge gets a middle value.
  std::vector<uint32_t> hard = GradientRow(kKrGGradientFunctionDiamond, {0, 0.52f, 0.52f, 1},
                                           {kRed, kRed, kBlue, kBlue}, false, false, 1,
                                           KrGAffineTransformMakeScale(20.5f, 20.5f), kKrGImageFilterHigh, 20);
  bool mixed = false;
  for (uint32_t pixel : hard) mixed = mixed || (Red(pixel) > 20 && Red(pixel) < 235);
  EXPECT_TRUE(mixed);
}

TEST_F(PaintTest, GradientsWithoutStopsCannotDraw) {
  Context context(10, 10);
  KrGContextSetFillGradient(context.c, kKrGGradientFunctionLinear, nullptr, nullptr, 0, false, false, 1,
                            KrGAffineTransformMakeScale(10, 10), kKrGImageFilterNone);
  context.FillRect({0, 0, 10, 10});
  EXPECT_FALSE(KrGContextIsValid(context.c));
  // A negative function code makes no paint: fills draw nothing.
  Context none(10, 10);
  KrGContextSetFillGradient(none.c, -1, nullptr, nullptr, 0, false, false, 1, KrGAffineTransformMakeIdentity(),
                            kKrGImageFilterNone);
  none.FillRect({0, 0, 10, 10});
  EXPECT_TRUE(KrGContextIsValid(none.c));
  EXPECT_EQ(none.Pixel(5, 5), 0u);
}

TEST_F(PaintTest, PatternsRepeatTheirImage) {
  uint32_t pixels[4] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff};
  KrGRaster raster = {kKrGRasterFormatPremultiplied, 2, 2, 8, pixels};
  KrGImage *image;
  ASSERT_TRUE(KrGImageCreateWithRaster(raster, image));
  Context context(8, 8);
  KrGContextSetFillPattern(context.c, image, KrGAffineTransformMakeTranslation(1, 0), kKrGImageFilterNone);
  KrGImageRelease(image);  // the paint holds its own reference
  context.FillRect({0, 0, 8, 8});
  EXPECT_EQ(context.Pixel(1, 0), 0xffff0000u);
  EXPECT_EQ(context.Pixel(2, 0), 0xff00ff00u);
  EXPECT_EQ(context.Pixel(0, 0), 0xff00ff00u);
  EXPECT_EQ(context.Pixel(5, 3), 0xff0000ffu);
  // A shader drawn at partial opacity scales as a whole.
  KrGContextSetFillOpacity(context.c, 0.5f);
  KrGContextSetBlendMode(context.c, kKrGBlendModeCopy);
  Context half(8, 8);
  uint32_t white = 0xffffffff;
  KrGRaster one = {kKrGRasterFormatPremultiplied, 1, 1, 4, &white};
  ASSERT_TRUE(KrGImageCreateWithRaster(one, image));
  KrGContextSetFillPattern(half.c, image, KrGAffineTransformMakeIdentity(), kKrGImageFilterNone);
  KrGImageRelease(image);
  KrGContextSetFillOpacity(half.c, 0.5f);
  half.FillRect({0, 0, 4, 4});
  EXPECT_PIXEL_NEAR(half.Pixel(1, 1), 0x7f7f7f7fu, 1);
  EXPECT_EQ(half.Pixel(5, 5), 0u);
}

TEST_F(PaintTest, MasksKeepTheirBounds) {
  void *pixels;
  ASSERT_TRUE(KrMemoryAllocate(12, pixels));
  KrGMaskRecord *mask;
  ASSERT_TRUE(KrGMaskCreate({1, 5, 6, 4, 3, pixels}, mask));
  KrGRectangle bounds = KrGMaskGetBounds(mask);
  EXPECT_EQ(bounds.x, 5);
  EXPECT_EQ(bounds.width, 4);
  KrGMaskRelease(mask);
  EXPECT_EQ(KrGMaskGetBounds(nullptr).width, 0);
  KrGMaskRelease(nullptr);
}

}  // namespace
