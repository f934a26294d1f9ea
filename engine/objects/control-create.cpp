// Drawing out a new control with a creation tool: the press places a small
// control at the pointer, snapped to the grid, and takes its bottom-right
// handle, so that the moves that follow draw it out.
#include "engine/objects/control.h"
#include "engine/runtime/engine-globals.h"

void KrControl::startCreate(int16_t x, int16_t y) {
  KrGridSnap(x);
  KrGridSnap(y);
  const uint16_t size = KrDefaultSizeUnit;
  setRectangle({x, y, size, size});
  // The bottom-right handle is under the pointer.
  setMousePosition(int16_t(x + size - 1), int16_t(y + size - 1));
  setExtraFlag(true, kKrControlStateCreating | kKrControlStateMouseDown);
  KrObjectHandle self(this);
  pointerMouseDown(false);
  // The first step is taken where the handle was grabbed, so that the
  // control starts one size unit square.
  if (self.isValid()) mouseMove(m_mouse_x, m_mouse_y);
}
