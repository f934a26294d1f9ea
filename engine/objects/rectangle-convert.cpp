// Rectangles of the graphics library as the 16-bit rectangles of objects.
#include <algorithm>
#include <cmath>

#include "engine/objects/object.h"

namespace {

int16_t ClampCoordinate(double value) {
  return std::isnan(value) ? 0 : int16_t(std::clamp(value, -32768.0, 32767.0));
}

uint16_t ClampSize(double value) { return std::isnan(value) ? 0 : uint16_t(std::clamp(value, 0.0, 65535.0)); }

}  // namespace

KrRectangle KrRectangleFromFloatRectangle(KrGRectangle rectangle) {
  const double left = std::floor(double(rectangle.x));
  const double top = std::floor(double(rectangle.y));
  const double right = std::ceil(double(rectangle.x) + rectangle.width);
  const double bottom = std::ceil(double(rectangle.y) + rectangle.height);
  return {ClampCoordinate(left), ClampCoordinate(top), ClampSize(right - left), ClampSize(bottom - top)};
}

KrRectangle KrRectangleFromGraphicsRectangle(KrGIntegerRectangle rectangle) {
  return {ClampCoordinate(rectangle.x), ClampCoordinate(rectangle.y), ClampSize(rectangle.width),
          ClampSize(rectangle.height)};
}
