// The drawing every object shares, served to the object model through its
// object drawing hooks: resolved colours and patterns put into a drawing
// context, borders, drop shadows, dashed frames and text.
#pragma once

#include <cstdint>

#include "engine/objects/object.h"
#include "engine/render/drawing-context.h"

// Installs the entries of KrTheObjectDrawingHooks, and takes them out again.
void KrRenderInstallObjectDrawing();
void KrRenderRemoveObjectDrawing();

// A border in the colour of the index, stroked inside the rectangle with
// mitred corners; the context's line attributes are put back after.
void KrRenderStrokeBorder(KrObject *object, KrDrawingContext *context, uint32_t index, KrRectangle rectangle,
                          uint16_t width);
