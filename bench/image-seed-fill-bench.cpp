// The bucket's seed fill of a 1000 x 1000 picture, an open field with
// scattered walls, beside a plain breadth-first fill over the same
// pixels. The ratio is ours over the baseline's; below 1 ours is faster.
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/bench-support.h"
#include "engine/images/image-seed-fill.h"

namespace {

constexpr uint32_t kSide = 1000;
constexpr uint32_t kOpen = 0xFFFFFFFF, kWall = 0xFF000000;

KrImageBitmap *Picture() {
  KrImageBitmap *bitmap = nullptr;
  KrBenchCheck(KrImageBitmapCreate(kSide, kSide, bitmap));
  std::mt19937 random(99);
  for (uint32_t index = 0; index < kSide * kSide; ++index) bitmap->pixels[index] = random() % 4 == 0 ? kWall : kOpen;
  bitmap->pixels[0] = kOpen;
  return bitmap;
}

// Every pixel reached through 4-neighbours of the value, one queue entry
// each.
void BreadthFirst(const KrImageBitmap *bitmap, std::vector<uint8_t> &mask) {
  std::vector<uint32_t> queue = {0};
  mask[0] = 255;
  for (size_t next = 0; next < queue.size(); ++next) {
    const uint32_t at = queue[next], x = at % kSide, y = at / kSide;
    const auto visit = [&](uint32_t to) {
      if (mask[to] == 0 && bitmap->pixels[to] == kOpen) {
        mask[to] = 255;
        queue.push_back(to);
      }
    };
    if (x > 0) visit(at - 1);
    if (x + 1 < kSide) visit(at + 1);
    if (y > 0) visit(at - kSide);
    if (y + 1 < kSide) visit(at + kSide);
  }
}

void BM_SeedFillBesideBreadthFirst(benchmark::State &state) {
  KrImageBitmap *bitmap = Picture();
  std::vector<uint8_t> ours(kSide * kSide), theirs(kSide * kSide);
  KrBenchBesideBaseline(
      state,
      [&] {
        std::fill(ours.begin(), ours.end(), 0);
        KrBenchCheck(KrBitmapSeedFill(bitmap, kOpen, ours.data(), kSide, 0, 0));
      },
      [&] {
        std::fill(theirs.begin(), theirs.end(), 0);
        BreadthFirst(bitmap, theirs);
      });
  KrBenchCheck(ours == theirs);
  KrImageFreeBitmap(bitmap);
}
BENCHMARK(BM_SeedFillBesideBreadthFirst)->Iterations(32)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
