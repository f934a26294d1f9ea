// The row sampling of pixel overlap tests over a 4096-pixel row of a shape
// mask, at a bitmap's own scale of 1 and of 2, beside a plain loop that sets
// the same bits by whole-pixel indexes; the ratio is what sampling at any
// scale costs over the fixed step.
#include <random>
#include <vector>

#include "bench/bench-support.h"
#include "engine/objects/object-overlap.h"

namespace {

constexpr uint32_t kColumns = 4096;
constexpr uint32_t kThreshold = 128;

// Runs of opaque and transparent pixels with antialiased ends, as a drawn
// shape's row has.
std::vector<uint32_t> MaskRow(uint32_t width) {
  std::mt19937 random(7);
  std::vector<uint32_t> row(width);
  for (uint32_t x = 0; x < width;) {
    const uint32_t run = 4 + random() % 60, alpha = random() % 2 != 0 ? 255 : 0;
    for (uint32_t end = std::min(x + run, width); x < end; ++x) row[x] = alpha << 24;
    if (x < width) row[x++] = (1 + random() % 254) << 24;
  }
  return row;
}

void Plain(const std::vector<uint32_t> &row, uint32_t step, uint32_t *bits) {
  for (uint32_t word = 0; word < kColumns / 32; ++word) bits[word] = 0;
  for (uint32_t index = 0; index < kColumns; ++index)
    if ((row[size_t(index) * step] >> 24) >= kThreshold) bits[index / 32] |= 1u << (index % 32);
  benchmark::DoNotOptimize(bits);
  benchmark::ClobberMemory();
}

void SampleRow(benchmark::State &state, uint32_t step) {
  const std::vector<uint32_t> row = MaskRow(kColumns * step);
  std::vector<uint32_t> bits(kColumns / 32), plain_bits(kColumns / 32);
  KrBenchBesideBaseline(
      state,
      [&] {
        KrObjectShapeSampleRow(row.data(), uint32_t(row.size()), kThreshold, 0.0f, float(step),
                               kColumns, bits.data());
        benchmark::DoNotOptimize(bits.data());
        benchmark::ClobberMemory();
      },
      [&] { Plain(row, step, plain_bits.data()); });
  KrBenchCheck(bits == plain_bits);
  state.SetItemsProcessed(state.iterations() * int64_t(kColumns));
}

}  // namespace

BENCHMARK_CAPTURE(SampleRow, scale1, 1u)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SampleRow, scale2, 2u)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
