// Buttons: what cards ask of them so far.
#include "engine/objects/button.h"

#include "engine/objects/stack.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"

namespace {

bool IsBrowsing(KrObject *object) {
  KrStack *stack = object->getStack();
  return (stack != nullptr ? stack->getTool(object) : KrCurrentTool) == kKrToolBrowse;
}

}  // namespace

bool KrButton::mouseDown(uint16_t button) {
  if (!IsBrowsing(this)) return false;
  messageWithInteger(KrNameMouseDown, button);
  return true;
}

bool KrButton::mouseUp(uint16_t button, bool released) {
  if (!IsBrowsing(this)) return false;
  messageWithInteger(released ? KrNameMouseRelease : KrNameMouseUp, button);
  return true;
}
