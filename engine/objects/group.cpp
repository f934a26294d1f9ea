// Groups as containers: their children ring, its bounds, the open and close
// of the children and the control messages of nested groups, lookups over
// the children, copying and deletion with them, and the routing of the
// pointer and the keys to the child under the pointer or with focus.
#include "engine/objects/group.h"

#include <new>
#include <vector>

#include "engine/objects/card.h"
#include "engine/objects/io.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/stack.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"

KrGroup::KrGroup() {
  m_flags &= ~(kKrObjectFlagShowBorder | kKrObjectFlagOpaque);
  m_flags |= uint32_t(kKrObjectFlagTraversalOn) | kKrGroupFlagRadioBehavior | kKrGroupFlagGroupOnly;
}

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

KrGroup::~KrGroup() {
  while (m_controls != nullptr) delete m_controls->removeFrom(m_controls);
  delete m_h_scrollbar;
  delete m_v_scrollbar;
  KrValueRelease(m_label);
}

bool KrGroup::visitChildren(uint32_t options, uint32_t part, KrObjectVisitor *visitor) {
  KrControl *child = m_controls;
  if (child == nullptr) return true;
  do {
    if (!child->visit(options, part, visitor)) return false;
    child = static_cast<KrControl *>(child->nextNode());
  } while (child != m_controls);
  return true;
}

uint32_t KrGroup::open() {
  const uint32_t count = KrControl::open();
  forEachChild([](KrControl *child) { child->open(); });
  for (KrControl *scrollbar : {m_h_scrollbar, m_v_scrollbar}) {
    if (scrollbar != nullptr) scrollbar->open();
  }
  if (count == 1) {
    m_mouse_pressed = 0;
    m_focused_control.clear();
    m_last_focused_control.clear();
    m_pending_focus_control.clear();
    computeBounds(false);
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

KrGroup *KrGroup::cloneGroup(bool attach, uint32_t placement, bool copy_ids, bool invisible) {
  return new (std::nothrow) KrGroup(*this, copy_ids);
}

KrControl *KrGroup::clone(bool attach, uint32_t placement, bool invisible) {
  return cloneGroup(attach, placement, false, invisible);
}

// The own scrollbars.

void KrGroup::adoptScrollbar(KrControl *scrollbar, bool vertical) {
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
    control->insertAsFirst(m_controls);
  } else {
    control->insertBefore(before);
  }
}

void KrGroup::redrawUnlessBounded(KrControl *control) {
  if (!computeBounds(false)) KrTheRedrawHooks.redraw_all(control);
}

void KrGroup::appendControl(KrControl *control) {
  control->appendTo(m_controls);
  control->setParent(this);
  computeBounds(false);
  if (!isOpen()) return;
  while (control->getOpenCount() < m_open_count) control->open();
  KrTheRedrawHooks.redraw_all(control);
}

void KrGroup::removeControl(KrControl *control, bool forget) {
  control->removeFrom(m_controls);
  if (isOpen()) control->close();
  if (forget) forgetControl(control);
  control->setParent(getStack());
  redrawUnlessBounded(control);
}

void KrGroup::insertControl(KrControl *control, KrControl *before) {
  control->setParent(this);
  linkChild(control, before);
  redrawUnlessBounded(control);
}

void KrGroup::extractControl(KrControl *control) {
  control->removeFrom(m_controls);
  redrawUnlessBounded(control);
}

void KrGroup::moveControlBefore(KrControl *control, KrControl *before) {
  if (control == before) return;
  KrListNode *next = control->nextNode();
  if (before != nullptr && next == before && before != m_controls) return;
  if (before == nullptr && next == m_controls) return;
  control->removeFrom(m_controls);
  linkChild(control, before);
  redrawUnlessBounded(control);
}

bool KrGroup::computeBounds(bool follow_pointer) {
  const KrRectangle old_rectangle = m_rectangle;
  if (!getFlag(kKrGroupFlagBoundingRectLocked)) {
    KrRectangle bounds = {int16_t(m_rectangle.x + m_left_margin), int16_t(m_rectangle.y + m_top_margin), 0, 0};
    forEachChild([&bounds](KrControl *child) {
      if (!child->getFlag(kKrObjectFlagVisible)) return;
      bounds = bounds.width == 0 ? child->getRectangle() : KrRectUnion(bounds, child->getRectangle());
    });
    // The margins round the content.
    bounds.x = int16_t(bounds.x - m_left_margin);
    bounds.y = int16_t(bounds.y - m_top_margin);
    bounds.width = uint16_t(bounds.width + m_left_margin + m_right_margin);
    bounds.height = uint16_t(bounds.height + m_top_margin + m_bottom_margin);
    if (getFlag(kKrObjectFlagShowBorder)) bounds = KrRectInset(bounds, -int16_t(m_border_width));
    m_bounding_rect = bounds;
  }
  if (!getFlag(kKrObjectFlagLocked) && (m_group_flags & kKrGroupClipsToRect) == 0) m_rectangle = m_bounding_rect;
  const KrRectangle r = m_rectangle;
  if (r.x == old_rectangle.x && r.y == old_rectangle.y && r.width == old_rectangle.width &&
      r.height == old_rectangle.height)
    return false;

  bool redrawn = false;
  KrGroup *enclosing = KrAsGroup(getParent());
  if (enclosing != nullptr && (enclosing->m_group_flags & kKrGroupLockUpdates) == 0)
    redrawn = enclosing->computeBounds(follow_pointer);
  if (!redrawn) {
    KrTheRedrawHooks.rect_changed(this, old_rectangle, false);
    redrawn = true;
  }
  geometryChanged(old_rectangle);
  return redrawn;
}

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
    KrControl *found = nested != nullptr ? nested->findDescendantById(type, id) : child->findById(type, id, false);
    if (found != nullptr) return found;
    child = static_cast<KrControl *>(child->nextNode());
  } while (child != m_controls);
  return nullptr;
}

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
  return getFlag(kKrObjectFlagOpaque) ? this : nullptr;
}

void KrGroup::installAccelerators(KrStack *stack) {
  forEachChild([stack](KrControl *child) { child->installAccelerators(stack); });
}

void KrGroup::removeAccelerators(KrStack *stack) {
  forEachChild([stack](KrControl *child) { child->removeAccelerators(stack); });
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

// Focus, keys and the pointer, for the child that has them.

bool KrGroup::setKeyboardFocus(KrControl *target) {
  KrControl *child = m_controls;
  if (child != nullptr) {
    do {
      if (child->setKeyboardFocus(target)) {
        m_last_focused_control.setObject(child);
        return true;
      }
      child = static_cast<KrControl *>(child->nextNode());
    } while (child != m_controls);
  }
  focusOut();
  return false;
}

void KrGroup::focusIn() {
  if (getExtraFlag(kKrObjectStateFocused)) return;
  KrControl *child = m_last_focused_control.getObject();
  if (child == nullptr) return;
  m_focused_control.setObject(child);
  setExtraFlag(true, kKrObjectStateFocused);
  child->focusIn();
}

void KrGroup::focusOut() {
  KrControl *child = m_focused_control.getObject();
  if (child == nullptr) {
    setExtraFlag(false, kKrObjectStateFocused);
    m_last_focused_control.clear();
    return;
  }
  KrObjectHandle self(this);
  m_focused_control.clear();
  child->focusOut();
  if (!self.isValid() || m_focused_control.isValid()) return;
  m_last_focused_control.setObject(child);
  setExtraFlag(false, kKrObjectStateFocused);
}

bool KrGroup::keyDown(__KrString *text, uint32_t key) {
  KrControl *child = m_focused_control.getObject();
  if (child == nullptr) child = m_last_focused_control.getObject();
  return child != nullptr && child->keyDown(text, key);
}

bool KrGroup::keyUp(__KrString *text, uint32_t key) {
  KrControl *child = m_focused_control.getObject();
  return child != nullptr && child->keyUp(text, key);
}

void KrLeaveControl(KrControl *control) {
  if (KrGroup *group = KrAsGroup(control)) {
    group->mouseLeave();
  } else if (KrMouseControl.getObject() == control) {
    control->leave();
  }
}

bool KrGroup::mouseMove(int16_t x, int16_t y) {
  if (!getFlag(kKrObjectFlagVisible) && !showInvisibles()) return false;
  if (getFlag(kKrObjectFlagDisabled) && getToolInEffect() == kKrToolBrowse) return false;
  KrControl *pressed = m_mouse_pressed ? m_mouse_control.getObject() : nullptr;
  if (pressed != nullptr) return pressed->mouseMove(x, y);
  KrObjectHandle self(this);
  KrObjectHandleOf<KrControl> hit(findChildAt(x, y));
  KrControl *left = m_mouse_control.getObject();
  if (hit.getObject() != left) {
    m_mouse_control.setObject(hit.getObject());
    if (left != nullptr) KrLeaveControl(left);
    if (!self.isValid()) return true;
    if (hit.isValid() && KrAsGroup(hit.getObject()) == nullptr) hit->enter();
    if (!self.isValid()) return true;
  }
  if (!hit.isValid()) return false;
  hit->mouseMove(x, y);
  return true;
}

void KrGroup::mouseLeave() {
  m_mouse_pressed = 0;
  KrControl *child = m_mouse_control.getObject();
  if (child == nullptr) {
    message(KrNameMouseLeave, nullptr, true, false, false);
    return;
  }
  m_mouse_control.clear();
  KrLeaveControl(child);
}

bool KrGroup::mouseDown(uint16_t button) {
  KrControl *child = m_mouse_control.getObject();
  if (child == nullptr) return false;
  KrObjectHandle self(this);
  m_mouse_pressed = 1;
  const bool taken = child->mouseDown(button);
  if (!taken && self.isValid()) m_mouse_pressed = 0;
  return taken;
}

bool KrGroup::mouseUp(uint16_t button, bool released) {
  KrControl *child = m_mouse_control.getObject();
  m_mouse_pressed = 0;
  return child != nullptr && child->mouseUp(button, released);
}

bool KrGroup::mouseDoubleDown(uint16_t button) {
  KrControl *child = m_mouse_control.getObject();
  if (child == nullptr) return false;
  KrObjectHandle self(this);
  m_mouse_pressed = 1;
  const bool taken = child->mouseDoubleDown(button);
  if (!taken && self.isValid()) m_mouse_pressed = 0;
  return taken;
}

bool KrGroup::mouseDoubleUp(uint16_t button) {
  KrControl *child = m_mouse_control.getObject();
  m_mouse_pressed = 0;
  return child == nullptr || child->mouseDoubleUp(button);
}

// Before 7.0 a label is counted text, UTF-16 when the group's font asks for
// Unicode.
KrIOStatus KrGroup::save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) {
  KR_TRY(KrControl::save(stream, part, force_extended, version));
  if (getFlag(kKrGroupFlagHasLabel)) {
    __KrString *label = m_label != nullptr ? m_label : kKrEmptyString;
    if (version >= kKrFileVersionUnicode)
      KR_TRY(KrIOWriteString(label, stream, true, 2));
    else
      KR_TRY(KrIOWriteLegacyStringEncoded(label, stream, wantsUnicodeFont(), 2));
  }
  if (getFlag(kKrGroupFlagMarginsDiffer)) KR_TRY(saveMargins(stream));
  if (getFlag(kKrGroupFlagBoundingRectLocked)) {
    KR_TRY(KrIOWriteInt16(int16_t(m_bounding_rect.x + KrObjectSaveOffsetX + m_h_scroll), stream));
    KR_TRY(KrIOWriteInt16(int16_t(m_bounding_rect.y + KrObjectSaveOffsetY + m_v_scroll), stream));
    KR_TRY(KrIOWriteUInt16(m_bounding_rect.width, stream));
    KR_TRY(KrIOWriteUInt16(m_bounding_rect.height, stream));
  }
  return kKrIOStatusSuccess;
}

KrIOStatus KrGroup::load(KrStream *stream, uint32_t version) {
  KR_TRY(KrControl::load(stream, version));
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
    if (hasDefaultMargins()) setFlag(false, kKrGroupFlagMarginsDiffer);
  }
  if (getFlag(kKrGroupFlagBoundingRectLocked)) {
    KR_TRY(KrIOReadInt16(m_bounding_rect.x, stream));
    KR_TRY(KrIOReadInt16(m_bounding_rect.y, stream));
    KR_TRY(KrIOReadUInt16(m_bounding_rect.width, stream));
    KR_TRY(KrIOReadUInt16(m_bounding_rect.height, stream));
  }
  return kKrIOStatusSuccess;
}
