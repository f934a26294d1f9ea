// A 1920 × 1080 stack window repainted through the tile cache when nothing
// has changed: the frame is built again from the same layers (every tile is
// reused, none is rendered) and composited by the Software compositor into
// window pixels in memory, beside a plain copy of as many pixels. The ratio
// is the cost of a repaint from cached tiles over copying the window. The
// sprite is a dialog seen through at opacity 200, or one at full opacity
// that its layer does not say is opaque, whose tiles are found to be so and
// then hide the card under it.
#include <cstring>
#include <vector>

#include "bench/bench-support.h"
#include "engine/render/software-compositor.h"
#include "engine/render/stack-surface.h"
#include "engine/render/tile-cache.h"
#include "graphics/paint.h"

namespace {

constexpr uint16_t kWidth = 1920, kHeight = 1080;

const KrBenchFoundation s_started;

// Window pixels in memory, locked whole.
class MemorySurface : public KrStackSurface {
 public:
  bool lockPixels(KrGIntegerRectangle, KrGRaster &r_raster, KrGIntegerRectangle &r_locked) override {
    r_raster = {kKrGRasterFormatOpaque, kWidth, kHeight, kWidth * 4, pixels.data()};
    r_locked = {0, 0, kWidth, kHeight};
    return true;
  }
  void unlockPixels(KrGIntegerRectangle, const KrGRaster &) override {}
  std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(kWidth) * kHeight);
};

// Vertical bands of colours, so that no tile is of one colour.
bool DrawBands(void *context, KrGContext *gcontext, const KrRectangle32 &) {
  const float alpha = *static_cast<const float *>(context);
  for (int x = 0; x < kWidth; x += 10) {
    KrGContextSetFillRGBAColor(gcontext, float(x % 256) / 255, 0.5f, float(x % 100) / 100, alpha);
    KrGContextAddRectangle(gcontext, {float(x), 0, 10, float(kHeight)});
    KrGContextFill(gcontext);
  }
  return true;
}

void Repaint(benchmark::State &state, bool sprite_opaque, uint8_t sprite_opacity) {
  KrBenchCheck(KrGInitialize());
  KrTileCache *cache;
  KrBenchCheck(KrTileCacheCreate(32, 64 << 20, cache));
  KrBenchCheck(KrTileCacheSetCompositor(cache, kKrTileCacheCompositorSoftware));
  KrTileCacheSetViewport(cache, {0, 0, kWidth, kHeight});
  float opaque = 1, translucent = 0.5f;
  // A translucent panel over the card, a sprite (a dialog, say) and the
  // card's opaque background.
  KrTileCacheLayer panel = {0, {100, 100, 800, 600}, false, {100, 100, 800, 600}, 255, 29, DrawBands, &translucent};
  KrTileCacheLayer sprite = {
      0, {600, 300, 640, 480}, sprite_opaque, {600, 300, 640, 480}, sprite_opacity, 29, DrawBands, &opaque};
  KrTileCacheLayer background = {0, {0, 0, kWidth, kHeight}, true, {0, 0, kWidth, kHeight}, 255, 29, DrawBands,
                                 &opaque};
  auto frame = [&] {
    KrTileCacheStartFrame(cache);
    KrTileCacheAddSceneryLayer(cache, panel);
    KrTileCacheAddSpriteLayer(cache, sprite);
    KrTileCacheAddSceneryLayer(cache, background);
    KrTileCacheFinishFrame(cache);
  };
  MemorySurface surface;
  KrGRegion *region;
  KrBenchCheck(KrGRegionCreate(region) && KrGRegionSetRect(region, {0, 0, kWidth, kHeight}));
  frame();
  std::vector<uint32_t> source(surface.pixels.size(), 0xff336699), copy(surface.pixels.size());

  KrBenchBesideBaseline(
      state,
      [&] {
        frame();
        KrTileCacheComposite(cache, &surface, region);
        benchmark::DoNotOptimize(surface.pixels.data());
      },
      [&] {
        for (uint32_t y = 0; y < kHeight; ++y)
          std::memcpy(&copy[size_t(y) * kWidth], &source[size_t(y) * kWidth], size_t(kWidth) * 4);
        benchmark::DoNotOptimize(copy.data());
      });
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
  if (!KrTileCacheIsValid(cache)) state.SkipWithError("the tile cache became invalid");
  KrGRegionDestroy(region);
  KrTileCacheDestroy(cache);
  KrGFinalize();
}
void BM_RepaintFromCachedTiles(benchmark::State &state) { Repaint(state, true, 200); }
void BM_RepaintFromCachedTilesUnderASpriteFoundOpaque(benchmark::State &state) { Repaint(state, false, 255); }
BENCHMARK(BM_RepaintFromCachedTiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintFromCachedTilesUnderASpriteFoundOpaque)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
