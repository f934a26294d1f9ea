// A shaped layered window's mask applied over a whole repainted window,
// beside a plain per-pixel loop of the same arithmetic; the ratio is
// ours / baseline.
#include <cstdint>
#include <vector>

#include "bench/bench-support.h"
#include "engine/win32/bitmap-conversions.h"

namespace {

constexpr uint32_t kWidth = 1024, kHeight = 768;

// Each side has its own pixels, since both write in place, but they start out equal and share one
// mask.
struct Buffers {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(kWidth) * kHeight);
  std::vector<uint32_t> baseline_pixels = std::vector<uint32_t>(size_t(kWidth) * kHeight);
  KrWindowMask mask;
  Buffers() {
    mask.width = kWidth;
    mask.height = kHeight;
    mask.stride = kWidth;
    mask.bytes.resize(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < pixels.size(); ++i) {
      // The multiplication scatters the colours, and the OR forces every pixel to start opaque.
      pixels[i] = baseline_pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
      // As 7 is odd, each run of 256 pixels meets every mask value from 0 to 255 once.
      mask.bytes[i] = uint8_t(i * 7);
    }
  }
};

__attribute__((noinline)) void PlainLoop(Buffers &buffers) {
  uint32_t *pixels = buffers.baseline_pixels.data();
  const uint8_t *mask = buffers.mask.bytes.data();
  for (size_t i = 0; i < buffers.baseline_pixels.size(); ++i) {
    const uint32_t a = mask[i], pixel = pixels[i];
    // The mask byte replaces the pixel's alpha, and each colour is scaled by it: a channel of 255
    // under a mask of 128 becomes 128.
    pixels[i] = a << 24 | KrDivide255(((pixel >> 16) & 0xFF) * a) << 16 | KrDivide255(((pixel >> 8) & 0xFF) * a) << 8 |
                KrDivide255((pixel & 0xFF) * a);
  }
  benchmark::ClobberMemory();
}

void ApplyMask(benchmark::State &state) {
  // Static, so the buffers are filled once and not again each time the benchmark function is
  // called.
  static Buffers buffers;
  KrLayeredPixels layered = {0, kWidth, kHeight, kWidth * 4, buffers.pixels.data()};
  KrBenchBesideBaseline(
      state,
      [&] {
        layered.applyMask(buffers.mask, 0, 0);
        benchmark::ClobberMemory();
      },
      [&] { PlainLoop(buffers); });
  state.SetBytesProcessed(state.iterations() * int64_t(kWidth) * kHeight * 4);
}

}  // namespace

// The fixed count stops the library from choosing the number of iterations itself.
BENCHMARK(ApplyMask)->Iterations(160)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
