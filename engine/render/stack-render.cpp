// The layered drawing of a stack's current card. Layers go to the tile
// cache front to back: the card's foreground (border and selection), the
// controls from the top of the card down, then the card's opaque
// background; an opaque layer hides whatever comes after it in the cells it
// covers. A control becomes scenery, merged with its neighbours into shared
// tiles, unless its ink needs its own compositing or a script asked for a
// dynamic or scrolling layer, which make it a sprite. A group in container
// mode has no layer of its own: its children are layered one by one.
#include "engine/render/stack-render.h"

#include "engine/objects/object-classes.h"
#include "engine/render/bitmap-effects.h"
#include "engine/render/graphics-context.h"
#include "engine/render/layer-redraw.h"
#include "engine/render/tile-cache.h"

namespace {

constexpr uint32_t kInkCopy = 3;
constexpr uint32_t kInkBlendSourceOver = 29;
constexpr KrRectangle kEmpty = {0, 0, 0, 0};

bool HasAnyEffect(const KrControl *control) {
  const KrBitmapEffects *effects = control->getBitmapEffects();
  return effects != nullptr && effects->flags != 0;
}

bool HasOuterEffect(const KrControl *control) {
  const KrBitmapEffects *effects = control->getBitmapEffects();
  return effects != nullptr && (effects->flags & (kKrBitmapEffectsDropShadow | kKrBitmapEffectsOuterGlow)) != 0;
}

bool ShowsFocusBorder(const KrControl *control) {
  return (control->getOptionFlags() & kKrObjectOptionHideFocusBorder) == 0;
}

bool HasAnyFlag(const KrControl *control, uint32_t flags) { return (control->getFlags() & flags) != 0; }

constexpr uint32_t kGroupAdornments = uint32_t(kKrObjectFlagShowBorder) | kKrGroupFlagShowName |
                                      kKrGroupFlagHScrollbar | kKrGroupFlagVScrollbar;
constexpr uint32_t kFieldAdornments = uint32_t(kKrObjectFlagShowBorder) | kKrObjectFlagShadow |
                                      uint32_t(kKrControlFlagHScrollbar) | kKrControlFlagVScrollbar;

// Only an opaque group or field without anything drawn around it paints
// every pixel of its rectangle.
bool IsOpaqueLayer(KrControl *control) {
  if (HasOuterEffect(control) || !control->getFlag(kKrObjectFlagOpaque)) return false;
  switch (control->getType()) {
    case kKrObjectTypeGroup:
      return !HasAnyFlag(control, kGroupAdornments);
    case kKrObjectTypeField:
      return !HasAnyFlag(control, kFieldAdornments) && !ShowsFocusBorder(control);
    default:
      return false;
  }
}

// A group whose pixels are only its children's (and, when opaque, its own
// back colour): it can scroll as one sprite or hand its children layers of
// their own.
bool IsUnadornedGroup(KrControl *control) {
  if (control->getType() != kKrObjectTypeGroup || HasAnyEffect(control) || HasAnyFlag(control, kGroupAdornments))
    return false;
  if (!control->getFlag(kKrObjectFlagOpaque)) return true;
  uint16_t position;
  return control->getColorSlot(kKrColorBack, position) &&
         !HasAnyFlag(control, kKrGroupFlagUnboundedHScroll | kKrGroupFlagUnboundedVScroll);
}

// The tile cache's callbacks, each a thin wrapper of the adapter.
template <KrLayerDrawFunction draw, bool sprite>
bool RenderCallback(void *object, KrGContext *context, const KrRectangle32 &rectangle) {
  return KrLayerRenderAdapter(draw, static_cast<KrObject *>(object), context, rectangle, sprite);
}

// Region ∩ clip in device integers.
KrRectangle32 Intersect(KrRectangle32 a, KrRectangle32 b) {
  const int64_t left = std::max<int64_t>(a.x, b.x), top = std::max<int64_t>(a.y, b.y);
  const int64_t right = std::min<int64_t>(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t bottom = std::min<int64_t>(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  return {int32_t(left), int32_t(top), int32_t(std::max<int64_t>(right - left, 0)),
          int32_t(std::max<int64_t>(bottom - top, 0))};
}

void DropLayer(KrTileCache *cache, KrControl *control, bool sprite, KrRectangle32 region) {
  const uint32_t id = control->getLayerId();
  if (id == 0) return;
  if (sprite)
    KrTileCacheDropSprite(cache, id);
  else
    KrTileCacheDropScenery(cache, id, region);
  control->setLayerId(0);
}

template <typename Apply>
void ForEachCardControl(KrCard *card, bool topmost_first, Apply apply) {
  KrCardControlRef *first = card->getControlRefs();
  if (first == nullptr) return;
  KrCardControlRef *start = topmost_first ? first->previous() : first;
  KrCardControlRef *entry = start;
  do {
    // The next entry is taken first: nothing here changes the list, but a
    // deleted control's entry reads null and is passed over.
    KrCardControlRef *next = topmost_first ? entry->previous() : entry->next();
    if (KrControl *control = entry->getControl()) apply(control);
    entry = next;
  } while (entry != start);
}

}  // namespace

KrLayerMode KrControl::layerComputeAttrs(bool commit) {
  if (m_layer_attrs_changed == 0) return getLayerMode();
  if (m_layer_id == 0) {
    m_layer_mode = kKrLayerModeStatic;
    m_layer_flags &= ~(kKrLayerFlagOpaque | kKrLayerFlagSprite | kKrLayerFlagBlendDirty);
  }
  const bool opaque = IsOpaqueLayer(this);
  KrLayerMode mode;
  bool sprite;
  switch (m_layer_mode_hint) {
    case kKrLayerModeStatic:
      sprite = m_ink != kInkCopy && m_ink != kInkBlendSourceOver;
      mode = sprite ? kKrLayerModeDynamic : kKrLayerModeStatic;
      break;
    case kKrLayerModeDynamic:
      mode = kKrLayerModeDynamic;
      sprite = true;
      break;
    case kKrLayerModeScrolling:
      mode = IsUnadornedGroup(this) ? kKrLayerModeScrolling : kKrLayerModeDynamic;
      sprite = true;
      break;
    case kKrLayerModeContainer:
      mode = IsUnadornedGroup(this) && !opaque ? kKrLayerModeContainer : kKrLayerModeStatic;
      sprite = false;
      break;
    default:
      return getLayerMode();
  }
  if (commit) {
    m_layer_mode = mode;
    // A sprite is composited with its blend level: a change of it only
    // needs the window painted again.
    setLayerFlag(sprite, kKrLayerFlagSprite | kKrLayerFlagBlendDirty);
    setLayerFlag(opaque, kKrLayerFlagOpaque);
    m_layer_attrs_changed = 0;
  }
  return mode;
}

void KrCard::layerResetControl(KrControl *control) {
  control->layerResetAttrs();
  KrGroup *group = KrAsGroup(control);
  KrControl *first = group != nullptr ? group->getControls() : nullptr;
  if (first == nullptr) return;
  KrControl *child = first;
  do {
    layerResetControl(child);
    child = static_cast<KrControl *>(child->nextNode());
  } while (child != first);
}

void KrCard::renderLayers() {
  KrStack *stack = getStack();
  KrTileCache *cache = stack != nullptr ? stack->getTileCache() : nullptr;
  if (cache == nullptr) return;
  if (KrTileCacheIsFlushed(cache)) ForEachCardControl(this, false, [&](KrControl *control) { layerResetControl(control); });
  const KrGAffineTransform device = stack->getDeviceTransform();
  const KrRectangle shown = stack->getVisibleRect();
  const KrRectangle32 shown_device = KrLayerDeviceRect(device, shown);

  KrTileCacheLayer foreground = {m_foreground_layer_id, KrLayerDeviceRect(device, m_rectangle), false,
                                 shown_device, 255, kInkBlendSourceOver,
                                 RenderCallback<KrCardRenderForeground, false>, this};
  KrTileCacheAddSceneryLayer(cache, foreground);
  m_foreground_layer_id = foreground.id;

  ForEachCardControl(this, true,
                     [&](KrControl *control) { renderControlLayer(cache, control, shown, device, true); });

  KrTileCacheLayer background = {m_background_layer_id, shown_device, true, shown_device, 255, kInkBlendSourceOver,
                                 RenderCallback<KrCardRenderBackground, false>, this};
  KrTileCacheAddSceneryLayer(cache, background);
  m_background_layer_id = background.id;
}

// Children of a group that was a container are visited once more with
// layered false, and so give up their layers.
void KrCard::renderControlLayer(KrTileCache *cache, KrControl *control, KrRectangle parent_clip,
                                const KrGAffineTransform &device, bool layered) {
  const bool was_sprite = KrLayerIsSprite(control);
  const KrLayerMode was_mode = control->getLayerMode();
  const KrLayerMode mode = control->layerComputeAttrs(true);
  const bool sprite = KrLayerIsSprite(control);

  const bool hidden = !control->getFlag(kKrObjectFlagVisible) && !control->showInvisibles();
  const KrRectangle visible = hidden ? kEmpty : control->getVisibleRect();
  const KrRectangle area = hidden ? kEmpty : mode == kKrLayerModeScrolling ? control->layerGetContentRect() : visible;
  KrRectangle clip = KrRectIntersect(visible, parent_clip);
  if (control->hasLayerClipRect()) clip = KrRectIntersect(clip, control->getLayerClipRect());
  KrTileCacheLayer layer = {control->getLayerId(),
                            KrLayerDeviceRect(device, area),
                            control->getLayerFlags() & kKrLayerFlagOpaque ? true : false,
                            KrLayerDeviceRect(device, clip),
                            uint8_t(uint32_t(control->getBlendLevel()) * 255 / 100),
                            control->getInk(),
                            nullptr,
                            control};

  KrGroup *group = KrAsGroup(control);
  if (group != nullptr && group->getControls() != nullptr &&
      (was_mode == kKrLayerModeContainer || (mode == kKrLayerModeContainer && layered))) {
    KrControl *first = group->getControls();
    KrControl *child = static_cast<KrControl *>(first->previousNode());
    for (;;) {
      KrControl *next = static_cast<KrControl *>(child->previousNode());
      renderControlLayer(cache, child, clip, device, layered && mode == kKrLayerModeContainer);
      if (child == first) break;
      child = next;
    }
  }

  if (!layered) {
    DropLayer(cache, control, sprite, layer.region);
    return;
  }
  if (mode == kKrLayerModeContainer) return;
  if (sprite) {
    if (!was_sprite) DropLayer(cache, control, false, layer.region);
    layer.id = control->getLayerId();
    layer.callback = RenderCallback<KrControlRenderSprite, true>;
    KrTileCacheAddSpriteLayer(cache, layer);
  } else {
    if (was_sprite) DropLayer(cache, control, true, layer.region);
    layer.id = control->getLayerId();
    layer.region = Intersect(layer.region, layer.clip);
    layer.callback = RenderCallback<KrControlRenderScenery, false>;
    KrTileCacheAddSceneryLayer(cache, layer);
  }
  control->setLayerId(layer.id);
}

bool KrLayerRenderAdapter(KrLayerDrawFunction draw, KrObject *object, KrGContext *context,
                          const KrRectangle32 &device_rectangle, bool sprite) {
  KrStack *stack = object->getStack();
  KrGAffineTransform transform = stack != nullptr ? stack->getDeviceTransform() : KrGAffineTransformMakeIdentity();
  if (sprite) transform.tx = transform.ty = 0;
  KrGContextSave(context);
  KrGContextConcatCTM(context, transform);
  const KrGRectangle mapped = KrGRectangleApplyAffineTransform(
      {float(device_rectangle.x), float(device_rectangle.y), float(device_rectangle.width),
       float(device_rectangle.height)},
      KrGAffineTransformInvert(transform));
  const KrRectangle dirty = KrRectangleFromGraphicsRectangle(KrGRectangleGetIntegerBounds(mapped));
  bool drawn;
  {
    KrGraphicsContext drawing(context);
    drawn = draw(object, &drawing, &dirty);
  }
  KrGContextRestore(context);
  return drawn;
}

bool KrCardRenderForeground(KrObject *object, KrDrawingContext *context, const KrRectangle *dirty) {
  KrCard *card = static_cast<KrCard *>(object);
  context->setFunction(kInkCopy);
  context->setOpacity(255);
  card->drawBorder(context, *dirty);
  card->drawSelection(context, *dirty);
  return true;
}

bool KrCardRenderBackground(KrObject *object, KrDrawingContext *context, const KrRectangle *dirty) {
  KrCard *card = static_cast<KrCard *>(object);
  if (KrStack *stack = card->getStack()) context->setClip(stack->getVisibleRect());
  context->setFunction(kInkCopy);
  context->setOpacity(255);
  card->drawBackground(context, *dirty);
  return true;
}

bool KrControlRenderScenery(KrObject *object, KrDrawingContext *context, const KrRectangle *dirty) {
  KrControl *control = static_cast<KrControl *>(object);
  if (KrStack *stack = control->getStack()) context->clipToDeviceRect(stack->getVisibleRect());
  control->drawInRegion(context, *dirty);
  return true;
}

// Sprite tiles are relative to the sprite's content: the origin moves
// there, and the layer's own opacity and ink are the compositor's.
bool KrControlRenderSprite(KrObject *object, KrDrawingContext *context, const KrRectangle *dirty) {
  KrControl *control = static_cast<KrControl *>(object);
  const KrRectangle content =
      control->getLayerMode() == kKrLayerModeScrolling ? control->layerGetContentRect() : control->getVisibleRect();
  const KrRectangle area = KrRectIntersect(KrRectOffset(*dirty, content.x, content.y), content);
  if (area.width == 0 || area.height == 0) return true;
  context->setOrigin(int16_t(-content.x), int16_t(-content.y));
  context->setClip(area);
  context->setFunction(kInkCopy);
  context->setOpacity(255);
  control->draw(context, area, false, true);
  return true;
}
