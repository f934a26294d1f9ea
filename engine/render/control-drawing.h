// The drawing that every control shares, served to the object model
// through its control hooks: a control drawn clipped to its area, the
// keyboard focus border, the arrow boxes of scrollbars and menu buttons, the
// selection frame with its handles, and the extent and copies of the bitmap
// effects a control carries.
#pragma once

#include "engine/objects/control.h"
#include "engine/render/drawing-context.h"

// Installs the drawing entries of KrTheControlHooks; the tooltip entry is
// left as it is.
void KrRenderInstallControlDrawing();
// Takes them out again.
void KrRenderRemoveControlDrawing();

// Opens the layer a control draws its own area in, unless the draw is
// isolated: the control's ink and blend level (unless drawn as a sprite),
// then a layer with its bitmap effects over the rectangle, the dirty area
// becoming the layer's clip, or a plain layer. False when the context
// refuses the effects layer: nothing is to be drawn. The caller ends the
// layer when this opened one.
bool KrRenderBeginControlLayer(KrControl *control, KrDrawingContext *context, KrRectangle rectangle, bool isolated,
                               bool sprite, KrRectangle &x_dirty);

