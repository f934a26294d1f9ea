// The paint settings on an engine drawing context, and the wiring of the
// paint controls' drawing.
#include "engine/render/paint-drawing.h"

#include "engine/objects/image-edit-paint.h"
#include "engine/objects/image-edit-rep.h"
#include "engine/objects/image.h"
#include "engine/objects/magnifier.h"
#include "engine/render/drawing-context.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"

namespace {

// The stored pattern number of none.
constexpr uint32_t kNoPattern = 136;
constexpr uint32_t kModeKeepFill = 1;

void DrawMagnifiedView(KrImage *image, KrDrawingContext *context, KrRectangle dirty) {
  image->drawMagnifiedView(context, dirty);
}

KrWiringPart<KrPaintControlDrawingHooks> s_paint_control_drawing(KrThePaintControlDrawingHooks, [] {
  // Value-initialising the part first makes any hook pointer not assigned below null instead of
  // indeterminate.
  KrPaintControlDrawingHooks part{};
  part.draw_magnified_view = DrawMagnifiedView;
  part.draw_colour_palette = KrRenderDrawColourPalette;
  return part;
}());

}  // namespace

void KrPaintApplyDrawingColors(KrDrawingContext *context, uint32_t mode) {
  // Tested before the mode, so erasing replaces the foreground even when mode is 1. The fill style
  // stays as the caller left it.
  if (KrEditableImageRep::isErasing()) {
    context->setForeground(*context->getBackgroundColor());
    return;
  }
  if (mode == kModeKeepFill) return;
  // With pattern number 136 the lookup is skipped. A lookup that yields null also falls through to
  // the solid brush colour.
  KrPattern *pattern = KrBrushPattern != kNoPattern ? KrPaintGetBrushPattern() : nullptr;
  if (pattern != nullptr) {
    // The constant origin keeps the tiling in the same phase from one call to the next.
    context->setFillStyle(kKrFillStyleTiled, pattern, 0, 0);
    return;
  }
  context->setForeground(KrBrushColor);
  // Replaces a tiled style left by an earlier call, which setting the foreground alone would not
  // do.
  context->setFillStyle(kKrFillStyleSolid, nullptr, 0, 0);
}

void KrRenderInstallPaintControlDrawing() { s_paint_control_drawing.install(); }

void KrRenderRemovePaintControlDrawing() { s_paint_control_drawing.remove(); }
