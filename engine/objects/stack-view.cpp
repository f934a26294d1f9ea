// The stack's view: how its rectangle becomes its window's. The scale factor
// scales the stack; full screen, the stack fills its display in one of the
// full-screen modes (stretched, letterboxed, cropped, centred unscaled). The
// view keeps the window rectangle in step with the platform, collects the
// window's dirty region for the update pass, draws the window through the
// view transform and owns the stack's tile cache, which the rendering layer
// drives through the stack hooks.

#include <cmath>

#include "engine/objects/object-classes.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/mode-hooks.h"
#include "foundation/string.h"
#include "graphics/context.h"
#include "graphics/region.h"

namespace {

// The tile cache accelerated rendering makes, and the one the Software
// compositor type makes.
constexpr uint32_t kTileSize = 32;
constexpr uint32_t kAcceleratedCacheLimit = 0x2000000;
constexpr uint32_t kCompositorCacheLimit = 0x400000;

struct ModeName {
  uint32_t mode;
  const char *name;
};
const ModeName kModeNames[] = {
    {kKrStackFullscreenModeNone, ""},           {kKrStackFullscreenModeExactFit, "exactFit"},
    {kKrStackFullscreenModeLetterbox, "letterbox"}, {kKrStackFullscreenModeNoBorder, "noBorder"},
    {kKrStackFullscreenModeNoScale, "noScale"}, {kKrStackFullscreenModeShowAll, "showAll"},
};

KrGRectangle Float(KrRectangle rectangle) {
  return {float(rectangle.x), float(rectangle.y), float(rectangle.width), float(rectangle.height)};
}

KrDisplayArea AreaOf(KrRectangle rectangle) { return {rectangle.x, rectangle.y, rectangle.width, rectangle.height}; }
KrRectangle RectOf(KrDisplayArea area) { return {area.x, area.y, area.width, area.height}; }

bool SameRect(KrRectangle a, KrRectangle b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool SameTransform(const KrGAffineTransform &a, const KrGAffineTransform &b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

bool IsEmpty(KrRectangle rectangle) { return rectangle.width == 0 || rectangle.height == 0; }

int32_t ClampTo(double value, double low, double high) {
  return std::isnan(value) ? 0 : int32_t(value < low ? low : value > high ? high : value);
}

// Each edge rounded half away from zero: a rectangle mapped back through a
// scale lands on the integers it came from.
KrRectangle RoundEdges(KrGRectangle rectangle) {
  const double left = std::round(double(rectangle.x));
  const double top = std::round(double(rectangle.y));
  const double right = std::round(double(rectangle.x) + rectangle.width);
  const double bottom = std::round(double(rectangle.y) + rectangle.height);
  return {int16_t(ClampTo(left, -32768, 32767)), int16_t(ClampTo(top, -32768, 32767)),
          uint16_t(ClampTo(right - left, 0, 65535)), uint16_t(ClampTo(bottom - top, 0, 65535))};
}

bool TypeSupported(uint32_t type) {
  return type == kKrStackCompositorNone ||
         (KrTheStackHooks.tile_cache_is_type_supported != nullptr && KrTheStackHooks.tile_cache_is_type_supported(type));
}

}  // namespace

const char *KrStackFullscreenModeToString(uint32_t mode) {
  for (const ModeName &entry : kModeNames)
    if (entry.mode == mode) return entry.name;
  return nullptr;
}

bool KrStackFullscreenModeFromString(__KrString *name, uint32_t &r_mode) {
  for (const ModeName &entry : kModeNames) {
    if (KrStringIsEqualToCString(name, entry.name, kKrStringOptionCompareCaseless)) {
      r_mode = entry.mode;
      return true;
    }
  }
  return false;
}

// A stack without area has no ratio to scale by: it keeps the identity, so
// the view stays invertible.
KrGAffineTransform KrStackComputeFullscreenTransform(uint32_t mode, float width, float height, KrRectangle window) {
  if (!(width > 0.0f) || !(height > 0.0f)) return KrGAffineTransformMakeIdentity();
  const float x_ratio = float(window.width) / width;
  const float y_ratio = float(window.height) / height;
  switch (mode) {
    case kKrStackFullscreenModeExactFit:
      return KrGAffineTransformMakeScale(x_ratio, y_ratio);
    case kKrStackFullscreenModeLetterbox:
    case kKrStackFullscreenModeShowAll:
    case kKrStackFullscreenModeNoBorder: {
      const bool cover = mode == kKrStackFullscreenModeNoBorder;
      const float k = cover ? std::fmax(x_ratio, y_ratio) : std::fmin(x_ratio, y_ratio);
      KrGAffineTransform t = KrGAffineTransformMakeTranslation(-width / 2, -height / 2);
      t = KrGAffineTransformScale(t, k, k);
      return KrGAffineTransformTranslate(t, float(window.width) / 2, float(window.height) / 2);
    }
    case kKrStackFullscreenModeNoScale: {
      const KrRectangle size = {0, 0, uint16_t(ClampTo(width, 0, 65535)), uint16_t(ClampTo(height, 0, 65535))};
      const KrRectangle centred = KrRectCenter(window, size);
      return KrGAffineTransformMakeTranslation(float(centred.x - window.x), float(centred.y - window.y));
    }
    default:
      return KrGAffineTransformMakeIdentity();
  }
}

// Fields.

void KrStack::copyView(const KrStack &other) {
  m_view_fullscreen = other.m_view_fullscreen;
  m_fullscreen_mode = other.m_fullscreen_mode;
  m_requested_rect = other.m_requested_rect;
  m_stack_rect = other.m_stack_rect;
  m_window_rect = other.m_window_rect;
  m_visible_rect = other.m_visible_rect;
  m_view_transform = other.m_view_transform;
  m_scale_factor = other.m_scale_factor;
  m_pixel_scale = other.m_pixel_scale;
}

void KrStack::freeViewResources() {
  destroyTileCache();
  KrGRegionDestroy(m_dirty_region);
  m_dirty_region = nullptr;
}

KrGAffineTransform KrStack::getWindowOriginTransform() const {
  return KrGAffineTransformMakeTranslation(m_window_rect.x, m_window_rect.y);
}

bool KrStack::isEffectiveFullscreen() const {
  return m_view_fullscreen != 0 || (KrTheScreen != nullptr && KrTheScreen->isFullScreenOnly());
}

bool KrStack::usesIdealLayout() const {
  if (getFlag(kKrStackFlagFormatForPrinting)) return true;
  return isEffectiveFullscreen() && m_fullscreen_mode != kKrStackFullscreenModeNone &&
         m_fullscreen_mode != kKrStackFullscreenModeNoScale;
}

// Laying out.

void KrStack::computeView(KrRectangle requested, KrRectangle &r_stack, KrRectangle &r_window,
                          KrGAffineTransform &r_transform) {
  const KrGAffineTransform scale = KrGAffineTransformMakeScale(m_scale_factor, m_scale_factor);
  KrGRectangle shown = KrGRectangleApplyAffineTransform(Float(constrainToMaxSize(requested)), scale);
  uint32_t mode = kKrStackFullscreenModeNone;
  KrRectangle window = KrRectangleFromFloatRectangle(shown);
  if (isEffectiveFullscreen()) {
    mode = m_fullscreen_mode;
    const KrDisplayInfo *display = KrTheScreen != nullptr ? KrTheScreen->getNearestDisplay(AreaOf(window)) : nullptr;
    if (display != nullptr) {
      const KrGRectangle full = Float(RectOf(KrTheScreen->getFullScreenRect(*display)));
      if (mode == kKrStackFullscreenModeNone) {
        shown = full;
      } else if (mode == kKrStackFullscreenModeNoScale) {
        shown.x = full.x + full.width / 2 - shown.width / 2;
        shown.y = full.y + full.height / 2 - shown.height / 2;
      }
      window = KrRectangleFromFloatRectangle(full);
    }
  }
  r_stack = RoundEdges(KrGRectangleApplyAffineTransform(shown, KrGAffineTransformInvert(scale)));
  r_window = window;
  r_transform =
      KrGAffineTransformConcat(KrStackComputeFullscreenTransform(mode, shown.width, shown.height, window), scale);
}

KrRectangle KrStack::setRequestedRect(KrRectangle rectangle) {
  m_requested_rect = rectangle;
  updateView(false);
  return m_stack_rect;
}

void KrStack::updateView(bool constrain_to_display) {
  KrRectangle window;
  KrGAffineTransform transform;
  computeView(m_requested_rect, m_stack_rect, window, transform);
  KrRectangle visible = KrRectangleFromFloatRectangle(KrGRectangleApplyAffineTransform(
      {0, 0, float(window.width), float(window.height)}, KrGAffineTransformInvert(transform)));
  const uint32_t mode = isEffectiveFullscreen() ? m_fullscreen_mode : kKrStackFullscreenModeNone;
  if (mode == kKrStackFullscreenModeLetterbox || mode == kKrStackFullscreenModeNoScale)
    visible = KrRectIntersect(visible, {0, 0, m_stack_rect.width, m_stack_rect.height});
  const bool transform_changed = !SameTransform(transform, m_view_transform);
  if (transform_changed || !SameRect(visible, m_visible_rect)) {
    m_visible_rect = visible;
    m_view_transform = transform;
    updateControlLayers();
    if (transform_changed) transformChanged();
  }
  if (constrain_to_display && KrTheScreen != nullptr) {
    const KrDisplayInfo *display = KrTheScreen->getNearestDisplay(AreaOf(window));
    const KrRectangle bounds = display != nullptr ? RectOf(display->viewport)
                                                  : KrRectangle{0, 0, KrTheScreen->getWidth(), KrTheScreen->getHeight()};
    window = KrRectConstrain(window, bounds.x, bounds.y, bounds.width, bounds.height);
  }
  setWindowRect(window);
}

// The window rectangle.

void KrStack::setWindowRect(KrRectangle rectangle) {
  if (m_window != nullptr) KrModeAdjustStackRect(this, rectangle);
  if (SameRect(rectangle, m_window_rect)) return;
  m_window_rect = rectangle;
  if (m_window != nullptr) {
    if (KrRedrawIsScreenLocked() && isOpen() && getFlag(kKrObjectFlagVisible)) {
      m_reshape_pending = 1;
      KrRedrawScheduleUpdate(this);
    } else {
      updateControlLayers();
      if (KrTheScreen != nullptr) KrTheScreen->setWindowRect(m_window, rectangle);
    }
  }
  resizeTileCacheViewport();
  refreshLayersWhenFullscreen();
}

void KrStack::applyPendingReshape() {
  if (m_reshape_pending == 0) return;
  m_reshape_pending = 0;
  if (m_window != nullptr && KrTheScreen != nullptr) KrTheScreen->setWindowRect(m_window, m_window_rect);
}

// The platform leaves out what it does not know: a report without a size
// keeps the size, one at (-1, -1) the place.
bool KrStack::readWindowRect(KrRectangle &r_rectangle) {
  KrRectangle reported;
  if (!KrModeGetStackWindowRect(this, m_window, reported)) return false;
  if (reported.width == 0 || reported.height == 0) {
    reported.width = m_window_rect.width;
    reported.height = m_window_rect.height;
  }
  if (reported.x == -1 && reported.y == -1) {
    reported.x = m_window_rect.x;
    reported.y = m_window_rect.y;
  }
  r_rectangle = reported;
  return true;
}

bool KrStack::syncWindowRect(bool notify) {
  if (KrRedrawIsScreenLocked() || getExtraFlag(kKrStackStateIgnoreGeometry) || !isOpen() || m_window == nullptr ||
      KrTheScreen == nullptr)
    return false;
  KrRectangle window;
  if (!readWindowRect(window)) return false;
  m_reshape_pending = 0;
  const KrRectangle old_window = m_window_rect;
  if (!SameRect(window, m_window_rect)) {
    m_window_rect = window;
    resizeTileCacheViewport();
    refreshLayersWhenFullscreen();
  }
  if (isEffectiveFullscreen()) {
    updateView(false);
  } else {
    KrRectangle laid_out = KrRectangleTransform(window, KrGAffineTransformInvert(m_view_transform));
    // Rounding through a scale may change the size by a point; a window
    // that only moved keeps the stack's size exactly.
    if (window.width == old_window.width && window.height == old_window.height && !IsEmpty(m_stack_rect)) {
      laid_out.width = m_stack_rect.width;
      laid_out.height = m_stack_rect.height;
    }
    m_requested_rect = laid_out;
    m_stack_rect = laid_out;
    m_visible_rect = {0, 0, laid_out.width, laid_out.height};
  }
  const bool changed = applyStackRectFromWindow(m_stack_rect, notify);
  if (!changed) KrModeNotifyStackWindowSynced();
  return changed;
}

// Full screen, the scale factor and the pixel scale.

void KrStack::setFullscreen(bool on) {
  const bool was = isEffectiveFullscreen();
  const bool ideal = usesIdealLayout();
  m_view_fullscreen = on ? 1 : 0;
  if (isEffectiveFullscreen() == was) return;
  if (usesIdealLayout() != ideal && isOpen()) m_font_refresh_pending = 1;
  reopenWindow();
}

void KrStack::setFullscreenModeValue(uint32_t mode) {
  if (mode == m_fullscreen_mode) return;
  m_fullscreen_mode = mode;
  if (isEffectiveFullscreen()) updateView(false);
}

// The layout metrics changed: fonts again, the children told, the layers
// refreshed.
void KrStack::applyIdealLayoutChange() {
  KrObject *parent = getParent();
  KrFont *parent_font =
      parent != nullptr && parent->getType() == kKrObjectTypeStack ? static_cast<KrStack *>(parent)->m_font : nullptr;
  recomputeFonts(parent_font, true);
  parentPropertyChanged();
  updateControlLayers();
}

void KrStack::setScaleFactor(float factor) {
  if (factor == m_scale_factor) return;
  m_scale_factor = factor;
  updateView(true);
  updateWindowShape();
}

void KrStack::setPixelScale(float scale) {
  if (scale == m_pixel_scale) return;
  m_pixel_scale = scale;
  if (m_tile_cache != nullptr) {
    if (KrTheStackHooks.tile_cache_reset != nullptr) KrTheStackHooks.tile_cache_reset(m_tile_cache);
    resizeTileCacheViewport();
    buildTileCacheScene();
  }
  updateWindowShape();
}

void KrStack::refreshLayersWhenFullscreen() {
  if (isEffectiveFullscreen()) updateControlLayers();
}

// Redraw.

void KrStack::addDirtyRect(KrRectangle rectangle) {
  const KrRectangle shown = KrRectangleTransform(m_visible_rect, m_view_transform);
  if (IsEmpty(rectangle) || IsEmpty(shown)) return;
  const KrRectangle dirty = KrRectIntersect(rectangle, shown);
  if (IsEmpty(dirty)) return;
  // Without memory for the region the redraw is lost, not the stack.
  if (m_dirty_region == nullptr && !KrGRegionCreate(m_dirty_region)) {
    m_dirty_region = nullptr;
    return;
  }
  if (!KrGRegionAddRect(m_dirty_region, {dirty.x, dirty.y, dirty.width, dirty.height})) return;
  m_dirty_pending = 1;
  KrRedrawScheduleUpdate(this);
}

void KrStack::applyPendingViewUpdates() {
  if (m_reshape_pending != 0) {
    applyPendingReshape();
    m_dirty_pending = 1;
  }
  if (m_dirty_pending == 0) return;
  m_dirty_pending = 0;
  if (m_window == nullptr) return;
  buildTileCacheScene();
  if (m_dirty_region != nullptr && !KrGRegionIsEmpty(m_dirty_region)) {
    if (KrTheScreen != nullptr) KrTheScreen->invalidateWindowRegion(m_window, m_dirty_region);
    KrGRegionSetEmpty(m_dirty_region);
  }
}

// Without memory for the mapped copy the redraw is lost, not the stack.
void KrStack::invalidateRegion(const KrGRegion *region) {
  if (m_window == nullptr || KrTheScreen == nullptr || KrGRegionIsEmpty(region)) return;
  KrGRegion *mapped = nullptr;
  if (!KrGRegionCopyWithTransform(region, getStackToWindowTransform(), mapped)) return;
  KrTheScreen->invalidateWindowRegion(m_window, mapped);
  KrGRegionDestroy(mapped);
}

void KrStack::renderToContext(KrGContext *context, KrRectangle dirty) {
  if (getExtraFlag(kKrStackStateDrawingHeld)) return;
  const KrRectangle area = KrRectangleTransform(dirty, KrGAffineTransformInvert(m_view_transform));
  auto draw = [&](KrRectangle part) {
    if (KrTheStackHooks.render_to_gcontext != nullptr) KrTheStackHooks.render_to_gcontext(this, context, part);
  };
  KrGContextSave(context);
  KrGContextConcatCTM(context, m_view_transform);
  if (!isEffectiveFullscreen()) {
    draw(area);
    KrGContextRestore(context);
    return;
  }
  // The margins the stack does not cover are black.
  if (!KrRectIsInside(area, m_visible_rect)) {
    KrGContextSetFillRGBAColor(context, 0, 0, 0, 1);
    KrGContextBeginPath(context);
    KrGContextAddRectangle(context, Float(area));
    KrGContextFill(context);
  }
  const KrRectangle shown = KrRectIntersect(area, m_visible_rect);
  if (!IsEmpty(shown) && !IsEmpty(area)) {
    KrGContextClipToRect(context, Float(shown));
    draw(shown);
  }
  KrGContextRestore(context);
}

// Accelerated rendering.

void KrStack::resizeTileCacheViewport() {
  if (m_tile_cache == nullptr || KrTheStackHooks.tile_cache_set_viewport == nullptr) return;
  const KrRectangle viewport = KrRectangleTransform(
      {0, 0, m_window_rect.width, m_window_rect.height}, KrGAffineTransformMakeScale(m_pixel_scale, m_pixel_scale));
  KrTheStackHooks.tile_cache_set_viewport(m_tile_cache, viewport);
}

bool KrStack::isValidTileSize(uint32_t size) { return size >= 16 && size <= 256 && (size & (size - 1)) == 0; }

void KrStack::destroyTileCache() {
  if (m_tile_cache != nullptr && KrTheStackHooks.tile_cache_destroy != nullptr)
    KrTheStackHooks.tile_cache_destroy(m_tile_cache);
  m_tile_cache = nullptr;
  m_base_layer_id = 0;
}

// A cache that cannot be made leaves the stack drawn without one.
bool KrStack::ensureTileCache(uint32_t cache_limit) {
  if (m_tile_cache != nullptr) return true;
  KrTileCache *cache = nullptr;
  if (KrTheStackHooks.tile_cache_create == nullptr || !KrTheStackHooks.tile_cache_create(kTileSize, cache_limit, cache))
    return false;
  m_tile_cache = cache;
  resizeTileCacheViewport();
  return true;
}

void KrStack::setAcceleratedRendering(bool on) {
  if (!on) {
    destroyTileCache();
  } else if (ensureTileCache(kAcceleratedCacheLimit) && KrTheStackHooks.tile_cache_set_type != nullptr) {
    KrTheStackHooks.tile_cache_set_type(m_tile_cache, kKrStackCompositorSoftware);
  }
  updateControlLayers();
}

bool KrStack::setCompositorType(uint32_t type) {
  if (type == kKrStackCompositorOpenGL)
    type = TypeSupported(kKrStackCompositorDynamicOpenGL) ? kKrStackCompositorDynamicOpenGL
                                                          : kKrStackCompositorStaticOpenGL;
  if (!TypeSupported(type)) return false;
  if (type == kKrStackCompositorNone) {
    destroyTileCache();
  } else {
    if (!ensureTileCache(kCompositorCacheLimit)) return false;
    if (KrTheStackHooks.tile_cache_set_type != nullptr && !KrTheStackHooks.tile_cache_set_type(m_tile_cache, type))
      return false;
  }
  updateControlLayers();
  return true;
}

uint32_t KrStack::getCompositorType() const {
  if (m_tile_cache == nullptr || KrTheStackHooks.tile_cache_get_type == nullptr) return kKrStackCompositorNone;
  return KrTheStackHooks.tile_cache_get_type(m_tile_cache);
}

uint32_t KrStack::getCompositorTileSize() const {
  if (m_tile_cache == nullptr || KrTheStackHooks.tile_cache_get_tile_size == nullptr) return 0;
  return KrTheStackHooks.tile_cache_get_tile_size(m_tile_cache);
}

uint32_t KrStack::getCompositorCacheLimit() const {
  if (m_tile_cache == nullptr || KrTheStackHooks.tile_cache_get_cache_limit == nullptr) return 0;
  return KrTheStackHooks.tile_cache_get_cache_limit(m_tile_cache);
}

bool KrStack::setCompositorTileSize(uint32_t size) {
  if (!isValidTileSize(size)) return false;
  if (m_tile_cache != nullptr && KrTheStackHooks.tile_cache_set_tile_size != nullptr)
    KrTheStackHooks.tile_cache_set_tile_size(m_tile_cache, size);
  updateControlLayers();
  return true;
}

void KrStack::setCompositorCacheLimit(uint32_t limit) {
  if (m_tile_cache != nullptr && KrTheStackHooks.tile_cache_set_cache_limit != nullptr)
    KrTheStackHooks.tile_cache_set_cache_limit(m_tile_cache, limit);
  updateControlLayers();
}

void KrStack::buildTileCacheScene() {
  if (m_tile_cache == nullptr || KrTheStackHooks.tile_cache_build_scene == nullptr) return;
  m_base_layer_id = KrTheStackHooks.tile_cache_build_scene(this, m_tile_cache, m_base_layer_id);
}

void KrStack::flushCompositor() {
  if (m_tile_cache == nullptr) return;
  if (KrTheStackHooks.tile_cache_reset != nullptr) KrTheStackHooks.tile_cache_reset(m_tile_cache);
  buildTileCacheScene();
}

bool KrStack::snapshotFromTileCache(KrRectangle rectangle, KrGImage *&r_image) {
  if (m_tile_cache == nullptr || KrTheStackHooks.tile_cache_snapshot == nullptr) return false;
  KrRectangle area = KrRectangleTransform(rectangle, getStackToWindowTransform());
  area = KrRectIntersect(area, {0, 0, m_window_rect.width, m_window_rect.height});
  if (IsEmpty(area)) return false;
  area = KrRectangleTransform(area, KrGAffineTransformMakeScale(m_pixel_scale, m_pixel_scale));
  return KrTheStackHooks.tile_cache_snapshot(m_tile_cache, area, r_image);
}
