// Building a frame. Layers arrive front to back. Scenery layers extend an open
// span in every cell they touch; a span is resolved into one tile when an
// opaque layer covers the cell or a sprite comes to lie over it, and a tile
// cached for the same end layers in the previous frame is reused. Resolved
// tiles are appended to the frame list, so that walking it backwards draws
// back to front; a cell resolved by a tile with no transparent pixels is
// closed and nothing behind it is looked at again. Sprites append their
// visible grid tiles between markers with a header giving their position,
// clip, opacity and ink; at full opacity a sprite closes the cells that it,
// or its tiles found opaque, cover. A layer's cells and a sprite's tiles are
// visited from the last to the first, so that the walk backwards puts them
// on the window row after row, in the order memory is written fastest.
#include <algorithm>

#include "engine/render/ink-combiners.h"
#include "engine/render/tile-cache-private.h"

namespace {

constexpr uint32_t kFirstFrameCapacity = 16;
constexpr uint32_t kFirstRendererCapacity = 4;
constexpr uint32_t kFirstSpriteCapacity = 4;
constexpr uint32_t kFirstIdListCapacity = 2;

bool IsClosed(const KrTileCacheActiveCell &cell) { return cell.first == 0 && cell.last == kKrTileCacheClosed; }
bool IsEmpty(const KrTileCacheActiveCell &cell) { return cell.first == 0 && cell.last == 0; }

bool Fail(KrTileCache *cache) {
  KrTileCacheMarkInvalid(cache);
  return false;
}

bool PushFrame(KrTileCache *cache, uint16_t entry) {
  return KrTileCachePush(cache->frame, entry, kFirstFrameCapacity) || Fail(cache);
}

// Turns the open span of a cell into a tile: the one cached for the same end
// layers when there is one, else a new one to be rendered at the end.
bool Resolve(KrTileCache *cache, uint32_t cell, bool opaque) {
  KrTileCacheActiveCell &active = cache->active_cells[cell];
  uint16_t index = 0;
  if (active.first_old != 0 && active.last_old != 0) {
    const KrTileCacheCell &cached = cache->cells[cell];
    for (uint32_t i = 0; i < cached.count && index == 0; ++i) {
      const KrTileCacheTile &tile = KrTileCacheGetTile(cache, cached.tiles[i]);
      if (tile.first == active.first_old && tile.last == active.last_old) index = cached.tiles[i];
    }
  }
  if (index != 0) {
    KrTileCacheTouch(cache, index);
  } else {
    if (!KrTileCacheAllocateTile(cache, index)) return false;
    KrTileCacheTile &tile = KrTileCacheGetTile(cache, index);
    tile.first = active.first;
    tile.last = active.last;
    tile.x = uint16_t(cell % uint32_t(cache->columns));
    tile.y = uint16_t(cell / uint32_t(cache->columns));
    tile.opacity = opaque ? kKrTileOpaque : kKrTileTranslucent;
    if (!KrTileCachePush(cache->new_scenery, index, kFirstIdListCapacity)) return Fail(cache);
  }
  const uint8_t opacity = KrTileCacheGetTile(cache, index).opacity;
  if (opacity != kKrTileTransparent && !PushFrame(cache, index)) return false;
  active = opacity == kKrTileOpaque ? KrTileCacheActiveCell{0, kKrTileCacheClosed, 0, 0} : KrTileCacheActiveCell{};
  return true;
}

bool DrawNothing(void *, KrGContext *, const KrRectangle32 &) { return true; }

KrRectangle32 Intersect(KrRectangle32 a, KrRectangle32 b) {
  const int64_t left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int64_t right = std::min(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t bottom = std::min(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  return {int32_t(left), int32_t(top), int32_t(std::max<int64_t>(right - left, 0)),
          int32_t(std::max<int64_t>(bottom - top, 0))};
}

// A new sprite takes the next slot, the table doubling when full.
bool NewSprite(KrTileCache *cache, uint32_t &r_id) {
  if (cache->sprites_used >= kKrTileCacheMaximumSprites) return Fail(cache);
  if (cache->sprites_used == cache->sprite_capacity) {
    uint32_t capacity = cache->sprite_capacity;
    if (!KrMemoryResizeArray(capacity == 0 ? kFirstSpriteCapacity : capacity * 2, cache->sprites, capacity))
      return Fail(cache);
    cache->sprite_capacity = capacity;
  }
  KrTileCacheSprite &sprite = cache->sprites[cache->sprites_used++];
  sprite = {};
  // The sprite's first tiles land in the middle of its 0-255 grid, leaving
  // room to grow in every direction.
  const uint32_t ts = cache->tile_size;
  sprite.origin_x = sprite.origin_y = int32_t(ts <= 255 ? ts * 128 : ts * 64);
  r_id = cache->sprites_used;
  return true;
}

struct TileRange {
  int64_t left, top, right, bottom;
};

// Makes the sprite's grid cover the range and every tile it holds, within
// the grid's 0-255 coordinates: a range beyond them moves the grid and the
// origin (and the range) by whole tiles, and tiles pushed out of it are let
// go.
bool GrowGrid(KrTileCache *cache, KrTileCacheSprite &sprite, TileRange &x_range) {
  TileRange want = x_range;
  const uint32_t old_width = uint32_t(sprite.right - sprite.left);
  for (uint32_t y = sprite.top; y < sprite.bottom; ++y)
    for (uint32_t x = sprite.left; x < sprite.right; ++x)
      if (KrTileCacheSpriteEntry(sprite, x, y) != 0) {
        want.left = std::min<int64_t>(want.left, x);
        want.top = std::min<int64_t>(want.top, y);
        want.right = std::max<int64_t>(want.right, x + 1);
        want.bottom = std::max<int64_t>(want.bottom, y + 1);
      }
  if (want.left == sprite.left && want.top == sprite.top && want.right == sprite.right &&
      want.bottom == sprite.bottom)
    return true;

  // Only the range asked for can lie beyond 0-255, so the shift keeps it at
  // the end it went past.
  auto shift = [](int64_t low, int64_t high) -> int64_t { return low < 0 ? -low : high > 255 ? 255 - high : 0; };
  const int64_t m = shift(want.left, want.right), o = shift(want.top, want.bottom);
  const int64_t left = std::max<int64_t>(want.left + m, 0), top = std::max<int64_t>(want.top + o, 0);
  const int64_t right = std::max(std::min<int64_t>(want.right + m, 255), left);
  const int64_t bottom = std::max(std::min<int64_t>(want.bottom + o, 255), top);
  const uint32_t width = uint32_t(right - left);
  uint16_t *grid;
  if (!KrMemoryNewArray(width * uint32_t(bottom - top), grid)) return Fail(cache);
  for (uint32_t y = sprite.top; y < sprite.bottom; ++y)
    for (uint32_t x = sprite.left; x < sprite.right; ++x) {
      const uint16_t index = sprite.grid[(y - sprite.top) * old_width + (x - sprite.left)];
      if (index == 0) continue;
      const int64_t nx = x + m, ny = y + o;
      if (nx < left || nx >= right || ny < top || ny >= bottom) {
        KrTileCacheMakeFreeable(cache, index);
        continue;
      }
      grid[(ny - top) * width + (nx - left)] = index;
      KrTileCacheTile &tile = KrTileCacheGetTile(cache, index);
      tile.x = uint16_t(nx);
      tile.y = uint16_t(ny);
    }
  KrMemoryDeleteArray(sprite.grid);
  sprite.grid = grid;
  sprite.left = uint8_t(left);
  sprite.top = uint8_t(top);
  sprite.right = uint8_t(right);
  sprite.bottom = uint8_t(bottom);
  sprite.origin_x = int32_t(sprite.origin_x + m * cache->tile_size);
  sprite.origin_y = int32_t(sprite.origin_y + o * cache->tile_size);
  x_range = {x_range.left + m, x_range.top + o, x_range.right + m, x_range.bottom + o};
  return true;
}

// Whether a sprite tile whose top-left lies at the device point can show:
// some scenery cell under it is not closed.
bool SpriteTileShows(const KrTileCache *cache, int64_t x, int64_t y) {
  const int64_t ts = cache->tile_size;
  x -= cache->viewport.x;
  y -= cache->viewport.y;
  auto clamp = [](int64_t value, int32_t count) { return std::clamp<int64_t>(value, 0, count - 1); };
  const int64_t columns[2] = {clamp(KrTileCacheFloorDiv(x, ts), cache->columns),
                              clamp(KrTileCacheCeilDiv(x, ts), cache->columns)};
  const int64_t rows[2] = {clamp(KrTileCacheFloorDiv(y, ts), cache->rows),
                           clamp(KrTileCacheCeilDiv(y, ts), cache->rows)};
  for (int64_t row : rows)
    for (int64_t column : columns)
      if (!IsClosed(cache->active_cells[row * cache->columns + column])) return true;
  return false;
}

// Nothing given later shows in the cells the rectangle covers whole.
void CloseCoveredCells(KrTileCache *cache, KrRectangle32 rect) {
  const KrTileCacheCellRange covered = KrTileCacheInnerRange(cache, rect);
  for (int32_t row = covered.top; row < covered.bottom; ++row)
    for (int32_t column = covered.left; column < covered.right; ++column)
      cache->active_cells[row * cache->columns + column] = {0, kKrTileCacheClosed, 0, 0};
}

bool PushHeader(KrTileCache *cache, const KrTileCacheLayer &layer, const KrTileCacheSprite &sprite) {
  const int32_t origin_x = int32_t(int64_t{layer.region.x} - sprite.origin_x);
  const int32_t origin_y = int32_t(int64_t{layer.region.y} - sprite.origin_y);
  const int32_t words[] = {layer.clip.height, layer.clip.width, layer.clip.y, layer.clip.x, origin_y, origin_x};
  if (!PushFrame(cache, uint16_t((uint32_t{layer.opacity} << 8) | (layer.ink & 0xff)))) return false;
  for (int32_t word : words)
    if (!PushFrame(cache, uint16_t(uint32_t(word) >> 16)) || !PushFrame(cache, uint16_t(word))) return false;
  return PushFrame(cache, 0);
}

// Appends the sprite's tiles that show through the scenery in front of it,
// making the missing ones.
bool AddSpriteTiles(KrTileCache *cache, const KrTileCacheLayer &layer, uint32_t id, KrRectangle32 visible) {
  const KrTileCacheCellRange cells = KrTileCacheOuterRange(cache, visible);
  for (int32_t row = cells.bottom; row-- > cells.top;)
    for (int32_t column = cells.right; column-- > cells.left;) {
      const uint32_t cell = uint32_t(row * cache->columns + column);
      const KrTileCacheActiveCell &active = cache->active_cells[cell];
      if (!IsEmpty(active) && !IsClosed(active) && !Resolve(cache, cell, false)) return false;
    }

  KrTileCacheSprite &sprite = cache->sprites[id - 1];
  const int64_t ts = cache->tile_size;
  const int64_t x = int64_t{visible.x} + sprite.origin_x - layer.region.x;
  const int64_t y = int64_t{visible.y} + sprite.origin_y - layer.region.y;
  TileRange range = {KrTileCacheFloorDiv(x, ts), KrTileCacheFloorDiv(y, ts),
                     KrTileCacheCeilDiv(x + visible.width, ts), KrTileCacheCeilDiv(y + visible.height, ts)};
  if (!GrowGrid(cache, sprite, range)) return false;
  range = {std::max<int64_t>(range.left, sprite.left), std::max<int64_t>(range.top, sprite.top),
           std::min<int64_t>(range.right, sprite.right), std::min<int64_t>(range.bottom, sprite.bottom)};

  bool shown = false;
  for (int64_t row = range.bottom; row-- > range.top;)
    for (int64_t column = range.right; column-- > range.left;) {
      if (!SpriteTileShows(cache, column * ts + layer.region.x - sprite.origin_x,
                           row * ts + layer.region.y - sprite.origin_y))
        continue;
      if (!shown && !PushFrame(cache, 0)) return false;
      shown = true;
      uint16_t index = KrTileCacheSpriteEntry(sprite, uint32_t(column), uint32_t(row));
      if (index != 0) {
        KrTileCacheTouch(cache, index);
      } else {
        if (!KrTileCacheAllocateTile(cache, index)) return false;
        KrTileCacheTile &tile = KrTileCacheGetTile(cache, index);
        tile.first = uint16_t(id);
        tile.x = uint16_t(column);
        tile.y = uint16_t(row);
        tile.opacity = layer.opaque ? kKrTileOpaque : kKrTileTranslucent;
        KrTileCacheSpriteEntry(sprite, uint32_t(column), uint32_t(row)) = index;
        if (!KrTileCachePush(cache->new_sprites, index, kFirstIdListCapacity)) return Fail(cache);
      }
      if (KrTileCacheGetTile(cache, index).opacity != kKrTileTransparent && !PushFrame(cache, index)) return false;
    }
  if (shown && !PushHeader(cache, layer, sprite)) return false;

  if (layer.opacity != 255) return true;
  if (layer.opaque) {
    CloseCoveredCells(cache, visible);
    return true;
  }
  // Tiles found opaque when they were made hide what lies behind them too,
  // under an ink that puts an opaque source pixel in place of what is there.
  if (layer.ink != kKrInkSrcCopy && layer.ink != kKrInkBlendSrcOver) return true;
  for (int64_t row = range.top; row < range.bottom; ++row)
    for (int64_t column = range.left; column < range.right; ++column) {
      const uint16_t index = KrTileCacheSpriteEntry(sprite, uint32_t(column), uint32_t(row));
      if (index == 0 || KrTileCacheGetTile(cache, index).opacity != kKrTileOpaque) continue;
      const KrRectangle32 tile = {int32_t(column * ts + layer.region.x - sprite.origin_x),
                                  int32_t(row * ts + layer.region.y - sprite.origin_y), int32_t(ts), int32_t(ts)};
      CloseCoveredCells(cache, Intersect(tile, visible));
    }
  return true;
}

uint16_t Remap(const KrTileCache *cache, uint16_t id) { return id < cache->remap.count ? cache->remap.items[id] : 0; }

// After rendering: the cached tiles take this frame's ids (a tile whose
// layers did not all come back is let go), and the new tiles join their
// cells.
bool FileSceneryTiles(KrTileCache *cache) {
  const uint32_t cell_count = uint32_t(cache->columns) * uint32_t(cache->rows);
  for (uint32_t cell = 0; cell < cell_count; ++cell) {
    KrTileCacheCell &entry = cache->cells[cell];
    uint32_t kept = 0;
    for (uint32_t i = 0; i < entry.count; ++i) {
      KrTileCacheTile &tile = KrTileCacheGetTile(cache, entry.tiles[i]);
      const uint16_t first = Remap(cache, tile.first), last = Remap(cache, tile.last);
      if (first == 0 || last == 0) {
        KrTileCacheMakeFreeable(cache, entry.tiles[i]);
        continue;
      }
      tile.first = first;
      tile.last = last;
      entry.tiles[kept++] = entry.tiles[i];
    }
    entry.count = kept;
    if (kept == 0) {
      KrMemoryDeleteArray(entry.tiles);
      entry.tiles = nullptr;
    }
  }
  KrTileCacheArray<uint16_t> &added = cache->new_scenery;
  std::stable_sort(added.items, added.items + added.count, [cache](uint16_t a, uint16_t b) {
    const KrTileCacheTile &p = KrTileCacheGetTile(cache, a), &q = KrTileCacheGetTile(cache, b);
    return p.y != q.y ? p.y < q.y : p.x < q.x;
  });
  for (uint32_t i = 0; i < added.count; ++i) {
    const KrTileCacheTile &tile = KrTileCacheGetTile(cache, added.items[i]);
    if (!KrTileCacheAddToCell(cache, uint32_t(tile.y) * uint32_t(cache->columns) + tile.x, added.items[i]))
      return Fail(cache);
  }
  return true;
}

}  // namespace

void KrTileCacheStartFrame(KrTileCache *cache) {
  // A frame never finished left tiles in grids that nothing will render.
  if (cache->active_cells != nullptr) KrTileCacheFlush(cache);
  if (!KrTileCacheIsValid(cache)) return;
  // The remap learns this frame's id of every scenery layer of the previous
  // one as it comes; a layer that does not come maps to 0.
  KrTileCacheArray<uint16_t> &remap = cache->remap;
  remap.count = 0;
  if (!KrTileCacheIsFlushed(cache)) {
    const uint32_t wanted = cache->renderers.count + 1;
    if (wanted > remap.capacity) {
      uint32_t capacity = remap.capacity;
      if (!KrMemoryResizeArray(wanted, remap.items, capacity)) {
        KrTileCacheMarkInvalid(cache);
        return;
      }
      remap.capacity = capacity;
    }
    std::fill(remap.items, remap.items + wanted, uint16_t{0});
    remap.count = wanted;
  }
  KrMemoryDeleteArray(cache->active_cells);
  cache->active_cells = nullptr;
  if (!KrMemoryNewArray(uint32_t(cache->columns) * uint32_t(cache->rows), cache->active_cells)) {
    cache->active_cells = nullptr;
    KrTileCacheMarkInvalid(cache);
    return;
  }
  KrTileCacheFreeFreeable(cache);
  cache->frame.count = 0;
  cache->new_scenery.count = 0;
  cache->new_sprites.count = 0;
  cache->renderers.count = 0;
  cache->cursor = cache->used.head;
}

void KrTileCacheAddSceneryLayer(KrTileCache *cache, KrTileCacheLayer &x_layer) {
  if (!KrTileCacheIsValid(cache) || cache->active_cells == nullptr) return;
  // An id the previous frame did not hand out is a new layer.
  const uint32_t incoming = KrTileCacheIsFlushed(cache) || x_layer.id >= cache->remap.count ? 0 : x_layer.id;
  if (cache->renderers.count >= kKrTileCacheMaximumSceneryLayers) {
    KrTileCacheMarkInvalid(cache);
    return;
  }
  KrTileCacheRenderer renderer = {x_layer.callback != nullptr ? x_layer.callback : DrawNothing, x_layer.context};
  if (!KrTileCachePush(cache->renderers, renderer, kFirstRendererCapacity)) {
    KrTileCacheMarkInvalid(cache);
    return;
  }
  const uint16_t id = uint16_t(cache->renderers.count);
  if (incoming != 0) cache->remap.items[incoming] = id;

  const KrTileCacheCellRange touched = KrTileCacheOuterRange(cache, x_layer.region);
  const KrTileCacheCellRange covered = KrTileCacheInnerRange(cache, x_layer.region);
  const bool closes = x_layer.opaque && x_layer.opacity == 255;
  for (int32_t row = touched.bottom; row-- > touched.top;)
    for (int32_t column = touched.right; column-- > touched.left;) {
      const uint32_t cell = uint32_t(row * cache->columns + column);
      KrTileCacheActiveCell &active = cache->active_cells[cell];
      if (IsClosed(active)) continue;
      if (IsEmpty(active)) {
        active.first = id;
        active.first_old = uint16_t(incoming);
      }
      active.last = id;
      active.last_old = uint16_t(incoming);
      const bool inside = column >= covered.left && column < covered.right && row >= covered.top &&
                          row < covered.bottom;
      if (closes && inside && !Resolve(cache, cell, true)) return;
    }
  x_layer.id = id;
}

void KrTileCacheAddSpriteLayer(KrTileCache *cache, KrTileCacheLayer &x_layer) {
  if (!KrTileCacheIsValid(cache) || cache->active_cells == nullptr) return;
  // An id that names no sprite of this cache is a new sprite.
  uint32_t id = KrTileCacheIsFlushed(cache) ? 0 : x_layer.id;
  if (KrTileCacheGetSprite(cache, id) == nullptr && !NewSprite(cache, id)) return;
  KrTileCacheSprite &sprite = cache->sprites[id - 1];
  sprite.callback = x_layer.callback != nullptr ? x_layer.callback : DrawNothing;
  sprite.context = x_layer.context;

  const KrRectangle viewport = cache->viewport;
  const KrRectangle32 visible = Intersect(Intersect(x_layer.region, x_layer.clip),
                                          {viewport.x, viewport.y, viewport.width, viewport.height});
  if (visible.width > 0 && visible.height > 0 && !AddSpriteTiles(cache, x_layer, id, visible)) return;
  x_layer.id = id;
}

void KrTileCacheFinishFrame(KrTileCache *cache) {
  const bool building = cache->active_cells != nullptr;
  KrMemoryDeleteArray(cache->active_cells);
  cache->active_cells = nullptr;
  const KrTileCacheCompositor &compositor = cache->compositor;
  if (building && KrTileCacheIsValid(cache)) {
    if (compositor.beginTiling != nullptr && !compositor.beginTiling(compositor.context))
      KrTileCacheMarkInvalid(cache);
    else if (KrTileCacheRenderNewSpriteTiles(cache) && KrTileCacheRenderNewSceneryTiles(cache) &&
             FileSceneryTiles(cache) && compositor.endTiling != nullptr && !compositor.endTiling(compositor.context))
      KrTileCacheMarkInvalid(cache);
  }
  KrMemoryDeleteArray(cache->scratch);
  cache->scratch = nullptr;
  cache->flags &= ~kKrTileCacheFlushed;
}
