// click and drag: the mouse side of simulated input. A click goes through
// the dispatcher at a window point, as the window procedure would hand it
// over; a drag goes to the default stack's own mouse operations, stepping
// the pointer from the start to the end at the drag speed.
#include <cmath>

#include "engine/exec/interface-input-private.h"
#include "engine/exec/interface-input.h"
#include "engine/objects/object-classes.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"

namespace {

constexpr double kClickHold = 0.2;
// A graphic being drawn point by point, and an image in the middle of a
// polygon, end their shape on a double release of the primary button.
constexpr uint32_t kGraphicStateCreating = 0x2000;
constexpr uint32_t kImageStatePolygon = 0x20000;
constexpr uint32_t kToolPolygon = 17;

void EndShapeUnderMouse(KrStack *stack) {
  KrCard *card = stack->getCurrentCard();
  KrControl *control = card != nullptr ? card->getMouseControl() : nullptr;
  if (control == nullptr) return;
  const uint32_t state = control->getStateFlags();
  const bool drawing = control->getType() == kKrObjectTypeGraphic && (state & kGraphicStateCreating) != 0;
  const bool polygon = control->getType() == kKrObjectTypeImage && (state & kImageStatePolygon) != 0 &&
                       stack->getTool(control) == kToolPolygon;
  if (drawing || polygon) control->mouseDoubleUp(1);
}

// Where the drag's pointer is after the elapsed time of the duration, each
// axis truncated to whole pixels.
int16_t DragStep(int16_t from, int16_t to, double elapsed, double duration) {
  return int16_t(from + std::trunc(elapsed * (double(to) - double(from)) / duration));
}

}  // namespace

void KrInterfaceExecClick(KrExecContext &context, uint32_t button, KrPoint location, uint16_t modifiers) {
  KrObjectHandleOf<KrStack> stack(KrDefaultStack.getObject());
  KrDispatch *root = KrTheDispatcher;
  if (!stack.isValid() || !stack->isOpen() || !stack->hasWindow() || root == nullptr) {
    context.throwError(kKrExecErrorClickNoWindow);
    return;
  }
  KrWindow window = stack->getWindow();
  KrHandlesSuppressed = 1;
  int16_t x = location.x;
  int16_t y = location.y;
  stack->stackToWindowPoint(x, y);
  KrObject *mouse_stack;
  int16_t old_x, old_y;
  KrTheScreen->getMouseLocation(mouse_stack, old_x, old_y);
  KrObjectHandle remembered(mouse_stack);
  KrSimulatedInput simulated(modifiers, false);
  KrTheScreen->setMouseLocation(stack.getObject(), x, y);
  const uint16_t bit = KrSimulatedInput::buttonBit(button);
  KrButtonState |= bit;
  root->windowMouseMove(window, x, y);
  root->windowMouseDown(window, uint16_t(button));
  KrTheScreen->flush();
  const bool aborted = KrTheScreen->wait(kClickHold, false, false);
  if (stack.isValid()) KrTheScreen->setClickLocation(stack.getObject(), x, y);
  KrButtonState &= uint16_t(~bit);
  root->windowMouseUp(window, uint16_t(button));
  simulated.restoreKeys();
  if (stack.isValid()) EndShapeUnderMouse(stack.getObject());
  KrObject *back = remembered.getObject();
  if (back != nullptr && back->isOpen() && back->getType() == kKrObjectTypeStack) {
    KrStack *back_stack = static_cast<KrStack *>(back);
    KrTheScreen->setMouseLocation(back_stack, old_x, old_y);
    if (back_stack->hasWindow()) root->windowMouseMove(back_stack->getWindow(), old_x, old_y);
  }
  if (aborted) context.throwError(kKrExecErrorClickAborted);
}

void KrInterfaceExecDrag(KrExecContext &context, uint32_t button, KrPoint start, KrPoint end, uint16_t modifiers) {
  KrObjectHandleOf<KrStack> stack(KrDefaultStack.getObject());
  if (!stack.isValid()) return;
  bool aborted = false;
  // Until the handler ends, a selection made by the drag shows without its
  // marching outline.
  KrDragSimulation = 1;
  KrHandlesSuppressed = 1;
  const bool one_move = KrDragSpeed == 0 || !KrTheScreen->hasEventLoop();
  {
    KrSimulatedInput simulated(modifiers, true);
    KrMouseX = start.x;
    KrMouseY = start.y;
    KrButtonState = KrSimulatedInput::buttonBit(button);
    stack->mouseMove(start.x, start.y);
    if (stack.isValid()) stack->mouseDown(uint16_t(button));
    if (one_move) {
      KrMouseX = end.x;
      KrMouseY = end.y;
      if (stack.isValid()) stack->mouseMove(end.x, end.y);
    } else {
      KrTheScreen->flush();
      const double dx = std::fabs(double(end.x) - double(start.x));
      const double dy = std::fabs(double(end.y) - double(start.y));
      const double duration = std::sqrt(dx * dx + dy * dy) / KrDragSpeed;
      const double started = KrSystemGetCurrentTime();
      KrPoint at = start;
      while ((at.x != end.x || at.y != end.y) && stack.isValid()) {
        if (KrTheScreen->wait(KrMoveInterval / 1000.0, false, true)) {
          aborted = true;
          break;
        }
        const double elapsed = KrSystemGetCurrentTime() - started;
        KrPoint next = end;
        if (elapsed < duration)
          next = {DragStep(start.x, end.x, elapsed, duration), DragStep(start.y, end.y, elapsed, duration)};
        if (next.x == at.x && next.y == at.y) continue;
        at = next;
        KrMouseX = at.x;
        KrMouseY = at.y;
        stack->mouseMove(at.x, at.y);
      }
    }
    if (stack.isValid()) stack->mouseUp(uint16_t(button), false);
  }
  if (aborted) context.throwError(kKrExecErrorDragAborted);
}
