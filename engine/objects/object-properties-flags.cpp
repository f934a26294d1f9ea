// The flag and number properties every object has (lockLoc, showBorder,
// showFocusBorder, borderWidth, opaque, shadow, shadowOffset, threeD,
// selected, traversalOn, cantSelect, ink, blendLevel): each setter changes
// its field or bit and redraws an open control or group when the change
// shows.
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/object.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/selected-objects.h"

void KrObject::redrawIfOpenControl() {
  if (isOpen() && KrObjectTypeIsControl(getType())) static_cast<KrControl *>(this)->layerRedrawAll();
}

void KrObject::setLockLocProp(KrExecContext &, bool value) {
  if (changeFlag(value, kKrObjectFlagLocked)) redrawIfOpenControl();
}

void KrObject::setShowBorderProp(KrExecContext &, bool value) {
  if (changeFlag(value, kKrObjectFlagShowBorder)) redrawIfOpenControl();
}

// The focus border grows the object's area while it shows: the area redrawn
// is the one grown by the margin the object had before the change.
void KrObject::setShowFocusBorderProp(KrExecContext &, bool value) {
  const uint16_t margin = getDrawMargin();
  setOptionFlag(!value, kKrObjectOptionHideFocusBorder);
  if (isOpen() && KrObjectTypeIsControl(getType()))
    static_cast<KrControl *>(this)->layerRedrawOutset(int16_t(margin));
}

void KrObject::setBorderWidthProp(KrExecContext &, uint32_t width) {
  m_border_width = uint8_t(width);
  redrawIfOpenControl();
}

void KrObject::setOpaqueProp(KrExecContext &, bool value) {
  if (changeFlag(value, kKrObjectFlagOpaque)) redrawIfOpenControl();
}

// The number form turns the shadow on at that offset and leaves the redraw
// to whoever set it.
void KrObject::setShadowProp(KrExecContext &, const KrShadowValue &value) {
  if (value.is_flag != 0) {
    if (changeFlag(value.payload != 0, kKrObjectFlagShadow)) redrawIfOpenControl();
    return;
  }
  setFlag(true, kKrObjectFlagShadow);
  m_shadow_offset = int8_t(uint8_t(value.payload));
}

void KrObject::setShadowOffsetProp(KrExecContext &, int32_t offset) {
  m_shadow_offset = int8_t(uint8_t(offset));
  redrawIfOpenControl();
}

void KrObject::setThreeDProp(KrExecContext &, bool value) {
  if (changeFlag(value, kKrObjectFlagThreeD)) redrawIfOpenControl();
}

// Selecting goes through the engine's selection, so the object is listed
// with the others and hears "selectedObjectChanged"; an object selected
// outside the list is deselected directly.
void KrObject::setSelectedProp(KrExecContext &, bool value) {
  if (value == getExtraFlag(kKrObjectStateSelected)) return;
  if (value) {
    KrTheSelection.add(this, true);
  } else {
    KrTheSelection.remove(this, true);
    if (getExtraFlag(kKrObjectStateSelected)) deselect();
  }
}

// An object that can no longer be reached by the tab key gives up the focus.
void KrObject::setTraversalOnProp(KrExecContext &, bool value) {
  const bool changed = changeFlag(value, kKrObjectFlagTraversalOn);
  if (!value && getExtraFlag(kKrObjectStateFocused)) setExtraFlag(false, kKrObjectStateFocused);
  if (changed) redrawIfOpenControl();
}

void KrObject::setCantSelectProp(KrExecContext &, bool value) {
  setOptionFlag(value, kKrObjectOptionCantSelect);
  redrawIfOpenControl();
}

void KrObject::setInkProp(KrExecContext &, uint32_t ink) {
  if (uint8_t(ink) == m_ink) return;
  m_ink = uint8_t(ink);
  redrawIfOpenControl();
}

// The field holds the opacity, 100 minus the blend level. A control the
// redraw code composites on its own only needs its area marked dirty.
void KrObject::setBlendLevelProp(KrExecContext &, uint32_t level) {
  const uint8_t opacity = level <= 100 ? uint8_t(100 - level) : 0;
  if (opacity == m_blend_level) return;
  m_blend_level = opacity;
  if (KrObjectTypeIsControl(getType())) {
    KrControl *control = static_cast<KrControl *>(this);
    if ((control->getLayerFlags() & kKrLayerFlagBlendDirty) != 0) {
      KrCard *card = findCardById(0);
      if (card != nullptr) KrTheRedrawHooks.dirty_card_rect(card, control->getVisibleRect());
      return;
    }
  }
  redrawIfOpenControl();
}
