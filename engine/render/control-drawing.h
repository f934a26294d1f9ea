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

