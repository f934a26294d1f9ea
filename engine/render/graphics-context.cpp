// The graphics context's state: how inks, opacity, colours, line attributes,
// dashes, fill styles, gradients, clips, layers and effects become the
// graphics library's. The recorded values live beside the library's state
// stack, not on it: save and restore leave them as they were last set.
#include <cmath>

#include "engine/objects/object.h"
#include "engine/render/graphics-context.h"
#include "engine/runtime/display.h"
#include "foundation/error.h"
#include "foundation/memory.h"

// All entries start out null, and KrGraphicsContext::drawTheme calls draw_theme_part without a
// check, so the table must be filled before a theme part is drawn.
KrDrawingServices KrTheDrawingServices = {};
KR_WIRING_TABLE(KrTheDrawingServices, KrDrawingServices);

// Gives a table whose theme entry draws nothing and answers false, which drawTheme passes on to
// its caller.
KrDrawingServices KrRenderNoThemeDrawing() {
  return {[](KrGContext *, uint32_t, const void *) { return false; }};
}

namespace {

// The blend mode of each ink, by ink number; the values above 27 are the
// library's legacy modes, one per classic raster operation, which it
// composites as source over. Inks from 50 up draw as source over.
const int32_t kInkBlendModes[] = {
    0,  29, 30, 2,  32, 33, 10, 35, 36, 37, 38, 39, 40, 41, 42, 43, 2,  2,  44, 45, 46, 47, 48, 49, 50,
    51, 0,  52, 53, 2,  6,  3,  7,  4,  8,  5,  9,  10, 12, 13, 14, 15, 16, 17, 18, 19, 21, 20, 22, 23,
};

// The blend codes of bitmap effects, by their four stored bits.
const int32_t kEffectBlendModes[] = {2, 13, 14, 15, 16, 17, 18, 19, 21, 20, 22, 23, 24, 25, 26, 27};

// Only the high byte of the 16-bit channel counts: 0xFFFF gives 255 / 255 = 1, and 0x80FF gives
// 128 / 255, about 0.502.
float Channel(uint16_t channel) { return float(channel >> 8) / 255.0f; }

bool IsWhole(float value) { return std::floor(value) == value; }

// Builds the library's shadow for both the inner and the drop shadow. Spread is divided by 255,
// and only the lowest bit of knockout is read.
KrGShadowEffect Shadow(const KrBitmapEffect &effect) {
  int32_t dx, dy;
  KrBitmapEffectGetShadowOffset(effect, dx, dy);
  return {effect.color,
          kEffectBlendModes[KrBitmapEffectGetBlendMode(effect)],
          float(KrBitmapEffectGetSize(effect)),
          float(KrBitmapEffectGetSpread(effect) / 255.0),
          float(dx),
          float(dy),
          (effect.knockout & 1) != 0};
}

// The source flag is inverted on the way: a stored source of 0 becomes true.
KrGGlowEffect Glow(const KrBitmapEffect &effect) {
  return {effect.color, kEffectBlendModes[KrBitmapEffectGetBlendMode(effect)], float(KrBitmapEffectGetSize(effect)),
          float(KrBitmapEffectGetSpread(effect) / 255.0), KrBitmapEffectGetSource(effect) == 0};
}

}  // namespace

// Takes its own reference, which destroy releases; the caller's reference stays the caller's to
// release.
KrGraphicsContext::KrGraphicsContext(KrGContext *context) : m_context(KrGContextRetain(context)) { initialize(); }

KrGraphicsContext::KrGraphicsContext(int32_t width, int32_t height, bool has_alpha) {
  // A failed creation leaves m_context null whatever the call wrote there, and initialize still
  // runs.
  if (!KrGContextCreate(width, height, has_alpha, m_context)) m_context = nullptr;
  initialize();
}

KrGraphicsContext::KrGraphicsContext(int32_t width, int32_t height, uint32_t stride, void *pixels, bool has_alpha) {
  if (!KrGContextCreateWithPixels(width, height, stride, pixels, has_alpha, m_context)) m_context = nullptr;
  initialize();
}

// The qualified name calls this class's own destroy without virtual dispatch. Destroy clears each
// pointer it releases, so an earlier call leaves nothing to be released twice.
KrGraphicsContext::~KrGraphicsContext() { KrGraphicsContext::destroy(); }

// A device transform with a fractional part cannot put edges on whole
// pixels, so such a context is always antialiased.
void KrGraphicsContext::initialize() {
  // Copies the screen's black, so KrTheScreen must be set before a context is made.
  m_background = *getBlack();
  const KrGAffineTransform t = KrGContextGetDeviceTransform(m_context);
  // Worked out once, from the transform at construction; later origin changes do not alter it. A
  // scale of 2 passes as whole, while a scale of 1.5 or an offset of 0.25 turns antialiasing on
  // for good, since setQuality then does nothing.
  m_non_integral_transform =
      !IsWhole(t.a) || !IsWhole(t.b) || !IsWhole(t.c) || !IsWhole(t.d) || !IsWhole(t.tx) || !IsWhole(t.ty);
  if (m_non_integral_transform) KrGContextSetShouldAntialias(m_context, true);
}

void KrGraphicsContext::destroy() {
  KrPatternRelease(m_pattern);
  m_pattern = nullptr;
  KrGContextRelease(m_context);
  m_context = nullptr;
  KrMemoryDeleteArray(m_dash_lengths);
  m_dash_lengths = nullptr;
  m_dash_count = 0;
}

void KrGraphicsContext::begin(bool force) { KrGContextBegin(m_context, force); }

// The layer description starts empty and the flags decide which effects enter it. Entries are
// found by effect type, not packed, so a flag's entry sits at the same index whichever other flags
// are set.
bool KrGraphicsContext::beginWithEffects(const KrBitmapEffects &effects, KrRectangle rectangle) {
  KrGEffects layer = {};
  const KrBitmapEffect *entries = effects.effects;
  if ((effects.flags & kKrBitmapEffectsColorOverlay) != 0) {
    const KrBitmapEffect &overlay = entries[kKrBitmapEffectTypeColorOverlay];
    layer.has_colour_overlay = true;
    layer.colour_overlay_colour = overlay.color;
    layer.colour_overlay_blend_mode = kEffectBlendModes[KrBitmapEffectGetBlendMode(overlay)];
  }
  if ((effects.flags & kKrBitmapEffectsInnerGlow) != 0) {
    layer.has_inner_glow = true;
    layer.inner_glow = Glow(entries[kKrBitmapEffectTypeInnerGlow]);
  }
  if ((effects.flags & kKrBitmapEffectsInnerShadow) != 0) {
    layer.has_inner_shadow = true;
    layer.inner_shadow = Shadow(entries[kKrBitmapEffectTypeInnerShadow]);
    // Shadow copies the knockout bit for either kind; only the drop shadow keeps it.
    layer.inner_shadow.knockout = false;
  }
  if ((effects.flags & kKrBitmapEffectsOuterGlow) != 0) {
    layer.has_outer_glow = true;
    layer.outer_glow = Glow(entries[kKrBitmapEffectTypeOuterGlow]);
    // The choice of source is kept only for the inner glow.
    layer.outer_glow.source = false;
  }
  if ((effects.flags & kKrBitmapEffectsDropShadow) != 0) {
    layer.has_drop_shadow = true;
    layer.drop_shadow = Shadow(entries[kKrBitmapEffectTypeDropShadow]);
  }
  const KrGRectangle bounds = {float(rectangle.x), float(rectangle.y), float(rectangle.width),
                               float(rectangle.height)};
  KrGContextBeginWithEffects(m_context, bounds, layer);
  return true;
}

void KrGraphicsContext::end() { KrGContextEnd(m_context); }

void KrGraphicsContext::save() { KrGContextSave(m_context); }

// Recorded values need setting again after a restore. If the width goes from 1 to 3 between save
// and restore, the library strokes at 1 again while m_line_width stays 3 and strokeRect still
// insets for 3.
void KrGraphicsContext::restore() { KrGContextRestore(m_context); }

void KrGraphicsContext::setClip(KrRectangle rectangle) {
  KrGContextClipToRect(m_context, {float(rectangle.x), float(rectangle.y), float(rectangle.width),
                                   float(rectangle.height)});
}

// Grows a rectangle to whole device pixels and maps it back to user space, so the transform must
// be invertible. At a scale of 1.5, x 1 and width 1 map to 1.5 through 3, widen to 1 through 3,
// and come back as x 0.667 and width 1.333.
KrGRectangle KrGraphicsContextWidenToDevicePixels(KrGRectangle rectangle, KrGAffineTransform device) {
  const KrGRectangle mapped = KrGRectangleApplyAffineTransform(rectangle, device);
  const float left = std::floor(mapped.x), top = std::floor(mapped.y);
  // The size is measured from the floored corner to the raised far edge. Rounding up the mapped
  // width alone could fall short of that edge: 1.5 through 3 would give 2 from 1.5's floor only by
  // chance.
  const KrGRectangle whole = {left, top, std::ceil(mapped.x + mapped.width) - left,
                              std::ceil(mapped.y + mapped.height) - top};
  return KrGRectangleApplyAffineTransform(whole, KrGAffineTransformInvert(device));
}

void KrGraphicsContext::clipToDeviceRect(KrRectangle rectangle) {
  KrGContextSetClipToRect(
      m_context, KrGraphicsContextWidenToDevicePixels({float(rectangle.x), float(rectangle.y), float(rectangle.width),
                                                       float(rectangle.height)},
                                                      KrGContextGetDeviceTransform(m_context)));
}

KrRectangle KrGraphicsContext::getClip() { return KrRectangleFromFloatRectangle(KrGContextGetClipBounds(m_context)); }

// Translations add up: setting 5 and then 3 moves the origin by 8. Call clearOrigin first for a
// position that does not depend on earlier calls.
void KrGraphicsContext::setOrigin(int16_t x, int16_t y) { KrGContextTranslateCTM(m_context, float(x), float(y)); }

void KrGraphicsContext::clearOrigin() { KrGContextResetCTM(m_context); }

void KrGraphicsContext::setQuality(uint32_t quality) {
  // Only quality 1 turns antialiasing on; every other value turns it off.
  if (!m_non_integral_transform) KrGContextSetShouldAntialias(m_context, quality == 1);
}

void KrGraphicsContext::setFunction(uint32_t ink) {
  // The ink is narrowed to eight bits before the lookup, so 256 acts as ink 0. Ink 60 lies past
  // the table's 50 entries and draws as source over.
  m_ink = uint8_t(ink);
  const int32_t count = int32_t(sizeof(kInkBlendModes) / sizeof(kInkBlendModes[0]));
  KrGContextSetBlendMode(m_context, m_ink < count ? kInkBlendModes[m_ink] : kKrGBlendModeSourceOver);
}

void KrGraphicsContext::setOpacity(uint8_t opacity) {
  m_opacity = opacity;
  // Maps 0 through 255 onto 0 through 1, so 255 is exactly opaque and 128 is about 0.502.
  KrGContextSetOpacity(m_context, opacity / 255.0f);
}

void KrGraphicsContext::setForeground(const KrColor &color) {
  // Fill and stroke get the same colour, with alpha 1 because opacity is set separately. The
  // colour is not recorded in a member, so code that changes it for a moment, as drawTextSubstring
  // does, relies on save and restore to bring it back.
  KrGContextSetFillRGBAColor(m_context, Channel(color.red), Channel(color.green), Channel(color.blue), 1.0f);
  KrGContextSetStrokeRGBAColor(m_context, Channel(color.red), Channel(color.green), Channel(color.blue), 1.0f);
}

void KrGraphicsContext::applyDashes() {
  KrGContextSetStrokeDashes(m_context, m_dash_phase, m_dash_lengths, m_dash_count);
}

// A zero length would end the dash pattern for the rasteriser; a hundredth
// of a pixel keeps the on-off rhythm of the engine's dash bytes. Drawing
// reports no errors: dashes that cannot be kept are none.
void KrGraphicsContext::setDashes(uint16_t phase, const uint8_t *lengths, uint16_t count) {
  // The old lengths go and the count drops to 0 before the new array is tried, so pointer and
  // count agree even if that fails.
  KrMemoryDeleteArray(m_dash_lengths);
  m_dash_lengths = nullptr;
  m_dash_count = 0;
  m_dash_phase = float(phase);
  if (count != 0 && !KrMemoryNewArray(count, m_dash_lengths)) {
    m_dash_lengths = nullptr;
    KrErrorReset();
  } else if (count != 0) {
    for (uint16_t index = 0; index < count; ++index)
      m_dash_lengths[index] = lengths[index] == 0 ? 0.01f : float(lengths[index]);
    m_dash_count = count;
  }
  // Under a solid line the dashes are only stored; setLineAttributes hands them over when the
  // style becomes dashed. Lengths of 4 and 0 are kept as 4 and 0.01.
  if (m_line_style != kKrLineStyleSolid) applyDashes();
}

void KrGraphicsContext::setFillStyle(uint16_t style, KrPattern *pattern, int16_t x, int16_t y) {
  KrPatternRelease(m_pattern);
  m_pattern = nullptr;
  m_fill_style = style;
  m_pattern_x = x;
  m_pattern_y = y;
  // A tiled style without a pattern falls through to the plain paint style at the end.
  if (style == kKrFillStyleTiled && pattern != nullptr) {
    KrGImage *image;
    KrGAffineTransform transform;
    // If the lock fails the library keeps its earlier paint, yet the style and the pattern are
    // still recorded below.
    if (KrPatternLockForTransform(pattern, KrGContextGetDeviceTransform(m_context), image, transform)) {
      uint32_t filter = 0;
      if (!KrPatternGetFilter(pattern, filter)) filter = 0;
      transform = KrGAffineTransformConcat(KrGAffineTransformMakeTranslation(float(x), float(y)), transform);
      KrGContextSetFillPattern(m_context, image, transform, int32_t(filter));
      KrGContextSetStrokePattern(m_context, image, transform, int32_t(filter));
      // The image is borrowed under the lock, so the unlock has to follow both the fill and the
      // stroke setup.
      KrPatternUnlock(pattern, image);
    }
    // The reference taken here keeps the recorded pattern alive until the next setFillStyle or
    // destroy releases it.
    m_pattern = KrPatternRetain(pattern);
    return;
  }
  // Both stippled styles share paint style 1 and all others get 0. A pattern passed with any style
  // but tiled is not kept, so getFillStyle then reports null.
  const int32_t paint_style = style == kKrFillStyleStippled || style == kKrFillStyleOpaqueStippled ? 1 : 0;
  KrGContextSetFillPaintStyle(m_context, paint_style);
  KrGContextSetStrokePaintStyle(m_context, paint_style);
}

// The pattern is lent without a new reference. A caller that needs it beyond the next setFillStyle
// or destroy must retain it.
void KrGraphicsContext::getFillStyle(uint16_t &r_style, KrPattern *&r_pattern, int16_t &r_x, int16_t &r_y) {
  r_style = m_fill_style;
  r_pattern = m_pattern;
  r_x = int16_t(m_pattern_x);
  r_y = int16_t(m_pattern_y);
}

void KrGraphicsContext::setLineAttributes(uint16_t width, uint16_t style, uint16_t cap, uint16_t join) {
  m_line_width = width;
  m_line_style = style;
  KrGContextSetStrokeWidth(m_context, float(width));
  // Solid clears the library's dashes but not the stored ones, so going back to dashed brings them
  // back. Any other style leaves the library's dashes as they are.
  if (style == kKrLineStyleSolid)
    KrGContextSetStrokeDashes(m_context, 0.0f, nullptr, 0);
  else if (style == kKrLineStyleDashed)
    applyDashes();

  // Bits 2 and 3 of a cap code are not part of the cap.
  m_cap_style = cap & ~uint16_t(12);
  // Codes 1 to 3 pick the entry one below: a cap of 6 loses bit 2, becomes 2 and gives round. A
  // code of 0 is recorded but leaves the library's cap unchanged.
  static const int32_t kCaps[] = {kKrGCapStyleButt, kKrGCapStyleRound, kKrGCapStyleSquare};
  if (m_cap_style >= 1 && m_cap_style <= 3) KrGContextSetStrokeCapStyle(m_context, kCaps[m_cap_style - 1]);

  m_join_style = join;
  static const int32_t kJoins[] = {kKrGJoinStyleRound, kKrGJoinStyleMiter, kKrGJoinStyleBevel};
  // Joins above 2 are recorded too, without reaching the library.
  if (join <= 2) KrGContextSetStrokeJoinStyle(m_context, kJoins[join]);
}

// Reports the recorded values, not the library's. The cap comes back without bits 2 and 3, so one
// set as 6 reads as 2.
void KrGraphicsContext::getLineAttributes(uint16_t &r_width, uint16_t &r_style, uint16_t &r_cap, uint16_t &r_join) {
  r_width = m_line_width;
  r_style = m_line_style;
  r_cap = m_cap_style;
  r_join = m_join_style;
}

void KrGraphicsContext::setMiterLimit(double limit) {
  m_miter_limit = limit;
  KrGContextSetStrokeMiterLimit(m_context, float(limit));
}

// The gradient's unit space is mapped onto its three points; the same ramp
// paints fills and strokes.
void KrGraphicsContext::setGradient(const KrGradientFill *gradient) {
  // With no gradient, kind 0 or no stops, the paint in force stays.
  if (gradient == nullptr || gradient->kind == 0 || gradient->stop_count == 0) return;
  static const int32_t kFunctions[] = {kKrGGradientFunctionLinear, kKrGGradientFunctionRadial,
                                       kKrGGradientFunctionConical, kKrGGradientFunctionDiamond,
                                       kKrGGradientFunctionSpiral,  kKrGGradientFunctionXY,
                                       kKrGGradientFunctionSqrtXY};
  // Kinds 3 to 9 index the table from 0, so 4 is radial; any other nonzero kind is linear.
  const int32_t function =
      gradient->kind >= 3 && gradient->kind <= 9 ? kFunctions[gradient->kind - 3] : kKrGGradientFunctionLinear;
  // These arrays bound the gradient: stop_count must not exceed 255.
  float offsets[255];
  uint32_t colours[255];
  for (uint32_t index = 0; index < gradient->stop_count; ++index) {
    offsets[index] = float(gradient->stops[index].offset / 65535.0);
    colours[index] = gradient->stops[index].color;
  }
  const KrPoint from = gradient->from;
  // Sends (0, 0) to from, (1, 0) to to and (0, 1) to via. With from (10, 20), to (110, 20) and via
  // (10, 70), the unit point (0.5, 0) lands on (60, 20).
  const KrGAffineTransform transform = {float(gradient->to.x - from.x),  float(gradient->to.y - from.y),
                                        float(gradient->via.x - from.x), float(gradient->via.y - from.y),
                                        float(from.x),                   float(from.y)};
  const int32_t filter = gradient->quality == 1 ? kKrGImageFilterMedium : kKrGImageFilterNone;
  KrGContextSetFillGradient(m_context, function, offsets, colours, gradient->stop_count, gradient->mirror != 0,
                            gradient->wrap != 0, gradient->repeat, transform, filter);
  KrGContextSetStrokeGradient(m_context, function, offsets, colours, gradient->stop_count, gradient->mirror != 0,
                              gradient->wrap != 0, gradient->repeat, transform, filter);
}

// Lends the context itself with its state saved and no added reference. Each lock needs one
// unlockGContext on the same context, which drops whatever state the borrower changed.
bool KrGraphicsContext::lockGContext(KrGContext *&r_context) {
  KrGContextSave(m_context);
  r_context = m_context;
  return true;
}

void KrGraphicsContext::unlockGContext(KrGContext *context) { KrGContextRestore(context); }

void KrGraphicsContext::getDeviceTransform(KrGAffineTransform &r_transform) {
  r_transform = KrGContextGetDeviceTransform(m_context);
}

// The screen's colours, the same for every context.
const KrColor *KrGraphicsContext::getBlack() { return &KrTheScreen->black; }
const KrColor *KrGraphicsContext::getWhite() { return &KrTheScreen->white; }
const KrColor *KrGraphicsContext::getGray() { return &KrTheScreen->gray; }
// Like the three above, this points into KrTheScreen, so it shows later changes there;
// m_background is a separate copy and does not.
const KrColor *KrGraphicsContext::getBackgroundColor() {
  return &KrTheScreen->background;
}
