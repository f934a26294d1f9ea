// The tile cache's store: creation and settings, the three tile lists,
// allocation and least-recently-used eviction within the memory limit, the
// making of tiles from pixels, the cell grid and the flush.
//
// A tile is in exactly one of the lists. Used tiles sit in a cell (scenery)
// or a sprite grid, or were made in the frame being built; free-able tiles
// have left their cell or grid and still hold their image until the next
// frame starts; free tiles hold nothing and are handed out again, oldest
// first. The eviction cursor splits the used list: tiles from it to the tail
// have not been touched in the current frame, so they are the only ones that
// making room may take.
#include <algorithm>
#include <cstring>

#include "engine/render/software-compositor.h"
#include "engine/render/tile-cache-private.h"

namespace {

constexpr uint32_t kFirstTileCapacity = 4;

void Unlink(KrTileCache *cache, KrTileCacheList &x_list, uint16_t index) {
  KrTileCacheTile &tile = cache->tiles[index];
  if (tile.prev != 0)
    cache->tiles[tile.prev].next = tile.next;
  else
    x_list.head = tile.next;
  if (tile.next != 0)
    cache->tiles[tile.next].prev = tile.prev;
  else
    x_list.tail = tile.prev;
  tile.next = tile.prev = 0;
}

void PushHead(KrTileCache *cache, KrTileCacheList &x_list, uint16_t index) {
  KrTileCacheTile &tile = cache->tiles[index];
  tile.prev = 0;
  tile.next = x_list.head;
  if (x_list.head != 0)
    cache->tiles[x_list.head].prev = index;
  else
    x_list.tail = index;
  x_list.head = index;
}

void LeaveUsed(KrTileCache *cache, uint16_t index) {
  if (cache->cursor == index) cache->cursor = cache->tiles[index].next;
  Unlink(cache, cache->used, index);
}

void ReleaseImage(KrTileCache *cache, KrTileCacheTile &x_tile) {
  if (x_tile.solid || x_tile.content.handle == nullptr) return;
  cache->cache_size -= KrTileCacheTileBytes(cache);
  if (cache->compositor.destroyTile != nullptr)
    cache->compositor.destroyTile(cache->compositor.context, x_tile.content.handle);
  x_tile.content.handle = nullptr;
}

// Takes the least recently used tile out of its cell or sprite grid and
// puts it, imageless, on the free list.
void EvictTail(KrTileCache *cache) {
  uint16_t index = cache->used.tail;
  KrTileCacheTile &tile = cache->tiles[index];
  if (KrTileCacheIsSprite(tile)) {
    KrTileCacheSprite *sprite = KrTileCacheGetSprite(cache, tile.first);
    if (sprite != nullptr && tile.x >= sprite->left && tile.x < sprite->right && tile.y >= sprite->top &&
        tile.y < sprite->bottom && KrTileCacheSpriteEntry(*sprite, tile.x, tile.y) == index)
      KrTileCacheSpriteEntry(*sprite, tile.x, tile.y) = 0;
  } else if (tile.x < cache->columns && tile.y < cache->rows) {
    KrTileCacheRemoveFromCell(cache, uint32_t(tile.y) * cache->columns + tile.x, index);
  }
  ReleaseImage(cache, tile);
  LeaveUsed(cache, index);
  PushHead(cache, cache->free, index);
}

bool MakeRoom(KrTileCache *cache) {
  const uint64_t bytes = KrTileCacheTileBytes(cache);
  while (uint64_t{cache->cache_size} + bytes > cache->cache_limit) {
    if (cache->cursor == 0) {
      KrTileCacheMarkInvalid(cache);
      return false;
    }
    EvictTail(cache);
  }
  return true;
}

// Replaces the compositor by the one the type names. The tiles must be gone:
// their images belong to the compositor being destroyed.
void InstallCompositor(KrTileCache *cache) {
  if (cache->compositor.destroy != nullptr) cache->compositor.destroy(cache->compositor.context);
  cache->compositor = {};
  // A compositor that cannot be made leaves the record empty: the first
  // image tile then makes the cache invalid.
  if (cache->compositor_type == kKrTileCacheCompositorSoftware)
    (void)KrSoftwareCompositorCreate(cache, cache->compositor);
}

bool SameRectangle(KrRectangle a, KrRectangle b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

int64_t KrTileCacheFloorDiv(int64_t value, int64_t divisor) {
  int64_t quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

int64_t KrTileCacheCeilDiv(int64_t value, int64_t divisor) {
  int64_t quotient = value / divisor;
  return (value % divisor != 0 && value > 0) ? quotient + 1 : quotient;
}

namespace {

using Division = int64_t (*)(int64_t, int64_t);

// The cells from the one holding the rectangle's start (rounded by `start`)
// to the one holding its end (rounded by `end`), within the grid.
KrTileCacheCellRange CellRange(const KrTileCache *cache, KrRectangle32 rect, Division start, Division end) {
  if (rect.width <= 0 || rect.height <= 0) return {0, 0, 0, 0};
  const int64_t ts = cache->tile_size;
  const int64_t x = int64_t{rect.x} - cache->viewport.x, y = int64_t{rect.y} - cache->viewport.y;
  return {int32_t(std::max<int64_t>(start(x, ts), 0)), int32_t(std::max<int64_t>(start(y, ts), 0)),
          int32_t(std::min<int64_t>(end(x + rect.width, ts), cache->columns)),
          int32_t(std::min<int64_t>(end(y + rect.height, ts), cache->rows))};
}

}  // namespace

KrTileCacheCellRange KrTileCacheOuterRange(const KrTileCache *cache, KrRectangle32 rect) {
  return CellRange(cache, rect, KrTileCacheFloorDiv, KrTileCacheCeilDiv);
}

KrTileCacheCellRange KrTileCacheInnerRange(const KrTileCache *cache, KrRectangle32 rect) {
  return CellRange(cache, rect, KrTileCacheCeilDiv, KrTileCacheFloorDiv);
}

void KrTileCacheTouch(KrTileCache *cache, uint16_t index) {
  LeaveUsed(cache, index);
  PushHead(cache, cache->used, index);
}

void KrTileCacheMakeFreeable(KrTileCache *cache, uint16_t index) {
  LeaveUsed(cache, index);
  PushHead(cache, cache->freeable, index);
}

bool KrTileCacheAllocateTile(KrTileCache *cache, uint16_t &r_index) {
  uint16_t index = cache->free.tail;
  if (index != 0) {
    Unlink(cache, cache->free, index);
  } else {
    if (cache->tiles_used >= cache->tiles_maximum) {
      KrTileCacheMarkInvalid(cache);
      return false;
    }
    if (cache->tiles_used >= cache->tiles_capacity) {
      uint32_t capacity = cache->tiles_capacity;
      uint32_t wanted = capacity == 0 ? kFirstTileCapacity : std::min(capacity * 2, cache->tiles_maximum);
      if (!KrMemoryResizeArray(wanted, cache->tiles, capacity)) {
        KrTileCacheMarkInvalid(cache);
        return false;
      }
      cache->tiles_capacity = capacity;
    }
    index = uint16_t(cache->tiles_used++);
  }
  cache->tiles[index] = {};
  PushHead(cache, cache->used, index);
  r_index = index;
  return true;
}

bool KrTileCacheMakeTile(KrTileCache *cache, uint16_t index, const uint32_t *pixels, uint32_t stride) {
  const uint32_t ts = cache->tile_size;
  const uint32_t packed_stride = ts * 4;
  uint32_t any = 0, all = ~uint32_t{0};
  for (uint32_t y = 0; y < ts; ++y) {
    const uint32_t *row = reinterpret_cast<const uint32_t *>(reinterpret_cast<const uint8_t *>(pixels) + size_t(y) * stride);
    for (uint32_t x = 0; x < ts; ++x) {
      any |= row[x];
      all &= row[x];
    }
  }
  KrTileCacheTile &tile = cache->tiles[index];
  if (any == all) {
    tile.solid = true;
    tile.content.colour = any;
    tile.opacity = uint8_t(any >> 24);
    return true;
  }

  // The compositor is handed packed pixels: rows of a wider bitmap are
  // copied into the scratch tile first.
  const void *source = pixels;
  if (stride != packed_stride) {
    if (cache->scratch == nullptr && !KrMemoryNewArray(ts * ts, cache->scratch)) {
      KrTileCacheMarkInvalid(cache);
      return false;
    }
    for (uint32_t y = 0; y < ts; ++y)
      std::memcpy(cache->scratch + size_t(y) * ts, reinterpret_cast<const uint8_t *>(pixels) + size_t(y) * stride,
                  packed_stride);
    source = cache->scratch;
  }
  if (!MakeRoom(cache)) return false;
  tile.solid = false;
  tile.opacity = (all >> 24) == 0xff ? kKrTileOpaque : kKrTileTranslucent;
  void *handle = nullptr;
  if (cache->compositor.createTile == nullptr ||
      !cache->compositor.createTile(cache->compositor.context, int32_t(ts), source, packed_stride, handle) ||
      handle == nullptr) {
    KrTileCacheMarkInvalid(cache);
    return false;
  }
  tile.content.handle = handle;
  cache->cache_size += KrTileCacheTileBytes(cache);
  return true;
}

bool KrTileCacheRemoveFromCell(KrTileCache *cache, uint32_t cell, uint16_t index) {
  KrTileCacheCell &entry = cache->cells[cell];
  uint16_t *end = entry.tiles + entry.count;
  uint16_t *found = std::find(entry.tiles, end, index);
  if (found == end) return false;
  std::copy(found + 1, end, found);
  if (--entry.count == 0) {
    KrMemoryDeleteArray(entry.tiles);
    entry.tiles = nullptr;
  }
  return true;
}

bool KrTileCacheAddToCell(KrTileCache *cache, uint32_t cell, uint16_t index) {
  KrTileCacheCell &entry = cache->cells[cell];
  uint32_t count = entry.count;
  if (!KrMemoryResizeArray(count + 1, entry.tiles, count)) return false;
  entry.tiles[count - 1] = index;
  entry.count = count;
  return true;
}

KrTileCacheSprite *KrTileCacheGetSprite(KrTileCache *cache, uint32_t id) {
  if (id == 0 || id > cache->sprite_capacity || cache->sprites[id - 1].callback == nullptr) return nullptr;
  return &cache->sprites[id - 1];
}

void KrTileCacheDropSpriteTiles(KrTileCache *cache, KrTileCacheSprite &sprite) {
  uint32_t count = uint32_t(sprite.right - sprite.left) * uint32_t(sprite.bottom - sprite.top);
  for (uint32_t i = 0; i < count; ++i)
    if (sprite.grid[i] != 0) {
      KrTileCacheMakeFreeable(cache, sprite.grid[i]);
      sprite.grid[i] = 0;
    }
}

void KrTileCacheFreeFreeable(KrTileCache *cache) {
  while (cache->freeable.tail != 0) {
    uint16_t index = cache->freeable.tail;
    Unlink(cache, cache->freeable, index);
    ReleaseImage(cache, cache->tiles[index]);
    PushHead(cache, cache->free, index);
  }
}

bool KrTileCacheCreate(uint32_t tile_size, uint32_t cache_limit, KrTileCache *&r_cache) {
  if (!KrTileCacheIsValidTileSize(tile_size)) return false;
  KrTileCache *cache;
  if (!KrMemoryNew(cache)) return false;
  cache->flags = kKrTileCacheValid;
  cache->tile_size = tile_size;
  cache->cache_limit = cache_limit;
  cache->tiles_used = 1;
  cache->tiles_maximum = kKrTileCacheMaximumTiles;
  r_cache = cache;
  return true;
}

void KrTileCacheDestroy(KrTileCache *cache) {
  if (cache == nullptr) return;
  KrTileCacheFlush(cache);
  if (cache->compositor.destroy != nullptr) cache->compositor.destroy(cache->compositor.context);
  KrMemoryDeleteArray(cache->cells);
  KrMemoryDeleteArray(cache->sprites);
  KrMemoryDeleteArray(cache->tiles);
  KrTileCacheArrayFree(cache->frame);
  KrTileCacheArrayFree(cache->remap);
  KrTileCacheArrayFree(cache->renderers);
  KrTileCacheArrayFree(cache->new_scenery);
  KrTileCacheArrayFree(cache->new_sprites);
  KrMemoryDeleteArray(cache->scratch);
  KrMemoryDelete(cache);
}

void KrTileCacheActivate(KrTileCache *cache) {
  // The flush hands every image back to the compositor that made it before
  // that compositor goes.
  KrTileCacheFlush(cache);
  InstallCompositor(cache);
  cache->flags |= kKrTileCacheValid;
}

void KrTileCacheDeactivate(KrTileCache *cache) {
  KrTileCacheFlush(cache);
  if (cache->compositor.destroy != nullptr) cache->compositor.destroy(cache->compositor.context);
  cache->compositor = {};
  cache->flags &= ~kKrTileCacheValid;
}

bool KrTileCacheIsTypeSupported(uint32_t type) { return type < 2; }

bool KrTileCacheSetCompositor(KrTileCache *cache, uint32_t type) {
  if (!KrTileCacheIsTypeSupported(type)) return false;
  KrTileCacheFlush(cache);
  cache->compositor_type = type;
  InstallCompositor(cache);
  return true;
}

uint32_t KrTileCacheGetCompositor(const KrTileCache *cache) { return cache->compositor_type; }

void KrTileCacheUseCompositor(KrTileCache *cache, const KrTileCacheCompositor &compositor) {
  KrTileCacheFlush(cache);
  if (cache->compositor.destroy != nullptr) cache->compositor.destroy(cache->compositor.context);
  cache->compositor = compositor;
}

bool KrTileCacheIsValid(const KrTileCache *cache) {
  return cache != nullptr && (cache->flags & kKrTileCacheValid) != 0;
}

bool KrTileCacheIsFlushed(const KrTileCache *cache) {
  return cache != nullptr && (cache->flags & kKrTileCacheFlushed) != 0;
}

void KrTileCacheMarkInvalid(KrTileCache *cache) { cache->flags &= ~kKrTileCacheValid; }

uint32_t KrTileCacheGetTileSize(const KrTileCache *cache) { return cache->tile_size; }

bool KrTileCacheIsValidTileSize(uint32_t tile_size) {
  return tile_size >= 16 && tile_size <= 256 && (tile_size & (tile_size - 1)) == 0;
}

bool KrTileCacheSetTileSize(KrTileCache *cache, uint32_t tile_size) {
  if (!KrTileCacheIsValidTileSize(tile_size)) return false;
  if (tile_size == cache->tile_size) return true;
  KrTileCacheFlush(cache);
  cache->tile_size = tile_size;
  KrMemoryDeleteArray(cache->scratch);
  cache->scratch = nullptr;
  // Through the empty rectangle, so that the grid is rebuilt for the new size.
  KrRectangle viewport = cache->viewport;
  KrTileCacheSetViewport(cache, {0, 0, 0, 0});
  KrTileCacheSetViewport(cache, viewport);
  return true;
}

uint32_t KrTileCacheGetCacheLimit(const KrTileCache *cache) { return cache->cache_limit; }

void KrTileCacheSetCacheLimit(KrTileCache *cache, uint32_t limit) {
  if (limit < cache->cache_size) KrTileCacheFlush(cache);
  cache->cache_limit = limit;
}

KrRectangle KrTileCacheGetViewport(const KrTileCache *cache) { return cache->viewport; }

void KrTileCacheSetViewport(KrTileCache *cache, KrRectangle viewport) {
  // A frame being built holds cells of the old grid: it ends with the flush.
  if (!KrTileCacheIsValid(cache) || cache->active_cells != nullptr) KrTileCacheFlush(cache);
  if (SameRectangle(viewport, cache->viewport)) return;
  const uint32_t ts = cache->tile_size;
  const int32_t columns = int32_t((uint32_t{viewport.width} + ts - 1) / ts);
  const int32_t rows = int32_t((uint32_t{viewport.height} + ts - 1) / ts);
  KrTileCacheCell *cells;
  if (!KrMemoryNewArray(uint32_t(columns) * uint32_t(rows), cells)) {
    KrTileCacheMarkInvalid(cache);
    return;
  }
  // With the origin kept, the old grid's complete columns and rows still
  // show the same pixels.
  int32_t kept_columns = 0, kept_rows = 0;
  if (viewport.x == cache->viewport.x && viewport.y == cache->viewport.y) {
    kept_columns = std::min(int32_t(cache->viewport.width / ts), columns);
    kept_rows = std::min(int32_t(cache->viewport.height / ts), rows);
  }
  for (int32_t row = 0; row < kept_rows; ++row)
    for (int32_t column = 0; column < kept_columns; ++column) {
      KrTileCacheCell &old = cache->cells[row * cache->columns + column];
      cells[row * columns + column] = old;
      old = {};
    }
  for (int32_t cell = 0; cell < cache->columns * cache->rows; ++cell) {
    KrTileCacheCell &old = cache->cells[cell];
    for (uint32_t i = 0; i < old.count; ++i) KrTileCacheMakeFreeable(cache, old.tiles[i]);
    KrMemoryDeleteArray(old.tiles);
  }
  KrMemoryDeleteArray(cache->cells);
  cache->cells = cells;
  cache->columns = columns;
  cache->rows = rows;
  cache->viewport = viewport;
}

void KrTileCacheFlush(KrTileCache *cache) {
  const uint32_t cell_count = uint32_t(cache->columns) * uint32_t(cache->rows);
  for (uint32_t cell = 0; cell < cell_count; ++cell) KrMemoryDeleteArray(cache->cells[cell].tiles);
  for (uint32_t slot = 0; slot < cache->sprite_capacity; ++slot) KrMemoryDeleteArray(cache->sprites[slot].grid);
  for (uint32_t index = 1; index < cache->tiles_used; ++index) ReleaseImage(cache, cache->tiles[index]);
  if (cache->compositor.flush != nullptr) cache->compositor.flush(cache->compositor.context);
  if (cell_count != 0) std::memset(cache->cells, 0, cell_count * sizeof(KrTileCacheCell));
  if (cache->sprite_capacity != 0) std::memset(cache->sprites, 0, cache->sprite_capacity * sizeof(KrTileCacheSprite));
  if (cache->tiles_capacity != 0) std::memset(cache->tiles, 0, cache->tiles_capacity * sizeof(KrTileCacheTile));
  cache->flags |= kKrTileCacheValid | kKrTileCacheFlushed;
  cache->used = cache->freeable = cache->free = {};
  cache->cursor = 0;
  cache->frame.count = 0;
  cache->new_scenery.count = 0;
  cache->new_sprites.count = 0;
  cache->tiles_used = 1;
  cache->sprites_used = 0;
  // A frame being built ends here: its cells and new tiles are gone.
  KrMemoryDeleteArray(cache->active_cells);
  cache->active_cells = nullptr;
}

void KrTileCacheCompact(KrTileCache *cache) {
  while (cache->cursor != 0) EvictTail(cache);
  if (cache->compositor.flush != nullptr) cache->compositor.flush(cache->compositor.context);
}
