// Graphics under the pointer: drawing a polygon, curve or line out with a
// drawing tool (a curve collects the pointer's path, a line moves its second
// point, a polygon adds a vertex at every press and ends on its first point
// or a double click), and the messages of a click. Rectangles, ovals and
// regular polygons are drawn out by the control's own resize.
//
// Every message may delete the graphic: whatever goes on after a send holds
// a handle to it and tests it first.
#include <cmath>
#include <numbers>

#include "engine/objects/graphic.h"
#include "engine/objects/stack.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/predefined-names.h"

namespace {

bool IsPathStyle(KrGraphicStyle style) {
  return style == kKrGraphicStylePolygon || style == kKrGraphicStyleCurve || style == kKrGraphicStyleLine;
}

// The pointer's direction from the start point snapped to a multiple of a
// full turn divided by the slices, its distance kept.
KrPoint SnapDirection(KrPoint start, KrPoint to) {
  const double dx = to.x - start.x, dy = to.y - start.y;
  const double r = std::sqrt(dx * dx + dy * dy);
  const double step = 2 * std::numbers::pi / (KrSlices != 0 ? KrSlices : 16);
  const double a = std::floor((std::atan2(dy, dx) + step / 2) / step) * step;
  return {int16_t(start.x + std::trunc(std::cos(a) * r)), int16_t(start.y + std::trunc(std::sin(a) * r))};
}

// The start point of the shape being drawn: where the last vertex went.
KrPoint KrGraphicStartPoint = {0, 0};

}  // namespace

bool KrGraphic::mouseMove(int16_t x, int16_t y) {
  if (!getFlag(kKrObjectFlagVisible) && !showInvisibles()) return false;
  if (getFlag(kKrObjectFlagDisabled) && getToolInEffect() == kKrToolBrowse) return false;
  if ((m_state & (kKrControlStateMoving | kKrControlStateResizing)) != 0 && getStyle() != kKrGraphicStyleRectangle)
    m_regular_points.clear();

  const KrGraphicStyle style = getStyle();
  if (getExtraFlag(kKrControlStateCreating) && !getExtraFlag(kKrGraphicStateDrawing) && m_points.empty() &&
      IsPathStyle(style)) {
    int16_t sx = m_rectangle.x, sy = m_rectangle.y;
    KrGridSnap(sx);
    KrGridSnap(sy);
    KrGraphicStartPoint = {sx, sy};
    m_points.clear();
    m_points.reserve(KrTheScreen->getMaxPoints());
    if (style != kKrGraphicStyleCurve) m_points = {KrGraphicStartPoint, KrGraphicStartPoint};
    if (style == kKrGraphicStylePolygon) KrTheScreen->grabPointer();
    setExtraFlag(true, kKrGraphicStateDrawing);
  }
  if (!getExtraFlag(kKrGraphicStateDrawing)) return KrControl::mouseMove(x, y);

  setMousePosition(x, y);
  const KrRectangle old = m_rectangle;
  if (style == kKrGraphicStyleCurve) {
    if (m_points.size() < KrTheScreen->getMaxPoints()) m_points.push_back({x, y});
  } else if (!m_points.empty()) {
    int16_t px = x, py = y;
    KrGridSnap(px);
    KrGridSnap(py);
    KrPoint to = {px, py};
    if ((KrModifierState & kKrModifierShift) != 0) to = SnapDirection(KrGraphicStartPoint, to);
    m_points.back() = to;
  }
  m_scale_origin.clear();
  fitToPoints();
  KrObjectHandle self(this);
  redrawAfterChange(old);
  messageWithTwoIntegers(KrNameMouseMove, x, y);
  if (self.isValid()) noteChange(kKrPropertyPoints);
  return true;
}

bool KrGraphic::mouseDown(uint16_t button) {
  if (getExtraFlag(kKrGraphicStateDrawing) && getStyle() == kKrGraphicStylePolygon) {
    const KrPoint first = m_points.front(), last = m_points.back();
    if (first.x == last.x && first.y == last.y) {
      KrTheScreen->ungrabPointer();
      setExtraFlag(false, kKrGraphicStateDrawing);
      KrObjectHandle self(this);
      pointerMouseUp(true, false);
      if (!self.isValid()) return true;
    } else if (m_points.size() < kKrGraphicMaxPoints) {
      m_points.push_back(last);
    }
    KrGraphicStartPoint = {m_mouse_x, m_mouse_y};
    noteChange(kKrPropertyPoints);
    return true;
  }
  if (getExtraFlag(kKrControlStateMouseDown)) return false;
  if (getExtraFlag(kKrControlStateMenuOpen)) return KrObject::mouseDown(button);
  setExtraFlag(true, kKrControlStateMouseDown);
  // Without a handle editor the browse tool's press is only the message.
  return plainMouseDown(button, kKrToolGraphic);
}

bool KrGraphic::mouseUp(uint16_t button, bool released) {
  if (getExtraFlag(kKrGraphicStateDrawing) && getStyle() == kKrGraphicStylePolygon) return true;
  if (!getExtraFlag(kKrControlStateMouseDown)) return false;
  if (getExtraFlag(kKrControlStateMenuOpen)) return KrObject::mouseUp(button, released);
  setExtraFlag(false, uint32_t(kKrControlStateMouseDown) | kKrGraphicStateDrawing);
  if (getExtraFlag(kKrControlStateGrabbed)) sendMouseUp(button);
  return plainMouseUp(button, released, kKrToolGraphic);
}

bool KrGraphic::mouseDoubleUp(uint16_t button) {
  if (!getExtraFlag(kKrGraphicStateDrawing) || getStyle() != kKrGraphicStylePolygon)
    return KrControl::mouseDoubleUp(button);
  KrTheScreen->ungrabPointer();
  setExtraFlag(false, uint32_t(kKrGraphicStateDrawing) | kKrControlStateMouseDown);
  // The vertex that followed the pointer goes.
  if (!m_points.empty()) m_points.pop_back();
  const KrRectangle old = m_rectangle;
  fitToPoints();
  redrawAfterChange(old);
  pointerMouseUp(false, false);
  return true;
}
