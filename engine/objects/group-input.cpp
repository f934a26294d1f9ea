// A group towards the user: the keyboard focus moving into, within and out
// of it, keys to the focused child, the pointer to the child under it or to
// the group's own scrollbars, and the exclusive hilite of its radio buttons.
#include "engine/objects/button.h"
#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/predefined-names.h"

// Focus.

bool KrGroup::setKeyboardFocus(KrControl *target) {
  KrControl *child = m_controls;
  if (child != nullptr) {
    do {
      if (child->setKeyboardFocus(target)) {
        // Only the remembered child is set here, not the focused one; focusIn later reads it to
        // decide which child receives the focus.
        m_last_focused_control.setObject(child);
        return true;
      }
      child = static_cast<KrControl *>(child->nextNode());
    } while (child != m_controls);
  }
  // Reached with no children or with none accepting: whatever focus the group still holds is given
  // up.
  focusOut();
  return false;
}

void KrGroup::focusIn() {
  if (getExtraFlag(kKrObjectStateFocused)) return;
  KrControl *child = m_last_focused_control.getObject();
  if (child == nullptr) {
    // With no child remembered, the forward walk looks for one that will take the focus. If there
    // is none, the current card is asked to move on instead.
    if (focusNext(true)) return;
    KrStack *stack = getStack();
    if (KrCard *card = stack != nullptr ? stack->getCurrentCard() : nullptr) card->focusNext(false);
    return;
  }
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
  // Clearing the handle before the child hears of the loss lets the check below work: if it is
  // valid again after the call, the focus has already come back to a child of the group, and the
  // state must be left as that move set it.
  m_focused_control.clear();
  child->focusOut();
  if (!self.isValid() || m_focused_control.isValid()) return;
  m_last_focused_control.setObject(child);
  setExtraFlag(false, kKrObjectStateFocused);
}

// The walk of tab and shift-tab through the children: each in ring order
// from the focused one (or the edge) is asked to take the focus; the group
// follows the one that does.
bool KrGroup::moveFocus(bool forwards, bool from_edge) {
  // A focused tab group refuses to step forwards, so Tab treats it as a single stop. Backward
  // moves are not refused. keyDown clears the flag first to get past this.
  if (forwards && getExtraFlag(kKrObjectStateFocused) && getFlag(kKrGroupFlagTabGroupBehavior)) return false;
  if (!getFlag(kKrObjectFlagTraversalOn)) return false;
  if (!getFlag(kKrObjectFlagVisible) && !showInvisibles()) return false;
  // While a child is handling a key or a release, keyDown or mouseUp holds it as pending. A
  // forward move in that time puts the focus back on that child instead of walking on.
  if (forwards && m_pending_focus_control.isValid()) {
    m_focused_control.setObject(m_pending_focus_control.getObject());
    return true;
  }
  if (m_controls == nullptr) return false;
  KrObjectHandle self(this);
  KrControl *focused = m_focused_control.getObject();
  KrControl *edge = forwards ? m_controls : static_cast<KrControl *>(m_controls->previousNode());
  // With children A, B and C and the focus on B, a forward walk asks B, then C, and stops on
  // reaching A, the edge. With the focus on A, or on none, it starts at the edge and may go once
  // round the ring.
  KrControl *child = from_edge || focused == nullptr ? edge : focused;
  KrControl *const first = child;
  do {
    // The focused child moves on within itself; the others start afresh.
    const bool afresh = child != first || child == edge;
    if (forwards ? child->focusNext(afresh) : child->focusPrevious(afresh)) {
      if (!self.isValid()) return true;
      if (!m_focused_control.isValid()) m_last_focused_control.setObject(child);
      KrControl *old = m_focused_control.getObject();
      if (old != child) {
        // The old child is let go before the new one is told. If the focus has landed elsewhere in
        // the group by the time focusOut returns, that choice stands.
        if (old != nullptr) {
          m_focused_control.clear();
          old->focusOut();
          if (!self.isValid() || m_focused_control.isValid()) return true;
        }
        m_focused_control.setObject(child);
        child->focusIn();
        if (!self.isValid()) return true;
        if (forwards) setExtraFlag(true, kKrObjectStateFocused);
      }
      return true;
    }
    if (!self.isValid()) return true;
    child = static_cast<KrControl *>(forwards ? child->nextNode() : child->previousNode());
    // A walk from the focused child stops at the edge, where the card
    // takes over.
    if (child == edge && first != edge) break;
  } while (child != first);
  KrControl *old = m_focused_control.getObject();
  // Nobody took the focus. A group not marked as focused keeps its focused child, which is what
  // lets keyDown try again from the other edge; a marked one takes the focus from the old child,
  // and succeeds only if that call left a new child focused.
  if (!getExtraFlag(kKrObjectStateFocused) || old == nullptr) return false;
  m_focused_control.clear();
  old->focusOut();
  return self.isValid() && m_focused_control.isValid();
}

bool KrGroup::focusNext(bool from_start) { return moveFocus(true, from_start); }

bool KrGroup::focusPrevious(bool from_end) { return moveFocus(false, from_end); }

// Keys.

namespace {

bool IsArrowKey(uint32_t key) { return key >= kKrKeyLeft && key <= kKrKeyDown; }

}  // namespace

// In a tab group the arrows move the focus among the children, wrapping at
// either end, and Tab leaves the group.
bool KrGroup::keyDown(__KrString *text, uint32_t key) {
  KrControl *child = m_focused_control.getObject();
  // Keys still reach the remembered child after the focus has left the group; keyUp makes no such
  // fallback.
  if (child == nullptr) child = m_last_focused_control.getObject();
  if (child == nullptr) return false;
  if (!getFlag(kKrGroupFlagTabGroupBehavior)) return child->keyDown(text, key);

  KrObjectHandle self(this);
  if (key == kKrKeyTab) {
    KrStack *stack = getStack();
    KrCard *card = stack != nullptr ? stack->getCurrentCard() : nullptr;
    if (card == nullptr) return false;
    if ((KrModifierState & kKrModifierShift) != 0)
      card->focusPrevious(false);
    else
      card->focusNext(false);
    return true;
  }
  if (IsArrowKey(key)) {
    const bool forwards = key == kKrKeyRight || key == kKrKeyDown;
    // The group's own refusal to move within a tab group must not apply.
    setExtraFlag(false, kKrObjectStateFocused);
    // With the focus on C of A, B and C, the right arrow finds nothing after C and returns false
    // with C still focused; the second call starts at A and can move the focus there.
    if (!moveFocus(forwards, false) && self.isValid()) moveFocus(forwards, true);
    // A backward move does not set the flag itself, and a failed one leaves it cleared from above,
    // so it is put back here while a child holds the focus.
    if (self.isValid() && m_focused_control.isValid()) setExtraFlag(true, kKrObjectStateFocused);
    return true;
  }
  KrObjectHandleOf<KrControl> target(child);
  m_pending_focus_control.setObject(child);
  const bool handled = child->keyDown(text, key);
  if (!self.isValid()) return handled;
  m_pending_focus_control.clear();
  if (handled && target.isValid()) applyRadioBehavior(0, target.getObject());
  return handled;
}

bool KrGroup::keyUp(__KrString *text, uint32_t key) {
  KrControl *child = m_focused_control.getObject();
  return child != nullptr && child->keyUp(text, key);
}

// Radio behaviour.

void KrGroup::applyRadioBehavior(uint32_t card_id, KrControl *child) {
  KrButton *chosen = KrAsButton(child);
  if (!getFlag(kKrGroupFlagRadioBehavior) || chosen == nullptr || chosen->getStyle() != kKrButtonStyleRadio) return;
  // An unhilited button counts only while it is being pressed with the
  // pointer inside it.
  if (!chosen->getHiliteForCard(card_id) &&
      !(chosen->getExtraFlag(kKrButtonStatePressed) &&
        KrRectContainsPoint(chosen->getRectangle(), chosen->getMouseX(), chosen->getMouseY())))
    return;
  // The buttons are gathered as handles before any is changed, since changing one may delete
  // others or alter the ring being walked. The chosen button is left as it is.
  std::vector<KrObjectHandleOf<KrButton>> others;
  forEachChild([&](KrControl *sibling) {
    KrButton *button = KrAsButton(sibling);
    if (button != nullptr && button != chosen && button->getStyle() == kKrButtonStyleRadio) others.emplace_back(button);
  });
  for (const KrObjectHandleOf<KrButton> &button : others) {
    if (button.isValid()) button->setHiliteForCardId(card_id, false);
  }
}

// The pointer.

void KrLeaveControl(KrControl *control) {
  // A group passes the leave down to the child it tracks, and so through nested groups. A plain
  // control is told only while it is still the recorded mouse control.
  if (KrGroup *group = KrAsGroup(control)) {
    group->mouseLeave();
  } else if (KrMouseControl.getObject() == control) {
    control->leave();
  }
}

void KrGroup::clearMouseState() {
  m_mouse_pressed = 0;
  m_mouse_control.clear();
  setExtraFlag(false, kKrControlStateMouseDown | kKrControlStateHScrollbarTracked | kKrControlStateVScrollbarTracked);
}

// With the pointer tool the group is the thing clicked, unless a child is under the pointer,
// grouped controls may be selected and the group is not flagged to be selected whole. With other
// tools the event goes on to the children.
bool KrGroup::actsForItself() {
  return getToolInEffect() == kKrToolPointer &&
         (!m_mouse_control.isValid() || KrSelectGroupedControls == 0 || getFlag(kKrGroupFlagSelectWhole));
}

bool KrGroup::mouseMove(int16_t x, int16_t y) {
  if (!getFlag(kKrObjectFlagVisible) && !showInvisibles()) return false;
  if (getFlag(kKrObjectFlagDisabled) && getToolInEffect() == kKrToolBrowse) return false;
  if (getExtraFlag(kKrControlStateMenuOpen)) return KrObject::mouseMove(x, y);
  const uint32_t tool = getToolInEffect();
  if (getExtraFlag(kKrControlStateMoving | kKrControlStateGrabbed) ||
      (tool != kKrToolBrowse && tool != kKrToolHelp && tool != kKrToolPointer))
    return KrControl::mouseMove(x, y);
  setMousePosition(x, y);
  KrObjectHandle self(this);
  KrControl *pressed = m_mouse_pressed ? m_mouse_control.getObject() : nullptr;
  // From press to release, moves go to the pressed child even when the pointer is outside it,
  // ahead of the scrollbars and the hit test.
  if (pressed != nullptr) return pressed->mouseMove(x, y);
  m_mouse_pressed = 0;
  if (scrollbarMouseMove(x, y, m_h_scrollbar, m_v_scrollbar)) {
    if (self.isValid()) dropMouseControl();
    return true;
  }
  if (!self.isValid()) return true;
  if (!KrControl::mouseMove(x, y)) {
    if (self.isValid()) dropMouseControl();
    return false;
  }
  if (!self.isValid()) return true;
  return trackMouseControl(x, y) || getExtraFlag(kKrControlStateSelected);
}

void KrGroup::dropMouseControl() {
  KrControl *child = m_mouse_control.getObject();
  if (child == nullptr) return;
  m_mouse_control.clear();
  KrLeaveControl(child);
}

bool KrGroup::trackMouseControl(int16_t x, int16_t y) {
  KrObjectHandle self(this);
  KrObjectHandleOf<KrControl> hit(findChildAt(x, y));
  KrControl *left = m_mouse_control.getObject();
  if (hit.getObject() != left) {
    // The new child is recorded before the old one leaves. The handles are checked after each call
    // because a handler may delete the group or the new child.
    m_mouse_control.setObject(hit.getObject());
    if (left != nullptr) KrLeaveControl(left);
    if (!self.isValid()) return true;
    // A nested group gets no enter here; the mouseMove below makes it track its own children.
    if (hit.isValid() && KrAsGroup(hit.getObject()) == nullptr) hit->enter();
    if (!self.isValid()) return true;
  }
  if (!hit.isValid()) return false;
  hit->mouseMove(x, y);
  return true;
}

void KrGroup::mouseLeave() {
  m_mouse_pressed = 0;
  setExtraFlag(false, kKrControlStateMouseDown | kKrControlStateHScrollbarTracked | kKrControlStateVScrollbarTracked);
  KrControl *child = m_mouse_control.getObject();
  if (child == nullptr) {
    message(KrNameMouseLeave, nullptr, true, false, false);
    return;
  }
  m_mouse_control.clear();
  child->setExtraFlag(false, kKrControlStateGrabbed);
  KrLeaveControl(child);
}

bool KrGroup::mouseDown(uint16_t button) {
  if (getExtraFlag(kKrControlStateMenuOpen)) return KrObject::mouseDown(button);
  if (getToolInEffect() == kKrToolBrowse && scrollbarMouseDown(button, m_h_scrollbar, m_v_scrollbar)) return true;
  if (actsForItself()) {
    if (button != 1) {
      messageWithInteger(KrNameMouseDown, button);
      return true;
    }
    if (getExtraFlag(kKrControlStateMouseDown)) return false;
    setExtraFlag(true, kKrControlStateMouseDown);
    pointerMouseDown(true);
    return true;
  }
  return pressMouseControl(button, false);
}

bool KrGroup::pressMouseControl(uint16_t button, bool twice) {
  KrControl *child = m_mouse_control.getObject();
  if (child == nullptr) return false;
  KrObjectHandle self(this);
  // Set before the call, so moves made during the child's handler go to it, and taken back if it
  // declines the press.
  setExtraFlag(true, kKrControlStateMouseDown);
  m_mouse_pressed = 1;
  const bool taken = twice ? child->mouseDoubleDown(button) : child->mouseDown(button);
  if (!taken && self.isValid()) {
    m_mouse_pressed = 0;
    setExtraFlag(false, kKrControlStateMouseDown);
  }
  return taken;
}

// The radio rule runs before the child's release (the button is still
// pressed there) and again after it, when its hilite has settled.
bool KrGroup::mouseUp(uint16_t button, bool released) {
  if (getExtraFlag(kKrControlStateMenuOpen)) return KrObject::mouseUp(button, released);
  KrObjectHandle self(this);
  // A release ends a grab: the child first gets a move to the group's last pointer position, so it
  // knows where the pointer is when the release follows.
  if (getExtraFlag(kKrControlStateGrabbed)) {
    m_mouse_pressed = 0;
    setExtraFlag(false, kKrControlStateGrabbed | kKrControlStateMouseDown);
    if (KrControl *child = m_mouse_control.getObject()) {
      child->mouseMove(m_mouse_x, m_mouse_y);
      if (!self.isValid()) return true;
    }
  }
  if (scrollbarMouseUp(button, m_h_scrollbar, m_v_scrollbar)) return true;
  if (actsForItself()) {
    if (button == 1) {
      if (!getExtraFlag(kKrControlStateMouseDown)) return false;
      setExtraFlag(false, kKrControlStateMouseDown);
      pointerMouseUp(true, released);
    } else {
      messageWithInteger(released ? KrNameMouseRelease : KrNameMouseUp, button);
    }
    return true;
  }
  setExtraFlag(false, kKrControlStateMouseDown);
  KrObjectHandleOf<KrControl> child(m_mouse_control.getObject());
  m_pending_focus_control.setObject(child.getObject());
  const bool radio = getToolInEffect() != kKrToolPointer;
  if (radio && button == 1 && child.isValid()) applyRadioBehavior(0, child.getObject());
  // Cleared before the child's release, so hilitedButton no longer passes over it as a pressed
  // button.
  m_mouse_pressed = 0;
  const bool handled = child.isValid() && child->mouseUp(button, released);
  if (!self.isValid()) return handled;
  if (radio && child.isValid()) applyRadioBehavior(0, child.getObject());
  m_pending_focus_control.clear();
  return handled;
}

bool KrGroup::mouseDoubleDown(uint16_t button) {
  if (scrollbarDoubleDown(button, m_h_scrollbar, m_v_scrollbar)) return true;
  if (actsForItself()) {
    messageWithInteger(KrNameMouseDoubleDown, button);
    return true;
  }
  return pressMouseControl(button, true);
}

bool KrGroup::mouseDoubleUp(uint16_t button) {
  if (scrollbarDoubleUp(button, m_h_scrollbar, m_v_scrollbar)) return true;
  if (actsForItself()) {
    messageWithInteger(KrNameMouseDoubleUp, button);
    return true;
  }
  KrControl *child = m_mouse_control.getObject();
  m_mouse_pressed = 0;
  setExtraFlag(false, kKrControlStateMouseDown);
  // A double release with no child under the pointer counts as handled.
  return child == nullptr || child->mouseDoubleUp(button);
}
