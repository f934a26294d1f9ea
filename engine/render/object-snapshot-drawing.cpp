// The drawing of snapshots and shape masks into the object model's bitmaps:
// a graphics context over the bitmap's pixels, mapped so that the region's
// corner lands on the bitmap's, and the object drawn as the card renderer
// would draw it but isolated from its neighbours.
#include "engine/render/object-snapshot-drawing.h"

#include <algorithm>
#include <cmath>

#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/object-snapshot.h"
#include "engine/objects/stack.h"
#include "engine/render/graphics-context.h"
#include "foundation/memory.h"

namespace {

// The ink a snapshot draws with: the object blends over what is below it.
constexpr uint32_t kSnapshotInk = 29;

// Draws what shows of a card, a control, or a stack's current card.
void DrawObject(KrObject *object, KrDrawingContext *context, KrRectangle area) {
  const uint32_t type = object->getType();
  if (type == kKrObjectTypeStack) {
    if (KrCard *card = static_cast<KrStack *>(object)->getCurrentCard()) card->draw(context, area);
  } else if (type == kKrObjectTypeCard) {
    static_cast<KrCard *>(object)->draw(context, area);
  } else if (type > kKrObjectTypeCardMax) {
    static_cast<KrControl *>(object)->draw(context, area, true, false);
  }
}

bool DrawSnapshot(KrObject *object, KrImageBitmap *bitmap, KrRectangle region, float x_scale, float y_scale,
                  bool with_effects) {
  KrSnapshotContext context(int32_t(bitmap->width), int32_t(bitmap->height), bitmap->stride, bitmap->pixels, true);
  KrGContext *gcontext = context.getGContext();
  if (!KrGContextIsValid(gcontext)) return false;
  KrGContextScaleCTM(gcontext, x_scale, y_scale);
  KrGContextTranslateCTM(gcontext, -float(region.x), -float(region.y));
  // As for any context whose units are not whole pixels, edges are smoothed.
  if (x_scale != std::floor(x_scale) || y_scale != std::floor(y_scale)) KrGContextSetShouldAntialias(gcontext, true);
  context.setClip(region);
  if (object->getType() == kKrObjectTypeCard) {
    DrawObject(object, &context, region);
    return KrGContextIsValid(gcontext);
  }
  auto *control = static_cast<KrControl *>(object);
  context.setOpacity(uint8_t(object->getBlendLevel() * 255 / 100));
  context.setFunction(kSnapshotInk);
  const KrBitmapEffects *effects = with_effects ? control->getBitmapEffects() : nullptr;
  const bool layered = effects != nullptr && context.beginWithEffects(*effects, control->getRectangle());
  DrawObject(object, &context, region);
  if (layered) context.end();
  return KrGContextIsValid(gcontext);
}

bool DrawShape(KrObject *object, KrImageBitmap *bitmap, KrRectangle area) {
  KrGraphicsContext context(int32_t(bitmap->width), int32_t(bitmap->height), bitmap->stride, bitmap->pixels, true);
  KrGContext *gcontext = context.getGContext();
  if (!KrGContextIsValid(gcontext)) return false;
  KrGContextTranslateCTM(gcontext, -float(area.x), -float(area.y));
  context.setClip(area);
  DrawObject(object, &context, area);
  return KrGContextIsValid(gcontext);
}

KrWiringPart<KrObjectSnapshotHooks> s_snapshots(KrTheObjectSnapshotHooks, {DrawSnapshot, DrawShape});

}  // namespace

void KrRenderInstallObjectSnapshots() { s_snapshots.install(); }

void KrRenderRemoveObjectSnapshots() { s_snapshots.remove(); }

bool KrBitmapEffectsAssign(KrBitmapEffects *&x_slot, const KrBitmapEffects *effects) {
  KrBitmapEffects *copy = nullptr;
  if (effects != nullptr) {
    void *block;
    if (!KrMemoryAllocateCopy(effects, sizeof(KrBitmapEffects), block)) return false;
    copy = static_cast<KrBitmapEffects *>(block);
  }
  KrBitmapEffectsFree(x_slot);
  x_slot = copy;
  return true;
}

bool KrBitmapEffectsIsInert(const KrBitmapEffects *effects) {
  return effects == nullptr || (effects->flags & (kKrBitmapEffectsDropShadow | kKrBitmapEffectsOuterGlow)) == 0;
}

void KrBitmapEffectsScale(KrBitmapEffects &x_effects, double factor) {
  const auto scaled = [factor](uint32_t value, uint32_t most) {
    const double product = std::floor(double(value) * factor);
    return product >= 0 ? uint32_t(std::min(product, double(most))) : 0u;
  };
  for (uint32_t type = 0; type < kKrBitmapEffectTypeCount; ++type) {
    if ((x_effects.flags & (1u << type)) == 0) continue;
    KrBitmapEffect &effect = x_effects.effects[type];
    const uint32_t size = scaled(KrBitmapEffectGetSize(effect), 255);
    effect.packed = (effect.packed & ~(0xFFu << 7)) | (size << 7);
    if (KrBitmapEffectTypeIsShadow(type))
      effect.distance = (effect.distance & ~0x7FFFu) | scaled(KrBitmapEffectGetDistance(effect), 32767);
  }
}
