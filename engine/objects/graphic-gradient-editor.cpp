// The gradient editor: three handles on the from, to and via points of the
// graphic's fill or stroke gradient. Dragging from carries the whole
// gradient with it; dragging to turns and stretches via with the main axis
// about from, so the gradient keeps its shape. Shift moves the dragged point
// alone. Each step redraws the graphic and sends it "mouseMove".
#include "engine/objects/gradient.h"
#include "engine/objects/graphic-editor.h"
#include "engine/objects/graphic.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/predefined-names.h"

namespace {

enum : int32_t { kFrom = 0, kTo = 1, kVia = 2 };
// The kinds of edit a drag records on the graphic.
constexpr uint8_t kEditKindDragStarted = 8;
constexpr uint8_t kEditKindDragEnded = 16;

KrPoint Moved(KrPoint p, int32_t dx, int32_t dy) { return {int16_t(p.x + dx), int16_t(p.y + dy)}; }

// Via turned and stretched as the main axis went from start_to to to, about
// from: the rotation and scale that carry one axis onto the other, in
// integers truncating towards zero.
KrPoint FollowAxis(KrPoint from, KrPoint start_to, KrPoint to, KrPoint start_via) {
  const int32_t d0x = start_to.x - from.x, d0y = start_to.y - from.y;
  const int32_t d1x = to.x - from.x, d1y = to.y - from.y;
  const int32_t sx = start_via.x - from.x, sy = start_via.y - from.y;
  const int32_t n = d0x * d0x + d0y * d0y;
  if (n <= 0) return start_via;
  const int32_t dot = d1x * d0x + d1y * d0y;
  const int32_t cross = d1y * d0x - d0y * d1x;
  return {int16_t(from.x + (dot * sx - cross * sy) / n), int16_t(from.y + (dot * sy + cross * sx) / n)};
}

}  // namespace

void KrGradientEditor::handleSquares(KrRectangle r_squares[3]) const {
  r_squares[kFrom] = KrGraphicHandleRect(m_gradient->from);
  r_squares[kTo] = KrGraphicHandleRect(m_gradient->to);
  r_squares[kVia] = KrGraphicHandleRect(m_gradient->via);
}

// Via is tried first, so that where it overlaps to a press takes via.
int32_t KrGradientEditor::hitTest(int16_t x, int16_t y) {
  if (m_gradient == nullptr) return -1;
  KrRectangle squares[3];
  handleSquares(squares);
  for (int32_t handle : {kVia, kTo, kFrom}) {
    if (KrRectContainsPoint(squares[handle], x, y)) return handle;
  }
  return -1;
}

KrRectangle KrGradientEditor::getHandleBounds() {
  if (m_gradient == nullptr) return {0, 0, 0, 0};
  KrRectangle squares[3];
  handleSquares(squares);
  return KrRectUnion(KrRectUnion(squares[kFrom], squares[kTo]), squares[kVia]);
}

bool KrGradientEditor::mouseDown(int16_t x, int16_t y, uint16_t) {
  if (m_gradient == nullptr) return false;
  m_graphic->noteChangeKind(kEditKindDragStarted);
  m_active = hitTest(x, y);
  if (m_active < 0) return false;
  if (m_active == kTo) {
    KrGradientForgetCapture(m_gradient);
    m_start_to = m_gradient->to;
    m_start_via = m_gradient->via;
  }
  const KrPoint at = m_active == kFrom ? m_gradient->from : m_active == kTo ? m_gradient->to : m_gradient->via;
  m_offset_x = x - at.x;
  m_offset_y = y - at.y;
  return true;
}

bool KrGradientEditor::mouseMove(int16_t x, int16_t y) {
  if (m_gradient == nullptr) return false;
  if (m_active < 0) return hitTest(x, y) >= 0;
  invalidateHandles();
  const bool shift = (KrModifierState & kKrModifierShift) != 0;
  const KrPoint to = {int16_t(x - m_offset_x), int16_t(y - m_offset_y)};
  KrGradient &g = *m_gradient;
  switch (m_active) {
    case kFrom: {
      const int32_t dx = to.x - g.from.x, dy = to.y - g.from.y;
      g.from = to;
      if (!shift) {
        g.to = Moved(g.to, dx, dy);
        g.via = Moved(g.via, dx, dy);
      }
      break;
    }
    case kTo:
      g.to = to;
      if (shift) {
        m_start_to = g.to;
        m_start_via = g.via;
      } else {
        g.via = FollowAxis(g.from, m_start_to, g.to, m_start_via);
      }
      break;
    default:
      g.via = to;
      break;
  }
  KrGradientForgetCapture(m_gradient);
  invalidateHandles();
  m_graphic->layerRedrawAll();
  // The script may delete the graphic, and this editor with it: nothing
  // here is touched after the message.
  m_graphic->messageWithTwoIntegers(KrNameMouseMove, x, y);
  return true;
}

bool KrGradientEditor::mouseUp(int16_t, int16_t, uint16_t) {
  m_graphic->noteChangeKind(kEditKindDragEnded);
  if (m_active < 0) return false;
  m_active = -1;
  return true;
}

void KrGradientEditor::draw(KrDrawingContext *context) {
  if (KrHandlesSuppressed || m_gradient == nullptr) return;
  KrRectangle squares[3];
  handleSquares(squares);
  KrTheGraphicDrawingHooks.draw_handles(m_graphic, context, squares, 3, true);
}
