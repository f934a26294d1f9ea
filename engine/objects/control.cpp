// The control base class: what every control inherits. Its construction,
// copy and destruction, opening and closing, focus, keyboard activation, the
// finding and counting slots, the hit test and theme state, the drawing
// entries that the rendering layer serves, and the layer bookkeeping.
#include "engine/objects/control.h"

#include <cstdio>
#include <new>

#include "engine/objects/group.h"
#include "engine/objects/io.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"

// The destructor and the last close clear this handle when it names the control going away, so the
// pointer is not left recorded in a control that is closed or deleted.
KrObjectHandleOf<KrControl> KrMouseControl;
KrRedrawHooks KrTheRedrawHooks;
KR_WIRING_TABLE(KrTheRedrawHooks, KrRedrawHooks);
KrControlHooks KrTheControlHooks;
KR_WIRING_TABLE(KrTheControlHooks, KrControlHooks);

void KrControlsNoTooltipUpdates(__KrString *) {}

namespace {

// The general control type matches whatever it is asked about; a specific type must equal the
// control's own. The find and count methods filter through this first.
bool IsOfType(KrControl *control, uint32_t type) {
  return type == kKrObjectTypeControl || control->getType() == type;
}

// The keys that click a focused control: space, Return and keypad Enter.
constexpr uint32_t kActivationKeys[] = {0x20, 0xFF0D, 0xFF8D};

// Each control owns its effects record and frees it in setBitmapEffects, so a copied control needs
// a record of its own; sharing one would free it twice.
KrBitmapEffects *CopyEffects(const KrBitmapEffects *effects) {
  if (effects == nullptr) return nullptr;
  KrBitmapEffects *copy = KrTheControlHooks.copy_effects(effects);
  // Out of memory the copy goes without effects.
  if (copy == nullptr) KrErrorReset();
  return copy;
}

}  // namespace

KrControl::KrControl()
    : m_left_margin(int16_t(KrDefaultMargin)),
      m_right_margin(int16_t(KrDefaultMargin)),
      m_top_margin(int16_t(KrDefaultMargin)),
      m_bottom_margin(int16_t(KrDefaultMargin)),
      m_layer_attrs_changed(1),
      m_layer_mode_hint(kKrLayerModeStatic),
      m_layer_mode(kKrLayerModeStatic) {
  m_rectangle = {-1, -1, uint16_t(16 * KrDefaultSizeUnit), uint16_t(4 * KrDefaultSizeUnit)};
  layerResetAttrs();
}

// The mouse position and the layer id are not listed, so they start at their defaults of 0. Of the
// layer flags only the clip rectangle bit is carried over, because it belongs with the copied
// rectangle; the rest is worked out by the redraw code for each control.
KrControl::KrControl(const KrControl &other)
    : KrObject(other),
      m_left_margin(other.m_left_margin),
      m_right_margin(other.m_right_margin),
      m_top_margin(other.m_top_margin),
      m_bottom_margin(other.m_bottom_margin),
      m_bitmap_effects(CopyEffects(other.m_bitmap_effects)),
      m_layer_clip_rect(other.m_layer_clip_rect),
      m_layer_attrs_changed(1),
      m_layer_mode_hint(other.m_layer_mode_hint),
      m_layer_mode(kKrLayerModeStatic),
      m_layer_flags(other.m_layer_flags & kKrLayerFlagClipRect) {
  m_state &= ~kKrControlStateFocused;
  layerResetAttrs();
}

KrControl::~KrControl() {
  if (KrMouseControl.getObject() == this) KrMouseControl.clear();
  KrTheScreen->stopMove(this, false);
  setBitmapEffects(nullptr);
}

// Ownership passes to the control. The old record is released before the new one is stored, so the
// argument must not be the record already held; null just drops the effects, which is how the
// destructor uses it.
void KrControl::setBitmapEffects(KrBitmapEffects *effects) {
  if (m_bitmap_effects != nullptr) KrTheControlHooks.free_effects(m_bitmap_effects);
  m_bitmap_effects = effects;
}

uint32_t KrControl::open() {
  // A count of 0 marks the first open; nested opens leave state and layer attributes alone. The
  // mask drops leftovers such as focus, a pressed button or a tracked scrollbar. The keep-layer
  // bit is in the mask itself, so it also holds for later first opens.
  if (m_open_count == 0) {
    if ((m_state & kKrControlStateKeepLayer) == 0) layerResetAttrs();
    m_state &= kKrControlStateKeptOnOpen;
  }
  return KrObject::open();
}

uint32_t KrControl::close() {
  // A count of 1 means this call ends the last open, so it is tested before the base class closes.
  if (m_open_count == 1 && KrMouseControl.getObject() == this) KrMouseControl.clear();
  return KrObject::close();
}

void KrControl::focusIn() {
  if (!getFlag(kKrObjectFlagTraversalOn)) return;
  // The bit is set before the redraw because getDrawMargin reads it: the border's width counts
  // only while the control is focused.
  setExtraFlag(true, kKrControlStateFocused);
  layerRedrawOutset(int16_t(getDrawMargin()));
  message(KrNameFocusIn, nullptr, true, false, false);
}

void KrControl::focusOut() {
  if (!getExtraFlag(kKrControlStateFocused)) return;
  // The margin the border took while it showed.
  const uint16_t margin = getDrawMargin();
  // From here on getDrawMargin answers 0, so the margin had to be read earlier; otherwise the
  // redraw would miss the ring the border covered outside the rectangle.
  setExtraFlag(false, kKrControlStateFocused);
  layerRedrawOutset(int16_t(margin));
  message(KrNameFocusOut, nullptr, true, false, false);
}

uint16_t KrControl::getDrawMargin() {
  const bool shown = getExtraFlag(kKrControlStateFocused) && KrLookAndFeel == kKrLookAndFeelMotif &&
                     (m_option_flags & kKrObjectOptionHideFocusBorder) == 0;
  return shown ? KrFocusBorderWidth : 0;
}

// An activation key counts as handled whatever becomes of the message. No "mouseDown" comes before
// this "mouseUp", so handlers cannot rely on the pair.
bool KrControl::keyDown(__KrString *text, uint32_t key) {
  if (KrObject::keyDown(text, key)) return true;
  for (uint32_t activation : kActivationKeys) {
    if (key != activation) continue;
    messageWithInteger(KrNameMouseUp, 1);
    return true;
  }
  return false;
}

KrControl *KrControl::clone(bool attach, uint32_t placement, bool invisible) {
  std::fprintf(stderr, "Control: ERROR tried to clone control id %d\n", int(m_id));
  return nullptr;
}

KrControl *KrControl::findByNumber(uint32_t type, uint16_t &x_count) {
  if (!IsOfType(this, type)) return nullptr;
  // The test uses the count before it is lowered. With a count of 2, the first two matching
  // controls bring it to 1 and then 0, and the third is returned. That match also wraps the count
  // to 65535, so a caller must stop searching at the first result.
  if (x_count-- == 0) return this;
  return nullptr;
}

KrControl *KrControl::findByName(uint32_t type, __KrString *name) {
  return IsOfType(this, type) && KrObjectNameMatches(name, type, m_name) ? this : nullptr;
}

KrControl *KrControl::findById(uint32_t type, uint32_t id, bool alternate) {
  if (!IsOfType(this, type)) return nullptr;
  return id == m_id || (alternate && id == m_alt_id) ? this : nullptr;
}

// The control to stop at is counted too when its type matches, and it ends the count even when its
// type does not.
bool KrControl::countControls(uint32_t type, KrControl *stop_at, uint16_t &x_count) {
  if (IsOfType(this, type)) x_count += 1;
  return stop_at == this;
}

// A copy that cannot be made is left out, as a record the control never
// had would be.
void KrControl::copyCardData(uint32_t card_id, KrCardData *&x_ring) {
  // Passing false only looks the record up, so copying a card does not create empty records on the
  // original.
  KrCardData *data = getCardData(card_id, false);
  KrCardData *copy = data != nullptr ? data->clone() : nullptr;
  if (copy != nullptr) copy->appendTo(x_ring);
}

bool KrControl::intersectsRect(KrRectangle rectangle) {
  if (!getFlag(kKrObjectFlagVisible) && !showInvisibles()) return false;
  const KrRectangle overlap = KrRectIntersect(rectangle, m_rectangle);
  return overlap.width != 0 && overlap.height != 0;
}

// Disabled wins over pressed. The pressed look also needs the pointer inside the rectangle, so it
// goes away while a held button is dragged outside.
void KrControl::getThemeInfo(KrThemeWidgetRecord &r_info) {
  uint32_t state = 0;
  if (getFlag(kKrObjectFlagDisabled))
    state = kKrThemeStateDisabled;
  else if (getExtraFlag(kKrControlStateMouseDown) && !getExtraFlag(kKrControlStateSelected) &&
           KrRectContainsPoint(m_rectangle, m_mouse_x, m_mouse_y))
    state = kKrThemeStatePressed;
  r_info = {0, state, 0, 0, nullptr, this};
}

// Disabling hides a control from the pointer only under the browse tool; the other tools can still
// reach it.
bool KrControl::isReachable() {
  if (getFlag(kKrObjectFlagDisabled) && getToolInEffect() == kKrToolBrowse) return false;
  return getFlag(kKrObjectFlagVisible) || showInvisibles();
}

KrObject *KrControl::findObjectAt(int16_t x, int16_t y) {
  return isReachable() && isUnderPoint(x, y) ? this : nullptr;
}

KrRectangle KrControl::getVisibleRect() {
  // A negative inset grows the rectangle: a margin of 2 adds 2 pixels on each side.
  const KrRectangle grown = KrRectInset(m_rectangle, -int16_t(getDrawMargin()));
  if (m_bitmap_effects == nullptr) return grown;
  return KrTheControlHooks.grow_by_effects(m_bitmap_effects, grown);
}

void KrControl::drawSelection(KrDrawingContext *context) {
  KrTheControlHooks.draw_selection(this, context);
}

void KrControl::drawInRegion(KrDrawingContext *context, KrRectangle dirty) {
  if (!isOpen() || (!getFlag(kKrObjectFlagVisible) && !showInvisibles())) return;
  // Clipping to the visible area rather than the bare rectangle keeps the focus border and outer
  // effects drawable.
  const KrRectangle clip = KrRectIntersect(dirty, getVisibleRect());
  if (clip.width == 0 || clip.height == 0) return;
  KrTheControlHooks.draw_in_region(this, context, clip);
}

void KrControl::drawFocusBorder(KrDrawingContext *context, KrRectangle dirty) {
  KrTheControlHooks.draw_focus_border(this, context, dirty);
}

void KrControl::drawArrow(KrDrawingContext *context, int16_t x, int16_t y, uint16_t size, uint32_t direction,
                          bool boxed, bool pressed) {
  KrTheControlHooks.draw_arrow(this, context, x, y, size, direction, boxed, pressed);
}

namespace {

// Points each child it visits at the container and goes on down.
class KrReparentVisitor : public KrObjectVisitor {
 public:
  explicit KrReparentVisitor(KrObject *container) : m_container(container) {}
  bool onObject(KrObject *child) override {
    child->setParent(m_container);
    // Each level needs a visitor of its own: the children of a nested group must point at that
    // group, not at the container the walk began with.
    KrReparentVisitor inner(child);
    return child->visitChildren(0, 0, &inner);
  }

 private:
  KrObject *m_container;
};

}  // namespace

void KrControl::reparentChildren() {
  // A deletion took the proxy away; a control that comes back needs it for
  // its children's handles.
  if (m_proxy == nullptr) m_proxy = new (std::nothrow) KrObjectProxy(this);
  KrReparentVisitor visitor(this);
  visitChildren(0, 0, &visitor);
}

// The outer handles are centred on the edges and the middle ones between them. For x 100, width 50
// and handle size 8 the columns start at 96, 121 and 146.
void KrControl::getHandleRects(KrRectangle r_handles[8]) {
  const int16_t size = int16_t(KrSelectionHandleSize);
  const int16_t columns[] = {int16_t(m_rectangle.x - size / 2),
                             int16_t(m_rectangle.x + (uint16_t(m_rectangle.width - size) >> 1)),
                             int16_t(m_rectangle.x + m_rectangle.width - size / 2)};
  const int16_t rows[] = {int16_t(m_rectangle.y - size / 2),
                          int16_t(m_rectangle.y + (uint16_t(m_rectangle.height - size) >> 1)),
                          int16_t(m_rectangle.y + m_rectangle.height - size / 2)};
  uint32_t index = 0;
  for (uint32_t row = 0; row < 3; ++row) {
    for (uint32_t column = 0; column < 3; ++column) {
      // The middle of the middle row is the control itself.
      if (row == 1 && column == 1) continue;
      r_handles[index++] = {columns[column], rows[row], uint16_t(size), uint16_t(size)};
    }
  }
}

// The requested mode and the clip rectangle flag stay, since they are settings and not results of
// the redraw code.
void KrControl::layerResetAttrs() {
  m_layer_mode = kKrLayerModeStatic;
  m_layer_flags &= ~(kKrLayerFlagOpaque | kKrLayerFlagSprite);
  m_layer_attrs_changed = 1;
  m_layer_id = 0;
}

void KrControl::layerSetRect(KrRectangle rectangle, bool content_changed) {
  KrTheRedrawHooks.set_rect(this, rectangle, content_changed);
}

void KrControl::layerRedrawOutset(int16_t margin) {
  KrTheRedrawHooks.redraw_outset(this, margin);
}

void KrControl::layerRedrawAll() {
  KrTheRedrawHooks.redraw_all(this);
}

void KrControl::layerRedrawVisibility(KrRectangle old_visible_rectangle) {
  KrTheRedrawHooks.redraw_visibility(this, old_visible_rectangle);
}

// The search climbs from the other control through its enclosing groups and ends at the first
// parent that is not a group, so its cost follows the nesting depth and not the number of
// children. The other control must not be null when this is a group.
bool KrControl::isOrContains(KrControl *other) {
  if (other == this) return true;
  if (getType() != kKrObjectTypeGroup) return false;
  for (KrObject *owner = other->getParent(); owner != nullptr && owner->getType() == kKrObjectTypeGroup;
       owner = owner->getParent()) {
    if (owner == this) return true;
  }
  return false;
}

bool KrControl::hasDefaultMargins() const {
  const int16_t standard = int16_t(KrDefaultMargin);
  return m_left_margin == standard && m_right_margin == standard && m_top_margin == standard &&
         m_bottom_margin == standard;
}

KrIOStatus KrControl::saveMargins(KrStream *stream) const {
  // This order is the stored format and must match loadMargins; KrControlMargins orders its fields
  // differently. A negative margin survives the unsigned form: -1 is written as 65535 and read
  // back as -1.
  for (int16_t margin : {m_left_margin, m_right_margin, m_top_margin, m_bottom_margin}) {
    const KrIOStatus status = KrIOWriteUInt16(uint16_t(margin), stream);
    if (status != kKrIOStatusSuccess) return status;
  }
  return kKrIOStatusSuccess;
}

KrIOStatus KrControl::loadMargins(KrStream *stream) {
  for (int16_t *margin : {&m_left_margin, &m_right_margin, &m_top_margin, &m_bottom_margin}) {
    uint16_t value;
    const KrIOStatus status = KrIOReadUInt16(value, stream);
    // Margins read before a failure have already replaced the old values; the remaining ones keep
    // theirs.
    if (status != kKrIOStatusSuccess) return status;
    *margin = int16_t(value);
  }
  return kKrIOStatusSuccess;
}
