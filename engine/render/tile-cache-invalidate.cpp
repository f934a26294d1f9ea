// Invalidation of cached tiles between frames: scenery spans by the ids of
// the layers they hold, sprite tiles by their place in the sprite's grid.
// Invalidated tiles go to the free-able list and keep their images until the
// next frame starts.
#include <algorithm>

#include "engine/render/tile-cache-private.h"

namespace {

// Every cached scenery tile in the cells the rectangle touches whose span
// holds both a and b leaves its cell.
void FlushSpans(KrTileCache *cache, uint32_t a, uint32_t b, KrRectangle32 rect) {
  if (!KrTileCacheIsValid(cache)) return;
  const KrTileCacheCellRange range = KrTileCacheOuterRange(cache, rect);
  if (KrTileCacheRangeIsEmpty(range)) return;
  for (int32_t row = range.top; row < range.bottom; ++row)
    for (int32_t column = range.left; column < range.right; ++column) {
      KrTileCacheCell &cell = cache->cells[row * cache->columns + column];
      uint32_t kept = 0;
      for (uint32_t i = 0; i < cell.count; ++i) {
        const KrTileCacheTile &tile = KrTileCacheGetTile(cache, cell.tiles[i]);
        if (tile.first <= a && b <= tile.last)
          KrTileCacheMakeFreeable(cache, cell.tiles[i]);
        else
          cell.tiles[kept++] = cell.tiles[i];
      }
      cell.count = kept;
      if (kept == 0) {
        KrMemoryDeleteArray(cell.tiles);
        cell.tiles = nullptr;
      }
    }
}

// The sprite an invalidation names, while the cache's ids mean anything.
KrTileCacheSprite *InvalidationTarget(KrTileCache *cache, uint32_t id) {
  if (!KrTileCacheIsValid(cache) || KrTileCacheIsFlushed(cache)) return nullptr;
  return KrTileCacheGetSprite(cache, id);
}

}  // namespace

void KrTileCacheInvalidateScenery(KrTileCache *cache, uint32_t id, KrRectangle32 rect) {
  FlushSpans(cache, id, id, rect);
}

void KrTileCacheDropScenery(KrTileCache *cache, uint32_t id, KrRectangle32 rect) { FlushSpans(cache, id, id, rect); }

void KrTileCacheInvalidateSceneryGap(KrTileCache *cache, uint32_t id, KrRectangle32 rect) {
  if (id > 1) FlushSpans(cache, id - 1, id, rect);
}

void KrTileCacheMoveScenery(KrTileCache *cache, uint32_t id, KrRectangle32 old_rect, KrRectangle32 new_rect) {
  FlushSpans(cache, id, id, old_rect);
  if (id != 0) FlushSpans(cache, id, id + 1, new_rect);
}

void KrTileCacheInvalidateSprite(KrTileCache *cache, uint32_t id, KrRectangle32 rect) {
  KrTileCacheSprite *sprite = InvalidationTarget(cache, id);
  if (sprite == nullptr || rect.width <= 0 || rect.height <= 0) return;
  const int64_t ts = cache->tile_size;
  const int64_t x = int64_t{sprite->origin_x} + rect.x, y = int64_t{sprite->origin_y} + rect.y;
  const int64_t left = std::max<int64_t>(KrTileCacheFloorDiv(x, ts), sprite->left);
  const int64_t top = std::max<int64_t>(KrTileCacheFloorDiv(y, ts), sprite->top);
  const int64_t right = std::min<int64_t>(KrTileCacheCeilDiv(x + rect.width, ts), sprite->right);
  const int64_t bottom = std::min<int64_t>(KrTileCacheCeilDiv(y + rect.height, ts), sprite->bottom);
  for (int64_t row = top; row < bottom; ++row)
    for (int64_t column = left; column < right; ++column) {
      uint16_t &entry = KrTileCacheSpriteEntry(*sprite, uint32_t(column), uint32_t(row));
      if (entry == 0) continue;
      KrTileCacheMakeFreeable(cache, entry);
      entry = 0;
    }
}

void KrTileCacheDropSprite(KrTileCache *cache, uint32_t id) {
  KrTileCacheSprite *sprite = InvalidationTarget(cache, id);
  if (sprite != nullptr) KrTileCacheDropSpriteTiles(cache, *sprite);
}

void KrTileCacheShiftSprite(KrTileCache *cache, uint32_t id, int32_t dx, int32_t dy) {
  KrTileCacheSprite *sprite = InvalidationTarget(cache, id);
  if (sprite == nullptr) return;
  sprite->origin_x = int32_t(uint32_t(sprite->origin_x) - uint32_t(dx));
  sprite->origin_y = int32_t(uint32_t(sprite->origin_y) - uint32_t(dy));
}
