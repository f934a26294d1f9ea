// A rectangle as the tests compare it: "x,y,width,height".
#pragma once

#include <string>

#include "engine/runtime/geometry.h"

inline std::string KrTestRectText(KrRectangle r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
         std::to_string(r.height);
}
