// Keys and pointer moves on a card: keys go to the control with the focus,
// moves to the control being pressed, else to the control under the pointer,
// which becomes the card's mouse control and hears the pointer enter and
// leave. What no control takes is the card's own message. The idle timer of
// a card sends "mouseStillDown" while a press on its background lasts.
//
// Any message may delete controls or the card: the walks hold handles and
// test them after each send.
#include <vector>

#include "engine/objects/card.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/tooltip.h"

namespace {

bool IsDragging() { return KrTheDispatcher != nullptr && KrTheDispatcher->isDragging(); }

KrControl *ControlOf(KrCardControlRef *entry) { return entry != nullptr ? entry->getControl() : nullptr; }

}  // namespace

KrControl *KrCard::pressedControl() { return ControlOf(m_mouse_control); }

KrControl *KrCard::getMouseControl() {
  KrControl *control = pressedControl();
  while (KrGroup *group = KrAsGroup(control)) {
    KrControl *child = group->getMouseControl();
    if (child == nullptr) break;
    control = child;
  }
  return control;
}

KrControl *KrGetMouseControl() {
  KrObject *mouse_stack = KrTheObjectServices->getMouseStack();
  if (mouse_stack == nullptr || mouse_stack->getType() != kKrObjectTypeStack) return nullptr;
  KrCard *card = static_cast<KrStack *>(mouse_stack)->getCurrentCard();
  return card != nullptr ? card->getMouseControl() : nullptr;
}

bool KrCard::keyDown(__KrString *text, uint32_t key) {
  KrTheTooltip->close();
  KrControl *control = ControlOf(m_key_focus);
  if (control != nullptr && getToolInEffect() == kKrToolBrowse) return control->keyDown(text, key);
  return KrObject::keyDown(text, key);
}

bool KrCard::keyUp(__KrString *text, uint32_t key) {
  KrControl *control = ControlOf(m_key_focus);
  if (control != nullptr && getToolInEffect() == kKrToolBrowse) return control->keyUp(text, key);
  return KrObject::keyUp(text, key);
}

bool KrCard::mouseMove(int16_t x, int16_t y) {
  if (getExtraFlag(kKrCardStateMenuOpen)) return KrObject::mouseMove(x, y);
  KrObjectHandle self(this);
  if (m_mouse_is_down == 0) KrTheTooltip->mouseMoved(x, y, this);
  setExtraFlag(m_mouse_is_down != 0 || KrRectContainsPoint(m_rectangle, x, y), kKrCardStateMouseInside);
  if (m_controls == nullptr) {
    m_mouse_control = nullptr;
    messageWithTwoIntegers(IsDragging() ? KrNameDragMove : KrNameMouseMove, x, y);
    return false;
  }
  if (m_mouse_is_down != 0) {
    if (m_mouse_control == nullptr) {
      // A press on the background: the marquee follows the pointer.
      if (getExtraFlag(kKrCardStateMarquee)) dragMarquee(x, y);
      if (self.isValid()) messageWithTwoIntegers(KrNameMouseMove, x, y);
      return true;
    }
    KrObjectHandleOf<KrControl> pressed(pressedControl());
    if (pressed.isValid()) {
      if (pressed->mouseMove(x, y)) return true;
      if (!self.isValid()) return false;
      // Off the control: it sees the move once more as the press ends.
      if (pressed.isValid()) pressed->mouseMove(x, y);
      if (!self.isValid()) return false;
    }
  }
  return mouseMoveRest(x, y);
}

// A move with no press going on: the control under the pointer, else the
// card itself.
bool KrCard::mouseMoveRest(int16_t x, int16_t y) {
  KrObjectHandle self(this);
  m_mouse_is_down = 0;
  if (findMouseControl(x, y, true)) return true;
  if (!self.isValid()) return false;
  if (findMouseControl(x, y, false)) return true;
  if (!self.isValid()) return false;
  KrTheTooltip->clearTip();
  messageWithTwoIntegers(IsDragging() ? KrNameDragMove : KrNameMouseMove, x, y);
  return false;
}

// The pointer is no longer over the mouse control: a group that points at
// none of its children only forgets that state; anything else hears the
// pointer leave.
void KrCard::dropMouseControl(KrControl *control) {
  m_mouse_control = nullptr;
  KrGroup *group = KrAsGroup(control);
  if (group != nullptr && group->getMouseControl() == nullptr)
    group->clearMouseControl();
  else
    control->mouseLeave();
}

bool KrCard::findMouseControl(int16_t x, int16_t y, bool editing) {
  if (m_controls == nullptr) return false;
  KrObjectHandle self(this);
  KrObjectHandleOf<KrControl> found;
  // A walk starts again once, after the mouse control was dropped.
  bool dropped = false;
  bool walk = true;
  while (walk) {
    walk = false;
    const std::vector<KrObjectHandleOf<KrControl>> controls = snapshotControls();
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
      KrControl *control = it->getObject();
      if (control == nullptr) continue;
      if (editing) {
        KrGroup *group = KrAsGroup(control);
        if (group != nullptr && group->claimsEditingPoint(x, y)) {
          m_mouse_control = getControlRef(control);
          return true;
        }
        if (!control->getExtraFlag(kKrControlStateSelected) || control->sizeHandleAt(x, y) == 0) continue;
        control->mouseMove(x, y);
        if (!self.isValid()) return true;
        found = *it;
        break;
      }
      if (control->mouseMove(x, y)) {
        if (!self.isValid()) return true;
        found = *it;
        break;
      }
      if (!self.isValid()) return false;
      if (!dropped && it->isValid() && ControlOf(m_mouse_control) == it->getObject()) {
        dropMouseControl(it->getObject());
        if (!self.isValid()) return false;
        dropped = true;
        walk = true;
        break;
      }
    }
  }
  KrCardControlRef *entry = getControlRef(found.getObject());
  if (entry == nullptr) return false;
  if (entry == m_mouse_control) return true;
  KrControl *old = ControlOf(m_mouse_control);
  m_mouse_control = entry;
  if (old != nullptr && old != found.getObject()) {
    old->mouseLeave();
    if (!self.isValid() || !found.isValid()) return true;
  }
  if (KrAsGroup(found.getObject()) != nullptr) return true;
  // A widget follows the pointer itself; it only hears a drag come in.
  if (found->getType() == kKrObjectTypeWidget && !IsDragging()) return true;
  found->enter();
  if (self.isValid() && found.isValid()) found->mouseMove(x, y);
  return true;
}

void KrCard::setMouseControl(KrControl *control) {
  KrObjectHandle self(this);
  KrObjectHandleOf<KrControl> held(control);
  KrCardControlRef *entry = getControlRef(control);
  if (entry == nullptr) {
    mouseLeave();
    return;
  }
  if (entry != m_mouse_control) {
    mouseLeave();
    if (!self.isValid() || !held.isValid()) return;
    m_mouse_control = getControlRef(control);
  }
  control->mouseMove(KrMouseX, KrMouseY);
}

void KrCard::mouseLeave() {
  KrTheTooltip->clearTip();
  setExtraFlag(false, kKrCardStateMouseInside);
  KrControl *control = pressedControl();
  if (control == nullptr || m_mouse_is_down != 0) {
    message(IsDragging() ? KrNameDragLeave : KrNameMouseLeave, nullptr, true, false, false);
    return;
  }
  m_mouse_control = nullptr;
  control->mouseLeave();
}

// Only a press under the browse tool starts a drag: of the pressed control,
// else of the card.
bool KrCard::beginDrag(uint16_t button) {
  if (m_mouse_is_down == 0 || getToolInEffect() != kKrToolBrowse) return false;
  if (KrControl *control = pressedControl()) return control->beginDrag(button);
  return KrObject::beginDrag(button);
}

void KrCard::timer(__KrName *name, KrParameter *parameters) {
  if (!takeTimer(KrNameIdle, name, parameters) || !takesIdle()) return;
  KrObjectHandle self(this);
  bool again = false;
  auto send = [&](__KrName *message_name) {
    if (message(message_name, nullptr, true, true, false) == kKrExecStatusError) {
      if (self.isValid()) reportScriptError();
    } else {
      again = true;
    }
    return self.isValid();
  };
  const bool control_pressed = m_mouse_is_down != 0 && pressedControl() != nullptr;
  if (!control_pressed && KrButtonState != 0 && !send(KrNameMouseStillDown)) return;
  if (hasHandler(KrNameIdle) && !send(KrNameIdle)) return;
  if (again) scheduleIdle();
}
