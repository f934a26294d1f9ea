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

// The colour of one of an object's eight colour slots (0 fore, 1 back, 2
// hilite, 3 border, 4 top, 5 bottom, 6 shadow, 7 focus): its own, else its
// owners' up to the stack, else the look's default; the foreground of a
// disabled object is the screen's grey. Patterns and the native theme do not
// take part.
KrColor KrControlDrawingResolveColor(KrObject *object, uint32_t slot);
