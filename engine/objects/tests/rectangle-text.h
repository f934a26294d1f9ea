// A rectangle as "x,y width x height", for comparing placements in tests
// with one readable message.
#pragma once

#include <string>

#include "engine/runtime/geometry.h"

inline std::string KrTestRectangleText(KrRectangle rectangle) {
  return std::to_string(rectangle.x) + "," + std::to_string(rectangle.y) + " " + std::to_string(rectangle.width) +
         "x" + std::to_string(rectangle.height);
}
