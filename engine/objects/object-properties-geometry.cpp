// The visibility and geometry properties every object has: showing, hiding,
// enabling and disabling, and the setters of rect, width and height, which
// like every other geometry property end in setRectFromProperty, so that a
// move or resize behaves the same whichever property asked for it.
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/object.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/runtime/event-queue.h"

namespace {

// Width and height keep the centre, within half a pixel, unless the object
// is locked in place; a size below 2 is 1.
uint16_t NewSize(uint32_t size) { return size < 2 ? 1 : uint16_t(size); }

KrRectangle Widened(KrRectangle rectangle, uint32_t width, bool locked) {
  const uint16_t new_width = NewSize(width);
  if (!locked) rectangle.x = int16_t(rectangle.x + ((int32_t(rectangle.width) - int32_t(new_width)) >> 1));
  rectangle.width = new_width;
  return rectangle;
}

KrRectangle Heightened(KrRectangle rectangle, uint32_t height, bool locked) {
  const uint16_t new_height = NewSize(height);
  if (!locked) rectangle.y = int16_t(rectangle.y + ((int32_t(rectangle.height) - int32_t(new_height)) >> 1));
  rectangle.height = new_height;
  return rectangle;
}

bool SameRectangle(KrRectangle a, KrRectangle b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool IsOpenControl(KrObject *object) { return object->isOpen() && KrObjectTypeIsControl(object->getType()); }

}  // namespace

void KrObject::setRectFromProperty(KrExecContext &, bool effective, KrRectangle rectangle) {
  if (effective) {
    // Back to the plain rectangle: the draw margin stays what it is.
    const KrRectangle plain = getEffectiveRect(false);
    const KrRectangle grown = getEffectiveRect(true);
    rectangle.x = int16_t(rectangle.x + plain.x - grown.x);
    rectangle.y = int16_t(rectangle.y + plain.y - grown.y);
    rectangle.width = uint16_t(rectangle.width + plain.width - grown.width);
    rectangle.height = uint16_t(rectangle.height + plain.height - grown.height);
  }
  if (SameRectangle(rectangle, m_rectangle)) return;
  // The pointer going in or out of the object enters or leaves it again.
  const bool was_under = KrRectContainsPoint(m_rectangle, KrMouseX, KrMouseY);
  const bool is_under = KrRectContainsPoint(rectangle, KrMouseX, KrMouseY);
  if (!KrObjectTypeIsControl(getType())) {
    setRectangle(rectangle);
    return;
  }
  KrControl *control = static_cast<KrControl *>(this);
  control->layerSetRect(rectangle, false);
  control->updateParentGroupBounds();
  if (was_under != is_under) control->boundsChanged(false, false);
}

void KrObject::setRectProp(KrExecContext &context, KrRectangle rectangle) {
  setRectFromProperty(context, false, rectangle);
}

void KrObject::setEffectiveRectProp(KrExecContext &context, KrRectangle rectangle) {
  setRectFromProperty(context, true, rectangle);
}

void KrObject::setWidthProp(KrExecContext &context, uint32_t width) {
  setRectFromProperty(context, false, Widened(getEffectiveRect(false), width, getFlag(kKrObjectFlagLocked)));
}

void KrObject::setEffectiveWidthProp(KrExecContext &context, uint32_t width) {
  setRectFromProperty(context, true, Widened(getEffectiveRect(true), width, getFlag(kKrObjectFlagLocked)));
}

void KrObject::setHeightProp(KrExecContext &context, uint32_t height) {
  setRectFromProperty(context, false, Heightened(getEffectiveRect(false), height, getFlag(kKrObjectFlagLocked)));
}

void KrObject::setEffectiveHeightProp(KrExecContext &context, uint32_t height) {
  setRectFromProperty(context, true, Heightened(getEffectiveRect(true), height, getFlag(kKrObjectFlagLocked)));
}

// The area it took while it showed is redrawn too; selection handles
// appear or disappear with the object.
void KrObject::setVisibleProp(KrExecContext &, uint32_t, bool visible) {
  if (!changeFlag(visible, kKrObjectFlagVisible)) return;
  const bool open_control = IsOpenControl(this);
  const KrRectangle old_visible = open_control ? static_cast<KrControl *>(this)->getVisibleRect() : m_rectangle;
  noteChange(kKrPropertyVis);
  visibilityChanged(visible);
  if (!KrObjectTypeIsControl(getType())) return;
  KrControl *control = static_cast<KrControl *>(this);
  if (open_control) {
    control->layerRedrawVisibility(old_visible);
    if (getExtraFlag(kKrObjectStateSelected)) {
      KrCard *card = findCardById(0);
      if (card != nullptr) KrTheRedrawHooks.dirty_card_rect(card, m_rectangle);
    }
  }
  // The pointer may be over it now or no longer; a group follows.
  control->boundsChanged(true, true);
}

void KrObject::setInvisibleProp(KrExecContext &context, uint32_t part, bool invisible) {
  setVisibleProp(context, part, !invisible);
}

void KrObject::setEnabledProp(KrExecContext &context, uint32_t part, bool enabled) {
  setDisabledProp(context, part, !enabled);
}

// A control that is disabled while it has the keyboard focus loses it.
void KrObject::setDisabledProp(KrExecContext &, uint32_t part, bool disabled) {
  const bool changed = changeFlag(disabled, kKrObjectFlagDisabled);
  if (disabled && getExtraFlag(kKrObjectStateFocused)) {
    KrCard *card = findCardById(part);
    if (card != nullptr) card->focusOut();
  }
  if (changed) redrawIfOpenControl();
}
