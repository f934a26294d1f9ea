// Snapshots of objects: the region an object shows, a bitmap of that region
// at the asked scale and size, and the object and its closed containers
// opened for the drawing and closed again after. Also the opening that
// rendered shape masks share.
#include "engine/objects/object-snapshot.h"

#include <cmath>
#include <vector>

#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/object-snapshot-open.h"
#include "engine/objects/stack.h"
#include "foundation/memory.h"

// Turns an object into a bitmap of its own with plain alpha. KrObject::snapshot picks the region,
// works out the pixel size and the two scales, then has KrObjectDrawNewBitmap make the bitmap and
// run the draw_snapshot hook while a KrObjectOpening keeps the object open. The premultiplied
// result is converted last, so a bitmap comes back only when the drawing succeeded and the object
// outlived it.
KrObjectSnapshotHooks KrTheObjectSnapshotHooks;
KR_WIRING_TABLE(KrTheObjectSnapshotHooks, KrObjectSnapshotHooks);

namespace {

// The graphics library draws premultiplied pixels; a snapshot's are plain,
// with the transparency summary worked out.
void Unpremultiply(KrImageBitmap &x_bitmap) {
  x_bitmap.has_transparency = false;
  x_bitmap.has_translucency = false;
  uint32_t *pixel = x_bitmap.pixels;
  for (uint64_t count = uint64_t(x_bitmap.width) * x_bitmap.height; count != 0; --count, ++pixel) {
    const uint32_t alpha = *pixel >> 24;
    if (alpha == 255) continue;
    x_bitmap.has_transparency = true;
    // A clear pixel has no colour to recover, and the division below would be by zero.
    if (alpha == 0) {
      *pixel = 0;
      continue;
    }
    x_bitmap.has_translucency = true;
    uint32_t plain = alpha << 24;
    for (uint32_t shift = 0; shift < 24; shift += 8) {
      const uint32_t channel = (*pixel >> shift) & 0xFF;
      // Rounds to nearest: channel 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap keeps a
      // channel larger than its alpha from spilling into the next byte.
      plain |= std::min<uint32_t>(255, (channel * 255 + alpha / 2) / alpha) << shift;
    }
    *pixel = plain;
  }
}

}  // namespace

KrObjectOpening::KrObjectOpening(KrObject *object) {
  if (object->getParent() == nullptr) {
    KrStack *stack = KrDefaultStack.getObject();
    KrCard *card = stack != nullptr ? stack->getCurrentCard() : nullptr;
    if (card != nullptr) {
      object->setParent(card);
      m_parented.setObject(object);
      m_parent.setObject(card);
    }
  }
  // Cards and groups open for the drawing; a stack would open its window.
  std::vector<KrObject *> chain;
  // Stops at the first level already open. The object itself joins the chain whatever its type;
  // only the levels above it are tested.
  for (KrObject *level = object; level != nullptr && !level->isOpen(); level = level->getParent()) {
    if (level != object && level->getType() != kKrObjectTypeCard && level->getType() != kKrObjectTypeGroup) break;
    chain.push_back(level);
  }
  for (KrObject *level : chain) {
    level->open();
    m_opened.emplace_back(level);
  }
}

KrObjectOpening::~KrObjectOpening() {
  for (auto level = m_opened.rbegin(); level != m_opened.rend(); ++level)
    if (level->isValid()) level->getObject()->close();
  KrObject *parented = m_parented.getObject();
  // An object moved to another parent during the drawing keeps that parent.
  if (parented != nullptr && parented->getParent() == m_parent.getObject()) parented->setParent(nullptr);
}

KrImageBitmap *KrObject::snapshot(const KrRectangle *area, const KrPoint *size, double scale, bool with_effects) {
  const uint32_t type = getType();
  if (type == kKrObjectTypeStack) return nullptr;
  // Of the types up to kKrObjectTypeCardMax only the card goes on; whatever else passes is cast to
  // KrControl below.
  if (type != kKrObjectTypeCard && type <= kKrObjectTypeCardMax) return nullptr;
  KrRectangle region = m_rectangle;
  if (type != kKrObjectTypeCard) {
    region = getEffectiveRect(true);
    auto *control = static_cast<KrControl *>(this);
    if (with_effects && control->getBitmapEffects() != nullptr)
      region = KrTheControlHooks.grow_by_effects(control->getBitmapEffects(), region);
  }
  if (area != nullptr) region = KrRectIntersect(region, *area);
  // Written as !(scale > 0) so that a NaN scale is refused along with zero and negative ones.
  if (region.width == 0 || region.height == 0 || !(scale > 0)) return nullptr;

  const double out_width = size != nullptr ? size->x : region.width;
  const double out_height = size != nullptr ? size->y : region.height;
  const double width = std::floor(out_width * scale), height = std::floor(out_height * scale);
  if (!(width >= 1 && height >= 1 && width <= UINT32_MAX && height <= UINT32_MAX)) return nullptr;
  // The scales map the region onto the asked size: a 100 by 50 region, size 200 by 200 and scale
  // 0.5 give a 100 by 100 bitmap with x_scale 1 and y_scale 2.
  const float x_scale = float(scale * out_width / region.width), y_scale = float(scale * out_height / region.height);
  KrImageBitmap *bitmap = KrObjectDrawNewBitmap(this, uint32_t(width), uint32_t(height), [&](KrImageBitmap *target) {
    return KrTheObjectSnapshotHooks.draw_snapshot(this, target, region, x_scale, y_scale, with_effects);
  });
  if (bitmap == nullptr) return nullptr;
  Unpremultiply(*bitmap);
  return bitmap;
}
