// The layer redraw of controls and cards. A property change never draws:
// it dirties the stack window where the control's pixels are and marks
// stale the cached tiles of the layer that holds them. A content change
// re-renders that layer (the control's own, or that of the nearest
// enclosing group that has one, clipping by every group on the way); a
// position change of a control with a layer of its own only repaints the
// window at the old and the new place, moving scenery tiles and leaving a
// sprite's tiles alone, since the compositor places a sprite wherever it is.
// Window rectangles are in stack coordinates, cache rectangles in device
// pixels.
#include "engine/render/layer-redraw.h"

#include <algorithm>

#include "engine/objects/object-classes.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/stack-list.h"
#include "engine/render/bitmap-effects.h"
#include "engine/render/tile-cache.h"

namespace {

constexpr KrRectangle kEmpty = {0, 0, 0, 0};

bool IsEmpty(KrRectangle rectangle) { return rectangle.width == 0 || rectangle.height == 0; }

bool SameRect(KrRectangle a, KrRectangle b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool IsScrolling(const KrControl *control) { return control->getLayerMode() == kKrLayerModeScrolling; }

bool IsSelected(const KrControl *control) { return control->getExtraFlag(kKrControlStateSelected); }

int32_t LimitSize(uint32_t size) { return int32_t(std::min<uint32_t>(size, 0x7FFFFFFF)); }

KrCard *CurrentCard(KrObject *object) { return object->findCardById(0); }

// The layer a control holds in its stack's tile cache, when it has one.
bool HasLayer(KrControl *control) { return control->getLayerId() != 0 && KrLayerGetTileCache(control) != nullptr; }

}  // namespace

KrRectangle32 KrLayerDeviceRect(const KrGAffineTransform &device, KrRectangle rectangle) {
  const KrGRectangle mapped = KrGRectangleApplyAffineTransform(
      {float(rectangle.x), float(rectangle.y), float(rectangle.width), float(rectangle.height)}, device);
  const KrGIntegerRectangle bounds = KrGRectangleGetIntegerBounds(mapped);
  return {bounds.x, bounds.y, LimitSize(bounds.width), LimitSize(bounds.height)};
}

KrRectangle32 KrLayerDeviceRect(KrStack *stack, KrRectangle rectangle, bool sprite_relative) {
  KrGAffineTransform device = stack->getDeviceTransform();
  if (sprite_relative) device.tx = device.ty = 0;
  return KrLayerDeviceRect(device, rectangle);
}

bool KrLayerIsShown(KrControl *control) { return control->isVisible(true) || control->showInvisibles(); }

bool KrLayerMayMatter(KrControl *control) { return KrLayerIsShown(control) || KrLayerIsSprite(control); }

KrRectangle KrLayerEffectsBounds(const KrControl *control, KrRectangle rectangle) {
  const KrBitmapEffects *effects = control->getBitmapEffects();
  return effects != nullptr ? KrBitmapEffectsGrowRect(effects, rectangle) : rectangle;
}

KrTileCache *KrLayerGetTileCache(KrControl *control) {
  KrStack *stack = control->getStack();
  return stack != nullptr ? stack->getTileCache() : nullptr;
}

namespace {

// The content bounds of a scrolling group, with the group's own rectangle
// when it paints its background.
KrRectangle ScrollingContentRect(const KrControl *group, KrRectangle bounds, KrRectangle rectangle) {
  return group->getFlag(kKrObjectFlagOpaque) ? KrRectUnion(bounds, rectangle) : bounds;
}

}  // namespace

KrRectangle KrControl::layerGetContentRect() {
  KrGroup *group = KrAsGroup(this);
  if (group == nullptr) return getVisibleRect();
  return ScrollingContentRect(this, group->getBoundingRect(), m_rectangle);
}

// Redraw entry points.

void KrControl::layerRedrawRect(KrRectangle rectangle) {
  if (!isOpen() || !KrLayerMayMatter(this)) return;
  if (IsScrolling(this))
    layerDirtyScrollingRect(rectangle, KrLayerIsShown(this));
  else
    layerDirtyContentRect(KrLayerEffectsBounds(this, rectangle), KrLayerIsShown(this));
}

void KrControl::layerRectChanged(KrRectangle old_rectangle, bool content_changed) {
  if (!isOpen()) return;
  const bool shown = KrLayerIsShown(this);
  KrCard *card = CurrentCard(this);
  if (shown && IsSelected(this) && card != nullptr) {
    card->invalidateRect(old_rectangle);
    card->invalidateRect(m_rectangle);
  }
  if (!KrLayerMayMatter(this)) return;
  const KrRectangle current = m_rectangle;
  m_rectangle = old_rectangle;
  const KrRectangle old_visible = getVisibleRect();
  m_rectangle = current;
  if (!IsScrolling(this) && (old_rectangle.width != current.width || old_rectangle.height != current.height))
    content_changed = true;
  layerChangeEffectiveRect(old_visible, content_changed, shown);
}

void KrControl::layerEffectiveRectChanged(KrRectangle old_visible_rectangle) {
  if (!isOpen() || !KrLayerMayMatter(this)) return;
  layerChangeEffectiveRect(old_visible_rectangle, true, KrLayerIsShown(this));
}

// Only a control whose enclosing groups show can appear or disappear.
void KrControl::layerVisibilityChanged(KrRectangle old_visible_rectangle) {
  if (!isOpen()) return;
  KrObject *parent = getParent();
  const bool parent_shown = parent == nullptr || parent->getType() != kKrObjectTypeGroup || parent->isVisible(true);
  if (!parent_shown && !showInvisibles()) return;
  layerChangeEffectiveRect(getFlag(kKrObjectFlagVisible) ? kEmpty : old_visible_rectangle, false, true);
}

void KrControl::layerContentScrolled() {
  if (!isOpen()) return;
  if (IsScrolling(this)) {
    KrCard *card = CurrentCard(this);
    if (KrLayerIsShown(this) && card != nullptr) card->layerDirtyRect(getVisibleRect());
    return;
  }
  if (KrLayerMayMatter(this)) layerDirtyContentRect(getVisibleRect(), KrLayerIsShown(this));
}

// The offset is a difference of two points: only the scale of the device
// transform applies to it, not the scroll or full-screen translation.
void KrControl::layerContentOriginChanged(int32_t dx, int32_t dy) {
  KrTileCache *cache = KrLayerGetTileCache(this);
  if (cache == nullptr || m_layer_id == 0) return;
  KrGAffineTransform device = getStack()->getDeviceTransform();
  device.tx = device.ty = 0;
  const KrGPoint shift = KrGPointApplyAffineTransform({float(dx), float(dy)}, device);
  KrTileCacheShiftSprite(cache, m_layer_id, int32_t(shift.x), int32_t(shift.y));
}

// Core operations.

// The sprite's tiles start at its visible rectangle (its region in the
// frame), so the stale part is taken relative to that, which differs from
// the control rectangle by the draw margin and the effects' reach.
void KrControl::layerDirtyContentRect(KrRectangle rectangle, bool visible) {
  KrControl *holder = this;
  for (;;) {
    KrObject *parent = holder->getParent();
    if (parent == nullptr || parent->getType() == kKrObjectTypeCard || HasLayer(holder)) break;
    if (!KrObjectTypeIsControl(parent->getType())) return;
    KrControl *group = static_cast<KrControl *>(parent);
    if (IsScrolling(group)) {
      group->layerDirtyScrollingRect(rectangle, visible);
      return;
    }
    rectangle = KrLayerEffectsBounds(group, KrRectIntersect(rectangle, group->getRectangle()));
    holder = group;
  }
  KrStack *stack = holder->getStack();
  if (stack == nullptr) return;
  if (HasLayer(holder)) {
    KrTileCache *cache = stack->getTileCache();
    if (KrLayerIsSprite(holder)) {
      const KrRectangle origin = holder->getVisibleRect();
      const KrRectangle relative = KrRectOffset(rectangle, int16_t(-origin.x), int16_t(-origin.y));
      KrTileCacheInvalidateSprite(cache, holder->getLayerId(), KrLayerDeviceRect(stack, relative, true));
    } else {
      KrTileCacheInvalidateScenery(cache, holder->getLayerId(), KrLayerDeviceRect(stack, rectangle, false));
    }
  }
  KrCard *card = CurrentCard(holder);
  if (visible && card != nullptr) card->layerDirtyRect(rectangle);
}

void KrControl::layerDirtyScrollingRect(KrRectangle rectangle, bool visible) {
  if (IsEmpty(rectangle)) return;
  KrStack *stack = getStack();
  if (stack == nullptr) return;
  if (HasLayer(this)) {
    const KrRectangle32 area = KrLayerDeviceRect(stack, rectangle, false);
    const KrRectangle32 content = KrLayerDeviceRect(stack, layerGetContentRect(), false);
    KrTileCacheInvalidateSprite(stack->getTileCache(), m_layer_id,
                                {area.x - content.x, area.y - content.y, area.width, area.height});
  }
  KrCard *card = CurrentCard(this);
  if (visible && card != nullptr) card->layerDirtyRect(KrRectIntersect(rectangle, getVisibleRect()));
}

void KrControl::layerChangeEffectiveRect(KrRectangle old_rectangle, bool content_changed, bool visible) {
  const KrRectangle new_rectangle =
      getFlag(kKrObjectFlagVisible) || showInvisibles() ? getVisibleRect() : kEmpty;
  if (SameRect(old_rectangle, new_rectangle)) {
    if (!content_changed) return;
    if (IsScrolling(this))
      layerDirtyScrollingRect(layerGetContentRect(), visible);
    else
      layerDirtyContentRect(new_rectangle, visible);
    return;
  }
  KrObject *parent = getParent();
  const bool own_layer = parent != nullptr && (parent->getType() == kKrObjectTypeCard ||
                                               (parent->getType() == kKrObjectTypeGroup &&
                                                static_cast<KrControl *>(parent)->getLayerMode() == kKrLayerModeContainer));
  KrTileCache *cache = KrLayerGetTileCache(this);
  if (!own_layer || cache == nullptr) {
    layerDirtyContentRect(old_rectangle, visible);
    layerDirtyContentRect(new_rectangle, visible);
    return;
  }
  KrCard *card = CurrentCard(this);
  if (visible && card != nullptr) {
    card->layerDirtyRect(old_rectangle);
    card->layerDirtyRect(new_rectangle);
  }
  if (m_layer_id == 0) return;
  KrStack *stack = getStack();
  if (!KrLayerIsSprite(this)) {
    KrTileCacheMoveScenery(cache, m_layer_id, KrLayerDeviceRect(stack, old_rectangle, false),
                           KrLayerDeviceRect(stack, new_rectangle, false));
  } else if (content_changed) {
    const KrRectangle old_area = IsScrolling(this) ? layerGetContentRect() : old_rectangle;
    const KrRectangle32 size = KrLayerDeviceRect(stack, {0, 0, old_area.width, old_area.height}, true);
    KrTileCacheInvalidateSprite(cache, m_layer_id, {0, 0, size.width, size.height});
  }
}

// The layer order: a group's children lie above the group, first child
// lowest.

KrControl *KrControl::layerGetTopmost() {
  KrControl *control = this;
  for (KrGroup *group = KrAsGroup(control); group != nullptr && group->getControls() != nullptr;
       group = KrAsGroup(control))
    control = static_cast<KrControl *>(group->getControls()->previousNode());
  return control;
}

namespace {

KrCardControlRef *FindEntry(KrCard *card, KrControl *control) {
  KrCardControlRef *first = card->getControlRefs();
  if (first == nullptr) return nullptr;
  KrCardControlRef *entry = first;
  do {
    if (entry->getControl() == control) return entry;
    entry = entry->next();
  } while (entry != first);
  return nullptr;
}

}  // namespace

KrControl *KrControl::layerGetBelow() {
  KrObject *parent = getParent();
  if (parent == nullptr) return nullptr;
  KrControl *below = nullptr;
  if (parent->getType() == kKrObjectTypeCard) {
    KrCard *card = static_cast<KrCard *>(parent);
    KrCardControlRef *entry = FindEntry(card, this);
    if (entry == nullptr || entry == card->getControlRefs()) return nullptr;
    below = entry->previous()->getControl();
  } else if (KrGroup *group = KrAsGroup(parent)) {
    if (group->getControls() == this) return group;
    below = static_cast<KrControl *>(previousNode());
  }
  return below != nullptr ? below->layerGetTopmost() : nullptr;
}

KrControl *KrControl::layerGetAbove() {
  if (KrGroup *group = KrAsGroup(this); group != nullptr && group->getControls() != nullptr)
    return group->getControls();
  KrControl *control = this;
  for (;;) {
    KrObject *parent = control->getParent();
    if (parent == nullptr) return nullptr;
    if (KrGroup *group = KrAsGroup(parent)) {
      KrControl *next = static_cast<KrControl *>(control->nextNode());
      if (next != group->getControls()) return next;
      control = group;
      continue;
    }
    if (parent->getType() != kKrObjectTypeCard) return nullptr;
    KrCard *card = static_cast<KrCard *>(parent);
    KrCardControlRef *entry = FindEntry(card, control);
    if (entry == nullptr || entry->next() == card->getControlRefs()) return nullptr;
    return entry->next()->getControl();
  }
}

// The card's side.

void KrCard::layerDirtyRect(KrRectangle rectangle) {
  if (KrStack *stack = getStack()) stack->invalidateRect(rectangle);
}

namespace {

bool IsContainer(KrControl *control) { return control->getLayerMode() == kKrLayerModeContainer; }

KrControl *SkipContainersDown(KrControl *control) {
  while (control != nullptr && IsContainer(control)) control = control->layerGetBelow();
  return control;
}

KrControl *SkipContainersUp(KrControl *control) {
  while (control != nullptr && IsContainer(control)) control = control->layerGetAbove();
  return control;
}

}  // namespace

// A scenery control slipped in between two scenery layers takes the id of
// the one below, so that the merged tiles of the gap are the only ones
// rendered again.
void KrCard::layerAdded(KrControl *control, KrControl *below, KrControl *above) {
  layerDirtyRect(control->getVisibleRect());
  KrStack *stack = getStack();
  KrTileCache *cache = stack != nullptr ? stack->getTileCache() : nullptr;
  if (cache == nullptr) return;
  control->layerResetAttrs();
  control->layerComputeAttrs(true);
  if (KrLayerIsSprite(control) || below == nullptr || above == nullptr) return;
  KrControl *holder = SkipContainersDown(below);
  if (holder == nullptr || holder->getLayerId() == 0 || KrLayerIsSprite(holder)) return;
  KrTileCacheInvalidateSceneryGap(cache, holder->getLayerId(), KrLayerDeviceRect(stack, control->getVisibleRect(), false));
  if (!IsContainer(control)) control->setLayerId(holder->getLayerId());
}

void KrCard::layerRemoved(KrControl *control, KrControl *below, KrControl *above) {
  layerDirtyRect(control->getVisibleRect());
  KrStack *stack = getStack();
  KrTileCache *cache = stack != nullptr ? stack->getTileCache() : nullptr;
  const uint32_t id = control->getLayerId();
  if (cache == nullptr || id == 0) return;
  if (KrLayerIsSprite(control)) {
    KrTileCacheDropSprite(cache, id);
    control->layerResetAttrs();
    return;
  }
  KrTileCacheDropScenery(cache, id, KrLayerDeviceRect(stack, control->getVisibleRect(), false));
  control->layerResetAttrs();
  KrControl *lower = SkipContainersDown(below);
  KrControl *upper = SkipContainersUp(above);
  if (lower == nullptr || upper == nullptr || lower->getLayerId() == 0 || KrLayerIsSprite(lower)) return;
  for (KrControl *walk = upper; walk != nullptr && !KrLayerIsSprite(walk) && walk->getLayerId() == control->getLayerId();
       walk = walk->layerGetAbove()) {
    if (!IsContainer(walk)) walk->setLayerId(lower->getLayerId());
  }
}

// A borderless card only shows new pixels where it grew.
void KrCard::layerResize(uint16_t width, uint16_t height) {
  const KrRectangle old_rectangle = m_rectangle;
  setSize(width, height);
  if (getFlag(kKrObjectFlagShowBorder)) {
    layerDirtyRect({0, 0, width, height});
    return;
  }
  if (width > old_rectangle.width)
    layerDirtyRect({int16_t(old_rectangle.width), 0, uint16_t(width - old_rectangle.width), height});
  if (height > old_rectangle.height)
    layerDirtyRect({0, int16_t(old_rectangle.height), width, uint16_t(height - old_rectangle.height)});
}

// The hooks the object model calls.

namespace {

void RedrawAll(KrControl *control) {
  if (!control->isOpen() || !KrLayerMayMatter(control)) return;
  if (IsScrolling(control))
    control->layerDirtyScrollingRect(control->layerGetContentRect(), KrLayerIsShown(control));
  else
    control->layerDirtyContentRect(control->getVisibleRect(), KrLayerIsShown(control));
}

// The margin itself changed (a focus border came or went): the old
// effective rectangle is the control grown by it.
void RedrawOutset(KrControl *control, int16_t margin) {
  if (!control->isOpen() || !KrLayerMayMatter(control)) return;
  const KrRectangle old_rectangle =
      KrLayerEffectsBounds(control, KrRectInset(control->getRectangle(), int16_t(-margin)));
  control->layerChangeEffectiveRect(old_rectangle, true, KrLayerIsShown(control));
}

void RedrawRect(KrControl *control, KrRectangle rectangle) { control->layerRedrawRect(rectangle); }

// A scrolling layer holds the content from the content's own top-left: when
// that moves, the tiles are taken along so that they stay where they show.
void ContentMoved(KrControl *control, KrRectangle old_bounds, KrRectangle old_rectangle) {
  if (!control->isOpen() || !IsScrolling(control)) return;
  const KrRectangle old_content = ScrollingContentRect(control, old_bounds, old_rectangle);
  const KrRectangle content = control->layerGetContentRect();
  if (old_content.x != content.x || old_content.y != content.y)
    control->layerContentOriginChanged(old_content.x - content.x, old_content.y - content.y);
}

void RedrawVisibility(KrControl *control, KrRectangle old_visible_rectangle) {
  control->layerVisibilityChanged(old_visible_rectangle);
}

void RectChanged(KrControl *control, KrRectangle old_rectangle, bool content_changed) {
  control->layerRectChanged(old_rectangle, content_changed);
}

// Selection handles move with the control: the card is marked where they
// were and where they go.
void SetRect(KrControl *control, KrRectangle rectangle, bool content_changed) {
  if (!control->isOpen() || !KrLayerMayMatter(control)) {
    control->setRectangle(rectangle);
    return;
  }
  KrCard *card = IsSelected(control) ? CurrentCard(control) : nullptr;
  if (card != nullptr) card->invalidateRect(control->getRectangle());
  const KrRectangle old_visible = control->getVisibleRect();
  const KrRectangle old_rectangle = control->getRectangle();
  if (!IsScrolling(control) && (old_rectangle.width != rectangle.width || old_rectangle.height != rectangle.height))
    content_changed = true;
  control->setRectangle(rectangle);
  if (card != nullptr) card->invalidateRect(rectangle);
  control->layerChangeEffectiveRect(old_visible, content_changed, KrLayerIsShown(control));
}

void DirtyCardRect(KrCard *card, KrRectangle rectangle) { card->layerDirtyRect(rectangle); }

void LayerRemoved(KrCard *card, KrControl *control, KrControl *below, KrControl *above) {
  card->layerRemoved(control, below, above);
}

void LayerAdded(KrCard *card, KrControl *control, KrControl *below, KrControl *above) {
  card->layerAdded(control, below, above);
}

void RedrawAllStacks() {
  KrStackListNode *first = KrOpenStacks.getFirstNode();
  if (first == nullptr) return;
  KrStackListNode *node = first;
  do {
    node->getStack()->updateControlLayers();
    node = node->next();
  } while (node != first);
}

KrWiringPart<KrRedrawHooks> s_layer_redraw(KrTheRedrawHooks, [] {
  KrRedrawHooks part{};
  part.redraw_all = RedrawAll;
  part.redraw_outset = RedrawOutset;
  part.redraw_visibility = RedrawVisibility;
  part.rect_changed = RectChanged;
  part.set_rect = SetRect;
  part.dirty_card_rect = DirtyCardRect;
  part.layer_removed = LayerRemoved;
  part.layer_added = LayerAdded;
  part.redraw_all_stacks = RedrawAllStacks;
  part.redraw_rect = RedrawRect;
  part.content_moved = ContentMoved;
  return part;
}());

}  // namespace

void KrRenderInstallLayerRedraw() { s_layer_redraw.install(); }

void KrRenderRemoveLayerRedraw() { s_layer_redraw.remove(); }
