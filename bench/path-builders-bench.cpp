// The shapes a card's graphics draw most, built as path records: a whole
// ellipse from its cached builder, released before the next call so that the
// record is rebuilt in place, and the same ellipse while the last one is still
// held, which allocates a record a call. Each beside the bare arithmetic of
// its five segments written into a local array, the floor of any builder.
#include "bench/bench-support.h"
#include "engine/render/path-record.h"

namespace {

const KrBenchFoundation s_started;

constexpr KrRectangle kOval = {10, 20, 120, 80};

// The ellipse's segments from 45 degrees, as the arc builder cuts them, into
// room for the cached record's 7 commands and 16 points.
void ArcArithmetic() {
  uint8_t commands[8];
  int32_t points[32];
  uint8_t *command = commands;
  int32_t *point = points;
  int32_t angles[6];
  const uint32_t pieces = KrPathSplitArc(45, 360, angles);
  for (uint32_t index = 0; index < pieces; ++index)
    KrPathAppendArc(command, point, 2 * kOval.x + kOval.width, 2 * kOval.y + kOval.height, kOval.width - 1,
                    kOval.height - 1, angles[index], angles[index + 1], index == 0);
  benchmark::DoNotOptimize(commands);
  benchmark::DoNotOptimize(points);
}

void BM_CachedEllipse(benchmark::State &state) {
  KrBenchBesideBaseline(
      state,
      [] {
        KrPath *path;
        KrBenchCheck(KrPathCreateArc(kOval, 45, 360, true, path));
        benchmark::DoNotOptimize(path->points);
        KrPathRelease(path);
      },
      ArcArithmetic);
}
BENCHMARK(BM_CachedEllipse);

void BM_HeldEllipse(benchmark::State &state) {
  KrPath *held = nullptr;
  KrBenchBesideBaseline(
      state,
      [&] {
        KrPath *path;
        KrBenchCheck(KrPathCreateArc(kOval, 45, 360, true, path));
        benchmark::DoNotOptimize(path->points);
        KrPathRelease(held);
        held = path;
      },
      ArcArithmetic);
  KrPathRelease(held);
}
BENCHMARK(BM_HeldEllipse);

}  // namespace

BENCHMARK_MAIN();
