// The two state functions that read the screen itself rather than the
// engine's state: the pixel under the pointer and the keys held down.
#include "engine/exec/interface-state-private.h"
#include "engine/runtime/display.h"

bool KrInterfaceEvalMouseColor(KrExecContext &, KrColor &r_color) {
  r_color = {0, 0, 0};
  int16_t x = 0;
  int16_t y = 0;
  KrTheScreen->queryMouse(x, y);
  KrColor color;
  if (KrTheScreen->readScreenPixel(x, y, color)) r_color = color;
  return true;
}

bool KrInterfaceEvalKeysDown(KrExecContext &context, __KrString *&r_keys) {
  return KrTheScreen->getKeysDown(r_keys) || context.dropErrorAndFail();
}
