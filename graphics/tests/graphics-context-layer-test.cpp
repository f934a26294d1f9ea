// Layers: when a begin makes a buffer, how large it is, what its end
// composites, and how begins and ends pair with the state stack.
#include "graphics/tests/graphics-fixture.h"

namespace {

using ContextLayerTest = GraphicsTest;

// The size of the current canvas: the context's own unless a layer is open.
int32_t CanvasWidth(KrGContext *context) {
  // Copying the image captures whichever canvas is current, so the width tells whether a begin
  // switched drawing to a buffer of its own.
  Image image;
  EXPECT_TRUE(KrGContextCopyImage(context, image.i));
  return KrGImageGetWidth(image.i);
}

TEST_F(ContextLayerTest, PlainBeginsMakeNoBufferAndDrawStraightThrough) {
  Context context(50, 40);
  KrGContextBegin(context.c, false);
  EXPECT_EQ(CanvasWidth(context.c), 50);
  context.FillRect({0, 0, 5, 5});
  EXPECT_EQ(context.Pixel(1, 1), 0xff000000u);
  KrGContextEnd(context.c);
  KrGContextEnd(context.c);  // nothing open: nothing happens
  EXPECT_TRUE(KrGContextIsValid(context.c));

  // An empty clip makes no buffer whatever the opacity.
  KrGContextSave(context.c);
  // The context is 50 by 40, so a clip starting at (100, 100) leaves nothing. Opacity 0.5 and the
  // true flag would otherwise both call for a buffer here.
  KrGContextClipToRect(context.c, {100, 100, 5, 5});
  KrGContextSetOpacity(context.c, 0.5f);
  KrGContextBegin(context.c, true);
  EXPECT_EQ(CanvasWidth(context.c), 50);
  KrGContextEnd(context.c);
  KrGContextRestore(context.c);
  EXPECT_TRUE(KrGContextIsValid(context.c));
}

TEST_F(ContextLayerTest, AHalfOpaqueLayerIsClipSizedAndCompositesAtAlpha127) {
  Context context(50, 40);
  KrGContextClipToRect(context.c, {10, 5, 20, 10});
  KrGContextSetOpacity(context.c, 0.5f);
  KrGContextBegin(context.c, false);
  EXPECT_EQ(CanvasWidth(context.c), 20);
  // The fill is given in the context's coordinates, not the buffer's, and covers far more than the
  // clip; the layer keeps only the 20 by 10 part.
  context.FillRect({0, 0, 50, 40});
  // Pixel access reads the base bitmap: nothing shows until the end.
  EXPECT_EQ(context.Pixel(15, 8), 0u);
  KrGContextEnd(context.c);
  // Half of 255 is 127.5, cut to 127, which is 0x7f; black leaves the colour bytes at 0. The clip
  // spans x from 10 up to 30, so x = 30 is the first column outside it.
  EXPECT_EQ(context.Pixel(15, 8), 0x7f000000u);
  EXPECT_EQ(context.Pixel(5, 8), 0u);
  EXPECT_EQ(context.Pixel(30, 8), 0u);
}

TEST_F(ContextLayerTest, NestedHalfOpaqueLayersMultiply) {
  Context context(10, 10);
  KrGContextSetOpacity(context.c, 0.5f);
  KrGContextBegin(context.c, false);
  KrGContextSetOpacity(context.c, 0.5f);
  KrGContextBegin(context.c, false);
  context.FillRect({0, 0, 10, 10});
  KrGContextEnd(context.c);
  KrGContextEnd(context.c);
  // The inner end applies 0.5 and the outer end applies 0.5 again: a quarter of 255 is about
  // 63.75. Each step may round, so 62 to 65 all pass.
  EXPECT_NEAR(double(Alpha(context.Pixel(5, 5))), 63.5, 1.5);
}

TEST_F(ContextLayerTest, LayerDrawingLandsWhereItWouldWithoutTheLayer) {
  Context direct(300, 300), layered(300, 300);
  for (Context *context : {&direct, &layered}) {
    KrGContextClipToRect(context->c, {100, 100, 100, 100});
    KrGContextSetBlendMode(context->c, kKrGBlendModeSourceOver);
    if (context == &layered) KrGContextBegin(context->c, true);
    KrGContextTranslateCTM(context->c, 120, 130);
    KrGContextSetFillRGBAColor(context->c, 0, 0, 1, 1);
    context->FillRect({0, 0, 30, 20});
    // Only the layered context has a layer to close. For the direct one this end has nothing open
    // and does nothing, so both can share the loop body.
    KrGContextEnd(context->c);
  }
  // The grid starts 5 pixels before the clip and runs past its far edge at 200, so a picture
  // shifted or cut at the layer's border would show.
  for (int y = 95; y < 205; y += 3)
    for (int x = 95; x < 205; x += 3) ASSERT_EQ(layered.Pixel(x, y), direct.Pixel(x, y)) << x << "," << y;
  // Guards against two blank pictures passing as equal: (121, 131) lies just inside the translated
  // rectangle.
  EXPECT_EQ(direct.Pixel(121, 131), 0xff0000ffu);
}

TEST_F(ContextLayerTest, EndDiscardsTheLayersStatesAndRestoreCannotLeaveIt) {
  Context context(10, 10);
  KrGContextSetFillRGBAColor(context.c, 1, 0, 0, 1);
  KrGContextBegin(context.c, true);
  KrGContextRestore(context.c);  // the layer's first state: nothing happens
  EXPECT_TRUE(KrGContextIsValid(context.c));
  KrGContextSave(context.c);
  KrGContextTranslateCTM(context.c, 3, 3);
  KrGContextSave(context.c);
  KrGContextSetFillRGBAColor(context.c, 0, 1, 0, 1);
  // Two saves are still open. The end drops them with the layer, so the translation by 3 and the
  // green fill go too, and the red set before the begin is current again.
  KrGContextEnd(context.c);
  EXPECT_TRUE(KrGContextIsValid(context.c));
  EXPECT_EQ(KrGContextGetDeviceTransform(context.c).tx, 0);
  context.FillRect({0, 0, 2, 2});
  EXPECT_EQ(context.Pixel(0, 0), 0xffff0000u);
  // The stack is back at the context's initial state, where a restore invalidates, unlike the one
  // at the start of the layer.
  KrGContextRestore(context.c);
  EXPECT_FALSE(KrGContextIsValid(context.c));
}

TEST_F(ContextLayerTest, ALayersBlendModeAppliesToItsWholePicture) {
  Context context(10, 10);
  KrGContextSetFillRGBAColor(context.c, 1, 1, 1, 1);
  context.FillRect({0, 0, 10, 10});
  // The mode set before the begin is kept for compositing the finished layer. Inside, blue
  // replaces red where they overlap; multiplied there, they would give black. Multiplying by the
  // white beneath then leaves each colour as it is, and the undrawn x = 7 stays white.
  KrGContextSetBlendMode(context.c, kKrGBlendModeMultiply);
  KrGContextBegin(context.c, false);
  KrGContextSetFillRGBAColor(context.c, 1, 0, 0, 1);
  context.FillRect({0, 0, 5, 10});
  KrGContextSetFillRGBAColor(context.c, 0, 0, 1, 1);
  context.FillRect({0, 0, 2, 10});  // plain source over inside the layer
  KrGContextEnd(context.c);
  EXPECT_EQ(context.Pixel(1, 1), 0xff0000ffu);
  EXPECT_EQ(context.Pixel(3, 1), 0xffff0000u);
  EXPECT_EQ(context.Pixel(7, 1), 0xffffffffu);
}

TEST_F(ContextLayerTest, EffectsLayersHoldTheContentWhoseEffectsReachTheClip) {
  KrGEffects effects = {};
  effects.has_drop_shadow = true;
  effects.drop_shadow = {0xff000000, kKrGBlendModeSourceOver, 5, 0, 10, 10, false};
  Context context(300, 300);
  KrGContextClipToRect(context.c, {100, 100, 100, 100});
  KrGContextBeginWithEffects(context.c, {70, 70, 130, 130}, effects);
  // The clip is 100 wide and the content ends at its right edge, so the extra 15 is content left
  // of the clip whose shadow still reaches in. The content's full 130 is not kept.
  EXPECT_EQ(CanvasWidth(context.c), 115);
  KrGContextEnd(context.c);

  KrGContextBeginWithEffects(context.c, {0, 0, 20, 20}, effects);
  EXPECT_EQ(CanvasWidth(context.c), 300);  // wholly outside and out of reach: no layer
  KrGContextEnd(context.c);
  EXPECT_TRUE(KrGContextIsValid(context.c));
}

}  // namespace
