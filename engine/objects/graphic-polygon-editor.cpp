// The polygon editor: a handle on every point of the graphic, which a drag
// moves. A break point has an empty handle that nothing hits or draws. The
// first point of a closed piece is dragged as its last point with the first
// as its twin, so that the piece stays closed; the graphic fits and redraws
// once both have moved.
#include <vector>

#include "engine/objects/graphic-editor.h"
#include "engine/objects/graphic.h"
#include "engine/runtime/engine-globals.h"

namespace {

KrRectangle HandleOf(KrPoint point) {
  return KrPointIsBreak(point) ? KrRectangle{0, 0, 0, 0} : KrGraphicHandleRect(point);
}

}  // namespace

int32_t KrPolygonEditor::hitTest(int16_t x, int16_t y) {
  const KrPoint *points = m_graphic->getPoints();
  const uint32_t count = m_graphic->getPointCount();
  for (uint32_t i = 0; i < count; ++i) {
    if (KrRectContainsPoint(HandleOf(points[i]), x, y)) return int32_t(i);
  }
  return -1;
}

KrRectangle KrPolygonEditor::getHandleBounds() {
  const KrPoint *points = m_graphic->getPoints();
  const uint32_t count = m_graphic->getPointCount();
  KrRectangle bounds = {0, 0, 0, 0};
  for (uint32_t i = 0; i < count; ++i) bounds = KrRectUnion(bounds, HandleOf(points[i]));
  return bounds;
}

bool KrPolygonEditor::mouseDown(int16_t x, int16_t y, uint16_t) {
  m_twin = -1;
  m_dragged = hitTest(x, y);
  if (m_dragged < 0) return false;
  const KrPoint *points = m_graphic->getPoints();
  const uint32_t count = m_graphic->getPointCount();
  const uint32_t index = uint32_t(m_dragged);
  m_offset_x = x - points[index].x;
  m_offset_y = y - points[index].y;
  if (index == 0 || KrPointIsBreak(points[index - 1])) {
    uint32_t last = index;
    while (last + 1 < count && !KrPointIsBreak(points[last + 1])) ++last;
    if (last != index && points[last].x == points[index].x && points[last].y == points[index].y) {
      m_dragged = int32_t(last);
      m_twin = int32_t(index);
    }
  }
  return true;
}

bool KrPolygonEditor::mouseMove(int16_t x, int16_t y) {
  if (m_dragged < 0) return m_graphic->getPointCount() != 0 && hitTest(x, y) >= 0;
  const int16_t px = int16_t(x - m_offset_x), py = int16_t(y - m_offset_y);
  // The handles are drawn above every control: a point that moves inside
  // the rectangle leaves its old handle behind unless its area is redrawn.
  invalidateHandles();
  m_graphic->setPoint(uint32_t(m_dragged), px, py, m_twin < 0);
  if (m_twin >= 0) m_graphic->setPoint(uint32_t(m_twin), px, py, true);
  invalidateHandles();
  return true;
}

bool KrPolygonEditor::mouseUp(int16_t, int16_t, uint16_t) {
  if (m_dragged < 0) return false;
  m_dragged = -1;
  m_twin = -1;
  return true;
}

void KrPolygonEditor::draw(KrDrawingContext *context) {
  const KrPoint *points = m_graphic->getPoints();
  const uint32_t count = m_graphic->getPointCount();
  if (count == 0) return;
  std::vector<KrRectangle> handles(count);
  for (uint32_t i = 0; i < count; ++i) handles[i] = HandleOf(points[i]);
  KrTheGraphicDrawingHooks.draw_handles(m_graphic, context, handles.data(), count, false);
}
