// What the tile cache tests share: layers that paint rectangles and count
// their calls, a compositor stand-in that keeps the tiles it is given and
// records every call, and a fixture with the foundation and graphics library
// started.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/tile-cache.h"
#include "foundation/tests/foundation-fixture.h"
#include "graphics/paint.h"

// A layer's picture: rectangles filled in order, in the coordinates the
// cache hands the callback (device pixels for scenery, the sprite's own for
// sprites), with unpremultiplied ARGB colours.
struct TestPaint {
  struct Fill {
    KrGRectangle rect;
    uint32_t colour;
  };
  std::vector<Fill> fills;
  int calls = 0;
  bool fails = false;

  static bool Draw(void *context, KrGContext *gcontext, const KrRectangle32 &) {
    TestPaint &paint = *static_cast<TestPaint *>(context);
    paint.calls += 1;
    for (const Fill &fill : paint.fills) {
      auto channel = [&](int shift) { return float((fill.colour >> shift) & 0xff) / 255.0f; };
      KrGContextSetFillRGBAColor(gcontext, channel(16), channel(8), channel(0), channel(24));
      KrGContextAddRectangle(gcontext, fill.rect);
      KrGContextFill(gcontext);
    }
    return !paint.fails;
  }
};

// A picture in which no 16-pixel tile is of one colour: the colour, with a
// line of another every 16 pixels.
inline TestPaint StripedPaint(KrGRectangle rect, uint32_t colour, uint32_t stripe = 0xff000000) {
  TestPaint paint;
  paint.fills.push_back({rect, colour});
  for (float x = rect.x; x < rect.x + rect.width; x += 16) paint.fills.push_back({{x, rect.y, 1, rect.height}, stripe});
  return paint;
}

inline KrTileCacheLayer TestLayer(TestPaint &paint, KrRectangle32 region, bool opaque, uint32_t id = 0) {
  return {id, region, opaque, region, 255, 29, TestPaint::Draw, &paint};
}

// A compositor that copies the tiles it is given and writes down its calls.
struct Recorder {
  struct Tile {
    std::vector<uint32_t> pixels;
  };
  std::vector<std::string> calls;
  std::vector<Tile *> live;
  int32_t size = 0;
  size_t created = 0, destroyed = 0, most_live = 0;
  bool refuse_tiles = false;
  bool with_snapshots = false;
  bool destroyed_compositor = false;

  KrTileCacheCompositor Record() {
    KrTileCacheCompositor record = {};
    record.context = this;
    record.destroy = [](void *c) { Of(c).destroyed_compositor = true; };
    record.createTile = [](void *c, int32_t size, const void *pixels, uint32_t stride, void *&r_tile) {
      Recorder &recorder = Of(c);
      if (recorder.refuse_tiles) return false;
      Tile *tile = new Tile;
      tile->pixels.resize(size_t(size) * size);
      for (int32_t y = 0; y < size; ++y)
        std::memcpy(&tile->pixels[size_t(y) * size], static_cast<const uint8_t *>(pixels) + size_t(y) * stride,
                    size_t(size) * 4);
      recorder.size = size;
      recorder.created += 1;
      recorder.live.push_back(tile);
      recorder.most_live = std::max(recorder.most_live, recorder.live.size());
      r_tile = tile;
      return true;
    };
    record.destroyTile = [](void *c, void *tile) {
      Recorder &recorder = Of(c);
      recorder.destroyed += 1;
      std::erase(recorder.live, static_cast<Tile *>(tile));
      delete static_cast<Tile *>(tile);
    };
    record.beginFrame = [](void *c, KrStackSurface *, const KrGRegion *) {
      Of(c).calls.push_back("frame");
      return true;
    };
    record.endFrame = [](void *c, KrStackSurface *) {
      Of(c).calls.push_back("end frame");
      return true;
    };
    record.beginSprite = [](void *c, const KrRectangle &clip, uint32_t opacity, uint32_t ink) {
      Of(c).calls.push_back("sprite " + std::to_string(clip.x) + "," + std::to_string(clip.y) + "," +
                            std::to_string(clip.width) + "," + std::to_string(clip.height) + " " +
                            std::to_string(opacity) + " " + std::to_string(ink));
      return true;
    };
    record.endSprite = [](void *c) {
      Of(c).calls.push_back("end sprite");
      return true;
    };
    record.compositeTile = [](void *c, int32_t x, int32_t y, void *tile) {
      Recorder &recorder = Of(c);
      recorder.calls.push_back("tile " + std::to_string(x) + "," + std::to_string(y));
      recorder.composited.push_back(static_cast<Tile *>(tile));
      return true;
    };
    record.compositeRect = [](void *c, int32_t x, int32_t y, uint32_t colour) {
      char text[16];
      std::snprintf(text, sizeof text, "%08x", colour);
      Of(c).calls.push_back("rect " + std::to_string(x) + "," + std::to_string(y) + " " + text);
      return true;
    };
    if (with_snapshots) {
      record.beginSnapshot = [](void *c, KrRectangle32, KrGRaster &raster) {
        Of(c).calls.push_back("snapshot");
        std::memset(raster.pixels, 0x80, size_t(raster.stride) * raster.height);
        return true;
      };
      record.endSnapshot = [](void *c, KrRectangle32, KrGRaster &) {
        Of(c).calls.push_back("end snapshot");
        return true;
      };
    }
    return record;
  }

  // The calls of one composite of the cache's frame.
  std::vector<std::string> Composite(KrTileCache *cache) {
    calls.clear();
    composited.clear();
    KrTileCacheComposite(cache, nullptr, nullptr);
    return calls;
  }

  // A pixel of the tile composited by the call at that position.
  uint32_t Pixel(size_t call, int32_t x, int32_t y) const { return composited.at(call)->pixels[size_t(y) * size + x]; }

  std::vector<Tile *> composited;

  ~Recorder() {
    for (Tile *tile : live) delete tile;
  }

 private:
  static Recorder &Of(void *context) { return *static_cast<Recorder *>(context); }
};

class TileCacheTest : public KrFoundationTest {
 protected:
  void SetUp() override { ASSERT_TRUE(KrGInitialize()); }
  void TearDown() override {
    KrTileCacheDestroy(cache);
    KrGFinalize();
    KrFoundationTest::TearDown();
  }

  // A cache of 16-pixel tiles over the viewport, using the recorder.
  void Make(uint16_t width, uint16_t height, uint32_t limit = 1 << 20, uint32_t tile_size = 16) {
    ASSERT_TRUE(KrTileCacheCreate(tile_size, limit, cache));
    KrTileCacheUseCompositor(cache, recorder.Record());
    KrTileCacheSetViewport(cache, {0, 0, width, height});
  }

  // One frame of the layers, front to back; scenery unless marked sprite.
  struct Entry {
    KrTileCacheLayer *layer;
    bool sprite = false;
  };
  void Frame(std::initializer_list<Entry> layers) {
    KrTileCacheStartFrame(cache);
    for (const Entry &entry : layers) {
      if (entry.sprite)
        KrTileCacheAddSpriteLayer(cache, *entry.layer);
      else
        KrTileCacheAddSceneryLayer(cache, *entry.layer);
    }
    KrTileCacheFinishFrame(cache);
  }

  Recorder recorder;
  KrTileCache *cache = nullptr;
};
