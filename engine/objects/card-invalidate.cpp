// The card's drawing entry points, which the rendering layer serves, and its
// redraw requests: a rectangle marked on a card reaches the stack's window
// and, when the stack keeps a tile cache, the card's overlay layer, grown so
// that selection handles around it are drawn again too.
#include "engine/objects/card.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"

KrCardDrawingHooks KrTheCardDrawingHooks;
KR_WIRING_TABLE(KrTheCardDrawingHooks, KrCardDrawingHooks);

void KrCard::draw(KrDrawingContext *context, KrRectangle dirty) {
  KrTheCardDrawingHooks.draw(this, context, dirty);
}

void KrCard::drawBackground(KrDrawingContext *context, KrRectangle dirty) {
  KrTheCardDrawingHooks.draw_background(this, context, dirty);
}

void KrCard::drawBorder(KrDrawingContext *context, KrRectangle dirty) {
  KrTheCardDrawingHooks.draw_border(this, context, dirty);
}

void KrCard::drawSelection(KrDrawingContext *context, KrRectangle dirty) {
  KrTheCardDrawingHooks.draw_selection(this, context, dirty);
}

// Half a handle reaches outside the rectangle, and one pixel of its frame.
// The tile cache keeps device pixels: the rectangle is mapped there and
// rounded outwards.
void KrCard::invalidateRect(KrRectangle rectangle) {
  const KrRectangle grown = KrRectInset(rectangle, int16_t(-(KrSelectionHandleSize / 2 + 1)));
  KrStack *stack = getStack();
  if (stack != nullptr && stack->hasTileCache()) {
    const KrGRectangle device = KrGRectangleApplyAffineTransform(
        {float(grown.x), float(grown.y), float(grown.width), float(grown.height)}, stack->getDeviceTransform());
    const KrGIntegerRectangle bounds = KrGRectangleGetIntegerBounds(device);
    KrTheCardDrawingHooks.invalidate_overlay(this, {bounds.x, bounds.y, int32_t(bounds.width), int32_t(bounds.height)});
  }
  KrTheRedrawHooks.dirty_card_rect(this, grown);
}

namespace {

void InvalidateOnCurrentCard(KrControl *control) {
  KrStack *stack = control->getStack();
  KrCard *card = stack != nullptr ? stack->getCurrentCard() : nullptr;
  if (card != nullptr) card->invalidateRect(control->getRectangle());
}

}  // namespace

void KrControl::select() {
  KrObject::select();
  focusOut();
  InvalidateOnCurrentCard(this);
}

void KrControl::deselect() {
  if (!getExtraFlag(kKrControlStateSelected)) return;
  InvalidateOnCurrentCard(this);
  setExtraFlag(false, kKrControlStateDeselectBits);
}
