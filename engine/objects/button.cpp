// Buttons: what cards ask of them so far.
#include "engine/objects/button.h"

#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"

// While its menu shows, the pointer serves the menu.
bool KrButton::mouseDown(uint16_t button) {
  if (getExtraFlag(kKrObjectStateMenuOpen)) return KrObject::mouseDown(button);
  if (getToolInEffect() != kKrToolBrowse) return false;
  messageWithInteger(KrNameMouseDown, button);
  return true;
}

bool KrButton::mouseUp(uint16_t button, bool released) {
  if (getExtraFlag(kKrObjectStateMenuOpen)) return KrObject::mouseUp(button, released);
  if (getToolInEffect() != kKrToolBrowse) return false;
  messageWithInteger(released ? KrNameMouseRelease : KrNameMouseUp, button);
  return true;
}
