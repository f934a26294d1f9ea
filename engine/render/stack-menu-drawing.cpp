// The menu's fills on the engine's drawing context.
#include "engine/render/stack-menu-drawing.h"

#include "engine/objects/stack-menu.h"
#include "engine/render/drawing-context.h"

void KrRenderInstallStackMenuFills() {
  KrTheStackMenuHooks.fill_rect = [](KrDrawingContext *context, KrRectangle rectangle) {
    context->fillRect(rectangle, false);
  };
  KrTheStackMenuHooks.fill_polygon = [](KrDrawingContext *context, const KrPoint *points, uint16_t count) {
    context->fillPolygon(points, count);
  };
}
