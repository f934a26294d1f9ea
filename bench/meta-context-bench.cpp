// A printed page of 2,000 shapes recorded into a meta context and let go,
// beside appending as many plain records to a reserved vector. The ratio is
// what recording a mark, with its shared attribute records, costs over a
// bare copy of its fields.
#include <vector>

#include "bench/bench-support.h"
#include "engine/plain/plain-engine.h"
#include "engine/render/meta-context.h"

namespace {

const KrBenchFoundation s_started;
// A meta context reads the screen's colours.
const bool s_wired = (KrPlainEngineInstall(), true);

constexpr int kShapes = 2000;

// A device that draws nothing: only the recording is timed.
class Page : public KrMetaContext {
 public:
  Page() : KrMetaContext({0, 0, 2000, 2000}) {}
  bool canRenderMark(const KrMark *) override { return true; }
  void renderMark(const KrMark *) override {}
  bool beginComposite(KrRectangle, KrGContext *&) override { return false; }
  void endComposite(KrRegion *) override {}
};

struct PlainShape {
  uint32_t kind;
  KrRectangle rectangle;
  KrColor color;
  uint16_t width;
};

void BM_RecordPage(benchmark::State &state) {
  std::vector<PlainShape> plain;
  plain.reserve(kShapes);
  KrBenchBesideBaseline(
      state,
      [&] {
        Page page;
        for (int index = 0; index < kShapes; ++index) {
          const int16_t at = int16_t(index % 1000);
          // Every fourth shape changes colour, as a card's objects do.
          if (index % 4 == 0) page.setForeground({uint16_t(index), 0, 0});
          if (index % 2 == 0)
            page.fillRect({at, at, 20, 10}, false);
          else
            page.drawLine(at, 0, 0, at);
        }
        benchmark::DoNotOptimize(page.getRoot());
      },
      [&] {
        plain.clear();
        for (int index = 0; index < kShapes; ++index) {
          const int16_t at = int16_t(index % 1000);
          plain.push_back({uint32_t(index % 2 == 0 ? 4 : 1), {at, at, 20, 10}, {uint16_t(index), 0, 0}, 1});
        }
        benchmark::DoNotOptimize(plain.data());
      });
}
BENCHMARK(BM_RecordPage);

}  // namespace

BENCHMARK_MAIN();
