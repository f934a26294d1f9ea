// The frame a stack window builds at every update pass when nothing changed:
// a 1024 × 768 card with 400 controls handed to its tile cache as layers
// (each control's layer worked out, its rectangles mapped to device pixels,
// every tile reused), beside the same 400 layers handed to the cache as
// ready-made records. The ratio is what walking the card and its controls
// costs over the cache's own work.
#include <vector>

#include "bench/bench-support.h"
#include "engine/objects/deletion-pool.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/runtime-services.h"
#include "engine/render/card-drawing.h"
#include "engine/render/control-drawing.h"
#include "engine/render/layer-redraw.h"
#include "engine/render/object-drawing.h"
#include "engine/render/screen-lock.h"
#include "engine/render/stack-view-hooks.h"
#include "engine/render/tile-cache.h"
#include "engine/runtime/system.h"
#include "engine/runtime/tooltip.h"
#include "engine/script/error-list.h"
#include "graphics/context.h"

namespace {

constexpr uint16_t kWidth = 1024, kHeight = 768;
constexpr int kColumns = 20, kRows = 20;

const KrBenchFoundation s_started;

// Fills its rectangle in a colour of its place.
class KrFilledControl : public KrButton {
 public:
  // Paints the whole rectangle whatever area is asked for. The products fit 16 bits for this grid:
  // the last control, at x 954 and y 726, gives 61056 and 58080.
  void draw(KrDrawingContext *context, KrRectangle, bool, bool) override {
    const KrRectangle area = getRectangle();
    context->setForeground({uint16_t(area.x * 64), uint16_t(area.y * 80), 0x8000});
    context->fillRect(area, false);
  }
};

// Leaves the context untouched, so the bare cache's layers add no painting cost of their own.
bool DrawNothing(void *, KrGContext *, const KrRectangle32 &) { return true; }

// The library may call this several times while it settles the iteration count, so each call
// builds its whole world and takes it down again. Both scenes are built once before timing, which
// leaves the timed passes with unchanged content.
void BM_CardFrameWithNothingChanged(benchmark::State &state) {
  KrBenchCheck(KrGInitialize() && KrDeletionPoolsInitialize() && KrErrorListsCreate());
  KrRenderInstallObjectDrawing();
  KrRenderInstallControlDrawing();
  KrRenderInstallCardDrawing();
  KrRenderInstallStackView();
  KrRenderInstallLayerRedraw();
  KrRenderInstallScreenLock();
  KrTheTooltip = KrTooltipNone();
  KrTheSystem = KrSystemNone();
  // The controls' fonts find no theme's.
  KrTheThemeHooks = KrObjectsThemeHooksNone();
  KrObjectsInstallRuntimeServices();
  KrScreen screen;
  // Points at a local, so it must be cleared before this function returns.
  KrTheScreen = &screen;

  auto *stack = new KrStack;
  auto *card = new KrCard;
  stack->insertCard(card);
  stack->setRequestedRect({0, 0, kWidth, kHeight});
  card->setRectangle({0, 0, kWidth, kHeight});
  std::vector<KrControl *> controls;
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      auto *control = new KrFilledControl;
      // The grid stays inside the card: the last column spans 954 to 998 of 1024, the last row 726
      // to 756 of 768.
      control->setRectangle({int16_t(column * 50 + 4), int16_t(row * 38 + 4), 44, 30});
      control->setId(stack->newObjectId());
      // Every tenth one is a sprite.
      if ((row * kColumns + column) % 10 == 0) control->setLayerModeHint(kKrLayerModeDynamic);
      stack->appendControl(control);
      card->appendControl(control);
      controls.push_back(control);
    }
  card->open();
  KrBenchCheck(stack->setCompositorType(kKrStackCompositorSoftware));
  // The first build happens here, untimed, so that its one-off work stays out of the measurement.
  stack->buildTileCacheScene();

  KrTileCache *bare;
  KrBenchCheck(KrTileCacheCreate(32, 0x2000000, bare));
  KrBenchCheck(KrTileCacheSetCompositor(bare, kKrTileCacheCompositorSoftware));
  KrTileCacheSetViewport(bare, {0, 0, kWidth, kHeight});
  std::vector<KrTileCacheLayer> layers;
  for (KrControl *control : controls) {
    const KrRectangle r = control->getRectangle();
    const KrRectangle32 area = {r.x, r.y, r.width, r.height};
    layers.push_back({0, area, false, area, 255, 29, DrawNothing, nullptr});
  }
  const KrRectangle32 whole = {0, 0, kWidth, kHeight};
  KrTileCacheLayer background = {0, whole, true, whole, 255, 29, DrawNothing, nullptr};
  auto bare_frame = [&] {
    KrTileCacheStartFrame(bare);
    // Runs from 399 down to 0, testing before it decrements, so the unsigned index ends the loop
    // without wrapping into use. The last control goes first and the background after them all.
    for (size_t index = layers.size(); index-- > 0;) {
      if (index % 10 == 0)
        KrTileCacheAddSpriteLayer(bare, layers[index]);
      else
        KrTileCacheAddSceneryLayer(bare, layers[index]);
    }
    KrTileCacheAddSceneryLayer(bare, background);
    KrTileCacheFinishFrame(bare);
  };
  bare_frame();

  KrBenchBesideBaseline(
      state, [&] { stack->buildTileCacheScene(); }, bare_frame);
  // Counts 400 items an iteration, so the reported rate is controls per second, not frames.
  state.SetItemsProcessed(state.iterations() * int64_t{kColumns} * kRows);
  // Checked once after the timed loop. SkipWithError only marks the run as failed and does not
  // return, so the teardown below still happens.
  if (!KrTileCacheIsValid(stack->getTileCache()) || !KrTileCacheIsValid(bare))
    state.SkipWithError("a tile cache became invalid");

  KrTileCacheDestroy(bare);
  card->close();
  // Each control was appended to both the stack and the card, so it leaves both before it is
  // deleted; otherwise they would keep a dangling pointer.
  for (KrControl *control : controls) {
    card->removeControl(control, true);
    stack->removeControl(control);
    delete control;
  }
  stack->removeCard(card);
  delete card;
  delete stack;
  KrTheScreen = nullptr;
  // From here the hooks and then the services are removed in the reverse of the order in which
  // they were set up.
  KrRenderRemoveScreenLock();
  KrRenderRemoveLayerRedraw();
  KrRenderRemoveStackView();
  KrRenderRemoveCardDrawing();
  KrRenderRemoveControlDrawing();
  KrRenderRemoveObjectDrawing();
  KrErrorListsDelete();
  KrDeletionPoolsFinalize();
  KrGFinalize();
}
BENCHMARK(BM_CardFrameWithNothingChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
