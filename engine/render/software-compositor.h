// The Software compositor: the tile cache's compositor that locks a stack
// window's pixels for a frame and combines tiles into them with the pixel
// combiners of opaque destinations, scenery by source over at full opacity,
// each sprite by its own clip, ink and opacity. Tiles are packed blocks of
// tile size x tile size premultiplied pixels.
#pragma once

#include <cstdint>

#include "engine/render/stack-surface.h"
#include "engine/render/tile-cache.h"

struct KrSoftwareCompositor;

// Fills the compositor record's slots of this compositor (leaving flush,
// tiling and snapshots empty); false, with the record untouched, when its
// state cannot be made.
[[nodiscard]] bool KrSoftwareCompositorCreate(KrTileCache *cache, KrTileCacheCompositor &x_compositor);

// The operations, the state as context.
void KrSoftwareCompositorDestroy(void *context);
bool KrSoftwareCompositorCreateTile(void *context, int32_t size, const void *pixels, uint32_t stride, void *&r_tile);
void KrSoftwareCompositorDestroyTile(void *context, void *tile);
bool KrSoftwareCompositorBeginFrame(void *context, KrStackSurface *surface, const KrGRegion *region);
bool KrSoftwareCompositorEndFrame(void *context, KrStackSurface *surface);
bool KrSoftwareCompositorBeginSprite(void *context, const KrRectangle &clip, uint32_t opacity, uint32_t ink);
bool KrSoftwareCompositorEndSprite(void *context);
bool KrSoftwareCompositorCompositeTile(void *context, int32_t x, int32_t y, void *tile);
bool KrSoftwareCompositorCompositeRect(void *context, int32_t x, int32_t y, uint32_t colour);
