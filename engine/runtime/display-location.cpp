// Where the mouse is and where the last click was: the stack and the point,
// kept by the engine in that stack's own coordinates.
#include "engine/runtime/display.h"
#include "engine/runtime/event-queue.h"

namespace {

void Store(KrObject *stack, int16_t x, int16_t y, int16_t &r_x, int16_t &r_y) {
  if (stack != nullptr) KrTheObjectServices->windowToStackPoint(stack, x, y);
  r_x = x;
  r_y = y;
}

void Fetch(KrObject *stack, int16_t x, int16_t y, int16_t &r_x, int16_t &r_y) {
  if (stack != nullptr) KrTheObjectServices->stackToWindowPoint(stack, x, y);
  r_x = x;
  r_y = y;
}

}  // namespace

void KrScreen::setMouseLocation(KrObject *stack, int16_t x, int16_t y) {
  KrTheObjectServices->setMouseStack(stack);
  Store(stack, x, y, KrMouseX, KrMouseY);
}

void KrScreen::getMouseLocation(KrObject *&r_stack, int16_t &r_x, int16_t &r_y) {
  r_stack = KrTheObjectServices->getMouseStack();
  Fetch(r_stack, KrMouseX, KrMouseY, r_x, r_y);
}

void KrScreen::setClickLocation(KrObject *stack, int16_t x, int16_t y) {
  KrTheObjectServices->setClickStack(stack);
  Store(stack, x, y, KrClickX, KrClickY);
}

void KrScreen::getClickLocation(KrObject *&r_stack, int16_t &r_x, int16_t &r_y) {
  r_stack = KrTheObjectServices->getClickStack();
  Fetch(r_stack, KrClickX, KrClickY, r_x, r_y);
}
