// The paint tools' and paint controls' drawing on the engine's drawing
// contexts: the paint settings as a context's colours, the colour palette's
// grid, and the hooks through which the magnifier and the palette draw.
#pragma once

#include <cstdint>

class KrColorPalette;
class KrDrawingContext;

// The paint settings on an engine drawing context: while the right button
// erases, the foreground becomes the background colour; otherwise, unless
// mode is 1, the brush pattern as a tiled fill, or else the brush colour as
// the foreground with a solid fill.
void KrPaintApplyDrawingColors(KrDrawingContext *context, uint32_t mode);

// The palette's cells inside its border (the picked one raised) and its
// border.
void KrRenderDrawColourPalette(KrColorPalette *palette, KrDrawingContext *context);

// Installs the entries of KrThePaintControlDrawingHooks, and takes them out
// again.
void KrRenderInstallPaintControlDrawing();
void KrRenderRemovePaintControlDrawing();
