// The tile cache's records and the tile store shared by its files: tiles in
// one table addressed by 16-bit indices, three lists linked through them
// (used, free-able, free), per-cell lists of scenery tiles and sprite grids.
#pragma once

#include <cstdint>

#include "engine/render/tile-cache.h"
#include "foundation/memory.h"

enum : uint8_t {
  kKrTileCacheValid = 1 << 0,
  kKrTileCacheFlushed = 1 << 1,
};

// Opacity classes of a tile.
enum : uint8_t {
  kKrTileTransparent = 0,  // never composited
  kKrTileTranslucent = 127,
  kKrTileOpaque = 255,
};

constexpr uint32_t kKrTileCacheMaximumTiles = 65536;  // index 0 is never a tile
// Sprite ids are kept in 16-bit tile fields, so the last id is 65535.
constexpr uint32_t kKrTileCacheMaximumSprites = 65535;
// Scenery ids share 16 bits with the closed-cell marker 65535.
constexpr uint32_t kKrTileCacheMaximumSceneryLayers = 65534;
constexpr uint16_t kKrTileCacheClosed = 65535;

struct KrTileCacheTile {
  uint16_t first;  // scenery: topmost layer of the span; sprite: its id
  uint16_t last;   // scenery: bottommost layer (never 0); sprite: 0
  uint16_t next;   // toward the tail of its list
  uint16_t prev;
  // Scenery: cell column and row; sprite: place in the sprite's grid.
  uint16_t x, y;
  uint8_t opacity;  // an opacity class; a solid tile's alpha
  bool solid;
  union {
    uint32_t colour;  // solid
    void *handle;     // the compositor's tile, null when none
  } content;
};

struct KrTileCacheCell {
  uint16_t *tiles;  // one per span
  uint32_t count;
};

struct KrTileCacheSprite {
  KrTileCacheRenderCallback callback;  // null while the slot is free
  void *context;
  // Device offset of the grid, so that tile column c starts at
  // c x ts - origin relative to the sprite's region.
  int32_t origin_x, origin_y;
  uint8_t left, top, right, bottom;  // grid bounds, right and bottom outside
  uint16_t *grid;                    // row by row
};

// A cell during a frame: empty (0, 0), closed (0, kKrTileCacheClosed) or
// holding the open span first..last of this frame's ids and the ids the
// caller gave for its ends.
struct KrTileCacheActiveCell {
  uint16_t first, last;
  uint16_t first_old, last_old;
};

struct KrTileCacheList {
  uint16_t head, tail;
};

struct KrTileCacheRenderer {
  KrTileCacheRenderCallback callback;
  void *context;
};

// A growable array of the cache: doubled from its first capacity.
template <typename T>
struct KrTileCacheArray {
  T *items;
  uint32_t count;
  uint32_t capacity;
};

struct KrTileCache {
  uint8_t flags;
  uint32_t tile_size;
  uint32_t cache_size;  // bytes held by image tiles
  uint32_t cache_limit;
  uint32_t compositor_type;
  KrTileCacheCompositor compositor;
  KrRectangle viewport;
  int32_t columns, rows;
  KrTileCacheCell *cells;
  KrTileCacheSprite *sprites;
  uint32_t sprite_capacity;
  // Slots are handed out in order and come back only all at once, through a
  // flush: the first free slot is always this one.
  uint32_t sprites_used;
  KrTileCacheTile *tiles;
  uint32_t tiles_used;  // the next index never handed out
  uint32_t tiles_capacity;
  uint32_t tiles_maximum;
  KrTileCacheList used, freeable, free;
  // Tiles from here to the tail of the used list are not used in this frame.
  uint16_t cursor;
  KrTileCacheArray<uint16_t> frame;
  KrTileCacheArray<uint16_t> remap;  // previous frame's scenery id -> this frame's
  KrTileCacheArray<KrTileCacheRenderer> renderers;  // entry n-1: scenery layer n
  KrTileCacheArray<uint16_t> new_scenery, new_sprites;
  KrTileCacheActiveCell *active_cells;  // only between start and finish
  uint32_t *scratch;                    // one packed tile, made on first use
};

// Appends to an array, doubling it from its first capacity when full.
template <typename T>
[[nodiscard]] bool KrTileCachePush(KrTileCacheArray<T> &x_array, const T &value, uint32_t first_capacity) {
  if (x_array.count == x_array.capacity) {
    uint32_t capacity = x_array.capacity;
    if (!KrMemoryResizeArray(capacity == 0 ? first_capacity : capacity * 2, x_array.items, capacity)) return false;
    x_array.capacity = capacity;
  }
  x_array.items[x_array.count++] = value;
  return true;
}

template <typename T>
void KrTileCacheArrayFree(KrTileCacheArray<T> &x_array) {
  KrMemoryDeleteArray(x_array.items);
  x_array = {};
}

// Grid arithmetic: divisions toward minus and plus infinity.
int64_t KrTileCacheFloorDiv(int64_t value, int64_t divisor);
int64_t KrTileCacheCeilDiv(int64_t value, int64_t divisor);

// Cell ranges of a device rectangle, clipped to the grid: the cells it
// touches (outer) or covers completely (inner). Empty when it has no area.
struct KrTileCacheCellRange {
  int32_t left, top, right, bottom;
};
KrTileCacheCellRange KrTileCacheOuterRange(const KrTileCache *cache, KrRectangle32 rect);
KrTileCacheCellRange KrTileCacheInnerRange(const KrTileCache *cache, KrRectangle32 rect);
inline bool KrTileCacheRangeIsEmpty(const KrTileCacheCellRange &range) {
  return range.left >= range.right || range.top >= range.bottom;
}

// The tile store.
inline KrTileCacheTile &KrTileCacheGetTile(KrTileCache *cache, uint16_t index) { return cache->tiles[index]; }
inline uint32_t KrTileCacheTileBytes(const KrTileCache *cache) { return cache->tile_size * cache->tile_size * 4; }
inline bool KrTileCacheIsSprite(const KrTileCacheTile &tile) { return tile.last == 0; }
void KrTileCacheTouch(KrTileCache *cache, uint16_t index);
void KrTileCacheMakeFreeable(KrTileCache *cache, uint16_t index);
// Hands out a tile at the head of the used list, its record cleared.
[[nodiscard]] bool KrTileCacheAllocateTile(KrTileCache *cache, uint16_t &r_index);
// Turns the tile size x tile size pixels at `pixels` into a solid or image
// tile; false (and the cache invalid) when it cannot be made.
[[nodiscard]] bool KrTileCacheMakeTile(KrTileCache *cache, uint16_t index, const uint32_t *pixels, uint32_t stride);
bool KrTileCacheRemoveFromCell(KrTileCache *cache, uint32_t cell, uint16_t index);
[[nodiscard]] bool KrTileCacheAddToCell(KrTileCache *cache, uint32_t cell, uint16_t index);
KrTileCacheSprite *KrTileCacheGetSprite(KrTileCache *cache, uint32_t id);
inline uint16_t &KrTileCacheSpriteEntry(KrTileCacheSprite &sprite, uint32_t x, uint32_t y) {
  return sprite.grid[(y - sprite.top) * uint32_t(sprite.right - sprite.left) + (x - sprite.left)];
}
// Every tile of the sprite's grid to the free-able list.
void KrTileCacheDropSpriteTiles(KrTileCache *cache, KrTileCacheSprite &sprite);
// Moves the free-able tiles to the free list, releasing their images.
void KrTileCacheFreeFreeable(KrTileCache *cache);

// Frames: the new tiles of a frame rendered through their layers' callbacks,
// sprites first; false (the cache invalid) when one could not be made.
[[nodiscard]] bool KrTileCacheRenderNewSpriteTiles(KrTileCache *cache);
[[nodiscard]] bool KrTileCacheRenderNewSceneryTiles(KrTileCache *cache);
