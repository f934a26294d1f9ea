// The drawing every object shares (its resolved colours put into a drawing
// context, 3-D and plain borders, drop shadows, dashed frames and text):
// the object model decides what, the rendering layer, through the hooks it
// installs, how.
#include "engine/objects/object.h"

KrObjectDrawingHooks KrTheObjectDrawingHooks;
KR_WIRING_TABLE(KrTheObjectDrawingHooks, KrObjectDrawingHooks);

void KrObject::setForeground(KrDrawingContext *context, uint32_t index, bool swap, bool motif_rule, bool selected) {
  KrTheObjectDrawingHooks.set_foreground(this, context, index, swap, motif_rule, selected);
}

void KrObject::draw3dBorder(KrDrawingContext *context, KrRectangle rectangle, uint32_t style, uint16_t width) {
  KrTheObjectDrawingHooks.draw_3d_border(this, context, rectangle, style, width);
}

void KrObject::drawBorder(KrDrawingContext *context, KrRectangle rectangle, uint16_t width) {
  KrTheObjectDrawingHooks.draw_border(this, context, rectangle, width);
}

void KrObject::drawDropShadow(KrDrawingContext *context, KrRectangle rectangle, int16_t offset) {
  KrTheObjectDrawingHooks.draw_drop_shadow(this, context, rectangle, offset);
}

void KrObject::drawDashedFrame(KrDrawingContext *context, KrRectangle rectangle) {
  KrTheObjectDrawingHooks.draw_dashed_frame(context, rectangle);
}

void KrObject::drawText(KrDrawingContext *context, int16_t x, int16_t y, __KrString *text, KrFont *font) {
  KrTheObjectDrawingHooks.draw_text(context, x, y, text, font);
}
