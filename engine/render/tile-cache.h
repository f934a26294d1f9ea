// The tile cache: a stack window composed from cached square tiles. Each
// frame the card and its controls are handed over front to back as layers;
// the cache keeps every tile it still has, renders only the missing ones and
// records a frame list that a compositor walks back to front. Scenery layers
// that meet in a grid cell are flattened into one tile per cell and span of
// layers; a sprite keeps a tile grid of its own, so it can move without
// rendering anything. Failures never report an error: they clear the valid
// flag, after which every frame operation does nothing until a flush.
#pragma once

#include <cstdint>

#include "engine/runtime/geometry.h"
#include "graphics/context.h"
#include "graphics/image.h"
#include "graphics/region.h"

struct KrTileCache;
class KrStackSurface;

// The compositor types the stack's compositortype property names; only
// "none" and "Software" exist here.
enum KrTileCacheCompositorType : uint32_t {
  kKrTileCacheCompositorNone = 0,
  kKrTileCacheCompositorSoftware = 1,
};

// The operations of a compositor, each taking `context` first. A null slot
// is skipped; a skipped slot answering a result counts as success, except
// createTile, whose absence makes the cache invalid at the first image tile.
struct KrTileCacheCompositor {
  void *context;
  void (*destroy)(void *context);
  void (*flush)(void *context);
  bool (*beginTiling)(void *context);
  bool (*endTiling)(void *context);
  // Copies a tile of size x size pixels (rows stride bytes apart) into a
  // handle of the compositor's own.
  bool (*createTile)(void *context, int32_t size, const void *pixels, uint32_t stride, void *&r_tile);
  void (*destroyTile)(void *context, void *tile);
  bool (*beginFrame)(void *context, KrStackSurface *surface, const KrGRegion *region);
  bool (*endFrame)(void *context, KrStackSurface *surface);
  bool (*beginSprite)(void *context, const KrRectangle &clip, uint32_t opacity, uint32_t ink);
  bool (*endSprite)(void *context);
  bool (*compositeTile)(void *context, int32_t x, int32_t y, void *tile);
  bool (*compositeRect)(void *context, int32_t x, int32_t y, uint32_t colour);
  bool (*beginSnapshot)(void *context, KrRectangle32 area, KrGRaster &r_raster);
  bool (*endSnapshot)(void *context, KrRectangle32 area, KrGRaster &raster);
};

// Draws a layer into a context whose coordinates are those of the rectangle
// it is given (device pixels for scenery, the sprite's own for sprites).
using KrTileCacheRenderCallback = bool (*)(void *context, KrGContext *gcontext, const KrRectangle32 &rect);

// A layer as the caller hands it to a frame. The id is the one the cache gave
// the same layer in the previous frame (0 for a new layer) and is replaced by
// this frame's.
struct KrTileCacheLayer {
  uint32_t id;
  KrRectangle32 region;  // where the layer's pixels are, in device pixels
  bool opaque;           // it paints every pixel of the region
  KrRectangle32 clip;    // sprites only
  uint8_t opacity;
  uint32_t ink;  // 0-49
  KrTileCacheRenderCallback callback;
  void *context;
};

// Lifecycle and settings.
[[nodiscard]] bool KrTileCacheCreate(uint32_t tile_size, uint32_t cache_limit, KrTileCache *&r_cache);
void KrTileCacheDestroy(KrTileCache *cache);
void KrTileCacheActivate(KrTileCache *cache);
void KrTileCacheDeactivate(KrTileCache *cache);
// Answers false and changes nothing for a type that is not valid.
bool KrTileCacheSetCompositor(KrTileCache *cache, uint32_t type);
uint32_t KrTileCacheGetCompositor(const KrTileCache *cache);
bool KrTileCacheIsTypeSupported(uint32_t type);
// Hands the cache a compositor of the caller's (the Windows layer's, or a
// test's stand-in) in place of the one its type installs.
void KrTileCacheUseCompositor(KrTileCache *cache, const KrTileCacheCompositor &compositor);
bool KrTileCacheIsValid(const KrTileCache *cache);
bool KrTileCacheIsFlushed(const KrTileCache *cache);
void KrTileCacheMarkInvalid(KrTileCache *cache);
uint32_t KrTileCacheGetTileSize(const KrTileCache *cache);
// A power of two from 16 to 256.
bool KrTileCacheIsValidTileSize(uint32_t tile_size);
// Answers false and changes nothing for a size that is not valid.
bool KrTileCacheSetTileSize(KrTileCache *cache, uint32_t tile_size);
uint32_t KrTileCacheGetCacheLimit(const KrTileCache *cache);
void KrTileCacheSetCacheLimit(KrTileCache *cache, uint32_t limit);
KrRectangle KrTileCacheGetViewport(const KrTileCache *cache);
void KrTileCacheSetViewport(KrTileCache *cache, KrRectangle viewport);
void KrTileCacheFlush(KrTileCache *cache);
void KrTileCacheCompact(KrTileCache *cache);

// Invalidation, between frames; rectangles in device pixels, a sprite's
// relative to its region.
void KrTileCacheInvalidateScenery(KrTileCache *cache, uint32_t id, KrRectangle32 rect);
void KrTileCacheDropScenery(KrTileCache *cache, uint32_t id, KrRectangle32 rect);
void KrTileCacheInvalidateSceneryGap(KrTileCache *cache, uint32_t id, KrRectangle32 rect);
void KrTileCacheMoveScenery(KrTileCache *cache, uint32_t id, KrRectangle32 old_rect, KrRectangle32 new_rect);
void KrTileCacheInvalidateSprite(KrTileCache *cache, uint32_t id, KrRectangle32 rect);
void KrTileCacheDropSprite(KrTileCache *cache, uint32_t id);
void KrTileCacheShiftSprite(KrTileCache *cache, uint32_t id, int32_t dx, int32_t dy);

// Frames: start, the layers front to back, finish; then any number of
// composites until the next start.
void KrTileCacheStartFrame(KrTileCache *cache);
void KrTileCacheAddSceneryLayer(KrTileCache *cache, KrTileCacheLayer &x_layer);
void KrTileCacheAddSpriteLayer(KrTileCache *cache, KrTileCacheLayer &x_layer);
void KrTileCacheFinishFrame(KrTileCache *cache);
void KrTileCacheComposite(KrTileCache *cache, KrStackSurface *surface, const KrGRegion *region);
// False unless the compositor can take snapshots.
[[nodiscard]] bool KrTileCacheSnapshot(KrTileCache *cache, KrRectangle32 area, KrGImage *&r_image);
