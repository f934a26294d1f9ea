// One frame of a visual effect on a 1920 × 1080 window area: a push (two
// images composited, each shifted) and a dissolve (two blended), beside a
// plain copy of as many pixels. The ratio is what a frame costs over
// copying the window once.
#include <cstring>
#include <vector>

#include "bench/bench-support.h"
#include "engine/render/stack-surface.h"
#include "engine/render/visual-effects.h"
#include "graphics/context.h"

namespace {

constexpr uint16_t kWidth = 1920, kHeight = 1080;

const KrBenchFoundation s_started;

// Window pixels in memory, locked as asked.
class MemorySurface : public KrStackSurface {
 public:
  // The area is clipped to the window, and a lock that would cover no pixels is refused. The
  // caller must draw by r_locked, which may be smaller than the area asked for.
  bool lockPixels(KrGIntegerRectangle area, KrGRaster &r_raster, KrGIntegerRectangle &r_locked) override {
    const KrGIntegerRectangle overlap = KrGIntegerRectangleIntersection(area, {0, 0, kWidth, kHeight});
    if (overlap.width == 0 || overlap.height == 0) return false;
    // The raster starts at the overlap's top left pixel but keeps the stride of the whole window,
    // 7680 bytes. An overlap at x 100, y 50 starts at pixel 50 * 1920 + 100 = 96100.
    r_raster = {kKrGRasterFormatOpaque, overlap.width, overlap.height, kWidth * 4,
                &pixels[size_t(overlap.y) * kWidth + overlap.x]};
    r_locked = overlap;
    return true;
  }
  void unlockPixels(KrGIntegerRectangle, const KrGRaster &) override {}
  std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(kWidth) * kHeight);
};

// Makes a window-sized image of one opaque colour; 0.2 gives red 0.2, green 0.5 and blue 0.8. The
// image outlives the context it was copied from, and the caller releases it.
KrGImage *Solid(float level) {
  KrGContext *context;
  KrBenchCheck(KrGContextCreate(kWidth, kHeight, false, context));
  KrGContextSetFillRGBAColor(context, level, 0.5f, 1 - level, 1);
  KrGContextAddRectangle(context, {0, 0, float(kWidth), float(kHeight)});
  KrGContextFill(context);
  KrGImage *image;
  KrBenchCheck(KrGContextCopyImage(context, image));
  KrGContextRelease(context);
  return image;
}

// Graphics are initialised before the images are made and finalised only after both are released.
void Frame(benchmark::State &state, uint32_t kind, uint32_t direction) {
  KrBenchCheck(KrGInitialize());
  KrGImage *old_image = Solid(0.2f), *new_image = Solid(0.8f);
  KrVisualEffect effect;
  effect.kind = kind;
  effect.direction = direction;
  MemorySurface surface;
  // The frame points to the effect and is given both images, so all three must last until the
  // timing ends. Each iteration draws this same frame.
  KrVisualEffectFrame frame = {old_image, new_image, &effect, {0, 0, kWidth, kHeight}, 333, 666};
  std::vector<uint32_t> source(surface.pixels.size(), 0xff336699), copy(surface.pixels.size());
  KrBenchBesideBaseline(
      state,
      [&] {
        KrVisualEffectDrawFrame(&surface, frame);
        benchmark::DoNotOptimize(surface.pixels.data());
      },
      [&] {
        std::memcpy(copy.data(), source.data(), copy.size() * 4);
        benchmark::DoNotOptimize(copy.data());
      });
  // One frame counts as 1920 * 1080 * 4 = 8294400 bytes, the amount the baseline copies.
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
  KrGImageRelease(old_image);
  KrGImageRelease(new_image);
  KrGFinalize();
}

void BM_PushFrame(benchmark::State &state) { Frame(state, kKrVisualEffectWordPush, kKrVisualEffectWordLeft); }
void BM_DissolveFrame(benchmark::State &state) { Frame(state, kKrVisualEffectWordDissolve, 0); }
BENCHMARK(BM_PushFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DissolveFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
