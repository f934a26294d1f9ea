// The player's pointer: the mouse messages with their button numbers, the
// pointer tool's selection (which pauses the movie), and the area its native
// view takes, above the controller and inside the border.
#include "engine/objects/player.h"
#include "engine/objects/stack.h"
#include "engine/runtime/interface.h"

namespace {

bool IsEditTool(uint32_t tool) { return tool == kKrToolPointer || tool == kKrToolPlayer; }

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
  return plainMouseUp(button, released, kKrToolPlayer);
}

KrRectangle KrPlayer::getNativeLayerRect(KrRectangle rectangle) {
  if (getFlag(kKrPlayerFlagShowController))
    rectangle.height = uint16_t(rectangle.height > kKrPlayerControllerHeight ? rectangle.height - kKrPlayerControllerHeight : 0);
  if (getFlag(kKrObjectFlagShowBorder)) rectangle = KrRectInset(rectangle, getBorderWidth());
  return rectangle;
}
