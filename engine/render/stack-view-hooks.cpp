// The rendering side of the stack view: a stack drawn into a graphics-library
// context through a drawing context over it, and the stack's tile cache,
// whose scene is the current card's layers above the stack's opaque black
// base layer.
#include "engine/render/stack-view-hooks.h"

#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/render/graphics-context.h"
#include "engine/render/tile-cache.h"

namespace {

// The base layer covers any window: 8192 pixels each way, drawn with the
// plain blend of ink 29.
constexpr int32_t kBaseLayerSide = 8192;
constexpr uint32_t kBaseLayerInk = 29;

KrRectangle32 Wide(KrRectangle rectangle) { return {rectangle.x, rectangle.y, rectangle.width, rectangle.height}; }

// The context's coordinates are those of the card scrolled by vScroll.
void RenderToGContext(KrStack *stack, KrGContext *context, KrRectangle area) {
  const int32_t scroll = stack->getVScroll();
  KrGContextSave(context);
  KrGContextTranslateCTM(context, 0, -float(scroll));
  KrGraphicsContext drawing(context);
  const int32_t top = int32_t(area.y) + scroll;
  area.y = int16_t(top < INT16_MIN ? INT16_MIN : top > INT16_MAX ? INT16_MAX : top);
  stack->render(&drawing, area);
  KrGContextRestore(context);
}

bool PaintBlack(void *, KrGContext *context, const KrRectangle32 &rect) {
  KrGContextSetFillRGBAColor(context, 0, 0, 0, 1);
  KrGContextBeginPath(context);
  KrGContextAddRectangle(context, {float(rect.x), float(rect.y), float(rect.width), float(rect.height)});
  KrGContextFill(context);
  return true;
}

// A cache that ran out of memory is flushed, which makes it valid again;
// the card's layers then come front to back above the base layer.
uint32_t BuildScene(KrStack *stack, KrTileCache *cache, uint32_t base_layer_id) {
  if (!KrTileCacheIsValid(cache)) KrTileCacheFlush(cache);
  KrTileCacheStartFrame(cache);
  if (KrCard *card = stack->getCurrentCard()) card->renderLayers();
  const KrRectangle32 area = {0, 0, kBaseLayerSide, kBaseLayerSide};
  KrTileCacheLayer base = {base_layer_id, area, true, area, 255, kBaseLayerInk, PaintBlack, nullptr};
  KrTileCacheAddSceneryLayer(cache, base);
  KrTileCacheFinishFrame(cache);
  return base.id;
}

// What the window shows changed: the cached tiles go, and with them every
// control's layer, which the next frame works out again.
void ResetLayers(KrStack *stack) {
  if (KrTileCache *cache = stack->getTileCache()) KrTileCacheFlush(cache);
}

bool Snapshot(KrTileCache *cache, KrRectangle area, KrGImage *&r_image) {
  return KrTileCacheSnapshot(cache, Wide(area), r_image);
}

KrWiringPart<KrStackHooks> s_stack_view(KrTheStackHooks, [] {
  KrStackHooks part{};
  part.reset_layers = ResetLayers;
  part.render_to_gcontext = RenderToGContext;
  part.tile_cache_create = KrTileCacheCreate;
  part.tile_cache_destroy = KrTileCacheDestroy;
  part.tile_cache_is_type_supported = KrTileCacheIsTypeSupported;
  part.tile_cache_set_type = KrTileCacheSetCompositor;
  part.tile_cache_get_type = KrTileCacheGetCompositor;
  part.tile_cache_set_tile_size = KrTileCacheSetTileSize;
  part.tile_cache_get_tile_size = KrTileCacheGetTileSize;
  part.tile_cache_set_cache_limit = KrTileCacheSetCacheLimit;
  part.tile_cache_get_cache_limit = KrTileCacheGetCacheLimit;
  part.tile_cache_set_viewport = KrTileCacheSetViewport;
  part.tile_cache_reset = KrTileCacheFlush;
  part.tile_cache_build_scene = BuildScene;
  part.tile_cache_snapshot = Snapshot;
  return part;
}());

}  // namespace

void KrRenderInstallStackView() { s_stack_view.install(); }

void KrRenderRemoveStackView() { s_stack_view.remove(); }
