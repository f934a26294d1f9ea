// Bitmap effects: shadows, glows and overlays around a square of content,
// checked pixel by pixel against what the spread, blur and combination give.
#include <cmath>

#include "graphics/tests/graphics-fixture.h"

namespace {

using EffectsTest = GraphicsTest;

// Draws an opaque red square (20, 20)-(40, 40) inside an effects layer.
void DrawSquareWithEffects(Context &context, const KrGEffects &effects, float alpha = 1) {
  // The box given to the layer is the rectangle filled inside it, so pixels 20 to 39 on both axes
  // are content and anything painted outside them comes from an effect. The alpha argument thins
  // the content alone; the effect colours carry their own alpha.
  KrGContextBeginWithEffects(context.c, {20, 20, 20, 20}, effects);
  KrGContextSetFillRGBAColor(context.c, 1, 0, 0, alpha);
  context.FillRect({20, 20, 20, 20});
  KrGContextEnd(context.c);
  EXPECT_TRUE(KrGContextIsValid(context.c));
}

// Offsets come after size and spread, so Shadow(c, 0, 0, 3, 4) is a hard shadow moved 3 right and
// 4 down. The colour is ARGB and not premultiplied.
KrGShadowEffect Shadow(uint32_t colour, float size, float spread, float dx, float dy, bool knockout = false) {
  return {colour, kKrGBlendModeSourceOver, size, spread, dx, dy, knockout};
}

// Moved by (3, 4), the shadow covers x 23 to 42 and y 24 to 43. That makes (42, 43) its last pixel
// and (43, 44) the first one past it, while (22, 44) lies just outside its lower left corner.
TEST_F(EffectsTest, AnUnblurredDropShadowIsTheShapeMoved) {
  KrGEffects effects = {};
  effects.has_drop_shadow = true;
  effects.drop_shadow = Shadow(0xff0000ff, 0, 0, 3, 4);
  Context context(60, 60);
  DrawSquareWithEffects(context, effects);
  EXPECT_EQ(context.Pixel(30, 30), 0xffff0000u);
  EXPECT_EQ(context.Pixel(41, 42), 0xff0000ffu);
  EXPECT_EQ(context.Pixel(42, 43), 0xff0000ffu);
  EXPECT_EQ(context.Pixel(43, 44), 0u);
  EXPECT_EQ(context.Pixel(22, 22), 0xffff0000u);
  EXPECT_EQ(context.Pixel(22, 44), 0u);
}

// The square's edges are at 20 and 40, so a size of 10 may touch pixels 10 to 49, and 9 and 50
// must stay clear. Pixels 15 and 44 both lie 4 to 5 units outside their edge, which is why their
// alphas must match.
TEST_F(EffectsTest, BlurReachesExactlyTheSize) {
  KrGEffects effects = {};
  effects.has_drop_shadow = true;
  effects.drop_shadow = Shadow(0xff000000, 10, 0, 0, 0);
  Context context(80, 80);
  DrawSquareWithEffects(context, effects);
  EXPECT_GT(Alpha(context.Pixel(12, 30)), 0u);
  EXPECT_GT(Alpha(context.Pixel(15, 30)), Alpha(context.Pixel(12, 30)));
  EXPECT_GT(Alpha(context.Pixel(19, 30)), Alpha(context.Pixel(15, 30)));
  EXPECT_LT(Alpha(context.Pixel(19, 30)), 255u);
  EXPECT_EQ(context.Pixel(9, 30), 0u);  // beyond the reach of 10
  EXPECT_EQ(context.Pixel(50, 30), 0u);
  // Symmetric on both sides.
  EXPECT_EQ(Alpha(context.Pixel(15, 30)), Alpha(context.Pixel(44, 30)));
}

TEST_F(EffectsTest, SpreadMovesTheBlurOutwardWithinTheSameReach) {
  uint32_t at_15[2];
  // The two passes use spreads of 0 and 0.5, the second being a fraction of the size: 0.5 of 10 is
  // 5 pixels.
  for (int spread = 0; spread < 2; ++spread) {
    KrGEffects effects = {};
    effects.has_outer_glow = true;
    effects.outer_glow = {0xff00ff00, kKrGBlendModeSourceOver, 10, spread * 0.5f, false};
    Context context(80, 80);
    DrawSquareWithEffects(context, effects);
    at_15[spread] = Alpha(context.Pixel(15, 30));
    EXPECT_EQ(context.Pixel(9, 30), 0u);
    EXPECT_EQ(context.Pixel(30, 30), 0xffff0000u);
    // Stored pixels are premultiplied, so a pure green glow has the same number in green as in
    // alpha, whatever its strength.
    EXPECT_EQ(Green(context.Pixel(15, 30)), at_15[spread]);
  }
  // A spread of 5 puts the blur's middle at 15, where the plain blur is faint.
  EXPECT_NEAR(double(at_15[1]), 100, 20);
  EXPECT_LT(at_15[0], 40u);
}

TEST_F(EffectsTest, KnockoutHidesTheShadowUnderTheContent) {
  KrGEffects effects = {};
  effects.has_drop_shadow = true;
  effects.drop_shadow = Shadow(0xff0000ff, 0, 0, 5, 5, true);
  // With the content hidden, what remains at (30, 30) is the shadow alone, so the pixel shows
  // directly how much of it the content's shape knocks out.
  effects.hide_content = true;
  Context opaque(60, 60);
  DrawSquareWithEffects(opaque, effects);
  EXPECT_EQ(opaque.Pixel(30, 30), 0u);
  EXPECT_EQ(opaque.Pixel(42, 42), 0xff0000ffu);
  Context translucent(60, 60);
  DrawSquareWithEffects(translucent, effects, 0.5f);
  // Half the content's shadow, let through by the content's half transparency.
  EXPECT_NEAR(double(Alpha(translucent.Pixel(30, 30))), 64, 2);
}

TEST_F(EffectsTest, AnInnerShadowMovedOffTheContentTintsAllOfIt) {
  KrGEffects effects = {};
  effects.has_inner_shadow = true;
  // An inner shadow falls inside the content wherever the moved shape does not cover it. Moved 50
  // right, the shape spans 70 to 89 and uncovers the whole square.
  effects.inner_shadow = Shadow(0x800000ff, 0, 0, 50, 0);
  Context context(120, 60);
  DrawSquareWithEffects(context, effects);
  // Blue at alpha 0x80 over opaque red leaves 255 - 128 = 127 (0x7f) of red and adds 128 (0x80) of
  // blue.
  EXPECT_PIXEL_NEAR(context.Pixel(30, 30), 0xff7f0080u, 1);
  // This point is under the moved shape but outside the content, where an inner shadow must not
  // paint.
  EXPECT_EQ(context.Pixel(80, 30), 0u);
}

TEST_F(EffectsTest, InnerGlowsFromTheEdgeAndFromTheCentre) {
  for (bool edge : {true, false}) {
    KrGEffects effects = {};
    effects.has_inner_glow = true;
    effects.inner_glow = {0xffffffff, kKrGBlendModeSourceOver, 6, 0, edge};
    Context context(60, 60);
    DrawSquareWithEffects(context, effects);
    // Red content has no green, so the green channel measures the white glow by itself. Pixel 20
    // is the content's first column, and 30 is further in than the glow's size of 6.
    uint32_t at_edge = Green(context.Pixel(20, 30)), at_centre = Green(context.Pixel(30, 30));
    if (edge)
      EXPECT_GT(at_edge, at_centre + 100);
    else
      EXPECT_GT(at_centre, at_edge + 100);
  }
}

TEST_F(EffectsTest, ColourOverlayAndTransparentEffects) {
  KrGEffects effects = {};
  effects.has_colour_overlay = true;
  effects.colour_overlay_colour = 0xff00ff00;
  effects.colour_overlay_blend_mode = kKrGBlendModeSourceOver;
  Context context(60, 60);
  DrawSquareWithEffects(context, effects);
  EXPECT_EQ(context.Pixel(30, 30), 0xff00ff00u);
  EXPECT_EQ(context.Pixel(10, 10), 0u);

  KrGEffects invisible = {};
  invisible.has_drop_shadow = true;
  // The blue bits are set but the alpha is 0, so (42, 42), inside the moved shape, must stay
  // empty.
  invisible.drop_shadow = Shadow(0x000000ff, 0, 0, 5, 5);
  Context plain(60, 60);
  DrawSquareWithEffects(plain, invisible);
  EXPECT_EQ(plain.Pixel(42, 42), 0u);
  EXPECT_EQ(plain.Pixel(30, 30), 0xffff0000u);
}

TEST_F(EffectsTest, TheLayersOpacityCoversContentAndEffectsTogether) {
  KrGEffects effects = {};
  effects.has_drop_shadow = true;
  effects.drop_shadow = Shadow(0xff0000ff, 0, 0, 5, 0);
  Context context(60, 60);
  // The opacity has to be set before the helper begins the layer, so that it applies to the
  // finished group.
  KrGContextSetOpacity(context.c, 0.5f);
  DrawSquareWithEffects(context, effects);
  // Fading content and shadow separately would leave blue here, since the shadow also covers this
  // point.
  EXPECT_PIXEL_NEAR(context.Pixel(30, 30), 0x7f7f0000u, 1);  // not the shadow showing through
  EXPECT_PIXEL_NEAR(context.Pixel(42, 30), 0x7f00007fu, 1);
}

TEST_F(EffectsTest, OutlandishSizesAndOffsetsDrawTheContentAndNoMore) {
  const float kValues[] = {1e9f, -1e12f, INFINITY, NAN};
  // Each value serves in turn as a shadow offset, a glow size and an inner shadow size. NAN
  // compares false with any limit, so a plain "too large" check does not catch it.
  for (float v : kValues) {
    KrGEffects effects = {};
    effects.has_drop_shadow = true;
    effects.drop_shadow = Shadow(0xff0000ff, 2, 0, v, v);
    effects.has_outer_glow = true;
    effects.outer_glow = {0xff00ff00, kKrGBlendModeSourceOver, v, 0.5f, false};
    effects.has_inner_shadow = true;
    effects.inner_shadow = Shadow(0xff000000, v, 1, 1, 1);
    Context context(60, 60);
    KrGContextBeginWithEffects(context.c, {20, 20, 20, 20}, effects);
    KrGContextSetFillRGBAColor(context.c, 1, 0, 0, 1);
    context.FillRect({20, 20, 20, 20});
    KrGContextEnd(context.c);
    // Blurs wider than any layer draw nothing; the content is still drawn.
    EXPECT_TRUE(KrGContextIsValid(context.c)) << v;
    EXPECT_EQ(context.Pixel(25, 25), 0xffff0000u) << v;
  }
}

}  // namespace
