// The EPS control's content on an engine drawing context: its background
// when opaque, and while it is dragged a dashed black-on-white cross from
// corner to corner in place of the document it never renders.
#include "engine/render/eps-drawing.h"

#include "engine/objects/eps.h"
#include "engine/render/drawing-context.h"
#include "engine/runtime/display.h"

namespace {

void DrawContent(KrEPS *eps, KrDrawingContext *context, KrRectangle r, bool opaque, bool placeholder) {
  if (opaque) {
    eps->setForeground(context, kKrColorBack, false, false, false);
    context->fillRect(r, false);
  }
  if (!placeholder) return;
  static const uint8_t kDashes[] = {4, 4};
  context->setLineAttributes(0, kKrLineStyleDashed, 0, 0);
  context->setDashes(0, kDashes, 2);
  context->setForeground(*context->getBlack());
  context->setBackground(*context->getWhite());
  const int16_t right = int16_t(r.x + r.width - 1), bottom = int16_t(r.y + r.height - 1);
  context->drawLine(r.x, r.y, right, bottom);
  context->drawLine(r.x, bottom, right, r.y);
  context->setLineAttributes(0, kKrLineStyleSolid, 0, 0);
  context->setBackground(KrTheScreen->background);
}

KrWiringPart<KrEPSDrawingHooks> s_eps_drawing(KrTheEPSDrawingHooks, [] {
  KrEPSDrawingHooks part{};
  part.draw_content = DrawContent;
  return part;
}());

}  // namespace

void KrRenderInstallEPSDrawing() { s_eps_drawing.install(); }
void KrRenderRemoveEPSDrawing() { s_eps_drawing.remove(); }
