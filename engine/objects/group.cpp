// Groups as containers: their children ring, its bounds, the open and close
// of the children and the control messages of nested groups, lookups over
// the children, copying and deletion with them, and the record after the
// control's.
#include "engine/objects/group.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/objects/card.h"
#include "engine/objects/io.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/object-stream.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"

// KrGroup::draw has no drawing code of its own but passes its arguments to this table; the entry
// wired in here decides how a group looks.
KrGroupDrawingHooks KrTheGroupDrawingHooks;
KR_WIRING_TABLE(KrTheGroupDrawingHooks, KrGroupDrawingHooks);

void KrGroup::draw(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) {
  KrTheGroupDrawingHooks.draw(this, context, dirty, isolated, sprite);
}

KrGroup::KrGroup() : m_scrollbar_width(KrScrollbarWidth) {
  m_flags &= ~(kKrObjectFlagShowBorder | kKrObjectFlagOpaque);
  m_flags |= uint32_t(kKrObjectFlagTraversalOn) | kKrGroupFlagRadioBehavior | kKrGroupFlagGroupOnly;
}

// Of the group flags just clipsToRect is copied, so a copy does not inherit a lock on updates. The
// label is shared by retaining it, since each group's destructor releases it once. A scrollbar or
// child that cannot be copied is left out and the rest goes on.
KrGroup::KrGroup(const KrGroup &other, bool copy_ids)
    : KrControl(other),
      m_bounding_rect(other.m_bounding_rect),
      m_group_flags(uint8_t(other.m_group_flags & kKrGroupClipsToRect)),
      m_label(other.m_label != nullptr ? KrValueRetain(other.m_label) : nullptr),
      m_h_scroll(other.m_h_scroll),
      m_v_scroll(other.m_v_scroll),
      m_scrollbar_width(other.m_scrollbar_width) {
  for (KrControl *const *side : {&other.m_h_scrollbar, &other.m_v_scrollbar}) {
    if (*side == nullptr) continue;
    KrScrollbar *copy = new (std::nothrow) KrScrollbar(*static_cast<KrScrollbar *>(*side));
    if (copy == nullptr) continue;
    copy->setMessagesAllowed(false);
    adoptScrollbar(copy, side == &other.m_v_scrollbar);
  }
  KrControl *child = other.m_controls;
  if (child == nullptr) return;
  do {
    KrGroup *nested = KrAsGroup(child);
    // cloneGroup hands copy_ids down, so controls inside the nested group keep their ids too;
    // KrGroup::clone would pass false for them. The nested group's own id is set below, as for the
    // other children.
    KrControl *copy = nested != nullptr && copy_ids ? nested->cloneGroup(false, 0, true, false)
                                                    : child->clone(false, 0, false);
    if (copy != nullptr) {
      if (copy_ids) copy->setId(child->getId());
      copy->appendTo(m_controls);
      copy->setParent(this);
    }
    child = static_cast<KrControl *>(child->nextNode());
  } while (child != other.m_controls);
}

// The children go first because their views may sit in the native container. The container is
// destroyed after setNativeLayer has taken the layer off the group.
KrGroup::~KrGroup() {
  while (m_controls != nullptr) delete m_controls->removeFrom(m_controls);
  // The children's views have left the container with their layers.
  if (m_native_container != nullptr) {
    setNativeLayer(nullptr);
    KrTheObjectModelHooks.destroy_container(m_native_container);
  }
  delete m_h_scrollbar;
  delete m_v_scrollbar;
  KrValueRelease(m_label);
}

// The children form a ring, so the walk ends when it is back at m_controls. The next child is read
// after the visit, so the visitor must leave the current one in the ring. False from a child stops
// the walk and is passed up.
bool KrGroup::visitChildren(uint32_t options, uint32_t part, KrObjectVisitor *visitor) {
  KrControl *child = m_controls;
  if (child == nullptr) return true;
  do {
    if (!child->visit(options, part, visitor)) return false;
    child = static_cast<KrControl *>(child->nextNode());
  } while (child != m_controls);
  return true;
}

// The own scrollbars give the group their thickness.
uint32_t KrGroup::open() {
  const uint32_t count = KrControl::open();
  forEachChild([](KrControl *child) { child->open(); });
  if (m_h_scrollbar != nullptr) {
    m_h_scrollbar->open();
    if (m_h_scrollbar->getRectangle().height != 0) m_scrollbar_width = m_h_scrollbar->getRectangle().height;
  }
  if (m_v_scrollbar != nullptr) {
    m_v_scrollbar->open();
    if (m_v_scrollbar->getRectangle().width != 0) m_scrollbar_width = m_v_scrollbar->getRectangle().width;
  }
  // Later opens raise the counts and leave mouse and focus state alone. The bounds wait until the
  // scrollbars are open, because they depend on the thickness read from them above.
  if (count == 1) {
    m_mouse_pressed = 0;
    m_focused_control.clear();
    m_last_focused_control.clear();
    m_pending_focus_control.clear();
    computeBounds(false);
    layoutScrollbars();
  }
  return count;
}

uint32_t KrGroup::close() {
  if (!isOpen()) return 0;
  forEachChild([](KrControl *child) { child->close(); });
  for (KrControl *scrollbar : {m_h_scrollbar, m_v_scrollbar}) {
    if (scrollbar != nullptr && scrollbar->isOpen()) scrollbar->close();
  }
  return KrControl::close();
}

// Attaching places the copy and tells the card of its new background; a
// copy that cannot be placed goes.
KrGroup *KrGroup::cloneGroup(bool attach, uint32_t placement, bool copy_ids, bool invisible) {
  KrGroup *copy = new (std::nothrow) KrGroup(*this, copy_ids);
  if (copy == nullptr || !attach) return copy;
  // The handle shows whether the copy outlived its attaching; if it is gone the caller gets null
  // instead of a dangling pointer.
  KrObjectHandleOf<KrGroup> held(copy);
  if (!copy->attach(placement, invisible)) {
    delete copy;
    return nullptr;
  }
  return held.getObject();
}

KrControl *KrGroup::clone(bool attach, uint32_t placement, bool invisible) {
  return cloneGroup(attach, placement, false, invisible);
}

// The own scrollbars.

void KrGroup::adoptScrollbar(KrControl *scrollbar, bool vertical) {
  // Takes ownership: a scrollbar already in the slot is deleted. The new one takes on the group's
  // disabled state and, unless its thickness is 0, sets the width that layout and bounds use.
  KrControl *&slot = vertical ? m_v_scrollbar : m_h_scrollbar;
  delete slot;
  slot = scrollbar;
  scrollbar->setParent(this);
  scrollbar->setMessagesAllowed(false);
  scrollbar->setFlag(getFlag(kKrObjectFlagDisabled), kKrObjectFlagDisabled);
  const KrRectangle rectangle = scrollbar->getRectangle();
  const uint16_t width = vertical ? rectangle.width : rectangle.height;
  if (width != 0) m_scrollbar_width = width;
}

void KrGroup::unlinkControl(KrControl *control) {
  if (control == m_h_scrollbar) m_h_scrollbar = nullptr;
  if (control == m_v_scrollbar) m_v_scrollbar = nullptr;
}

// The children ring.

void KrGroup::setControls(KrControl *ring) {
  m_controls = ring;
  forEachChild([this](KrControl *child) { child->setParent(this); });
}

void KrGroup::adoptControls(KrControl *ring, KrObject *owner) {
  KrStack *stack = owner != nullptr ? owner->getStack() : nullptr;
  // A group that comes from another stack needs an id from the new one. The comparison must come
  // before setParent, which changes the group's place.
  if (stack != nullptr && stack != getStack()) setId(stack->newObjectId());
  setParent(owner);
  setControls(ring);
  computeBounds(false);
  if (owner != nullptr && owner->getType() == kKrObjectTypeCard)
    static_cast<KrCard *>(owner)->relayer(this, m_cached_layer);
}

void KrGroup::linkChild(KrControl *control, KrControl *before) {
  if (before == nullptr || m_controls == nullptr) {
    control->appendTo(m_controls);
  } else if (before == m_controls) {
    // In a ring A B C, insertBefore with A would put the control between C and A but leave A as
    // the head, which makes the control last. insertAsFirst moves the head too.
    control->insertAsFirst(m_controls);
  } else {
    control->insertBefore(before);
  }
}

// computeBounds returns true when its own redraw covers the change, so the control needs no second
// one.
void KrGroup::redrawUnlessBounded(KrControl *control) {
  if (!computeBounds(false)) KrTheRedrawHooks.redraw_all(control);
}

void KrGroup::appendControl(KrControl *control) {
  control->appendTo(m_controls);
  control->setParent(this);
  computeBounds(false);
  // A child has to be open as often as its group, so that later opens and closes keep step: at a
  // group count of 2 a closed control is opened twice. A closed group leaves the control as it is.
  if (!isOpen()) return;
  while (control->getOpenCount() < m_open_count) control->open();
  KrTheRedrawHooks.redraw_all(control);
}

// The control is not deleted but gets the stack as its parent. With forget false, the group's
// mouse and focus handles are left as they were.
void KrGroup::removeControl(KrControl *control, bool forget) {
  control->removeFrom(m_controls);
  if (isOpen()) control->close();
  if (forget) forgetControl(control);
  control->setParent(getStack());
  redrawUnlessBounded(control);
}

// Unlike appendControl this does not open the control, so it has to arrive with the open count it
// needs.
void KrGroup::insertControl(KrControl *control, KrControl *before) {
  control->setParent(this);
  linkChild(control, before);
  redrawUnlessBounded(control);
}

// Unlike removeControl this leaves the control's parent, its open count and the focus handles as
// they are.
void KrGroup::extractControl(KrControl *control) {
  control->removeFrom(m_controls);
  redrawUnlessBounded(control);
}

void KrGroup::moveControlBefore(KrControl *control, KrControl *before) {
  if (control == before) return;
  KrListNode *next = control->nextNode();
  // The control is in place when its next node is the one asked for. The head is an exception: in
  // A B C the last child C also has A as its next, yet moving C before A is a real change.
  if (before != nullptr && next == before && before != m_controls) return;
  if (before == nullptr && next == m_controls) return;
  control->removeFrom(m_controls);
  linkChild(control, before);
  redrawUnlessBounded(control);
}

KrRectangle KrGroup::contentBounds() {
  // With no visible child the margins cancel out: a group at (10, 20) with margins of 4 gets a
  // rectangle at (10, 20) of 8 by 8, before the border is added.
  KrRectangle bounds = {int16_t(m_rectangle.x + m_left_margin), int16_t(m_rectangle.y + m_top_margin), 0, 0};
  forEachChild([&bounds](KrControl *child) {
    if (!child->getFlag(kKrObjectFlagVisible)) return;
    // A width of 0 marks bounds that hold nothing yet. The first visible child replaces them, as a
    // union could stretch the bounds to the starting corner.
    bounds = bounds.width == 0 ? child->getRectangle() : KrRectUnion(bounds, child->getRectangle());
  });
  // The margins round the content.
  bounds.x = int16_t(bounds.x - m_left_margin);
  bounds.y = int16_t(bounds.y - m_top_margin);
  bounds.width = uint16_t(bounds.width + m_left_margin + m_right_margin);
  bounds.height = uint16_t(bounds.height + m_top_margin + m_bottom_margin);
  if (getFlag(kKrObjectFlagShowBorder)) bounds = KrRectInset(bounds, -int16_t(m_border_width));
  return bounds;
}

// True means that a redraw has already covered the change, here or in an enclosing group; false
// leaves the caller to redraw the control it touched. A changed rectangle is passed outwards
// first, as the enclosing group may have to follow it, and the children hear of it last through
// geometryChanged.
bool KrGroup::computeBounds(bool follow_pointer) {
  const KrRectangle old_rectangle = m_rectangle;
  const KrRectangle old_bounds = m_bounding_rect;
  if (!getFlag(kKrGroupFlagBoundingRectLocked)) m_bounding_rect = contentBounds();
  if (!getFlag(kKrObjectFlagLocked) && (m_group_flags & kKrGroupClipsToRect) == 0) {
    // The rectangle follows the content, with room for the name and the
    // scrollbars.
    KrRectangle fitted = m_bounding_rect;
    if (getFlag(kKrGroupFlagShowName)) {
      // The border already gives part of the room: with a text height of 16 and a border of 2 the
      // top rises by 14 and the height grows by 14, so the bottom stays.
      const int32_t rise = int32_t(getTextHeight()) - m_border_width;
      fitted.y = int16_t(fitted.y - rise);
      fitted.height = uint16_t(fitted.height + rise);
    }
    if (getFlag(kKrGroupFlagHScrollbar)) fitted.height = uint16_t(fitted.height + m_scrollbar_width);
    if (getFlag(kKrGroupFlagVScrollbar)) fitted.width = uint16_t(fitted.width + m_scrollbar_width);
    m_rectangle = fitted;
    m_h_scroll = 0;
    m_v_scroll = 0;
    layoutScrollbars();
  } else {
    alignContent();
    if (follow_pointer && getFlag(kKrGroupFlagBoundingRectLocked)) followPointer();
    setScrollbars();
  }
  const bool scrolling = getLayerMode() == kKrLayerModeScrolling;
  if (scrolling) KrTheRedrawHooks.content_moved(this, old_bounds, old_rectangle);
  if (sameRect(m_rectangle, old_rectangle)) {
    if (hasScrollbar() && !sameRect(m_bounding_rect, old_bounds)) KrTheRedrawHooks.redraw_all(this);
    return false;
  }

  bool redrawn = false;
  KrGroup *enclosing = KrAsGroup(getParent());
  // With its updates locked the enclosing group keeps its bounds, and this group sees to its own
  // redraw.
  if (enclosing != nullptr && (enclosing->m_group_flags & kKrGroupLockUpdates) == 0) {
    if (follow_pointer) setExtraFlag(true, kKrControlStateMoving);
    redrawn = enclosing->computeBounds(follow_pointer);
    if (follow_pointer) setExtraFlag(false, kKrControlStateMoving);
  }
  if (!redrawn && scrolling) {
    // The layer keeps what it holds: only what the rectangle gained or lost
    // is drawn, then the move shown; the caller redraws what it changed.
    redrawChangedStrips(old_rectangle);
    KrTheRedrawHooks.rect_changed(this, old_rectangle, false);
  } else if (!redrawn) {
    KrTheRedrawHooks.rect_changed(this, old_rectangle, false);
    redrawn = true;
  }
  // The handles of a selected group move with its rectangle.
  if (getExtraFlag(kKrControlStateSelected)) {
    if (KrCard *card = findCardById(0)) {
      card->invalidateRect(old_rectangle);
      card->invalidateRect(m_rectangle);
    }
  }
  geometryChanged(old_rectangle);
  return redrawn;
}

// The strips between the old and the new rectangle on each side where
// their edges differ, across the span of both.
void KrGroup::redrawChangedStrips(KrRectangle old_rectangle) {
  // If the old rectangle is 100 by 50 at (10, 10) and the new one is 120 wide, the right edges are
  // 110 and 130: the strip starts at 110 and is 20 by 50. The other three sides do not differ and
  // are dropped as empty.
  const KrRectangle now = m_rectangle;
  const KrRectangle both = KrRectUnion(old_rectangle, now);
  const auto strip = [this](int32_t x, int32_t y, int32_t width, int32_t height) {
    if (width > 0 && height > 0)
      KrTheRedrawHooks.redraw_rect(this, {int16_t(x), int16_t(y), uint16_t(width), uint16_t(height)});
  };
  const int32_t old_right = old_rectangle.x + old_rectangle.width, right = now.x + now.width;
  const int32_t old_bottom = old_rectangle.y + old_rectangle.height, bottom = now.y + now.height;
  strip(std::min(old_rectangle.x, now.x), both.y, std::abs(old_rectangle.x - now.x), both.height);
  strip(std::min(old_right, right), both.y, std::abs(old_right - right), both.height);
  strip(both.x, std::min(old_rectangle.y, now.y), both.width, std::abs(old_rectangle.y - now.y));
  strip(both.x, std::min(old_bottom, bottom), both.width, std::abs(old_bottom - bottom));
}

// A pointer dragging past the content's edge scrolls towards it by half the
// distance.
void KrGroup::followPointer() {
  const KrRectangle content = getContentRect();
  const int32_t x = m_mouse_x, y = m_mouse_y;
  // The shift rounds down: 5 pixels past the left edge give -5 >> 1 = -3, while 5 past the right
  // edge give 2.
  if (x < content.x) hScroll((x - content.x) >> 1, true);
  if (x > content.x + content.width) hScroll((x - (content.x + content.width)) >> 1, true);
  if (y < content.y) vScroll((y - content.y) >> 1, true);
  if (y > content.y + content.height) vScroll((y - (content.y + content.height)) >> 1, true);
}

// Walks up the enclosing groups, with child as the control or group that the current one may be
// holding on to. Mouse and pending focus are cleared before the focus test, since those handles
// can name a control without focus.
void KrGroup::forgetControl(KrControl *control) {
  KrGroup *group = this;
  KrControl *child = control;
  while (group != nullptr) {
    if (group->m_mouse_control.getObject() == child) {
      group->m_mouse_control.clear();
      group->m_mouse_pressed = 0;
    }
    if (group->m_last_focused_control.getObject() == child) group->m_last_focused_control.clear();
    if (group->m_pending_focus_control.getObject() == child) group->m_pending_focus_control.clear();
    // Only a focused child hands its focus up: the enclosing owners then
    // forget the group.
    if (group->m_focused_control.getObject() != child) return;
    group->setExtraFlag(false, kKrObjectStateFocused);
    group->m_focused_control.clear();
    KrObject *owner = group->getParent();
    if (owner != nullptr && owner->getType() == kKrObjectTypeCard) static_cast<KrCard *>(owner)->forgetControl(group);
    child = group;
    group = KrAsGroup(owner);
  }
}

// Control messages of the nested groups.

namespace {

// Handles to the direct nested groups are gathered before a message is sent, because a handler may
// delete groups or change the ring while the list is being worked through.
std::vector<KrObjectHandleOf<KrGroup>> NestedGroups(KrControl *ring) {
  std::vector<KrObjectHandleOf<KrGroup>> groups;
  KrControl *child = ring;
  if (child == nullptr) return groups;
  do {
    if (KrGroup *group = KrAsGroup(child)) groups.emplace_back(group);
    child = static_cast<KrControl *>(child->nextNode());
  } while (child != ring);
  return groups;
}

}  // namespace

// An outer group hears the message before those inside it; the group called on sends none to
// itself. An error in a handler ends the round with false. The handle is tested again after the
// message, as the handler may have deleted the group.
bool KrGroup::sendOpenControls(bool before_open) {
  for (const KrObjectHandleOf<KrGroup> &nested : NestedGroups(m_controls)) {
    if (!nested.isValid()) continue;
    if (nested->sendIfHandled(before_open ? kKrObjectHandlesPreOpenControl : kKrObjectHandlesOpenControl,
                              before_open ? KrNamePreOpenControl : KrNameOpenControl) == kKrExecStatusError)
      return false;
    if (nested.isValid() && !nested->sendOpenControls(before_open)) return false;
  }
  return true;
}

// The order is the reverse of opening: the innermost groups hear the message first.
bool KrGroup::sendCloseControls() {
  for (const KrObjectHandleOf<KrGroup> &nested : NestedGroups(m_controls)) {
    if (!nested.isValid()) continue;
    if (!nested->sendCloseControls()) return false;
    if (nested.isValid() &&
        nested->sendIfHandled(kKrObjectHandlesCloseControl, KrNameCloseControl) == kKrExecStatusError)
      return false;
  }
  return true;
}

// Lookups over the children.

namespace {

bool CountsAsGroup(uint32_t type) { return type == kKrObjectTypeGroup || type == kKrObjectTypeControl; }

}  // namespace

KrControl *KrGroup::findByNumber(uint32_t type, uint16_t &x_count) {
  // x_count is the number of matches still to pass, shared across the tree. Starting from 2, this
  // group makes it 1, a nested one 0, and the next match is returned. The decrement runs on the
  // match as well and wraps 0 to 65535, so the count means nothing after a hit.
  if (CountsAsGroup(type) && x_count-- == 0) return this;
  KrControl *child = m_controls;
  if (child == nullptr) return nullptr;
  do {
    if (KrControl *found = child->findByNumber(type, x_count)) return found;
    child = static_cast<KrControl *>(child->nextNode());
  } while (child != m_controls);
  return nullptr;
}

KrControl *KrGroup::findByName(uint32_t type, __KrString *name) {
  if (CountsAsGroup(type) && KrObjectNameMatches(name, kKrObjectTypeGroup, m_name)) return this;
  KrControl *child = m_controls;
  if (child == nullptr) return nullptr;
  do {
    if (KrControl *found = child->findByName(type, name)) return found;
    child = static_cast<KrControl *>(child->nextNode());
  } while (child != m_controls);
  return nullptr;
}

KrControl *KrGroup::findById(uint32_t type, uint32_t id, bool alternate) {
  if (CountsAsGroup(type) && (id == m_id || (alternate && id == m_alt_id))) return this;
  KrControl *child = m_controls;
  // Without alternate, the children are searched for images alone; findDescendantById looks for
  // other types inside a group.
  if (child == nullptr || (!alternate && type != kKrObjectTypeImage)) return nullptr;
  do {
    if (KrControl *found = child->findById(type, id, alternate)) return found;
    child = static_cast<KrControl *>(child->nextNode());
  } while (child != m_controls);
  return nullptr;
}

KrControl *KrGroup::findDescendantById(uint32_t type, uint32_t id) {
  if (CountsAsGroup(type) && id == m_id) return this;
  KrControl *child = m_controls;
  if (child == nullptr) return nullptr;
  do {
    KrGroup *nested = KrAsGroup(child);
    // findById on a nested group would not look at its children unless an image is sought, so the
    // search calls itself there.
    KrControl *found = nested != nullptr ? nested->findDescendantById(type, id) : child->findById(type, id, false);
    if (found != nullptr) return found;
    child = static_cast<KrControl *>(child->nextNode());
  } while (child != m_controls);
  return nullptr;
}

// Counts in the order findByNumber searches, with stop_at included: for a group holding two empty
// groups, counting groups from 0 up to the second gives 3, where findByNumber takes 2 for the same
// group. True tells the callers further up to stop.
bool KrGroup::countControls(uint32_t type, KrControl *stop_at, uint16_t &x_count) {
  if (CountsAsGroup(type)) x_count += 1;
  if (stop_at == this) return true;
  KrControl *child = m_controls;
  if (child == nullptr) return false;
  do {
    if (child->countControls(type, stop_at, x_count)) return true;
    child = static_cast<KrControl *>(child->nextNode());
  } while (child != m_controls);
  return false;
}

// Goes from the last child backwards, so where children overlap the later one is found. The result
// is the direct child, even if the hit lies deeper inside it.
KrControl *KrGroup::findChildAt(int16_t x, int16_t y) {
  if (m_controls == nullptr) return nullptr;
  KrControl *last = static_cast<KrControl *>(m_controls->previousNode());
  KrControl *child = last;
  do {
    if (child->findObjectAt(x, y) != nullptr) return child;
    child = static_cast<KrControl *>(child->previousNode());
  } while (child != last);
  return nullptr;
}

KrObject *KrGroup::findObjectAt(int16_t x, int16_t y) {
  if (!getFlag(kKrObjectFlagVisible) && !showInvisibles()) return nullptr;
  if (getFlag(kKrObjectFlagDisabled) && getToolInEffect() == kKrToolBrowse) return nullptr;
  if (!KrRectContainsPoint(m_rectangle, x, y)) return nullptr;
  if (KrControl *child = findChildAt(x, y)) return child->findObjectAt(x, y);
  // The space between the children belongs to the group if it is opaque; otherwise null lets an
  // enclosing group try the child before this one.
  return getFlag(kKrObjectFlagOpaque) ? this : nullptr;
}

void KrGroup::installAccelerators(KrStack *stack) {
  forEachChild([stack](KrControl *child) { child->installAccelerators(stack); });
}

void KrGroup::removeAccelerators(KrStack *stack) {
  forEachChild([stack](KrControl *child) { child->removeAccelerators(stack); });
}

void KrGroup::copyCardData(uint32_t card_id, KrCardData *&x_ring) {
  forEachChild([card_id, &x_ring](KrControl *child) { child->copyCardData(card_id, x_ring); });
}

void KrGroup::setCardData(KrCardData *ring, uint32_t card_id) {
  forEachChild([ring, card_id](KrControl *child) { child->setCardData(ring, card_id); });
}

void KrGroup::removeUnusedCardData() {
  forEachChild([](KrControl *child) { child->removeUnusedCardData(); });
}

void KrGroup::collapseCardData(KrStack *stack) {
  forEachChild([stack](KrControl *child) { child->collapseCardData(stack); });
}

// Deletion.

bool KrGroup::isDeletable(bool check) {
  // A running handler refuses the deletion whatever check says; the flag counts just when check is
  // set. One child that refuses keeps the whole group.
  if (!hasLiveParent() || m_running_handlers != 0 || (check && getFlag(kKrGroupFlagCantDelete)))
    return refuseDeletion();
  KrControl *child = m_controls;
  if (child == nullptr) return true;
  do {
    if (!child->isDeletable(check)) return false;
    child = static_cast<KrControl *>(child->nextNode());
  } while (child != m_controls);
  return true;
}

bool KrGroup::deleteObject(bool undoable) { return isDeletable(true) && KrControl::deleteObject(undoable); }

void KrGroup::queueForDeletion(bool is_child) {
  KrControl::queueForDeletion(is_child);
  forEachChild([](KrControl *child) { child->queueForDeletion(true); });
}

// Before 7.0 a label is counted text, UTF-16 when the group's font asks for
// Unicode.
KrIOStatus KrGroup::save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) {
  const bool clips = (m_group_flags & kKrGroupClipsToRect) != 0;
  // clipsToRect is stored in the extended block, so a clipping group asks for the block even if
  // the caller does not.
  KR_TRY(KrControl::save(stream, part, force_extended || clips, version));
  if (getFlag(kKrGroupFlagHasLabel)) {
    // load reads a label whenever the flag is set, so a missing label is written as an empty
    // string to keep the fields in step.
    __KrString *label = m_label != nullptr ? m_label : kKrEmptyString;
    if (version >= kKrFileVersionUnicode)
      KR_TRY(KrIOWriteString(label, stream, true, 2));
    else
      KR_TRY(KrIOWriteLegacyStringEncoded(label, stream, wantsUnicodeFont(), 2));
  }
  if (getFlag(kKrGroupFlagMarginsDiffer)) KR_TRY(saveMargins(stream));
  if (getFlag(kKrGroupFlagBoundingRectLocked)) {
    // Scrolling moved the bounds, so the offset is added back: at -30 with an offset of 50 the
    // stored value is 20, plus KrSaveOffset, which is the place of the unscrolled content.
    KR_TRY(KrIOWriteInt16(int16_t(m_bounding_rect.x + KrSaveOffset.dx + m_h_scroll), stream));
    KR_TRY(KrIOWriteInt16(int16_t(m_bounding_rect.y + KrSaveOffset.dy + m_v_scroll), stream));
    KR_TRY(KrIOWriteUInt16(m_bounding_rect.width, stream));
    KR_TRY(KrIOWriteUInt16(m_bounding_rect.height, stream));
  }
  return kKrIOStatusSuccess;
}

// The group's part of the extended block: a header whose tag is the
// clipsToRect setting, with nothing in it.
KrIOStatus KrGroup::saveExtendedData(KrObjectOutputStream &stream, uint32_t part, uint32_t version) {
  KR_TRY(stream.writeTag((m_group_flags & kKrGroupClipsToRect) != 0 ? 1 : 0, 0));
  return KrControl::saveExtendedData(stream, part, version);
}

KrIOStatus KrGroup::loadExtendedData(KrObjectInputStream &stream, uint32_t version, uint32_t remaining) {
  if (remaining > 0) {
    uint32_t tag, length, header_size;
    KR_TRY(stream.readTag(tag, length, header_size));
    // The sum is taken in 64 bits: in 32, a header of 4 and a length of 0xFFFFFFFF would wrap to 3
    // and pass the test.
    if (uint64_t(header_size) + length > remaining) return kKrIOStatusError;
    stream.mark();
    m_group_flags = (tag & 1) != 0 ? m_group_flags | kKrGroupClipsToRect : m_group_flags & ~kKrGroupClipsToRect;
    // Contents in the block are skipped, counted from the mark, so that the control's part is read
    // from its own start.
    KR_TRY(stream.skipToEndOfBlock(length));
    remaining -= header_size + length;
  }
  return KrControl::loadExtendedData(stream, version, remaining);
}

void KrGroup::childrenLoaded(uint32_t version) {
  constexpr uint32_t kFirstFileVersion = 1000;
  if (version != kFirstFileVersion) return;
  // The first format kept no bounds of its own and drew every group framed
  // and filled: one that only holds its children loses both.
  m_bounding_rect = contentBounds();
  if (sameRect(m_bounding_rect, m_rectangle)) {
    setFlag(false, kKrObjectFlagShowBorder);
    setFlag(false, kKrObjectFlagOpaque);
  }
}

// Reads the fields in the order save writes them: label, margins, locked bounds, each when its
// flag is set. Changing one side alone would shift what follows in the stream.
KrIOStatus KrGroup::load(KrStream *stream, uint32_t version) {
  KR_TRY(KrControl::load(stream, version));
  // Has to come before the label, whose encoding in older files depends on it.
  if ((getFontFlags() & kKrObjectFontReadUnicode) != 0) setWantsUnicodeFont(true);
  if (getFlag(kKrGroupFlagHasLabel)) {
    __KrString *label = nullptr;
    const KrIOStatus status = version >= kKrFileVersionUnicode
                                  ? KrIOReadString(label, stream, true, 2)
                                  : KrIOReadLegacyStringEncoded(label, stream, wantsUnicodeFont(), 2);
    if (status != kKrIOStatusSuccess) return status;
    KrValueRelease(m_label);
    m_label = label;
  }
  if (getFlag(kKrGroupFlagMarginsDiffer)) {
    KR_TRY(loadMargins(stream));
    // Stored margins that turn out to be the defaults need no fields in the next save, so the flag
    // goes.
    if (hasDefaultMargins()) setFlag(false, kKrGroupFlagMarginsDiffer);
  }
  // Bounds that are not locked are not stored; the first open computes them from the children.
  if (getFlag(kKrGroupFlagBoundingRectLocked)) {
    KR_TRY(KrIOReadInt16(m_bounding_rect.x, stream));
    KR_TRY(KrIOReadInt16(m_bounding_rect.y, stream));
    KR_TRY(KrIOReadUInt16(m_bounding_rect.width, stream));
    KR_TRY(KrIOReadUInt16(m_bounding_rect.height, stream));
  }
  return kKrIOStatusSuccess;
}
