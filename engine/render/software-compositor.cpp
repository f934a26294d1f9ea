// The Software compositor. Between beginFrame and endFrame the window's
// pixels stay locked; tiles outside a sprite are combined by source over at
// full opacity within the frame, a sprite's tiles by the combiner of its ink
// at its opacity within its clip. Solid tiles have no pixels of their own:
// one row of their colour is kept and combined row by row.
//
// Source over at full opacity gives an opaque source pixel as it is, so the
// rows of a tile that are opaque throughout are copied, without reading the
// window's pixels under them: a tile carries a bit a row, after its pixels,
// that says which rows are.
#include "engine/render/software-compositor.h"

#include <algorithm>
#include <bit>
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

// The opaque-row bits of a tile of size x size pixels, 32 rows a word.
size_t RowWords(int32_t size) { return (size_t(size) + 31) / 32; }
uint32_t *OpaqueRows(void *tile, int32_t size) { return static_cast<uint32_t *>(tile) + size_t(size) * size_t(size); }
bool IsOpaqueRow(const uint32_t *bits, uint32_t row) { return (bits[row / 32] >> (row % 32) & 1) != 0; }
// The first row after `row`, and not past `limit`, that is opaque when `row`
// is not or the other way round: a word of bits at a time.
uint32_t RunEnd(const uint32_t *bits, uint32_t row, uint32_t limit) {
  const uint32_t flip = IsOpaqueRow(bits, row) ? ~0u : 0u;
  for (uint32_t at = row; at < limit; at = (at / 32 + 1) * 32) {
    const uint32_t differing = (bits[at / 32] ^ flip) >> (at % 32);
    if (differing != 0) return std::min(limit, at + uint32_t(std::countr_zero(differing)));
  }
  return limit;
}

// Whether what is combined now replaces the window's pixels wherever the
// source is opaque.
bool CopiesOpaqueSource(const KrSoftwareCompositor &state) {
  return state.opacity == 255 && state.combiner == SourceOver();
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
  if (!KrMemoryAllocate(row_bytes * size_t(size) + RowWords(size) * 4, tile)) return false;
  uint32_t *bits = OpaqueRows(tile, size);
  std::fill(bits, bits + RowWords(size), 0u);
  for (int32_t y = 0; y < size; ++y) {
    uint32_t *row = static_cast<uint32_t *>(tile) + size_t(y) * size_t(size);
    std::memcpy(row, static_cast<const uint8_t *>(pixels) + size_t(y) * stride, row_bytes);
    uint32_t all = ~0u;
    for (int32_t x = 0; x < size; ++x) all &= row[x];
    if (all >> 24 == 0xff) bits[y / 32] |= 1u << (y % 32);
  }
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
  const size_t tile_size = size_t(state.tile_size);
  const uint32_t *source = static_cast<const uint32_t *>(tile) + tile_size * uint16_t(offset.y) + uint16_t(offset.x);
  uint8_t *destination = reinterpret_cast<uint8_t *>(Destination(state, area.x, area.y));
  const size_t stride = state.raster.stride;
  auto combine = [&](KrInkCombiner combiner, uint32_t first, uint32_t count) {
    combiner(reinterpret_cast<uint32_t *>(destination + first * stride), int32_t(stride), source + first * tile_size,
             uint32_t(tile_size) * 4, area.width, count, uint8_t(state.opacity));
  };
  if (!CopiesOpaqueSource(state)) {
    combine(state.combiner, 0, area.height);
    return true;
  }
  // Runs of opaque rows are copied and runs of other rows combined, each run
  // by one call.
  const uint32_t *bits = OpaqueRows(tile, state.tile_size);
  const uint32_t top = uint16_t(offset.y), bottom = top + area.height;
  for (uint32_t row = top, end; row < bottom; row = end) {
    end = RunEnd(bits, row, bottom);
    combine(IsOpaqueRow(bits, row) ? KrCombineOpaqueCopy : state.combiner, row - top, end - row);
  }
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
  const bool copy = colour >> 24 == 0xff && CopiesOpaqueSource(state);
  for (uint16_t r = 0; r < area.height; ++r)
    if (copy)
      std::memcpy(Destination(state, area.x, area.y + r), state.row, size_t(area.width) * 4);
    else
      state.combiner(Destination(state, area.x, area.y + r), int32_t(state.raster.stride), state.row,
                   uint32_t(state.tile_size) * 4, area.width, 1, uint8_t(state.opacity));
  return true;
}
