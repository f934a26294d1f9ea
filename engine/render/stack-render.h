// The layered drawing of a stack: each frame the card and its controls are
// handed to the stack's tile cache front to back as scenery (merged into
// shared tiles) or sprites (tiles of their own, composited with their own
// opacity, ink and clip), and the cache asks for pixels back through the
// render callbacks here. How each control is layered is its
// KrControl::layerComputeAttrs; the frame is KrCard::renderLayers.
#pragma once

#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/render/drawing-context.h"
#include "graphics/context.h"

// A draw function of a layer: the object, a drawing context in stack
// coordinates, and the dirty rectangle in them; false makes the tile cache
// invalid.
using KrLayerDrawFunction = bool (*)(KrObject *object, KrDrawingContext *context, const KrRectangle *dirty);

// Turns the tile cache's request for a layer's pixels of a device
// rectangle into a draw call: the stack's device transform (without its
// translation for a sprite, whose tiles are relative to its own origin)
// applied to the context, wrapped in a graphics context, the rectangle
// mapped back to stack coordinates.
bool KrLayerRenderAdapter(KrLayerDrawFunction draw, KrObject *object, KrGContext *context,
                          const KrRectangle32 &device_rectangle, bool sprite);

// The draw functions of the card's two layers and of a control's layer.
bool KrCardRenderForeground(KrObject *card, KrDrawingContext *context, const KrRectangle *dirty);
bool KrCardRenderBackground(KrObject *card, KrDrawingContext *context, const KrRectangle *dirty);
bool KrControlRenderSprite(KrObject *control, KrDrawingContext *context, const KrRectangle *dirty);
bool KrControlRenderScenery(KrObject *control, KrDrawingContext *context, const KrRectangle *dirty);
