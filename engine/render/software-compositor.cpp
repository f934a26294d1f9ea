// The Software compositor. Between beginFrame and endFrame the window's
// pixels stay locked; tiles outside a sprite are combined by source over at
// full opacity within the frame, a sprite's tiles by the combiner of its ink
// at its opacity within its clip. Solid tiles have no pixels of their own:
// one row of their colour is kept and combined row by row.
#include "engine/render/software-compositor.h"

#include <algorithm>
#include <cstring>

#include "engine/objects/object.h"
#include "engine/render/ink-combiners.h"
#include "foundation/memory.h"

struct KrSoftwareCompositor {
  KrTileCache *tile_cache;
  int32_t tile_size;
  KrRectangle frame;  // the locked area, window coordinates
  KrGRaster raster;   // its pixels, from the frame's top-left
  KrRectangle clip;   // what the tiles being combined may change
  KrInkCombiner combiner;
  uint32_t opacity;
  uint32_t *row;  // tile size pixels of one colour, or null
  uint32_t row_colour;
};

namespace {

KrSoftwareCompositor &State(void *context) { return *static_cast<KrSoftwareCompositor *>(context); }

KrInkCombiner SourceOver() { return KrInkCombinerFor(kKrInkBankOpaque, kKrInkSrcCopy); }

void UseFrameDefaults(KrSoftwareCompositor &x_state) {
  x_state.clip = x_state.frame;
  x_state.combiner = SourceOver();
  x_state.opacity = 255;
}

// The part of the tile at (x, y) that may change; empty when none.
KrRectangle TileArea(const KrSoftwareCompositor &state, int32_t x, int32_t y) {
  const KrRectangle tile = {int16_t(x), int16_t(y), uint16_t(state.tile_size), uint16_t(state.tile_size)};
  return KrRectIntersect(tile, state.clip);
}

uint32_t *Destination(const KrSoftwareCompositor &state, int32_t x, int32_t y) {
  return reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(state.raster.pixels) + size_t(x - state.frame.x) * 4 +
                                      size_t(y - state.frame.y) * state.raster.stride);
}

}  // namespace

bool KrSoftwareCompositorCreate(KrTileCache *cache, KrTileCacheCompositor &x_compositor) {
  KrSoftwareCompositor *state;
  if (!KrMemoryNew(state)) return false;
  state->tile_cache = cache;
  x_compositor.context = state;
  x_compositor.destroy = KrSoftwareCompositorDestroy;
  x_compositor.createTile = KrSoftwareCompositorCreateTile;
  x_compositor.destroyTile = KrSoftwareCompositorDestroyTile;
  x_compositor.beginFrame = KrSoftwareCompositorBeginFrame;
  x_compositor.endFrame = KrSoftwareCompositorEndFrame;
  x_compositor.beginSprite = KrSoftwareCompositorBeginSprite;
  x_compositor.endSprite = KrSoftwareCompositorEndSprite;
  x_compositor.compositeTile = KrSoftwareCompositorCompositeTile;
  x_compositor.compositeRect = KrSoftwareCompositorCompositeRect;
  return true;
}

void KrSoftwareCompositorDestroy(void *context) {
  KrMemoryDeallocate(State(context).row);
  KrMemoryDelete(context);
}

bool KrSoftwareCompositorCreateTile(void *, int32_t size, const void *pixels, uint32_t stride, void *&r_tile) {
  const size_t row_bytes = size_t(size) * 4;
  void *tile;
  if (!KrMemoryAllocate(row_bytes * size_t(size), tile)) return false;
  for (int32_t y = 0; y < size; ++y)
    std::memcpy(static_cast<uint8_t *>(tile) + y * row_bytes, static_cast<const uint8_t *>(pixels) + size_t(y) * stride,
                row_bytes);
  r_tile = tile;
  return true;
}

void KrSoftwareCompositorDestroyTile(void *, void *tile) { KrMemoryDeallocate(tile); }

bool KrSoftwareCompositorBeginFrame(void *context, KrStackSurface *surface, const KrGRegion *region) {
  KrSoftwareCompositor &state = State(context);
  KrGRaster raster;
  KrGIntegerRectangle locked;
  if (surface == nullptr || !surface->lockPixels(KrGRegionGetBounds(region), raster, locked)) return false;
  state.raster = raster;
  // Dropped at each frame, so that a change of tile size never meets a
  // short row.
  KrMemoryDeallocate(state.row);
  state.row = nullptr;
  state.row_colour = 0;
  state.tile_size = int32_t(KrTileCacheGetTileSize(state.tile_cache));
  state.frame = KrRectangleFromGraphicsRectangle(locked);
  UseFrameDefaults(state);
  return true;
}

bool KrSoftwareCompositorEndFrame(void *context, KrStackSurface *surface) {
  KrSoftwareCompositor &state = State(context);
  const KrGIntegerRectangle frame = {state.frame.x, state.frame.y, state.frame.width, state.frame.height};
  if (surface != nullptr) surface->unlockPixels(frame, state.raster);
  return true;
}

bool KrSoftwareCompositorBeginSprite(void *context, const KrRectangle &clip, uint32_t opacity, uint32_t ink) {
  // The table holds 50 inks a bank: any other number would index past it.
  if (ink >= uint32_t(kKrInkCount)) return false;
  KrSoftwareCompositor &state = State(context);
  state.clip = KrRectIntersect(state.frame, clip);
  state.opacity = std::min<uint32_t>(opacity, 255);
  state.combiner = KrInkCombinerFor(kKrInkBankOpaque, int32_t(ink));
  return true;
}

bool KrSoftwareCompositorEndSprite(void *context) {
  UseFrameDefaults(State(context));
  return true;
}

bool KrSoftwareCompositorCompositeTile(void *context, int32_t x, int32_t y, void *tile) {
  const KrSoftwareCompositor &state = State(context);
  const KrRectangle area = TileArea(state, x, y);
  if (area.width == 0 || area.height == 0) return true;
  const KrRectangle offset = KrRectOffset(area, int16_t(-x), int16_t(-y));
  const uint32_t *source =
      static_cast<const uint32_t *>(tile) + size_t(state.tile_size) * uint16_t(offset.y) + uint16_t(offset.x);
  state.combiner(Destination(state, area.x, area.y), int32_t(state.raster.stride), source,
                 uint32_t(state.tile_size) * 4, area.width, area.height, uint8_t(state.opacity));
  return true;
}

bool KrSoftwareCompositorCompositeRect(void *context, int32_t x, int32_t y, uint32_t colour) {
  KrSoftwareCompositor &state = State(context);
  const bool fresh = state.row == nullptr;
  if (fresh) {
    void *row;
    if (!KrMemoryAllocate(size_t(state.tile_size) * 4, row)) return false;
    state.row = static_cast<uint32_t *>(row);
  }
  if (fresh || colour != state.row_colour) {
    std::fill(state.row, state.row + state.tile_size, colour);
    state.row_colour = colour;
  }
  const KrRectangle area = TileArea(state, x, y);
  if (area.width == 0 || area.height == 0) return true;
  for (uint16_t r = 0; r < area.height; ++r)
    state.combiner(Destination(state, area.x, area.y + r), int32_t(state.raster.stride), state.row,
                   uint32_t(state.tile_size) * 4, area.width, 1, uint8_t(state.opacity));
  return true;
}
