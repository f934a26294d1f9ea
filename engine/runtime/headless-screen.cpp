// The headless screen's answers that need more than a constant.
#include "engine/runtime/headless-screen.h"

#include "foundation/string.h"

bool KrHeadlessScreen::getBeepSound(__KrString *&r_sound) {
  r_sound = KrValueRetain(kKrEmptyString);
  return true;
}

bool KrHeadlessScreen::idToWindow(uint32_t id, KrWindow &r_window) {
  r_window = nullptr;
  return false;
}

KrScreen *KrHeadlessScreenGet() {
  // Never destroyed: the screen outlives every object that could still
  // cancel its messages on the way out of the process.
  static KrHeadlessScreen *const screen = new KrHeadlessScreen;
  return screen;
}
