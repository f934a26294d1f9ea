// Snapping coordinates to the script's grid.
#include "engine/runtime/geometry.h"

void KrGridSnap(int16_t &x_coordinate) {
  // A grid size of 0 has no multiples to snap to.
  int32_t size = KrGridSize;
  if (KrGrid == 0 || size == 0) return;
  x_coordinate = static_cast<int16_t>(size * ((x_coordinate + size / 2) / size));
}
