// Drawing context state: the sticky validity, the state stack and transform
// model, opacity clamps, dashes, clips and pixel access.
#include <cmath>
#include <vector>

#include "graphics/tests/graphics-fixture.h"

namespace {

using ContextStateTest = GraphicsTest;

// Compares with a tolerance because a rotation by 90 degrees need not give exact zeros. The
// printed index 0 to 5 stands for a, b, c, d, tx, ty.
void ExpectTransform(KrGAffineTransform t, KrGAffineTransform e) {
  const float values[6] = {t.a, t.b, t.c, t.d, t.tx, t.ty}, expected[6] = {e.a, e.b, e.c, e.d, e.tx, e.ty};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(values[i], expected[i], 1e-4f) << i;
}

TEST_F(ContextStateTest, RestoreOnTheInitialStateInvalidatesForGood) {
  Context context(10, 10);
  EXPECT_TRUE(KrGContextIsValid(context.c));
  KrGContextRestore(context.c);
  EXPECT_FALSE(KrGContextIsValid(context.c));
  // Once invalid, the context ignores drawing, and the save that follows does not make it valid
  // again.
  context.FillRect({0, 0, 10, 10});
  KrGContextSave(context.c);
  EXPECT_FALSE(KrGContextIsValid(context.c));
  EXPECT_EQ(context.Pixel(5, 5), 0u);
  // A null context ignores everything.
  KrGContextSave(nullptr);
  KrGContextFill(nullptr);
  EXPECT_EQ(KrGContextGetWidth(nullptr), 0);
  EXPECT_EQ(KrGContextGetPixelPtr(nullptr), nullptr);
  EXPECT_FALSE(KrGContextIsOpaque(nullptr));
}

TEST_F(ContextStateTest, TransformsAreRelativeToTheLastSave) {
  Context context(10, 10);
  KrGContextScaleCTM(context.c, 2, 2);
  KrGAffineTransform before = KrGContextGetDeviceTransform(context.c);
  KrGContextSave(context.c);
  KrGContextTranslateCTM(context.c, 10, 0);
  // The new translation acts in user space, under the scale already in force: 10 user units become
  // 20 device pixels.
  ExpectTransform(KrGContextGetDeviceTransform(context.c), {2, 0, 0, 2, 20, 0});
  KrGContextRestore(context.c);
  ExpectTransform(KrGContextGetDeviceTransform(context.c), before);

  KrGContextSave(context.c);
  KrGAffineTransform m = {1, 0, 0, 1, 3, 4};
  KrGContextSetCTM(context.c, m);
  // Setting the transform replaces only what came after the save; the scale by 2 from before it
  // still applies.
  ExpectTransform(KrGContextGetDeviceTransform(context.c), KrGAffineTransformConcat(before, m));
  // The reset goes back to the transform at the save, not to the identity.
  KrGContextResetCTM(context.c);
  ExpectTransform(KrGContextGetDeviceTransform(context.c), before);
  KrGContextRotateCTM(context.c, 90);
  KrGContextConcatCTM(context.c, KrGAffineTransformMakeScale(1, 3));
  // Under the scale by 2, the rotation gives {0, 2, -2, 0}. The later scale by (1, 3) acts on user
  // coordinates first, so it triples the y column, c and d, and -2 becomes -6.
  ExpectTransform(KrGContextGetDeviceTransform(context.c), {0, 2, -6, 0, 0, 0});
  KrGContextRestore(context.c);
  EXPECT_TRUE(KrGContextIsValid(context.c));
}

TEST_F(ContextStateTest, SingularTransformsDrawNothingAndLeaveTheContextUsable) {
  Context context(10, 10);
  KrGContextSave(context.c);
  KrGContextScaleCTM(context.c, 0, 0);
  context.FillRect({0, 0, 10, 10});
  // The restore must bring back a transform that can be inverted, or the second fill would draw
  // nothing as well.
  KrGContextRestore(context.c);
  EXPECT_EQ(context.Pixel(5, 5), 0u);
  context.FillRect({0, 0, 10, 10});
  EXPECT_EQ(context.Pixel(5, 5), 0xff000000u);
  EXPECT_TRUE(KrGContextIsValid(context.c));
}

TEST_F(ContextStateTest, OpacityIsClampedAndNaNTakesTheUpperBound) {
  uint32_t white = 0xffffffff;
  // One opaque white pixel in a row of 4 bytes: drawn onto a clear context, its resulting alpha is
  // the opacity itself.
  KrGRaster raster = {kKrGRasterFormatPremultiplied, 1, 1, 4, &white};
  struct Case {
    float opacity;
    uint32_t alpha;
  };
  // 1.7 is held to 1 and gives 255, -0.2 is held to 0, and NaN counts as 1. 0.5 gives 127.5, cut
  // to 127.
  const Case kCases[] = {{1.7f, 255}, {-0.2f, 0}, {NAN, 255}, {0.5f, 127}};
  for (const Case &c : kCases) {
    Context context(2, 2);
    KrGContextSetOpacity(context.c, c.opacity);
    KrGContextDrawPixels(context.c, raster, {0, 0, 1, 1}, kKrGImageFilterNone);
    EXPECT_EQ(Alpha(context.Pixel(0, 0)), c.alpha) << c.opacity;
  }
}

TEST_F(ContextStateTest, DashOffsetWithoutDashesStrokesSolid) {
  Context context(30, 5);
  KrGContextSetStrokeRGBAColor(context.c, 0, 0, 0, 1);
  KrGContextSetStrokeWidth(context.c, 1);
  KrGContextSetStrokeDashOffset(context.c, 5);
  KrGContextAddLine(context.c, {0, 2.5f}, {30, 2.5f});
  KrGContextStroke(context.c);
  EXPECT_TRUE(KrGContextIsValid(context.c));
  for (int x = 0; x < 30; ++x) EXPECT_EQ(Alpha(context.Pixel(x, 2)), 255u) << x;
}

TEST_F(ContextStateTest, RegionClipsFollowTheUserTransform) {
  KrGRegion *region;
  ASSERT_TRUE(KrGRegionCreate(region));
  KrGRegionSetRect(region, {2, 2, 3, 3});
  struct Case {
    KrGAffineTransform transform;
    int32_t left, top;
  };
  const Case kCases[] = {{KrGAffineTransformMakeIdentity(), 2, 2}, {KrGAffineTransformMakeTranslation(4, 1), 6, 3}};
  for (const Case &c : kCases) {
    Context context(12, 12);
    KrGContextConcatCTM(context.c, c.transform);
    KrGContextClipToRegion(context.c, region);
    // The clip was fixed in device space when it was set, so the reset does not move it. It only
    // lets the fill cover the whole context, leaving the clip alone to decide what shows.
    KrGContextResetCTM(context.c);
    context.FillRect({0, 0, 12, 12});
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) {
        bool inside = x >= c.left && x < c.left + 3 && y >= c.top && y < c.top + 3;
        EXPECT_EQ(Alpha(context.Pixel(x, y)), inside ? 255u : 0u) << x << "," << y;
      }
  }
  KrGRegionDestroy(region);
}

TEST_F(ContextStateTest, ClipBoundsInUserAndDeviceSpace) {
  Context context(100, 60);
  KrGRectangle device = KrGContextGetDeviceClipBounds(context.c);
  EXPECT_EQ(device.width, 100);
  KrGContextScaleCTM(context.c, 2, 2);
  KrGRectangle user = KrGContextGetClipBounds(context.c);
  // User bounds are the device bounds taken back through the scale: 100 by 60 becomes 50 by 30.
  EXPECT_EQ(user.width, 50);
  EXPECT_EQ(user.height, 30);
  KrGContextClipToRect(context.c, {10, 5, 10, 10});
  device = KrGContextGetDeviceClipBounds(context.c);
  // Clipping goes the other way: {10, 5, 10, 10} in user space is {20, 10, 20, 20} on the device.
  EXPECT_EQ(device.x, 20);
  EXPECT_EQ(device.y, 10);
  EXPECT_EQ(device.width, 20);
  // Replacing the clip reaches outside the old one; a restore brings it back.
  KrGContextSave(context.c);
  KrGContextSetClipToRect(context.c, {0, 0, 40, 5});
  EXPECT_EQ(KrGContextGetDeviceClipBounds(context.c).width, 80);
  KrGContextRestore(context.c);
  EXPECT_EQ(KrGContextGetDeviceClipBounds(context.c).width, 20);
  // Scaled by 2 this starts at x = 120, past both the current clip and the canvas, so the
  // intersection is empty.
  KrGContextClipToRect(context.c, {60, 60, 5, 5});
  EXPECT_EQ(KrGContextGetDeviceClipBounds(context.c).width, 0);
  // A zero x scale has no inverse to map the clip back to user space; the width must still come
  // out as 0.
  KrGContextScaleCTM(context.c, 0, 1);
  EXPECT_EQ(KrGContextGetClipBounds(context.c).width, 0);
}

TEST_F(ContextStateTest, RastersAndCallerPixels) {
  uint32_t pixels[4] = {0x80ff0000, 0x80ff0000, 0x80ff0000, 0x80ff0000};
  KrGRaster unpremultiplied = {kKrGRasterFormatUnpremultiplied, 2, 2, 8, pixels};
  KrGContext *context;
  ASSERT_TRUE(KrGContextCreateWithRaster(unpremultiplied, context));
  KrGContextAddRectangle(context, {0, 0, 2, 2});
  KrGContextFill(context);
  // The caller's raster keeps its values while the context's pixels turn black, so this context
  // draws into storage of its own. The next one draws into the caller's memory.
  EXPECT_EQ(pixels[0], 0x80ff0000u);
  EXPECT_EQ(static_cast<uint32_t *>(KrGContextGetPixelPtr(context))[0], 0xff000000u);
  KrGContextRelease(context);

  // Rows are 16 bytes, 4 words, for 3 pixels: the fourth word is padding. Index 4 + 2 is therefore
  // the last pixel of the second row, and index 3 the padding of the first.
  std::vector<uint32_t> mine(4 * 3, 0x12345678);
  ASSERT_TRUE(KrGContextCreateWithPixels(3, 3, 16, mine.data(), true, context));
  EXPECT_EQ(mine[0], 0x12345678u);  // nothing is cleared
  KrGContextSetFillRGBAColor(context, 0, 0, 1, 1);
  KrGContextAddRectangle(context, {0, 0, 3, 3});
  KrGContextFill(context);
  EXPECT_EQ(mine[4 + 2], 0xff0000ffu);
  EXPECT_EQ(mine[3], 0x12345678u);  // the row padding is left alone
  // Opaqueness follows how the context was created, not its content: every pixel is opaque by now
  // and the answer is still false.
  EXPECT_FALSE(KrGContextIsOpaque(context));
  KrGContextRelease(context);

  Context opaque(2, 2, false);
  EXPECT_TRUE(KrGContextIsOpaque(opaque.c));
  // A context without alpha starts as opaque black, where one with alpha starts clear.
  EXPECT_EQ(opaque.Pixel(0, 0), 0xff000000u);
  EXPECT_FALSE(KrGContextCreate(-1, 5, true, context));
}

TEST_F(ContextStateTest, PaintSettersReplaceAndShareReferences) {
  Context context(4, 4);
  KrGPaint *paint;
  ASSERT_TRUE(KrGPaintCreateWithSolidColor(0, 1, 0, 1, paint));
  KrGContextSetFillPaint(context.c, paint);
  KrGPaintRelease(paint);  // the state holds its own reference
  KrGContextSave(context.c);
  // Red replaces green only in the saved copy of the state. The restore must find the green paint
  // still alive, though the test gave up its own reference above.
  KrGContextSetFillRGBAColor(context.c, 1, 0, 0, 1);
  KrGContextRestore(context.c);
  context.FillRect({0, 0, 4, 4});
  EXPECT_EQ(context.Pixel(1, 1), 0xff00ff00u);
  KrGContextSetFillNone(context.c);
  // Setting a null paint where there is already none must be accepted and leave the context valid.
  KrGContextSetFillPaint(context.c, nullptr);
  EXPECT_TRUE(KrGContextIsValid(context.c));
}

}  // namespace
