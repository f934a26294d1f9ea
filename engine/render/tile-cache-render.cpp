// Rendering the tiles a frame found missing, at its end and in two batches.
//
// A sprite's new tiles are drawn by one call of its callback into one bitmap
// over their bounds, in the sprite's own coordinates, and cut into tiles.
//
// All new scenery tiles share one bitmap over the bounds of their cells and
// one call of each layer's renderer, back to front. A tile holds only the
// layers of its span, first (topmost) to last (bottommost), so its area is
// cleared just before its last layer is drawn and captured just after its
// first: whatever the layers outside its span draw into the shared bitmap
// there is wiped before, or drawn after, its pixels are taken.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/tile-cache-private.h"

namespace {

// A bitmap with a context over it, translated so that the bounds' origin
// is its top-left pixel and clipped to the tiles' region.
class TileCanvas {
 public:
  ~TileCanvas() {
    KrGContextRelease(m_context);
    KrMemoryDelete(m_pixels);
  }

  bool open(const KrGRegion *region) {
    m_bounds = KrGRegionGetBounds(region);
    void *pixels;
    if (!KrMemoryNew(size_t(m_bounds.width) * m_bounds.height * 4, pixels)) return false;
    m_pixels = static_cast<uint32_t *>(pixels);
    if (!KrGContextCreateWithPixels(int32_t(m_bounds.width), int32_t(m_bounds.height), m_bounds.width * 4, m_pixels,
                                    true, m_context))
      return false;
    KrGContextTranslateCTM(m_context, -float(m_bounds.x), -float(m_bounds.y));
    KrGContextClipToRegion(m_context, region);
    return KrGContextIsValid(m_context);
  }

  // Calls a layer's callback with the bounds, keeping the context's state
  // as it was for the next one.
  bool draw(KrTileCacheRenderCallback callback, void *context) {
    KrRectangle32 rect = {m_bounds.x, m_bounds.y, int32_t(m_bounds.width), int32_t(m_bounds.height)};
    KrGContextSave(m_context);
    bool drawn = callback(context, m_context, rect);
    KrGContextRestore(m_context);
    return drawn && KrGContextIsValid(m_context);
  }

  uint32_t *at(uint32_t x, uint32_t y) const { return m_pixels + size_t(y) * m_bounds.width + x; }
  uint32_t stride() const { return m_bounds.width * 4; }
  const KrGIntegerRectangle &bounds() const { return m_bounds; }

 private:
  KrGIntegerRectangle m_bounds = {};
  uint32_t *m_pixels = nullptr;
  KrGContext *m_context = nullptr;
};

class Region {
 public:
  ~Region() { KrGRegionDestroy(m_region); }
  bool create() { return KrGRegionCreate(m_region); }
  bool add(int64_t x, int64_t y, uint32_t size) {
    return KrGRegionAddRect(m_region, {int32_t(x), int32_t(y), size, size});
  }
  const KrGRegion *get() const { return m_region; }

 private:
  KrGRegion *m_region = nullptr;
};

bool Fail(KrTileCache *cache) {
  KrTileCacheMarkInvalid(cache);
  return false;
}

// The count new tiles of one sprite at items.
bool RenderSpriteRun(KrTileCache *cache, const uint16_t *items, uint32_t count) {
  const uint32_t ts = cache->tile_size;
  const KrTileCacheTile &head = KrTileCacheGetTile(cache, items[0]);
  KrTileCacheSprite *sprite = KrTileCacheGetSprite(cache, head.first);
  if (sprite == nullptr) return Fail(cache);
  Region region;
  if (!region.create()) return Fail(cache);
  uint32_t min_x = head.x, min_y = head.y;
  for (uint32_t i = 0; i < count; ++i) {
    const KrTileCacheTile &tile = KrTileCacheGetTile(cache, items[i]);
    min_x = std::min<uint32_t>(min_x, tile.x);
    min_y = std::min<uint32_t>(min_y, tile.y);
    if (!region.add(int64_t{tile.x} * ts - sprite->origin_x, int64_t{tile.y} * ts - sprite->origin_y, ts))
      return Fail(cache);
  }
  TileCanvas canvas;
  if (!canvas.open(region.get()) || !canvas.draw(sprite->callback, sprite->context)) return Fail(cache);
  for (uint32_t i = 0; i < count; ++i) {
    const KrTileCacheTile &tile = KrTileCacheGetTile(cache, items[i]);
    if (!KrTileCacheMakeTile(cache, items[i], canvas.at((tile.x - min_x) * ts, (tile.y - min_y) * ts),
                             canvas.stride()))
      return false;
  }
  return true;
}

enum CellState : uint8_t { kUntouched, kCleared, kCaptured };

}  // namespace

bool KrTileCacheRenderNewSpriteTiles(KrTileCache *cache) {
  const KrTileCacheArray<uint16_t> &tiles = cache->new_sprites;
  // A sprite's tiles were made together, so they come in one run.
  for (uint32_t begin = 0, end; begin < tiles.count; begin = end) {
    const uint16_t id = KrTileCacheGetTile(cache, tiles.items[begin]).first;
    for (end = begin + 1; end < tiles.count && KrTileCacheGetTile(cache, tiles.items[end]).first == id; ++end) {
    }
    if (!RenderSpriteRun(cache, tiles.items + begin, end - begin)) return false;
  }
  return true;
}

bool KrTileCacheRenderNewSceneryTiles(KrTileCache *cache) {
  const KrTileCacheArray<uint16_t> &added = cache->new_scenery;
  if (added.count == 0) return true;
  const uint32_t ts = cache->tile_size;
  Region region;
  if (!region.create()) return Fail(cache);
  for (uint32_t i = 0; i < added.count; ++i) {
    const KrTileCacheTile &tile = KrTileCacheGetTile(cache, added.items[i]);
    if (!region.add(int64_t{cache->viewport.x} + int64_t{tile.x} * ts,
                    int64_t{cache->viewport.y} + int64_t{tile.y} * ts, ts))
      return Fail(cache);
  }
  TileCanvas canvas;
  if (!canvas.open(region.get())) return Fail(cache);
  const KrGIntegerRectangle bounds = canvas.bounds();
  // The bounds' cells, in the grid's columns and rows.
  const uint32_t left = uint32_t(bounds.x - cache->viewport.x) / ts, top = uint32_t(bounds.y - cache->viewport.y) / ts;
  const uint32_t columns = bounds.width / ts;
  std::vector<uint8_t> states(size_t(columns) * (bounds.height / ts), kUntouched);

  std::vector<uint16_t> by_last(added.items, added.items + added.count);
  std::vector<uint16_t> by_first(by_last);
  std::sort(by_last.begin(), by_last.end(), [cache](uint16_t a, uint16_t b) {
    return KrTileCacheGetTile(cache, a).last < KrTileCacheGetTile(cache, b).last;
  });
  std::sort(by_first.begin(), by_first.end(), [cache](uint16_t a, uint16_t b) {
    return KrTileCacheGetTile(cache, a).first > KrTileCacheGetTile(cache, b).first;
  });

  auto state_of = [&](const KrTileCacheTile &tile) -> uint8_t & {
    return states[size_t(tile.y - top) * columns + (tile.x - left)];
  };
  auto pixels_of = [&](const KrTileCacheTile &tile) { return canvas.at((tile.x - left) * ts, (tile.y - top) * ts); };

  size_t to_clear = by_last.size(), to_capture = 0, unfinished = by_first.size();
  for (uint32_t id = KrTileCacheGetTile(cache, by_last.back()).last; id >= 1 && unfinished > 0; --id) {
    for (; to_clear > 0 && KrTileCacheGetTile(cache, by_last[to_clear - 1]).last == id; --to_clear) {
      const KrTileCacheTile &tile = KrTileCacheGetTile(cache, by_last[to_clear - 1]);
      uint8_t &state = state_of(tile);
      if (state == kCleared) continue;
      uint32_t *row = pixels_of(tile);
      for (uint32_t y = 0; y < ts; ++y, row += bounds.width) std::memset(row, 0, size_t(ts) * 4);
      state = kCleared;
    }
    if (id <= cache->renderers.count) {
      const KrTileCacheRenderer &renderer = cache->renderers.items[id - 1];
      if (!canvas.draw(renderer.callback, renderer.context)) return Fail(cache);
    }
    for (; to_capture < by_first.size() && KrTileCacheGetTile(cache, by_first[to_capture]).first == id;
         ++to_capture, --unfinished) {
      const uint16_t index = by_first[to_capture];
      if (!KrTileCacheMakeTile(cache, index, pixels_of(KrTileCacheGetTile(cache, index)), canvas.stride()))
        return false;
      state_of(KrTileCacheGetTile(cache, index)) = kCaptured;
    }
  }
  return true;
}
