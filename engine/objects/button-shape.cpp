// What a button answers about its own look without drawing: its outline for
// hit tests and snapshots, its state for the native theme, and whether a
// change of the mouse state can change what it shows. The drawing itself is
// the rendering layer's (KrTheButtonDrawingHooks).
#include "engine/objects/button.h"
#include "engine/objects/field.h"
#include "engine/objects/image.h"

KrButtonDrawingHooks KrTheButtonDrawingHooks;
KR_WIRING_TABLE(KrTheButtonDrawingHooks, KrButtonDrawingHooks);

namespace {

// State bits a button's theme state adds to the control's.
constexpr uint32_t kThemeStateHilited = 0x4;
constexpr uint32_t kThemeStateHot = 0x10;
constexpr uint32_t kThemeStateFocused = 0x20;
// For this part the hilite decides the pressed look in getThemeInfo: a hilited one is pressed, and
// an unhilited one is not pressed even with the mouse down inside it.
constexpr uint32_t kThemePartPushButton = 3;

// The icon a button shows now, or none.
KrImage *ShownIcon(KrButtonIcons *icons) { return icons != nullptr ? icons->shown.getObject() : nullptr; }

}  // namespace

void KrButton::draw(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) {
  KrTheButtonDrawingHooks.draw(this, context, dirty, isolated, sprite);
}

// True when nothing but the icon shows, so that the icon's own outline can stand for the button.
// The answer moves with the state: a button with the hilite border flag is plain until it is
// hilited, and then counts as a rectangle.
bool KrButton::isPlainIcon() const {
  const uint32_t flags = getFlags();
  const uint32_t state = getStateFlags();
  if ((flags & kKrButtonFlagShowIcon) == 0 ||
      (flags & (uint32_t(kKrButtonFlagShowName) | kKrObjectFlagShowBorder | kKrObjectFlagOpaque | kKrObjectFlagShadow)) != 0)
    return false;
  if ((state & kKrButtonStateHilited) != 0 && (flags & kKrButtonFlagHiliteBorder) != 0) return false;
  if ((state & kKrButtonStateArmed) != 0 && (flags & kKrButtonFlagArmBorder) != 0) return false;
  const bool focus_border =
      (state & kKrButtonStateFocused) != 0 && (getOptionFlags() & kKrObjectOptionHideFocusBorder) == 0;
  return !focus_border && m_entry_field == nullptr;
}

// A mask shape borrows the icon's locked bitmap, so each call needs a matching unlockShape. The
// result is true in every case; a plain icon that is missing or cannot be locked gives the kind
// None instead of a failure.
bool KrButton::lockShape(KrObjectShape &r_shape) {
  const KrRectangle rectangle = getRectangle();
  if (!isPlainIcon()) {
    r_shape = {kKrObjectShapeRectangle, rectangle};
    return true;
  }
  KrImage *icon = ShownIcon(m_icons);
  KrImageBitmap *bitmap;
  if (icon == nullptr || !icon->lockBitmap(bitmap, true)) {
    r_shape = {kKrObjectShapeNone, rectangle};
    return true;
  }
  const KrRectangle image = icon->getRectangle();
  const int32_t left = getLeftMargin(), right = getRightMargin(), top = getTopMargin(), bottom = getBottomMargin();
  // The image is centred in what the margins leave. With x 10, width 100, margins of 4 and an
  // image 32 wide, this is 10 + 4 + 92 / 2 - 16 = 44. An image larger than that room starts before
  // it.
  const int32_t x = rectangle.x + left + (int32_t(rectangle.width) - left - right) / 2 - image.width / 2;
  const int32_t y = rectangle.y + top + (int32_t(rectangle.height) - top - bottom) / 2 - image.height / 2;
  r_shape = {kKrObjectShapeMask, {int16_t(x), int16_t(y), image.width, image.height}};
  r_shape.origin = {int16_t(x), int16_t(y)};
  r_shape.mask = bitmap;
  r_shape.scale = 1.0f;
  return true;
}

// The icon is looked up again here, so the shown icon must stay the same between lockShape and
// this call. Clearing the mask makes a second call harmless.
void KrButton::unlockShape(KrObjectShape &x_shape) {
  KrImage *icon = ShownIcon(m_icons);
  if (x_shape.kind == kKrObjectShapeMask && x_shape.mask != nullptr && icon != nullptr) icon->unlockBitmap(x_shape.mask);
  x_shape.mask = nullptr;
}

void KrButton::getThemeInfo(KrThemeWidgetRecord &r_info) {
  // Kept across the base call, so that the caller's part stands whatever the base writes to the
  // record.
  const uint32_t part = r_info.part;
  KrControl::getThemeInfo(r_info);
  r_info.part = part;
  if (getFlag(kKrObjectFlagDisabled)) {
    // Disabled replaces the whole state: no hilite, hover or focus bit is added to it.
    r_info.state = kKrThemeStateDisabled;
    return;
  }
  const uint32_t state = getStateFlags();
  const KrRectangle rectangle = getRectangle();
  const bool selected = (state & kKrControlStateSelected) != 0;
  const bool mouse_inside = KrRectContainsPoint(rectangle, getMouseX(), getMouseY());
  const bool hilited = (state & kKrButtonStateHilited) != 0;
  uint32_t theme_state = 0;
  // The entry field of a combo box takes the press for itself.
  const bool in_entry = m_entry_field != nullptr && KrRectContainsPoint(m_entry_field->getRectangle(), getMouseX(),
                                                                          getMouseY());
  if ((state & kKrButtonStatePressed) != 0 && !selected && mouse_inside && !in_entry &&
      !(part == kThemePartPushButton && !hilited))
    theme_state = kKrThemeStatePressed;
  if (hilited) theme_state |= kThemeStateHilited;
  if (m_pointer_inside != 0 && !selected && mouse_inside) theme_state |= kThemeStateHot;
  if ((state & kKrButtonStateFocused) != 0) theme_state |= kThemeStateFocused;
  // Added after the hilite bit, so a hilited push button under the mouse, not selected, carries
  // 0x4, 0x10 and the pressed bit together.
  if (part == kThemePartPushButton && hilited) theme_state |= kKrThemeStatePressed;
  r_info.state = theme_state;
}

void KrButton::redrawForMouseState() {
  if (isPlainIcon()) {
    const uint32_t flags = getFlags();
    const bool has_icons = (flags & kKrButtonFlagHasIcons) != 0 && m_icons != nullptr;
    const bool hilite_icon = has_icons && (flags & kKrButtonFlagAutoHilite) != 0 && m_icons->hilited != 0;
    const bool hover_icon = has_icons && m_icons->hover != 0;
    // A plain icon looks the same in both mouse states unless another icon can take its place.
    // Buttons that are not plain are redrawn without this test.
    if (!hilite_icon && !hover_icon) return;
  }
  layerRedrawAll();
}
