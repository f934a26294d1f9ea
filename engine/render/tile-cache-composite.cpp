// Putting a frame on a surface: the frame list walked from its end, so that
// the tiles resolved last (the card's background) go first and the
// foreground last. A sprite's part of the list is read backwards as its
// closing marker, its 13-entry header, its tiles and its opening marker.
#include <algorithm>

#include "engine/objects/object.h"
#include "engine/render/tile-cache-private.h"

namespace {

constexpr uint32_t kHeaderEntries = 13;

// The header as written: opacity and ink, then the clip's height, width, y
// and x and the origin's y and x, each as its high and low 16 bits.
struct SpriteHeader {
  uint32_t opacity, ink;
  KrRectangle clip;
  int32_t origin_x, origin_y;
};

SpriteHeader ReadHeader(const uint16_t *entries) {
  auto word = [entries](uint32_t at) { return int32_t((uint32_t{entries[at]} << 16) | entries[at + 1]); };
  const KrGIntegerRectangle clip = {word(7), word(5), uint32_t(std::max(word(3), 0)), uint32_t(std::max(word(1), 0))};
  return {uint32_t{entries[0]} >> 8, entries[0] & 0xffu, KrRectangleFromGraphicsRectangle(clip), word(11), word(9)};
}

// False when a compositor operation refused.
bool Walk(KrTileCache *cache) {
  const KrTileCacheCompositor &compositor = cache->compositor;
  void *context = compositor.context;
  const int32_t ts = int32_t(cache->tile_size);
  int32_t origin_x = cache->viewport.x, origin_y = cache->viewport.y;
  bool in_sprite = false;
  const uint16_t *entries = cache->frame.items;
  for (uint32_t at = cache->frame.count; at > 0;) {
    const uint16_t entry = entries[--at];
    if (entry != 0) {
      const KrTileCacheTile &tile = KrTileCacheGetTile(cache, entry);
      const int32_t x = origin_x + tile.x * ts, y = origin_y + tile.y * ts;
      if (!tile.solid) {
        if (tile.content.handle != nullptr && compositor.compositeTile != nullptr &&
            !compositor.compositeTile(context, x, y, tile.content.handle))
          return false;
      } else if (tile.opacity != kKrTileTransparent && compositor.compositeRect != nullptr &&
                 !compositor.compositeRect(context, x, y, tile.content.colour)) {
        return false;
      }
    } else if (in_sprite) {
      if (compositor.endSprite != nullptr && !compositor.endSprite(context)) return false;
      origin_x = cache->viewport.x;
      origin_y = cache->viewport.y;
      in_sprite = false;
    } else {
      if (at < kHeaderEntries) return false;
      at -= kHeaderEntries;
      const SpriteHeader header = ReadHeader(entries + at);
      if (compositor.beginSprite != nullptr &&
          !compositor.beginSprite(context, header.clip, header.opacity, header.ink))
        return false;
      origin_x = header.origin_x;
      origin_y = header.origin_y;
      in_sprite = true;
    }
  }
  return true;
}

}  // namespace

void KrTileCacheComposite(KrTileCache *cache, KrStackSurface *surface, const KrGRegion *region) {
  if (!KrTileCacheIsValid(cache)) return;
  const KrTileCacheCompositor &compositor = cache->compositor;
  if (compositor.beginFrame != nullptr && !compositor.beginFrame(compositor.context, surface, region)) return;
  Walk(cache);
  if (compositor.endFrame != nullptr) compositor.endFrame(compositor.context, surface);
}

bool KrTileCacheSnapshot(KrTileCache *cache, KrRectangle32 area, KrGImage *&r_image) {
  const KrTileCacheCompositor &compositor = cache->compositor;
  if (!KrTileCacheIsValid(cache) || compositor.beginSnapshot == nullptr || compositor.endSnapshot == nullptr ||
      area.width <= 0 || area.height <= 0)
    return false;
  void *pixels;
  if (!KrMemoryNew(size_t(area.width) * size_t(area.height) * 4, pixels)) return false;
  KrGRaster raster = {kKrGRasterFormatPremultiplied, uint32_t(area.width), uint32_t(area.height),
                      uint32_t(area.width) * 4, pixels};
  const bool made = compositor.beginSnapshot(compositor.context, area, raster) && Walk(cache) &&
                    compositor.endSnapshot(compositor.context, area, raster) &&
                    KrGImageCreateWithRaster(raster, r_image);
  KrMemoryDelete(pixels);
  return made;
}
