// A field's draw goes to the rendering layer, which installs how.
#include "engine/objects/field.h"

void KrField::draw(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) {
  KrTheFieldDrawingHooks.draw(this, context, dirty, isolated, sprite);
}

KrFieldDrawingHooks KrTheFieldDrawingHooks;
KR_WIRING_TABLE(KrTheFieldDrawingHooks, KrFieldDrawingHooks);
