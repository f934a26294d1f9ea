// Every pixel combiner over a 2048 x 2048 buffer (4 megapixels) beside a
// plain loop copying as many pixels, both in bytes per second; the ratio is
// the combiner's time over the copy's. Each distinct loop of the table runs
// once, named after the first entry that uses it, and so do the companions.
//
// The pixels are those of a rendered tile: runs of opaque and of transparent
// pixels with short runs of partly transparent ones between them, as at the
// antialiased edges of shapes.
//
// The combiners run in the widest lanes the processor has; `--narrow-lanes`
// times the 128-bit loops that processors without AVX2 run.
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench/bench-support.h"
#include "engine/render/ink-combiners.h"
#include "engine/render/tests/ink-names.h"

namespace {

constexpr uint32_t kSide = 2048, kPixels = kSide * kSide;
// A fixed count: the baseline runs as many copies as the combiner ran, and a
// combiner that leaves the destination alone would otherwise run millions.
constexpr int64_t kIterations = 24;


// Premultiplied pixels in runs: opaque and transparent runs of 8-128 pixels,
// partly transparent ones of 1-4; `opaque` makes every pixel opaque.
std::vector<uint32_t> TilePixels(unsigned seed, bool opaque) {
  std::mt19937 random(seed);
  std::vector<uint32_t> pixels(kPixels);
  for (uint32_t i = 0; i < kPixels;) {
    uint32_t kind = random() % 16, run = kind < 13 ? 8 + random() % 121 : 1 + random() % 4;
    for (uint32_t end = std::min(i + run, kPixels); i < end; ++i) {
      uint32_t a = opaque || kind < 9 ? 255 : kind < 13 ? 0 : 1 + random() % 254;
      uint32_t word = a << 24;
      for (int c = 0; c < 3; ++c) word |= (random() % (a + 1)) << (8 * c);
      pixels[i] = word;
    }
  }
  return pixels;
}

struct Buffers {
  std::vector<uint32_t> source = TilePixels(1, false);
  std::vector<uint32_t> alpha_destination = TilePixels(2, false);
  std::vector<uint32_t> opaque_destination = TilePixels(3, true);
  std::vector<uint32_t> copy = std::vector<uint32_t>(kPixels);
};
Buffers *s_buffers;

// The plain loop, sixteen bytes at a time as the combiners go, and kept a
// loop: not a call of memcpy, whose streaming stores would bypass the cache
// that the combiners go through.
typedef uint32_t Quad __attribute__((vector_size(16)));
__attribute__((noinline, optimize("no-tree-loop-distribute-patterns"))) void Copy() {
  Quad *__restrict to = reinterpret_cast<Quad *>(s_buffers->copy.data());
  const Quad *__restrict from = reinterpret_cast<const Quad *>(s_buffers->source.data());
  for (uint32_t i = 0; i < kPixels / 4; ++i) to[i] = from[i];
  benchmark::ClobberMemory();
}

void Combine(benchmark::State &state, KrInkCombiner combiner, bool opaque_bank) {
  uint32_t *destination = (opaque_bank ? s_buffers->opaque_destination : s_buffers->alpha_destination).data();
  KrBenchBesideBaseline(
      state,
      [&] {
        combiner(destination, 4 * kSide, s_buffers->source.data(), 4 * kSide, kSide, kSide, 255);
        benchmark::ClobberMemory();
      },
      Copy);
  state.SetBytesProcessed(state.iterations() * int64_t(kPixels) * 4);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc > 1 && std::string(argv[1]) == "--narrow-lanes") {
    KrInkCombinersUseWideLanes(false);
    argv[1] = argv[0];
    --argc, ++argv;
  }
  Buffers buffers;
  s_buffers = &buffers;
  std::set<KrInkCombiner> seen;
  for (int entry = 0; entry < 2 * kKrInkCount; ++entry) {
    KrInkCombiner combiner = KrInkCombiners[entry];
    if (!seen.insert(combiner).second) continue;
    bool opaque_bank = entry >= kKrInkCount;
    std::string name = std::string(opaque_bank ? "opaque/" : "alpha/") + kKrTestInkNames[entry % kKrInkCount];
    benchmark::RegisterBenchmark(name.c_str(), Combine, combiner, opaque_bank)
        ->Iterations(kIterations)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("companion/straightOver", Combine, KrCombineStraightOver, false)
      ->Iterations(kIterations)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("companion/opaqueCopy", Combine, KrCombineOpaqueCopy, true)
      ->Iterations(kIterations)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
