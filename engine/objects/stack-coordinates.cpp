// Stack, window and screen coordinates: the transforms between them and the
// conversions of points and rectangles that mouse positions and drawing go
// through. Stack coordinates are the card's; the window shows them scrolled
// up by vScroll and through the view transform; the screen adds the
// window's place. Results beyond 16 bits are clamped, never wrapped.

#include <cmath>

#include "engine/objects/object-classes.h"

namespace {

int16_t ClampCoordinate(float value) {
  if (std::isnan(value)) return 0;
  return int16_t(value < -32768.0f ? -32768.0f : value > 32767.0f ? 32767.0f : value);
}

void MapPoint(KrGAffineTransform transform, int16_t &x_x, int16_t &x_y) {
  const KrGPoint point = KrGPointApplyAffineTransform({float(x_x), float(x_y)}, transform);
  x_x = ClampCoordinate(point.x);
  x_y = ClampCoordinate(point.y);
}

}  // namespace

KrRectangle KrRectangleTransform(KrRectangle rectangle, KrGAffineTransform transform) {
  const KrGRectangle corners = {float(rectangle.x), float(rectangle.y), float(rectangle.width),
                                float(rectangle.height)};
  return KrRectangleFromFloatRectangle(KrGRectangleApplyAffineTransform(corners, transform));
}

KrGAffineTransform KrStack::getScrollTransform() const {
  return KrGAffineTransformMakeTranslation(0, -float(m_v_scroll));
}

KrGAffineTransform KrStack::getStackToWindowTransform() const {
  return KrGAffineTransformConcat(m_view_transform, getScrollTransform());
}

KrGAffineTransform KrStack::getDeviceTransform() const {
  return KrGAffineTransformScale(getStackToWindowTransform(), m_pixel_scale, m_pixel_scale);
}

KrGAffineTransform KrStack::getStackToScreenTransform() const {
  return KrGAffineTransformConcat(getWindowOriginTransform(), getStackToWindowTransform());
}

float KrStack::getDeviceScale() const {
  const KrGAffineTransform device = getDeviceTransform();
  return std::fmax(std::fabs(device.a), std::fabs(device.d));
}

KrRectangle KrStack::getVisibleRect() const {
  return KrRectangleTransform(m_visible_rect, KrGAffineTransformInvert(getScrollTransform()));
}

KrRectangle KrStack::constrainToMaxSize(KrRectangle rectangle) const {
  if (!getFlag(kKrStackFlagResizable)) return rectangle;
  if (rectangle.width > m_max_width) rectangle.width = m_max_width;
  if (rectangle.height > m_max_height) rectangle.height = m_max_height;
  return rectangle;
}

void KrStack::stackToWindowPoint(int16_t &x_x, int16_t &x_y) const { MapPoint(getStackToWindowTransform(), x_x, x_y); }

void KrStack::windowToStackPoint(int16_t &x_x, int16_t &x_y) const {
  MapPoint(KrGAffineTransformInvert(getStackToWindowTransform()), x_x, x_y);
}

void KrStack::stackToScreenPoint(int16_t &x_x, int16_t &x_y) const { MapPoint(getStackToScreenTransform(), x_x, x_y); }

void KrStack::screenToStackPoint(int16_t &x_x, int16_t &x_y) const {
  MapPoint(KrGAffineTransformInvert(getStackToScreenTransform()), x_x, x_y);
}

KrRectangle KrStack::rectToScreen(KrRectangle rectangle) const {
  return KrRectangleTransform(rectangle, getStackToScreenTransform());
}

KrRectangle KrStack::getWindowRectInStack() const {
  if (m_window == nullptr) return m_rectangle;
  return KrRectangleTransform(m_window_rect, KrGAffineTransformInvert(m_view_transform));
}

void KrStack::convertPointToStack(const KrStack *from, const KrStack *to, int16_t &x_x, int16_t &x_y) {
  from->stackToScreenPoint(x_x, x_y);
  to->screenToStackPoint(x_x, x_y);
}

// With a window, the window's area is what the stack covers.
KrRectangle KrStack::getEffectiveRect(bool effective) { return effective ? getWindowRectInStack() : m_rectangle; }
