// The pointer over a control: entering and leaving it (or dragging over it),
// moving in it under each tool, double clicks, and the idle timer that
// sends "mouseWithin" and "mouseStillDown" while the pointer or a press
// stays.
//
// Every message may delete the control, the one being handled included:
// whatever goes on after a send holds a handle to the control and tests it
// first.
#include "engine/objects/control.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/field.h"
#include "engine/objects/selected-objects.h"
#include "engine/objects/stack.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/keyword-table.h"

// The distance between the pointer and the corner a grab keeps.
int16_t KrGrabOffsetX = 0;
int16_t KrGrabOffsetY = 0;

namespace {

constexpr uint32_t kDragActionNone = 0;

bool IsDragging() { return KrTheDispatcher != nullptr && KrTheDispatcher->isDragging(); }

bool IsCreationTool(uint32_t tool) {
  switch (tool) {
    case kKrToolButton:
    case kKrToolField:
    case kKrToolGraphic:
    case kKrToolImage:
    case kKrToolScrollbar:
    case kKrToolPlayer:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool KrControl::mouseMove(int16_t x, int16_t y) {
  if (getExtraFlag(kKrControlStateMenuOpen)) return KrObject::mouseMove(x, y);
  if (!isReachable()) return false;

  if (getExtraFlag(kKrControlStateGrabbed)) {
    KrRectangle moved = m_rectangle;
    moved.x = int16_t(x - KrGrabOffsetX);
    moved.y = int16_t(y - KrGrabOffsetY);
    setMousePosition(x, y);
    if (moved.x != m_rectangle.x || moved.y != m_rectangle.y) layerSetRect(moved, false);
    messageWithTwoIntegers(KrNameMouseMove, x, y);
    return true;
  }
  if (getExtraFlag(kKrControlStateMoving)) {
    setMousePosition(x, y);
    KrObjectHandle self(this);
    KrTheSelection.moveTo(x, y);
    if (!self.isValid()) return true;
    noteChange(kKrPropertyLoc);
    messageWithTwoIntegers(KrNameMouseMove, x, y);
    return true;
  }
  if ((m_state & kKrControlStateResizing) != 0) {
    resizeToPoint(x, y);
    noteChange(kKrPropertyRect);
    messageWithTwoIntegers(KrNameMouseMove, x, y);
    return true;
  }

  setMousePosition(x, y);
  const bool selected = getExtraFlag(kKrControlStateSelected);
  const bool over = isUnderPoint(x, y) ||
                    (selected && KrRectContainsPoint(getVisibleRect(), x, y) && sizeHandleAt(x, y) != 0);
  const bool pressed = getExtraFlag(kKrControlStateMouseDown);
  const uint32_t tool = getToolInEffect();
  bool result = false;
  if (tool == kKrToolBrowse || tool == kKrToolHelp || tool == kKrToolPointer)
    result = pressed || over;
  else if (IsCreationTool(tool))
    result = (over && selected) || pressed;
  // Decided before the send, which may take the control away.
  if ((over || pressed) && (KrMouseControl.getObject() == this || tool == kKrToolPointer))
    messageWithTwoIntegers(IsDragging() ? KrNameDragMove : KrNameMouseMove, x, y);
  return result;
}

void KrControl::enter() {
  KrObjectHandle self(this);
  KrControl *previous = KrMouseControl.getObject();
  if (previous != nullptr && previous != this) {
    previous->leave();
    if (!self.isValid()) return;
  }
  if (IsDragging()) {
    KrDragAction = kDragActionNone;
    KrDragTarget.setObject(this);
    // A field takes the drop itself unless a script did.
    const KrExecStatus status = message(KrNameDragEnter, nullptr, true, false, false);
    if (!self.isValid()) return;
    if (status != kKrExecStatusNormal) {
      if (KrField *field = KrAsField(this)) field->takeDropCaret();
    }
  } else {
    message(KrNameMouseEnter, nullptr, true, false, false);
  }
  if (!self.isValid()) return;
  // An idle handler keeps its own timer; otherwise idle only serves
  // "mouseWithin".
  if (hasHandler(KrNameMouseWithin) && (m_handler_bits & kKrObjectHandlesIdle) == 0) scheduleIdle();
  if (getToolInEffect() == kKrToolBrowse) KrTheControlHooks.set_tooltip(m_tooltip);
  KrMouseControl.setObject(this);
}

void KrControl::leave() {
  KrControl *mouse = KrMouseControl.getObject();
  if (IsDragging()) {
    if (mouse != nullptr && mouse->getExtraFlag(kKrControlStateDropCaret)) {
      mouse->setExtraFlag(false, kKrControlStateDropCaret);
      if (KrStack *stack = mouse->getStack()) stack->resetCursor(true);
    }
    if (mouse != nullptr) mouse->message(KrNameDragLeave, nullptr, true, false, false);
    KrDragAction = kDragActionNone;
    KrDragTarget.clear();
  } else if (mouse != nullptr) {
    mouse->message(KrNameMouseLeave, nullptr, true, false, false);
  }
  KrMouseControl.clear();
}

void KrControl::mouseLeave() {
  KrObjectHandle self(this);
  if (KrMouseControl.getObject() == this) {
    if (getExtraFlag(kKrControlStateMouseDown)) {
      mouseMove(m_mouse_x, m_mouse_y);
      if (!self.isValid()) return;
      setExtraFlag(false, kKrControlStateGrabbed | kKrControlStateMouseDown);
      message(KrNameMouseRelease, nullptr, true, false, false);
    } else {
      leave();
    }
    if (!self.isValid()) return;
  }
  // Outside the control, so that the idle timer sees no pointer over it.
  setMousePosition(int16_t(m_rectangle.x - 1), int16_t(m_rectangle.y - 1));
}

bool KrControl::mouseDoubleDown(uint16_t button) {
  if (button == 1) {
    const uint32_t tool = getToolInEffect();
    if (tool != kKrToolBrowse && tool != kKrToolPointer && !IsCreationTool(tool)) return false;
    messageWithInteger(KrNameMouseDoubleDown, 1);
    return true;
  }
  if (button == 2 || button == 3) messageWithInteger(KrNameMouseDoubleDown, button);
  return true;
}

bool KrControl::mouseDoubleUp(uint16_t button) {
  if (button == 1) {
    const uint32_t tool = getToolInEffect();
    if (tool == kKrToolPointer || IsCreationTool(tool)) {
      KrObjectHandle self(this);
      pointerMouseUp(false, false);
      if (!self.isValid()) return true;
    } else if (tool != kKrToolBrowse) {
      return false;
    }
    messageWithInteger(KrNameMouseDoubleUp, 1);
    return true;
  }
  if (button == 2 || button == 3) messageWithInteger(KrNameMouseDoubleUp, button);
  return true;
}

void KrControl::timer(__KrName *name, KrParameter *parameters) {
  if (!takeTimer(KrNameIdle, name, parameters) || !takesIdle()) return;

  KrObjectHandle self(this);
  // The engine's sends report their own errors, once; a message that ended
  // in error keeps no timer alive.
  bool again = false;
  auto send_if_handled = [&](uint8_t bit, __KrName *message_name) {
    if (sendIfHandled(bit, message_name) != kKrExecStatusError) again = true;
    return self.isValid();
  };
  if (isUnderPoint(m_mouse_x, m_mouse_y) && !send_if_handled(kKrObjectHandlesMouseWithin, KrNameMouseWithin)) return;
  if (getExtraFlag(kKrControlStateMouseDown) && !send_if_handled(kKrObjectHandlesMouseStillDown, KrNameMouseStillDown))
    return;
  if (hasHandler(KrNameIdle)) {
    // Idle reaches a disabled control too, as the object's idle does.
    const KrExecStatus status = message(KrNameIdle, nullptr, true, false, true);
    if (!self.isValid()) return;
    if (status != kKrExecStatusError) {
      scheduleIdle();
      return;
    }
  }
  if (again) scheduleIdle();
}

bool KrControl::plainMouseDown(uint16_t button, uint32_t editing_tool) {
  if (button != 1) {
    messageWithInteger(KrNameMouseDown, button);
    return true;
  }
  const uint32_t tool = getToolInEffect();
  if (tool == kKrToolBrowse) {
    messageWithInteger(KrNameMouseDown, 1);
    return true;
  }
  if (tool == kKrToolPointer || tool == editing_tool) {
    pointerMouseDown(true);
    return true;
  }
  return tool == kKrToolHelp;
}

bool KrControl::plainMouseUp(uint16_t button, bool released, uint32_t editing_tool) {
  const bool inside = !released && KrRectContainsPoint(m_rectangle, m_mouse_x, m_mouse_y);
  if (button != 1) {
    messageWithInteger(inside ? KrNameMouseUp : KrNameMouseRelease, button);
    return true;
  }
  const uint32_t tool = getToolInEffect();
  if (tool == kKrToolBrowse) {
    messageWithInteger(inside ? KrNameMouseUp : KrNameMouseRelease, 1);
    return true;
  }
  if (tool == kKrToolPointer || tool == editing_tool) {
    pointerMouseUp(true, released);
    return true;
  }
  if (tool != kKrToolHelp) return false;
  sendHelp();
  return true;
}
