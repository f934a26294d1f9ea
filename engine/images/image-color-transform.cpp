// The decoders' colour conversion, handed to the screen that made the
// transform.
#include "engine/images/image-color-transform.h"

#include "engine/runtime/engine-globals.h"

bool KrImageBitmapTransformColors(KrImageBitmap *bitmap, KrColorTransform *transform) {
  KrScreen *screen = KrTheScreen.get();
  return screen != nullptr && transform != nullptr && screen->transformImageColors(transform, bitmap);
}
