// The player's pointer and keys: the mouse messages with their button
// numbers, the controller bar's presses under the browse tool (with the
// "internal" repeat that scans a held step button), the pointer tool's
// selection (which pauses the movie), the keys of the controller, and the
// area its native view takes, above the controller and inside the border.
#include "engine/objects/player.h"
#include "engine/objects/stack.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/predefined-names.h"

namespace {

bool IsEditTool(uint32_t tool) { return tool == kKrToolPointer || tool == kKrToolPlayer; }
bool ShiftHeld() { return (KrModifierState & kKrModifierShift) != 0; }

}  // namespace

bool KrPlayer::mouseDown(uint16_t button) {
  if (getExtraFlag(kKrControlStateMouseDown) || getFlag(kKrObjectFlagDisabled)) return false;
  if (getExtraFlag(kKrObjectStateMenuOpen)) return KrObject::mouseDown(button);
  setExtraFlag(true, kKrControlStateMouseDown);
  KrStack *stack = getStack();
  if (getFlag(kKrObjectFlagTraversalOn) && !getExtraFlag(kKrControlStateFocused) && stack != nullptr)
    stack->setKeyFocus(this);
  // Selecting the player with an editing tool also pauses its movie.
  if (button == 1 && IsEditTool(getToolInEffect())) {
    KrObjectHandle self(this);
    pointerMouseDown(true);
    if (self.isValid()) setPaused(true);
    return true;
  }
  if (button == 1 && getToolInEffect() == kKrToolBrowse) {
    KrObjectHandle self(this);
    if (ShiftHeld())
      controllerShiftMouseDown();
    else
      controllerMouseDown();
    if (!self.isValid()) return true;
    plainMouseDown(button, kKrToolPlayer);
    if (self.isValid()) KrTheScreen->addTimer(this, KrNameInternal, KrBlinkRate);
    return true;
  }
  return plainMouseDown(button, kKrToolPlayer);
}

bool KrPlayer::mouseUp(uint16_t button, bool released) {
  if (!getExtraFlag(kKrControlStateMouseDown)) return false;
  if (getExtraFlag(kKrObjectStateMenuOpen)) return KrObject::mouseUp(button, released);
  setExtraFlag(false, kKrControlStateMouseDown);
  if (getExtraFlag(kKrControlStateGrabbed)) {
    sendMouseUp(button);
    return true;
  }
  if (button == 1 && getToolInEffect() == kKrToolBrowse) {
    KrObjectHandle self(this);
    plainMouseUp(button, released, kKrToolPlayer);
    if (!self.isValid()) return true;
    KrTheScreen->cancelMessages(this, KrNameInternal, nullptr);
    controllerMouseUp();
    return true;
  }
  return plainMouseUp(button, released, kKrToolPlayer);
}

// Double clicks inside the bar are presses of its parts under the browse
// tool; elsewhere, and for the pointer tool, the control's own.
bool KrPlayer::mouseDoubleDown(uint16_t button) {
  const bool on_bar = getFlag(kKrPlayerFlagShowController) && hitTestController(m_mouse_x, m_mouse_y) != 0;
  const uint32_t tool = getToolInEffect();
  if (!on_bar || (button == 1 && tool == kKrToolPointer)) return KrControl::mouseDoubleDown(button);
  if (button == 1 && tool == kKrToolBrowse) {
    if (ShiftHeld())
      controllerShiftMouseDown();
    else
      controllerMouseDown();
  }
  return true;
}

bool KrPlayer::mouseDoubleUp(uint16_t button) {
  const bool on_bar = getFlag(kKrPlayerFlagShowController) && hitTestController(m_mouse_x, m_mouse_y) != 0;
  const uint32_t tool = getToolInEffect();
  if (!on_bar || (button == 1 && tool == kKrToolPointer)) return KrControl::mouseDoubleUp(button);
  if (button == 1 && tool == kKrToolBrowse) controllerMouseUp();
  return true;
}

bool KrPlayer::mouseMove(int16_t x, int16_t y) {
  if (!isReachable()) return false;
  KrObjectHandle self(this);
  if (!KrControl::mouseMove(x, y)) return false;
  if (self.isValid() && getExtraFlag(kKrControlStateMouseDown)) controllerMouseMove(x, y);
  return true;
}

void KrPlayer::mouseLeave() {
  if (KrStack *stack = getStack()) stack->resetCursor(true);
  KrControl::mouseLeave();
}

bool KrPlayer::keyDown(__KrString *text, uint32_t key) {
  return ShiftHeld() ? controllerShiftKeyDown(text, key) : controllerKeyDown(text, key);
}

void KrPlayer::draw(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) {
  KrThePlayerDrawingHooks.draw(this, context, dirty, isolated, sprite);
}

KrRectangle KrPlayer::getNativeLayerRect(KrRectangle rectangle) {
  if (getFlag(kKrPlayerFlagShowController))
    rectangle.height = uint16_t(rectangle.height > kKrPlayerControllerHeight ? rectangle.height - kKrPlayerControllerHeight : 0);
  if (getFlag(kKrObjectFlagShowBorder)) rectangle = KrRectInset(rectangle, getBorderWidth());
  return rectangle;
}
