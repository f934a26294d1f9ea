// The graphics context's paints and layers: inks through their blend modes,
// opacity, patterns, stipples and gradients, effects layers, clips, images,
// text and the recorded state, each against the graphics library drawing the
// same thing directly.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/tests/font-stand-in.h"
#include "engine/render/tests/graphics-context-fixture.h"
#include "foundation/string.h"

namespace {

class PaintTest : public GraphicsContextTest {};

// The same 8x8 scene: a half-transparent blue square under whatever is drawn.
void Backdrop(KrGContext *context) {
  // The save and restore keep the blue fill colour out of the context's state, so the scene leaves
  // nothing behind but its pixels and the fill under test starts from its own settings.
  KrGContextSave(context);
  KrGContextSetFillRGBAColor(context, 0, 0, 1, 0.5f);
  KrGContextAddRectangle(context, {0, 0, 6, 6});
  KrGContextFill(context);
  KrGContextRestore(context);
}

// Copies the bitmap out, so two contexts can be compared by value with one vector comparison. Rows
// are taken as packed with no padding, width times height pixels in one run, the same layout
// KrTestPixel indexes.
std::vector<uint32_t> Pixels(KrGContext *context) {
  const uint32_t *pixels = static_cast<const uint32_t *>(KrGContextGetPixelPtr(context));
  return std::vector<uint32_t>(pixels, pixels + KrGContextGetWidth(context) * KrGContextGetHeight(context));
}

// A fresh pair of contexts per ink keeps one blend from feeding into the next. The fill covers 3
// to 8 and the backdrop 0 to 6, so a blend shows in three kinds of area: over the backdrop, over
// empty pixels, and outside the fill, where the backdrop must survive.
TEST_F(PaintTest, EveryInkDrawsWithItsBlendMode) {
  // The blend mode each ink number stands for; 29-53 are the legacy modes,
  // drawn as source over.
  const int32_t kModes[] = {0,  29, 30, 2,  32, 33, 10, 35, 36, 37, 38, 39, 40, 41, 42, 43, 2,
                            2,  44, 45, 46, 47, 48, 49, 50, 51, 0,  52, 53, 2,  6,  3,  7,  4,
                            8,  5,  9,  10, 12, 13, 14, 15, 16, 17, 18, 19, 21, 20, 22, 23};
  // The table has 50 entries, for inks 0 to 49. Running on to 59 checks that numbers past its end
  // draw as source over yet are still recorded unchanged by getFunction.
  for (uint32_t ink = 0; ink < 60; ++ink) {
    SCOPED_TRACE(ink);
    KrGraphicsContext gc(8, 8, true);
    Backdrop(gc.getGContext());
    gc.setFunction(ink);
    gc.setForeground({0xFFFF, 0x8000, 0});
    gc.fillRect({3, 3, 5, 5}, false);
    EXPECT_EQ(gc.getFunction(), ink);

    KrGContext *direct;
    ASSERT_TRUE(KrGContextCreate(8, 8, true, direct));
    Backdrop(direct);
    // The test on ink keeps the index inside the table, so it has to change along with the table's
    // length.
    KrGContextSetBlendMode(direct, ink < 50 ? kModes[ink] : kKrGBlendModeSourceOver);
    // Engine colours have 16 bits a channel and their high byte is what counts: 0x8000 gives 0x80,
    // which is 128 / 255 and not exactly one half.
    KrGContextSetFillRGBAColor(direct, 1, 128 / 255.0f, 0, 1);
    KrGContextAddRectangle(direct, {3, 3, 5, 5});
    KrGContextFill(direct);
    EXPECT_EQ(Pixels(gc.getGContext()), Pixels(direct));
    KrGContextRelease(direct);
  }
}

// Ink 0 maps to clear, so the fill colour plays no part and the pixels it covers become fully
// empty, alpha included. Pixel (3, 3) lies outside that 2x2 fill and shows that the clearing stays
// within it.
TEST_F(PaintTest, ClearAndXorInksChangeTheBackdrop) {
  KrGraphicsContext gc(8, 8, true);
  Backdrop(gc.getGContext());
  gc.setFunction(0);
  gc.fillRect({0, 0, 2, 2}, false);
  EXPECT_EQ(KrTestPixel(gc.getGContext(), 1, 1), 0u);
  EXPECT_NE(KrTestPixel(gc.getGContext(), 3, 3), 0u);
  // Opaque xor over half-transparent blue leaves the source where the
  // backdrop was not, and keeps half of each where both were.
  gc.setFunction(37);
  // This square spans 4 to 8 and the backdrop 0 to 6. Pixel (7, 7) is therefore source alone,
  // while at (5, 5) xor gives an alpha of 1 * (1 - 0.5) + 0.5 * (1 - 1) = 0.5, read back as 128.
  gc.fillRect({4, 4, 4, 4}, false);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(gc.getGContext(), 7, 7)), 255u);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(gc.getGContext(), 5, 5)), 128u);
}

// The opacity is the layer's: what a begin and its end composite.
TEST_F(PaintTest, OpacityAndColoursUseTheHighByteAndAreRecorded) {
  // The opacity is set before begin, and the opaque fill inside the layer is scaled once, when end
  // composites it.
  KrGraphicsContext gc(4, 4, true);
  gc.setOpacity(128);
  EXPECT_EQ(gc.getOpacity(), 128);
  gc.setForeground({0x12FF, 0x3400, 0xFF00});
  gc.begin(false);
  gc.fillRect({0, 0, 4, 4}, false);
  gc.end();
  // Premultiplied 0x12, 0x34, 0xFF at alpha 128/255.
  const uint32_t pixel = KrTestPixel(gc.getGContext(), 1, 1);
  EXPECT_EQ(pixel >> 24, 128u);
  // Red is 0x12 * 128 / 255, about 9, and green 0x34 * 128 / 255, about 26. The tolerance of 1
  // allows for rounding in the layer's compositing.
  EXPECT_NEAR(int((pixel >> 16) & 0xFF), 0x12 * 128 / 255, 1);
  EXPECT_NEAR(int((pixel >> 8) & 0xFF), 0x34 * 128 / 255, 1);
  EXPECT_NEAR(int(pixel & 0xFF), 128, 1);
}

// These values are what the getters report before any setter has run. Ink 3 is the starting
// function, which the ink table above maps to blend mode 2, source over.
TEST_F(PaintTest, ANewContextStartsFromTheEngineDefaults) {
  KrGraphicsContext gc(2, 2, true);
  uint16_t width, style, cap, join, fill_style;
  gc.getLineAttributes(width, style, cap, join);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(style, 0);
  EXPECT_EQ(cap, 1);
  EXPECT_EQ(join, 2);
  // The limit starts at 1, and the pattern and offsets below also start non-zero, so a getter that
  // left its output untouched would fail the checks instead of passing by luck.
  double limit = 1;
  gc.getMiterLimit(limit);
  EXPECT_EQ(limit, 0.0);
  EXPECT_EQ(gc.getFunction(), 3u);
  EXPECT_EQ(gc.getOpacity(), 255);
  KrPattern *pattern = reinterpret_cast<KrPattern *>(1);
  int16_t x = 1, y = 1;
  gc.getFillStyle(fill_style, pattern, x, y);
  EXPECT_EQ(fill_style, 0);
  EXPECT_EQ(pattern, nullptr);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(gc.getType(), 0u);
  EXPECT_EQ(gc.getDepth(), 32);
  EXPECT_TRUE(gc.changeOpaque(false));
  EXPECT_EQ(gc.getCompositeRegion(), nullptr);
  KrSnapshotContext snapshot(2, 2, true);
  EXPECT_EQ(snapshot.getType(), 1u);
}

// Two kinds of state are kept apart here. The graphics library's state is saved and restored,
// while the values the getters report stay at the last ones set, so after a restore the two can
// differ.
TEST_F(PaintTest, RestoreLeavesTheRecordedValuesAsTheyWereLastSet) {
  KrGraphicsContext gc(4, 4, true);
  gc.save();
  gc.setFunction(39);
  gc.setOpacity(7);
  gc.setLineAttributes(3, 1, 2, 0);
  gc.restore();
  EXPECT_EQ(gc.getFunction(), 39u);
  EXPECT_EQ(gc.getOpacity(), 7);
  uint16_t width, style, cap, join;
  gc.getLineAttributes(width, style, cap, join);
  EXPECT_EQ(width, 3);
  // The library went back: an opaque fill is opaque again.
  gc.setForeground({0, 0, 0});
  // The recorded opacity is still 7 and the recorded ink still 39, yet this fill comes out with
  // alpha 255, which shows that drawing follows the restored library state and not the recorded
  // numbers.
  gc.fillRect({0, 0, 4, 4}, false);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(gc.getGContext(), 1, 1)), 255u);
}

// A 2x2 tile: red, green on top, blue, white below.
KrPattern *Tile() {
  // Two pixels a row at four bytes each make the 8 bytes per row given in the raster.
  uint32_t pixels[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  const KrGRaster raster = {kKrGRasterFormatPremultiplied, 2, 2, 8, pixels};
  KrPattern *pattern = nullptr;
  // EXPECT is used because a fatal ASSERT needs a function returning void. On failure a null
  // pattern can reach the caller. The caller receives a reference and has to release it.
  EXPECT_TRUE(KrPatternCreateWithImage(raster, 1, 0, pattern));
  return pattern;
}

TEST_F(PaintTest, TiledPatternsStartAtTheirOrigin) {
  KrPattern *pattern = Tile();
  KrGraphicsContext gc(4, 2, true);
  // With the origin at (1, 0) the tile column is (x - 1) modulo 2: x = 1 gives column 0, red, and
  // x = 2 gives column 1, green. At x = 0 the tile repeats leftwards, so column -1 wraps to 1 and
  // is green again.
  gc.setFillStyle(kKrFillStyleTiled, pattern, 1, 0);
  KrPatternRelease(pattern);  // the context keeps its own reference
  gc.fillRect({0, 0, 4, 2}, false);
  EXPECT_EQ(KrTestPixel(gc.getGContext(), 1, 0), 0xFFFF0000u);
  EXPECT_EQ(KrTestPixel(gc.getGContext(), 2, 0), 0xFF00FF00u);
  EXPECT_EQ(KrTestPixel(gc.getGContext(), 0, 0), 0xFF00FF00u);
  EXPECT_EQ(KrTestPixel(gc.getGContext(), 1, 1), 0xFF0000FFu);
  uint16_t style;
  KrPattern *recorded;
  int16_t x, y;
  gc.getFillStyle(style, recorded, x, y);
  EXPECT_EQ(style, kKrFillStyleTiled);
  EXPECT_NE(recorded, nullptr);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 0);
}

// Half of the 16 pixels must be opaque and none partly covered, so the stipple works in whole
// pixels. The count does not fix which half is painted.
TEST_F(PaintTest, StippledStylesChequerTheFillAndSolidOnesDoNot) {
  KrGraphicsContext gc(4, 4, true);
  gc.setFillStyle(kKrFillStyleStippled, nullptr, 0, 0);
  gc.setForeground({0, 0, 0});
  gc.fillRect({0, 0, 4, 4}, false);
  const std::string stippled = KrTestCoverage(gc.getGContext());
  EXPECT_EQ(stippled.find('+'), std::string::npos);
  EXPECT_EQ(std::count(stippled.begin(), stippled.end(), '#'), 8);
  // The second fill lands on the stippled one without clearing it. Full coverage therefore means
  // that the holes were filled too, which a stipple left in force would not do.
  gc.setFillStyle(kKrFillStyleTiled, nullptr, 0, 0);  // no pattern: solid
  gc.fillRect({0, 0, 4, 4}, false);
  EXPECT_EQ(KrTestCoverage(gc.getGContext()), "####\n####\n####\n####\n");
}

// Stop positions run from 0 to 65535 in the engine record and from 0 to 1 in the library, so the
// two stops here match offsets 0 and 1.
TEST_F(PaintTest, GradientsMapTheirUnitSpaceOntoTheirPoints) {
  KrGradientStop stops[] = {{0, 0xFF000000}, {65535, 0xFFFFFFFF}};
  KrGradientFill gradient = {};
  gradient.kind = 4;  // radial
  gradient.repeat = 1;
  gradient.stop_count = 2;
  gradient.from = {8, 8};
  gradient.to = {16, 8};
  gradient.via = {8, 12};
  gradient.stops = stops;
  KrGraphicsContext gc(16, 16, true);
  gc.setGradient(&gradient);
  gc.fillRect({0, 0, 16, 16}, false);

  KrGContext *direct;
  ASSERT_TRUE(KrGContextCreate(16, 16, true, direct));
  const float offsets[] = {0, 1};
  const uint32_t colours[] = {0xFF000000, 0xFFFFFFFF};
  // The matrix carries unit space onto the three points. Its first column is to - from = (8, 0),
  // its second via - from = (0, 4), and its translation is from = (8, 8). Unit (1, 0) thus lands
  // on (16, 8) and unit (0, 1) on (8, 12), which makes the circle an ellipse.
  KrGContextSetFillGradient(direct, kKrGGradientFunctionRadial, offsets, colours, 2, false, false, 1,
                            {8, 0, 0, 4, 8, 8}, kKrGImageFilterNone);
  KrGContextAddRectangle(direct, {0, 0, 16, 16});
  KrGContextFill(direct);
  EXPECT_EQ(Pixels(gc.getGContext()), Pixels(direct));
  // Darkest at the origin, lighter along both axes.
  EXPECT_LT(KrTestPixel(gc.getGContext(), 8, 8) & 0xFF, KrTestPixel(gc.getGContext(), 12, 8) & 0xFF);
  KrGContextRelease(direct);
}

// Three inputs must leave the plain colour in force: a null record, a record of kind 0 that does
// have a stop, and a record with a kind whose stop count is 0 even though its stop pointer is set.
// The red set beforehand has to show through.
TEST_F(PaintTest, AGradientWithoutKindOrStopsChangesNothing) {
  KrGradientStop stop = {0, 0xFFFFFFFF};
  KrGradientFill none = {};
  none.kind = 0;
  none.stop_count = 1;
  none.stops = &stop;
  KrGradientFill empty = {};
  empty.kind = 3;
  empty.stops = &stop;
  KrGraphicsContext gc(2, 2, true);
  gc.setForeground({0xFFFF, 0, 0});
  gc.setGradient(nullptr);
  gc.setGradient(&none);
  gc.setGradient(&empty);
  gc.fillRect({0, 0, 2, 2}, false);
  EXPECT_EQ(KrTestPixel(gc.getGContext(), 0, 0), 0xFFFF0000u);
}

TEST_F(PaintTest, EffectsLayersDrawTheRecordsEffects) {
  KrBitmapEffects effects = {};
  effects.flags = kKrBitmapEffectsDropShadow | kKrBitmapEffectsOuterGlow;
  // A drop shadow of red at full opacity, multiply, size 0, 5 to the right
  // (angle 0), knockout off; an outer glow of blue, size 2, spread 128.
  effects.effects[kKrBitmapEffectTypeDropShadow] = {0xFFFF0000, 1, 5, 0};
  // The second field packs several values: the blend code in the low bits, the size from bit 7,
  // the spread from bit 15 and, in the next test, the angle from bit 23. Here the size is 2, the
  // spread 128 becomes 128 / 255, and blend code 0 means source over.
  effects.effects[kKrBitmapEffectTypeOuterGlow] = {0x800000FF, (2u << 7) | (128u << 15), 0, 0};
  KrGraphicsContext gc(32, 16, true);
  ASSERT_TRUE(gc.beginWithEffects(effects, {0, 0, 32, 16}));
  gc.setForeground({0, 0xFFFF, 0});
  gc.fillRect({4, 4, 8, 8}, false);
  gc.end();

  KrGContext *direct;
  ASSERT_TRUE(KrGContextCreate(32, 16, true, direct));
  KrGEffects expected = {};
  expected.has_drop_shadow = true;
  // Distance 5 at angle 0 turns into an offset of (5, 0). The content covers x from 4 to 12 and
  // its shadow 9 to 17, so pixel (14, 8) checked below is past the content and inside the shadow.
  expected.drop_shadow = {0xFFFF0000, kKrGBlendModeMultiply, 0, 0, 5, 0, false};
  expected.has_outer_glow = true;
  expected.outer_glow = {0x800000FF, kKrGBlendModeSourceOver, 2, float(128 / 255.0), false};
  KrGContextBeginWithEffects(direct, {0, 0, 32, 16}, expected);
  KrGContextSetFillRGBAColor(direct, 0, 1, 0, 1);
  KrGContextAddRectangle(direct, {4, 4, 8, 8});
  KrGContextFill(direct);
  KrGContextEnd(direct);
  EXPECT_EQ(Pixels(gc.getGContext()), Pixels(direct));
  // The shadow shows right of the content.
  EXPECT_EQ(KrTestPixel(gc.getGContext(), 14, 8) >> 24, 255u);
  EXPECT_EQ((KrTestPixel(gc.getGContext(), 14, 8) >> 16) & 0xFF, 255u);
  KrGContextRelease(direct);
}

// The three effects share one blend code in each case, so a wrong mapping in any of them makes the
// bitmaps differ.
TEST_F(PaintTest, EffectBlendModesAndInnerEffectsAreMapped) {
  struct Case {
    uint32_t blend;
    int32_t mode;
  };
  // Pairs of the record's blend code and the library's mode. Code 0 is source over, and the others
  // listed are the code plus 12, apart from 8 and 9, which are crossed: 8 gives 21 and 9 gives 20.
  // A plain offset would fail on those two.
  const Case kCases[] = {{0, 2},   {1, 13},  {2, 14},  {3, 15},  {6, 18},  {8, 21},
                         {9, 20}, {10, 22}, {12, 24}, {15, 27}};
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.blend);
    KrBitmapEffects effects = {};
    effects.flags = kKrBitmapEffectsInnerShadow | kKrBitmapEffectsInnerGlow | kKrBitmapEffectsColorOverlay;
    // Size 3 goes in at bit 7 and angle 90 at bit 23, with a distance of 3. The expected shadow
    // below therefore has the offset (0, 3), along y alone.
    effects.effects[kKrBitmapEffectTypeInnerShadow] = {0xFF00FF00, test.blend | (3u << 7) | (90u << 23), 3, 1};
    effects.effects[kKrBitmapEffectTypeInnerGlow] = {0x80FF0000, test.blend | (2u << 7), 0, 0};
    effects.effects[kKrBitmapEffectTypeColorOverlay] = {0x40000000, test.blend, 0, 0};
    KrGraphicsContext gc(16, 16, true);
    gc.beginWithEffects(effects, {0, 0, 16, 16});
    gc.setForeground({0xFFFF, 0xFFFF, 0xFFFF});
    gc.fillRect({2, 2, 12, 12}, false);
    gc.end();

    KrGContext *direct;
    ASSERT_TRUE(KrGContextCreate(16, 16, true, direct));
    KrGEffects expected = {};
    expected.has_inner_shadow = true;
    expected.inner_shadow = {0xFF00FF00, test.mode, 3, 0, 0, 3, false};
    expected.has_inner_glow = true;
    expected.inner_glow = {0x80FF0000, test.mode, 2, 0, true};
    expected.has_colour_overlay = true;
    expected.colour_overlay_colour = 0x40000000;
    expected.colour_overlay_blend_mode = test.mode;
    KrGContextBeginWithEffects(direct, {0, 0, 16, 16}, expected);
    KrGContextSetFillRGBAColor(direct, 1, 1, 1, 1);
    KrGContextAddRectangle(direct, {2, 2, 12, 12});
    KrGContextFill(direct);
    KrGContextEnd(direct);
    EXPECT_EQ(Pixels(gc.getGContext()), Pixels(direct));
    KrGContextRelease(direct);
  }
}

KrRectangle Rect(int16_t x, int16_t y, uint16_t width, uint16_t height) { return {x, y, width, height}; }

// The first clip spans 2 to 12 on both axes and the second 4 to 24 by 0 to 6. What they share is 4
// to 12 by 2 to 6, that is 8 wide and 4 high.
TEST_F(PaintTest, ClipsIntersectAndWidenToDevicePixels) {
  KrGraphicsContext gc(16, 16, true);
  gc.setClip(Rect(2, 2, 10, 10));
  gc.setClip(Rect(4, 0, 20, 6));
  const KrRectangle clip = gc.getClip();
  EXPECT_EQ(clip.x, 4);
  EXPECT_EQ(clip.y, 2);
  EXPECT_EQ(clip.width, 8);
  EXPECT_EQ(clip.height, 4);
  // Intersecting with the earlier clip, which began at x = 4, would leave nothing of 0 to 3. A
  // width of 3 is possible only if the old clip was dropped.
  gc.clipToDeviceRect(Rect(0, 0, 3, 3));  // replaces the clip
  EXPECT_EQ(gc.getClip().width, 3);

  // Under a scale of 1.5, (1, 1, 1, 1) covers device pixels 1.5 to 3 and
  // widens to 1 to 3, that is 2/3 to 2 in user space.
  KrGContext *scaled;
  ASSERT_TRUE(KrGContextCreate(16, 16, true, scaled));
  KrGContextScaleCTM(scaled, 1.5f, 1.5f);
  KrGraphicsContext over(scaled);
  // The wrapper goes on drawing into this context after the test has given up its reference, so it
  // must hold one of its own.
  KrGContextRelease(scaled);
  over.clipToDeviceRect(Rect(1, 1, 1, 1));
  over.setForeground({0, 0, 0});
  over.fillRect(Rect(0, 0, 10, 10), false);
  // A row of text is 16 pixels and a newline, so 17 * 4 characters cover the first four rows.
  // Having no '+' there shows that the widened clip falls on whole device pixels.
  EXPECT_EQ(KrTestCoverage(over.getGContext()).substr(0, 17 * 4),
            "................\n.##.............\n.##.............\n................\n");
}

// Quality 0 turns antialiasing off, as the second half shows on an unscaled context. Under a scale
// of 1.5 the setting must have no effect, so the square's edge at device 1.5 still gives partly
// covered pixels.
TEST_F(PaintTest, QualityIsIgnoredUnderAFractionalDeviceTransform) {
  KrGContext *scaled;
  ASSERT_TRUE(KrGContextCreate(8, 8, true, scaled));
  KrGContextScaleCTM(scaled, 1.5f, 1.5f);
  KrGraphicsContext gc(scaled);
  KrGContextRelease(scaled);
  gc.setQuality(0);
  gc.setForeground({0, 0, 0});
  gc.fillRect(Rect(1, 1, 3, 3), false);  // device 1.5 to 6
  EXPECT_NE(KrTestCoverage(gc.getGContext()).find('+'), std::string::npos);

  KrGraphicsContext plain(8, 8, true);
  plain.setQuality(0);
  plain.setForeground({0, 0, 0});
  // Slanted edges cross pixels partway, so they would show '+' if antialiasing were on. The
  // temporary vector lives until the end of the full expression, which keeps the pointer valid for
  // the length of the call.
  plain.fillPolygon(std::vector<KrPoint>{{0, 0}, {7, 1}, {1, 7}}.data(), 3);
  EXPECT_EQ(KrTestCoverage(plain.getGContext()).find('+'), std::string::npos);
}

TEST_F(PaintTest, OriginsTranslateAndClearOriginResets) {
  KrGraphicsContext gc(8, 8, true);
  gc.setForeground({0, 0, 0});
  gc.setOrigin(3, 2);
  gc.fillRect(Rect(0, 0, 1, 1), false);
  gc.clearOrigin();
  gc.fillRect(Rect(0, 0, 1, 1), false);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(gc.getGContext(), 3, 2)), 255u);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(gc.getGContext(), 0, 0)), 255u);
  KrGAffineTransform transform;
  gc.getDeviceTransform(transform);
  EXPECT_TRUE(KrGAffineTransformIsIdentity(transform));
  KrGContext *locked = nullptr;
  ASSERT_TRUE(gc.lockGContext(locked));
  EXPECT_EQ(locked, gc.getGContext());
  // The translation is made between lock and unlock and must not outlast them. The fill that
  // follows lands at (1, 0); with the offset still in force it would be at (6, 5).
  KrGContextTranslateCTM(locked, 5, 5);
  gc.unlockGContext(locked);
  gc.fillRect(Rect(1, 0, 1, 1), false);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(gc.getGContext(), 1, 0)), 255u);
}

// An image of w x h whose pixel (x, y) is opaque with red x * 16 and green y * 16.
struct TestImage {
  // The pixel values encode their own coordinates, so a checked colour tells which source pixel
  // landed there: 0xFF102000 is pixel (1, 2). Multiplying by 16 fits a byte for coordinates up to
  // 15.
  std::vector<uint32_t> pixels;
  KrGImage *image = nullptr;
  TestImage(uint32_t width, uint32_t height) : pixels(width * height) {
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) pixels[y * width + x] = 0xFF000000 | (x * 16 << 16) | (y * 16 << 8);
    const KrGRaster raster = {kKrGRasterFormatPremultiplied, width, height, width * 4, pixels.data()};
    EXPECT_TRUE(KrGImageCreateWithRasterCopy(raster, image));
  }
  // Descriptions made from this object borrow the image without a reference of their own, so the
  // TestImage has to outlive their use.
  ~TestImage() { KrGImageRelease(image); }
  KrImageDescription description() const {
    KrImageDescription d = {};
    d.image = image;
    return d;
  }
};

TEST_F(PaintTest, ImagesClipToTheDestinationOnlyForASourceOffset) {
  TestImage image(4, 4);
  KrGraphicsContext whole(8, 8, true);
  // Width and height are 2 here but the source offset is (0, 0), so they do not crop. Image pixel
  // (3, 3) lands at (4, 4), beyond a 2x2 area starting at (1, 1), and is still drawn.
  whole.drawImage(image.description(), 0, 0, 2, 2, 1, 1);
  // No source offset: the whole image lands at (1, 1), unclipped.
  EXPECT_EQ(KrTestPixel(whole.getGContext(), 4, 4), 0xFF303000u);
  KrGraphicsContext part(8, 8, true);
  // The destination covers 5 to 7 on both axes, so (6, 6) shows source pixel (2, 3), while (4, 4)
  // and (7, 7), just outside it, stay empty although the whole image would reach them.
  part.drawImage(image.description(), 1, 2, 2, 2, 5, 5);
  // Source (1, 2) lands at (5, 5); only the 2x2 destination is drawn.
  EXPECT_EQ(KrTestPixel(part.getGContext(), 5, 5), 0xFF102000u);
  EXPECT_EQ(KrTestPixel(part.getGContext(), 6, 6), 0xFF203000u);
  EXPECT_EQ(KrTestPixel(part.getGContext(), 4, 4), 0u);
  EXPECT_EQ(KrTestPixel(part.getGContext(), 7, 7), 0u);
}

TEST_F(PaintTest, ImageTransformsApplyAroundTheImageOrigin) {
  TestImage image(2, 2);
  KrImageDescription description = image.description();
  description.flags = kKrImageDescriptionHasTransform;
  description.transform = {2, 0, 0, 2, 0, 0};
  KrGraphicsContext gc(8, 8, true);
  // Were the scale applied about the context's origin, the image would start at (4, 4) and leave
  // (2, 2) empty.
  gc.drawImage(description, 0, 0, 2, 2, 2, 2);
  // Doubled about (2, 2): pixel (1, 1) of the image covers (4..6, 4..6).
  EXPECT_EQ(KrTestPixel(gc.getGContext(), 2, 2), 0xFF000000u);
  EXPECT_EQ(KrTestPixel(gc.getGContext(), 5, 5), 0xFF101000u);
  EXPECT_EQ(KrTestPixel(gc.getGContext(), 6, 6), 0u);
  // A density of 2 draws the pixels at half size.
  KrImageDescription dense = image.description();
  // Four pixels at a density of 2 cover two units, so (1, 1) is painted and (2, 2) is already
  // outside. The description was copied from the smaller image and takes over the larger one below
  // before it is drawn.
  dense.x_scale = 2;
  dense.y_scale = 2;
  TestImage big(4, 4);
  dense.image = big.image;
  KrGraphicsContext small(8, 8, true);
  small.drawImage(dense, 0, 0, 4, 4, 0, 0);
  EXPECT_NE(KrTestPixel(small.getGContext(), 1, 1), 0u);
  EXPECT_EQ(KrTestPixel(small.getGContext(), 2, 2), 0u);
}

TEST_F(PaintTest, NineSliceKeepsTheCornersAndStretchesTheRest) {
  // A 4x4 image with the centre (1, 1, 2, 2) drawn twice its size: the
  // corners stay one pixel, the edges and middle stretch to six.
  TestImage image(4, 4);
  KrImageDescription description = image.description();
  description.flags = kKrImageDescriptionHasTransform | kKrImageDescriptionHasCenter;
  // A plain doubling would make each corner two pixels wide. With the centre given, the fixed
  // one-pixel borders leave 8 - 2 = 6 pixels for the stretched part.
  description.transform = {2, 0, 0, 2, 0, 0};
  description.center = {1, 1, 2, 2};
  KrGraphicsContext gc(8, 8, true);
  gc.drawImage(description, 0, 0, 4, 4, 0, 0);
  EXPECT_EQ(KrTestPixel(gc.getGContext(), 0, 0), 0xFF000000u);
  EXPECT_EQ(KrTestPixel(gc.getGContext(), 7, 0), 0xFF300000u);
  EXPECT_EQ(KrTestPixel(gc.getGContext(), 0, 7), 0xFF003000u);
  EXPECT_EQ(KrTestPixel(gc.getGContext(), 7, 7), 0xFF303000u);
  // The top edge row is row 0 of the image, stretched across 1 to 7.
  EXPECT_EQ(KrTestPixel(gc.getGContext(), 1, 0) & 0xFF00u, 0u);
  EXPECT_EQ(KrTestPixel(gc.getGContext(), 6, 0) & 0xFF00u, 0u);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(gc.getGContext(), 4, 4)), 255u);
  // A rotation takes the plain path: the whole image, turned.
  description.transform = {0, 1, -1, 0, 0, 0};
  KrGraphicsContext turned(8, 8, true);
  turned.drawImage(description, 0, 0, 4, 4, 4, 0);
  // Turned a quarter about (4, 0): image pixel (x, y) lands at (3 - y, x).
  EXPECT_EQ(KrTestPixel(turned.getGContext(), 3, 3), 0xFF300000u);
  EXPECT_EQ(KrTestPixel(turned.getGContext(), 0, 0), 0xFF003000u);
}

// Text through the engine's font: every drawing call is noted.
class TextTest : public PaintTest {
 protected:
  // The library has to be running before the fonts are made. A fatal failure here makes the test
  // framework skip the test body, so tests can use the font without checking it.
  void SetUp() override {
    PaintTest::SetUp();
    KrTheDrawingServices = KrRenderNoThemeDrawing();
    fonts = std::make_unique<KrTestFontStandIn>();
    ASSERT_NE(fonts->font(), nullptr);
  }
  void TearDown() override {
    // The fonts go before the base class shuts the library down. The drawing services are global
    // and a test below replaces one of their functions, so they are put back for whichever test
    // runs next.
    fonts.reset();
    KrTheDrawingServices = KrRenderNoThemeDrawing();
    PaintTest::TearDown();
  }
  std::unique_ptr<KrTestFontStandIn> fonts;
};

TEST_F(TextTest, OpaqueTextPaintsItsBoxInTheBackgroundColourFirst) {
  KrAutoValue<__KrString> text(KrTestString("abc"));
  KrGraphicsContext gc(12, 8, true);
  gc.setForeground({0, 0, 0xFFFF});
  // The box starts at x = 2, the whole part of 2.75, while the text itself is still drawn at 2.75,
  // as the noted calls show. Its width of 6 is three characters at 2 each, and it begins 3 above
  // the baseline at 5.
  gc.drawText(2.75f, 5, text.get(), fonts->font(), true, 0, 0);
  // The box (2, 2, 6, 4) in the background, the screen's black by default.
  EXPECT_EQ(KrTestCoverage(gc.getGContext()),
            "............\n............\n..######....\n..######....\n..######....\n..######....\n............\n"
            "............\n");
  EXPECT_EQ(KrTestPixel(gc.getGContext(), 2, 2), 0xFF000000u);
  gc.setBackground({0xFFFF, 0, 0});
  // The range {1, 1} is the single character "b", so the box is 2 wide and starts at 7 - 3 = 4.
  // Pixel (2, 4), one past its right edge, keeps the black of the first box.
  gc.drawTextSubstring(0, 7, text.get(), {1, 1}, fonts->font(), true, 1, 1);
  // Its box is (0, 4, 2, 4): the range's width is 2.
  EXPECT_EQ(KrTestPixel(gc.getGContext(), 0, 4), 0xFFFF0000u);
  EXPECT_EQ(KrTestPixel(gc.getGContext(), 1, 7), 0xFFFF0000u);
  EXPECT_EQ(KrTestPixel(gc.getGContext(), 2, 4), 0xFF000000u);
  // The foreground was not changed by the box.
  gc.fillRect({11, 0, 1, 1}, false);
  EXPECT_EQ(KrTestPixel(gc.getGContext(), 11, 0), 0xFF0000FFu);

  const std::vector<KrTestDrawnText> expected = {{u"abc", 2.75f, 5, false}, {u"b", 0, 7, true}};
  EXPECT_EQ(KrTestFontStandIn::drawn(), expected);
}

TEST_F(TextTest, SegmentedTextDrawsInChunksAndThemePartsGoToTheTheme) {
  KrAutoValue<__KrString> text(KrTestString("ab cd"));
  KrGraphicsContext gc(8, 8, true);
  // The sixth argument chooses the segmenting: with 2 the string goes out in one call, with 1 it
  // is split before the space. The seventh gives the direction, where 1 is right to left.
  gc.drawText(1, 5, text.get(), fonts->font(), false, 2, 2);
  gc.drawText(1, 6, text.get(), fonts->font(), false, 1, 0);
  // Both segmented calls start at x = 1 and advance by 2 a character. Left to right, "ab" is 4
  // wide and puts " cd" at 5; right to left, " cd" is 6 wide and puts "ab" at 7.
  gc.drawText(1, 7, text.get(), fonts->font(), false, 1, 1);
  EXPECT_EQ(KrTestCoverage(gc.getGContext()).find('#'), std::string::npos);
  // Chunks follow one another by their widths; right to left the last comes
  // first.
  const std::vector<KrTestDrawnText> expected = {
      {u"ab cd", 1, 5, false}, {u"ab", 1, 6, false}, {u" cd", 5, 6, false}, {u" cd", 1, 7, true}, {u"ab", 7, 7, true}};
  EXPECT_EQ(KrTestFontStandIn::drawn(), expected);

  // With the no-theme services from SetUp the call reports failure. Once a drawing function is
  // installed, its result is passed back, and it returns true only when the context, part number
  // and record arrive as given.
  EXPECT_FALSE(gc.drawTheme(1, nullptr));
  KrTheDrawingServices.draw_theme_part = [](KrGContext *context, uint32_t part, const void *record) {
    return context != nullptr && part == 7 && record != nullptr;
  };
  const int record = 0;
  EXPECT_TRUE(gc.drawTheme(7, &record));
}

TEST_F(PaintTest, AContextWithoutABitmapDoesNothing) {
  // A negative size leaves the wrapper with a null library context. The calls below cover state,
  // dashes, shapes, layers and the clip, and must come through without a context to work on; the
  // clip reads back with width 0.
  KrGraphicsContext gc(-1, -1, true);
  EXPECT_EQ(gc.getGContext(), nullptr);
  gc.setForeground({0, 0, 0});
  gc.setLineAttributes(2, 1, 1, 1);
  const uint8_t dashes[] = {1, 1};
  gc.setDashes(0, dashes, 2);
  gc.fillRect({0, 0, 4, 4}, false);
  gc.drawArc({0, 0, 4, 4}, 0, 90, false);
  gc.begin(true);
  gc.end();
  EXPECT_EQ(gc.getClip().width, 0);
}

}  // namespace
