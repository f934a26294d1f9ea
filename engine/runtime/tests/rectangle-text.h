// A rectangle as the tests compare it: "x,y,width,height"; a point list as
// "x,y x,y | x,y", a break point as "|".
#pragma once

#include <string>
#include <vector>

#include "engine/runtime/geometry.h"

inline std::string KrTestRectText(KrRectangle r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
         std::to_string(r.height);
}

inline std::string KrTestPointsText(const std::vector<KrPoint> &points) {
  std::string text;
  for (KrPoint p : points) {
    if (!text.empty()) text += " ";
    text += KrPointIsBreak(p) ? "|" : std::to_string(p.x) + "," + std::to_string(p.y);
  }
  return text;
}
