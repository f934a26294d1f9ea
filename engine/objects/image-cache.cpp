// The image cache's bookkeeping and the paint tools' start-up. The engine
// keeps no decoded images and has no image objects yet, so the cache is its
// usage and limit alone, and the tools keep their built-in shapes and the
// screen's standard cursors.
#include "engine/objects/image-cache.h"

#include "engine/runtime/engine-globals.h"

namespace {
constexpr uint32_t kDefaultImageCacheLimit = 268435456;
}

void KrImageCacheReset() {
  KrImageCacheUsage = 0;
  KrImageCacheLimit = kDefaultImageCacheLimit;
}

// No loaded stack can hold an image object for a shape to come from: the
// brush, eraser and spray settings stay on the built-in shapes they name.
void KrPaintToolsInitialize() {}
