// Converting decoded pixels to the screen's colours, for the decoders of
// formats that name the colour space of their pixels.
#pragma once

#include "engine/images/image-bitmap.h"
#include "engine/runtime/display.h"

// Converts the bitmap's pixels in place through the transform the engine's
// screen made; false, the pixels unchanged, when there is no screen or the
// screen could not convert them.
bool KrImageBitmapTransformColors(KrImageBitmap *bitmap, KrColorTransform *transform);
