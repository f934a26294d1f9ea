// Transparency layers of a drawing context. A begin that would change
// nothing (source over at full opacity, or an empty clip) only counts; a real
// layer is a cleared bitmap exactly as large as the device area it can
// affect, composited at its end with the opacity and blend mode of the state
// that was current at its begin.
#include <cmath>

#include "graphics/context-private.h"

namespace {

// Effect reaches and offsets in device pixels, bounded so that growing and
// shifting bounds by them cannot overflow; anything larger reaches past any
// layer the rasteriser can hold anyway.
constexpr float kFarthest = 1 << 24;

int32_t Bounded(float v) { return static_cast<int32_t>(std::isnan(v) ? 0.0f : std::fmax(-kFarthest, std::fmin(v, kFarthest))); }

KrGIntegerBounds Grow(KrGIntegerBounds a, int32_t sx, int32_t sy) {
  return {a.left - sx, a.top - sy, a.right + sx, a.bottom + sy};
}

// Makes the layer current above a marked state, pushing the layer's first
// state with plain drawing.
void EnterLayer(KrGContext *context, KrGContextLayer *layer) {
  context->state->layer_mark = true;
  layer->link = context->layer;
  context->layer = layer;
  if (!KrGContextPushState(context)) {
    context->valid = false;
    return;
  }
  context->state->opacity = 1;
  context->state->blend_mode = kKrGBlendModeSourceOver;
}

bool MakeLayer(KrGContext *context, KrGIntegerBounds area, KrGContextLayer *&r_layer) {
  if (!KrGContextLayerCreateWithSize(area.Width(), area.Height(), r_layer)) {
    context->valid = false;
    return false;
  }
  r_layer->origin_x = area.left;
  r_layer->origin_y = area.top;
  return true;
}

}  // namespace

bool KrGContextLayerCreateWithSize(int32_t width, int32_t height, KrGContextLayer *&r_layer) {
  KrGBitmap bitmap;
  if (!KrGBitmapCreate(width, height, false, false, bitmap)) return false;
  KrGContextLayer *layer;
  if (!KrGNew(layer)) return false;
  if (!KrGNew(layer->canvas, bitmap) || !layer->canvas->IsValid()) {
    KrGContextLayerDestroy(layer);
    return false;
  }
  r_layer = layer;
  return true;
}

void KrGContextLayerDestroy(KrGContextLayer *layer) {
  if (layer == nullptr) return;
  KrGDelete(layer->canvas);
  KrGDelete(layer);
}

void KrGContextBegin(KrGContext *context, bool forced) {
  if (!KrGContextIsUsable(context)) return;
  const KrGContextState *state = context->state;
  if (!forced && state->blend_mode == kKrGBlendModeSourceOver && state->opacity == 1.0f) {
    context->layer->nesting += 1;
    return;
  }
  KrGCanvas &enclosing = KrGContextCanvas(context);
  KrGIntegerBounds clip = enclosing.DeviceClipBounds();
  if (clip.IsEmpty()) {
    context->layer->nesting += 1;
    return;
  }
  KrGContextLayer *layer;
  if (!MakeLayer(context, clip, layer)) return;
  // The new canvas maps and clips exactly as the enclosing one, shifted so
  // that the clip's top-left device pixel is its (0, 0).
  enclosing.ReplayClipsInto(*layer->canvas, clip.left, clip.top);
  layer->canvas->SetMatrix(KrGAffineTransformConcat(
      KrGAffineTransformMakeTranslation(-float(clip.left), -float(clip.top)), enclosing.Matrix()));
  layer->canvas->Save();
  EnterLayer(context, layer);
}

void KrGContextBeginWithEffects(KrGContext *context, KrGRectangle bounds, const KrGEffects &effects) {
  if (!KrGContextIsUsable(context)) return;
  KrGCanvas &enclosing = KrGContextCanvas(context);
  KrGIntegerBounds c = enclosing.DeviceClipBounds();
  KrGAffineTransform m = enclosing.Matrix();
  KrGRectangle mapped = KrGRectangleApplyAffineTransform(bounds, m);
  float right = mapped.x + mapped.width, bottom = mapped.y + mapped.height;
  KrGIntegerBounds d = {Bounded(std::floor(std::fmin(mapped.x, right))), Bounded(std::floor(std::fmin(mapped.y, bottom))),
                        Bounded(std::ceil(std::fmax(mapped.x, right))), Bounded(std::ceil(std::fmax(mapped.y, bottom)))};
  KrGIntegerBounds b = KrGIntegerBoundsIntersect(c, d);
  // Each effect widens the layer by the content whose effect can reach into
  // the clip; sizes and offsets are taken in device units, by magnitude.
  auto reach = [&](float size, int32_t &r_sx, int32_t &r_sy) {
    KrGSize s = KrGSizeApplyAffineTransform({size, size}, m);
    r_sx = Bounded(std::ceil(std::fabs(s.width)));
    r_sy = Bounded(std::ceil(std::fabs(s.height)));
  };
  auto add_shadow = [&](const KrGShadowEffect &shadow, bool inner) {
    int32_t sx, sy;
    reach(shadow.size, sx, sy);
    KrGSize o = KrGSizeApplyAffineTransform({shadow.x_offset, shadow.y_offset}, m);
    int32_t ocx = Bounded(std::ceil(o.width)), ocy = Bounded(std::ceil(o.height));
    int32_t ofx = Bounded(std::floor(o.width)), ofy = Bounded(std::floor(o.height));
    KrGIntegerBounds u;
    if (inner) {
      KrGIntegerBounds x = KrGIntegerBoundsIntersect(c, d);
      u = KrGIntegerBoundsUnion(KrGIntegerBoundsOffset(x, -ocx, -ocy), KrGIntegerBoundsOffset(x, -ofx, -ofy));
    } else {
      u = KrGIntegerBoundsUnion(
          KrGIntegerBoundsOffset(KrGIntegerBoundsIntersect(c, KrGIntegerBoundsOffset(d, ocx, ocy)), -ocx, -ocy),
          KrGIntegerBoundsOffset(KrGIntegerBoundsIntersect(c, KrGIntegerBoundsOffset(d, ofx, ofy)), -ofx, -ofy));
    }
    b = KrGIntegerBoundsUnion(b, KrGIntegerBoundsIntersect(Grow(u, sx, sy), d));
  };
  auto add_glow = [&](const KrGGlowEffect &glow) {
    int32_t sx, sy;
    reach(glow.size, sx, sy);
    b = KrGIntegerBoundsUnion(b, KrGIntegerBoundsIntersect(Grow(KrGIntegerBoundsIntersect(c, d), sx, sy), d));
  };
  if (effects.has_drop_shadow) add_shadow(effects.drop_shadow, false);
  if (effects.has_inner_shadow) add_shadow(effects.inner_shadow, true);
  if (effects.has_outer_glow) add_glow(effects.outer_glow);
  if (effects.has_inner_glow) add_glow(effects.inner_glow);
  KrGIntegerBounds l = KrGIntegerBoundsIntersect(b, d);
  if (l.IsEmpty()) {
    context->layer->nesting += 1;
    return;
  }
  KrGContextLayer *layer;
  if (!MakeLayer(context, l, layer)) return;
  layer->canvas->SetMatrix(
      KrGAffineTransformConcat(KrGAffineTransformMakeTranslation(-float(l.left), -float(l.top)), m));
  layer->canvas->Save();
  layer->has_effects = true;
  layer->effects = effects;
  EnterLayer(context, layer);
}

void KrGContextEnd(KrGContext *context) {
  if (!KrGContextIsUsable(context)) return;
  KrGContextLayer *layer = context->layer;
  if (layer->nesting > 0) {
    layer->nesting -= 1;
    return;
  }
  if (layer->link == nullptr) return;
  while (!context->state->layer_mark) KrGContextPopState(context);
  context->state->layer_mark = false;
  context->layer = layer->link;
  KrGCanvas &enclosing = KrGContextCanvas(context);
  uint8_t alpha = static_cast<uint8_t>(context->state->opacity * 255);
  cairo_operator_t op = KrGBlendModeToCairoOperator(context->state->blend_mode);
  if (layer->has_effects) {
    bool grouped = context->state->opacity != 1.0f || context->state->blend_mode != kKrGBlendModeSourceOver;
    if (grouped) enclosing.BeginGroup();
    KrGContextApplyEffects(context, *layer, layer->effects);
    if (grouped) enclosing.EndGroup(alpha, op);
  } else {
    enclosing.DrawBitmapAtDevice(layer->canvas->Bitmap(), layer->origin_x, layer->origin_y, alpha, op);
  }
  KrGContextLayerDestroy(layer);
}
