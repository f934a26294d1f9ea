// How far a control's bitmap effects reach: the area redraw, snapshots and
// printing must cover around the control, and the part of the control a
// clipped drawing of its effects needs.
#include "engine/render/bitmap-effects.h"

namespace {

bool Has(const KrBitmapEffects *effects, uint32_t type) {
  return effects != nullptr && (effects->flags & (1u << type)) != 0;
}

int16_t Size(const KrBitmapEffects *effects, uint32_t type) {
  return int16_t(KrBitmapEffectGetSize(effects->effects[type]));
}

}  // namespace

KrRectangle KrBitmapEffectsGrowRect(const KrBitmapEffects *effects, KrRectangle rectangle) {
  KrRectangle grown = rectangle;
  if (Has(effects, kKrBitmapEffectTypeDropShadow)) {
    int32_t dx, dy;
    KrBitmapEffectGetShadowOffset(effects->effects[kKrBitmapEffectTypeDropShadow], dx, dy);
    const KrRectangle shadow = KrRectOffset(rectangle, int16_t(dx), int16_t(dy));
    grown = KrRectUnion(grown, KrRectInset(shadow, int16_t(-Size(effects, kKrBitmapEffectTypeDropShadow))));
  }
  if (Has(effects, kKrBitmapEffectTypeOuterGlow))
    grown = KrRectUnion(grown, KrRectInset(rectangle, int16_t(-Size(effects, kKrBitmapEffectTypeOuterGlow))));
  return grown;
}

// Shadows are drawn displaced, so the pixels they show inside the clip come
// from the clip moved back by their offset and grown by their size; glows
// come from the clip grown by theirs. The sources are taken around the clip
// itself, not around the visible part of the object, so that a shadow or glow
// falling into a clip beside the object still finds the pixels it is made of.
KrRectangle KrBitmapEffectsGetDrawArea(const KrBitmapEffects *effects, KrRectangle rectangle, KrRectangle clip) {
  KrRectangle area = KrRectIntersect(rectangle, clip);
  for (uint32_t type = kKrBitmapEffectTypeDropShadow; type <= kKrBitmapEffectTypeInnerGlow; ++type) {
    if (!Has(effects, type)) continue;
    KrRectangle source = clip;
    if (KrBitmapEffectTypeIsShadow(type)) {
      int32_t dx, dy;
      KrBitmapEffectGetShadowOffset(effects->effects[type], dx, dy);
      source = KrRectOffset(clip, int16_t(-dx), int16_t(-dy));
    }
    area = KrRectUnion(area, KrRectInset(source, int16_t(-Size(effects, type))));
  }
  return KrRectIntersect(area, rectangle);
}
