// Drawing contexts: creation and lifetime, the state stack, the transform
// model (the device transform is always the state's base, taken at its push,
// followed by the user transform applied since), the attribute setters,
// clipping and pixel access.
#include <cmath>

#include "graphics/context-private.h"

namespace {

// Walks the link chain to the layer made with the context. The context must have a layer:
// CreateWithBitmap installs one, and KrGContextEnd returns early when the current layer has no
// link, so the bottom one stays until the context is destroyed.
KrGContextLayer *BaseLayer(const KrGContext *context) {
  KrGContextLayer *layer = context->layer;
  while (layer->link != nullptr) layer = layer->link;
  return layer;
}

// Gives up the references a state counts, not the state itself. Run it before deleting a state; it
// leaves the pointers in place, so the state must not be used afterwards. A counted field added to
// KrGContextState needs a line here and a matching retain in KrGContextPushState.
void ReleaseStateHoldings(KrGContextState *state) {
  KrGPaintRelease(state->fill_paint);
  KrGPaintRelease(state->stroke_paint);
  KrGDashesRelease(state->dashes);
}

// Builds the bottom state and bottom layer around a finished bitmap. r_context is written only on
// success, so a failed create leaves the caller's variable as it was.
bool CreateWithBitmap(const KrGBitmap &bitmap, KrGContext *&r_context) {
  KrGContext *context;
  if (!KrGNew(context)) return false;
  KrGContextState *state;
  // These two start as null because the shared failure branch below can run before either has been
  // allocated.
  KrGContextLayer *layer = nullptr;
  KrGCanvas *canvas = nullptr;
  if (!KrGNew(state)) {
    KrGDelete(context);
    return false;
  }
  // A new context can fill at once with the default paint, while its stroke paint stays null. The
  // reference taken here is the one the state gives back in ReleaseStateHoldings.
  state->fill_paint = KrGPaintRetain(KrGGetDefaultFillPaint());
  // The order of the tests matters: the canvas is allocated only once the layer exists, and is
  // asked whether it is valid only once it has been allocated.
  if (!KrGNew(layer) || !KrGNew(canvas, bitmap) || !canvas->IsValid()) {
    KrGDelete(canvas);
    if (layer != nullptr) KrGDelete(layer);
    ReleaseStateHoldings(state);
    KrGDelete(state);
    KrGDelete(context);
    return false;
  }
  // Ownership passes to the context only from here on, so the failure branch above never has to
  // untangle linked records.
  layer->canvas = canvas;
  context->state = state;
  context->layer = layer;
  r_context = context;
  return true;
}

// Keeps the user transform and the canvas matrix in step. Drawing and clipping go by the canvas
// matrix, and the next push takes it as its base, so changing user alone would have no effect on
// either. The user transform acts on a point first: with a base that translates by 10 and a user
// scale of 2, x = 3 becomes 6 and then 16.
void ApplyTransform(KrGContext *context, KrGAffineTransform user) {
  context->state->user = user;
  KrGContextCanvas(context).SetMatrix(KrGAffineTransformConcat(context->state->base, user));
}

// Keeps opacities within 0 to 1: -0.5 gives 0, 1.7 gives 1 and NaN gives 1. KrGContextBegin tests
// for exactly 1 to skip a buffer, and KrGContextEnd multiplies by 255 and narrows to 8 bits, so an
// opacity outside the range would not fit there.
float ClampOpacity(float v) {
  float clamped = v < 1.0f ? v : 1.0f;  // NaN takes the bound of this first step
  return clamped > 0.0f ? clamped : 0.0f;
}

// A new paint replaces the state's; made first, even on an invalid context.
void ReplacePaint(KrGContext *context, KrGPaint *KrGContextState::*field, bool made, KrGPaint *paint) {
  // The caller hands over one reference to paint, and each path either stores it or releases it.
  // Returning early without the release would leak a paint.
  if (context == nullptr) {
    KrGPaintRelease(paint);
    return;
  }
  // A failed creation invalidates the context but leaves the old paint in the state. A null paint
  // with made true is no failure: it means painting with nothing.
  if (!made) context->valid = false;
  if (!context->valid) {
    KrGPaintRelease(paint);
    return;
  }
  // The old paint is released before the new one is stored. This holds even when both are the same
  // object, since the caller's own reference keeps it alive.
  KrGPaintRelease(context->state->*field);
  context->state->*field = paint;
}

using PaintField = KrGPaint *KrGContextState::*;

// Tries to recolour in place before making a paint. After a save the upper and lower states share
// one paint, so a colour set then makes a new paint and the saved state keeps its old colour for
// the restore.
void SetSolidColour(KrGContext *context, PaintField field, float red, float green, float blue, float alpha) {
  // A solid paint that only this state holds is not seen by anyone else, so
  // it takes the new colour in place instead of being made again.
  if (KrGContextIsUsable(context) && KrGPaintSetSolidColorIfUnshared(context->state->*field, red, green, blue, alpha))
    return;
  // Also reached with a null or invalid context; ReplacePaint then releases the paint that was
  // made for nothing.
  KrGPaint *paint = nullptr;
  bool made = KrGPaintCreateWithSolidColor(red, green, blue, alpha, paint);
  ReplacePaint(context, field, made, paint);
}

// Starting from null gives ReplacePaint a defined pointer to release if the creation fails before
// writing one.
void SetPattern(KrGContext *context, PaintField field, KrGImage *image, KrGAffineTransform transform, int32_t filter) {
  KrGPaint *paint = nullptr;
  bool made = KrGPaintCreateWithPattern(image, transform, filter, paint);
  ReplacePaint(context, field, made, paint);
}

void SetGradient(KrGContext *context, PaintField field, int32_t function, const float *offsets,
                 const uint32_t *colours, uint32_t count, bool mirror, bool wrap, uint32_t repeat_count,
                 KrGAffineTransform transform, int32_t filter) {
  KrGPaint *paint = nullptr;
  bool made = KrGPaintCreateWithGradient(function, offsets, colours, count, mirror, wrap, repeat_count, transform,
                                         filter, paint);
  ReplacePaint(context, field, made, paint);
}

// Dashes are replaced whole, never edited, because states pushed by a save share the same object.
void ReplaceDashes(KrGContext *context, float phase, const float *lengths, uint32_t count) {
  if (!KrGContextIsUsable(context)) return;
  KrGDashes *dashes;
  // The new dashes must be made before the old are released: KrGContextSetStrokeDashOffset passes
  // lengths that belong to the old object.
  if (!KrGDashesCreate(phase, lengths, count, dashes)) {
    context->valid = false;
    return;
  }
  KrGDashesRelease(context->state->dashes);
  context->state->dashes = dashes;
}

// Shared by the intersecting and the replacing rectangle clip, which differ only in the replace
// flag. A negative width or height merely reverses the direction of the outline, and under the
// non-zero rule it still encloses the same area.
void ClipRect(KrGContext *context, KrGRectangle rect, bool replace) {
  if (!KrGContextIsUsable(context)) return;
  KrGOutline outline;
  outline.MoveTo({rect.x, rect.y});
  outline.LineTo({rect.x + rect.width, rect.y});
  outline.LineTo({rect.x + rect.width, rect.y + rect.height});
  outline.LineTo({rect.x, rect.y + rect.height});
  outline.Close();
  KrGContextCanvas(context).ClipOutline(outline, kKrGFillRuleNonZero, context->state->antialias, replace);
}

// Turns edges into origin and size: left 10, top 20, right 110, bottom 70 becomes x 10, y 20,
// width 100, height 50.
KrGRectangle BoundsRectangle(KrGIntegerBounds b) {
  return {float(b.left), float(b.top), float(b.right - b.left), float(b.bottom - b.top)};
}

}  // namespace

// The bitmap's flag means opaque, the reverse of has_alpha, hence the negation.
bool KrGContextCreate(int32_t width, int32_t height, bool has_alpha, KrGContext *&r_context) {
  KrGBitmap bitmap;
  if (!KrGBitmapCreate(width, height, !has_alpha, false, bitmap)) return false;
  return CreateWithBitmap(bitmap, r_context);
}

bool KrGContextCreateWithPixels(int32_t width, int32_t height, uint32_t stride, void *pixels, bool has_alpha,
                                KrGContext *&r_context) {
  // Negative sizes must be refused before the casts below, where -1 would turn into 4294967295.
  if (width < 0 || height < 0) return false;
  KrGRaster raster = {has_alpha ? kKrGRasterFormatPremultiplied : kKrGRasterFormatOpaque, uint32_t(width),
                      uint32_t(height), stride, pixels};
  return KrGContextCreateWithRaster(raster, r_context);
}

// The in-place mode is asked for so that drawing lands in the raster's own pixels; a raster that
// cannot be used that way makes the creation fail.
bool KrGContextCreateWithRaster(const KrGRaster &raster, KrGContext *&r_context) {
  KrGBitmap bitmap;
  if (!KrGRasterToBitmap(raster, kKrGRasterModeInPlace, bitmap)) return false;
  return CreateWithBitmap(bitmap, r_context);
}

// The count is a plain integer, so threads sharing a context need their own locking around retain
// and release.
KrGContext *KrGContextRetain(KrGContext *context) {
  if (context != nullptr) context->references += 1;
  return context;
}

// Destroys the context when the last reference goes, whether or not it is still valid. Layers that
// were begun but not ended are dropped without being composited, so their drawing never reaches
// the base bitmap.
void KrGContextRelease(KrGContext *context) {
  if (context == nullptr || --context->references != 0) return;
  while (context->state != nullptr) {
    // The link is read before the record is deleted, as it lives inside that record; the layer
    // loop below does the same.
    KrGContextState *below = context->state->link;
    ReleaseStateHoldings(context->state);
    KrGDelete(context->state);
    context->state = below;
  }
  while (context->layer != nullptr) {
    KrGContextLayer *below = context->layer->link;
    KrGContextLayerDestroy(context->layer);
    context->layer = below;
  }
  KrGPathRelease(context->path);
  KrGPathRelease(context->spare_path);
  KrGDelete(context);
}

bool KrGContextIsValid(const KrGContext *context) { return KrGContextIsUsable(context); }

// Only null is tested here, so the pixels stay reachable after a failing call has made the context
// invalid.
void *KrGContextGetPixelPtr(const KrGContext *context) {
  return context == nullptr ? nullptr : BaseLayer(context)->canvas->Bitmap().Pixels();
}

int32_t KrGContextGetWidth(const KrGContext *context) {
  return context == nullptr ? 0 : BaseLayer(context)->canvas->Bitmap().Width();
}

int32_t KrGContextGetHeight(const KrGContext *context) {
  return context == nullptr ? 0 : BaseLayer(context)->canvas->Bitmap().Height();
}

bool KrGContextIsOpaque(const KrGContext *context) {
  return context != nullptr && context->layer->canvas->Bitmap().opaque;
}

// Copies the current state and starts a fresh user transform on top of the present canvas matrix.
// KrGContextEnter order matters to callers: a new layer must already be current, since the base is
// read from the current layer's canvas. On failure the stack is untouched.
bool KrGContextPushState(KrGContext *context) {
  KrGContextState *state;
  if (!KrGNew(state, *context->state)) return false;
  // The copy duplicated the pointers without counting them; each state releases its own references
  // when popped, so each must hold its own.
  KrGPaintRetain(state->fill_paint);
  KrGPaintRetain(state->stroke_paint);
  KrGDashesRetain(state->dashes);
  state->user = KrGAffineTransformMakeIdentity();
  state->base = KrGContextCanvas(context).Matrix();
  // The mark belongs to the state just beneath a layer. Copied upwards, it would stop
  // KrGContextEnd at the wrong state.
  state->layer_mark = false;
  state->link = context->state;
  context->state = state;
  return true;
}

// Removes only the record. The canvas keeps its matrix and clip, so KrGContextRestore restores the
// canvas as well, while KrGContextEnd drops the layer's whole canvas instead. The caller makes
// sure a state lies beneath.
void KrGContextPopState(KrGContext *context) {
  KrGContextState *state = context->state;
  context->state = state->link;
  ReleaseStateHoldings(state);
  KrGDelete(state);
}

void KrGContextSave(KrGContext *context) {
  if (!KrGContextIsUsable(context)) return;
  // State stack and canvas stack move together, one save for each push, so that a restore brings
  // back attributes, matrix and clip at once.
  KrGContextCanvas(context).Save();
  context->valid = KrGContextPushState(context);
}

void KrGContextRestore(KrGContext *context) {
  if (!KrGContextIsUsable(context)) return;
  KrGContextState *below = context->state->link;
  // The bottom state cannot be popped; one restore too many invalidates the context.
  if (below == nullptr) {
    context->valid = false;
    return;
  }
  // A restore cannot leave a layer; only its end does.
  if (below->layer_mark) return;
  KrGContextPopState(context);
  KrGContextCanvas(context).Restore();
}

// The new transform goes on the right, so it acts on points before those already there.
// Translating by 10 and then scaling by 2 sends x = 3 to 16; scaling first and then translating
// sends it to 26.
void KrGContextConcatCTM(KrGContext *context, KrGAffineTransform m) {
  if (KrGContextIsUsable(context)) ApplyTransform(context, KrGAffineTransformConcat(context->state->user, m));
}

void KrGContextTranslateCTM(KrGContext *context, float x, float y) {
  KrGContextConcatCTM(context, KrGAffineTransformMakeTranslation(x, y));
}

void KrGContextScaleCTM(KrGContext *context, float sx, float sy) {
  KrGContextConcatCTM(context, KrGAffineTransformMakeScale(sx, sy));
}

void KrGContextRotateCTM(KrGContext *context, float degrees) {
  KrGContextConcatCTM(context, KrGAffineTransformMakeRotation(degrees));
}

// Replaces only what was applied since the last push. After a translation by 10 and a save,
// setting a scale of 2 still sends x = 3 to 16, because the translation is now in the base.
void KrGContextSetCTM(KrGContext *context, KrGAffineTransform m) {
  if (KrGContextIsUsable(context)) ApplyTransform(context, m);
}

void KrGContextResetCTM(KrGContext *context) { KrGContextSetCTM(context, KrGAffineTransformMakeIdentity()); }

// Inside a real layer this matrix includes the layer's shift: with the layer's origin at (40, 30),
// it maps to positions 40 and 30 less than in the enclosing canvas.
KrGAffineTransform KrGContextGetDeviceTransform(const KrGContext *context) {
  if (!KrGContextIsUsable(context)) return KrGAffineTransformMakeIdentity();
  return context->layer->canvas->Matrix();
}

void KrGContextSetShouldAntialias(KrGContext *context, bool antialias) {
  if (KrGContextIsUsable(context)) context->state->antialias = antialias;
}

// KrGContextEnd reads this from the state beneath the layer, so a value set inside a layer affects
// nested layers but not that layer's own compositing.
void KrGContextSetOpacity(KrGContext *context, float opacity) {
  if (KrGContextIsUsable(context)) context->state->opacity = ClampOpacity(opacity);
}

// Stored as given, without a range check; KrGContextBegin and KrGContextEnd interpret it.
void KrGContextSetBlendMode(KrGContext *context, int32_t blend_mode) {
  if (KrGContextIsUsable(context)) context->state->blend_mode = blend_mode;
}

void KrGContextSetFillRule(KrGContext *context, int32_t rule) {
  if (KrGContextIsUsable(context)) context->state->fill_rule = rule;
}

void KrGContextSetFillPaintStyle(KrGContext *context, int32_t style) {
  if (KrGContextIsUsable(context)) context->state->fill_paint_style = style;
}

void KrGContextSetFillOpacity(KrGContext *context, float opacity) {
  if (KrGContextIsUsable(context)) context->state->fill_opacity = ClampOpacity(opacity);
}

// The reference is taken before the old paint is released, so setting the paint that is already
// current cannot destroy it. On an invalid context ReplacePaint gives the reference back.
void KrGContextSetFillPaint(KrGContext *context, KrGPaint *paint) {
  ReplacePaint(context, &KrGContextState::fill_paint, true, KrGPaintRetain(paint));
}

// Null counts as successfully made, so the context stays valid.
void KrGContextSetFillNone(KrGContext *context) { ReplacePaint(context, &KrGContextState::fill_paint, true, nullptr); }

void KrGContextSetFillRGBAColor(KrGContext *context, float red, float green, float blue, float alpha) {
  SetSolidColour(context, &KrGContextState::fill_paint, red, green, blue, alpha);
}

void KrGContextSetFillPattern(KrGContext *context, KrGImage *image, KrGAffineTransform transform, int32_t filter) {
  SetPattern(context, &KrGContextState::fill_paint, image, transform, filter);
}

void KrGContextSetFillGradient(KrGContext *context, int32_t function, const float *offsets, const uint32_t *colours,
                               uint32_t count, bool mirror, bool wrap, uint32_t repeat_count,
                               KrGAffineTransform transform, int32_t filter) {
  SetGradient(context, &KrGContextState::fill_paint, function, offsets, colours, count, mirror, wrap, repeat_count,
              transform, filter);
}

void KrGContextSetStrokeOpacity(KrGContext *context, float opacity) {
  if (KrGContextIsUsable(context)) context->state->stroke_opacity = ClampOpacity(opacity);
}

void KrGContextSetStrokePaint(KrGContext *context, KrGPaint *paint) {
  ReplacePaint(context, &KrGContextState::stroke_paint, true, KrGPaintRetain(paint));
}

void KrGContextSetStrokeNone(KrGContext *context) {
  ReplacePaint(context, &KrGContextState::stroke_paint, true, nullptr);
}

void KrGContextSetStrokeRGBAColor(KrGContext *context, float red, float green, float blue, float alpha) {
  SetSolidColour(context, &KrGContextState::stroke_paint, red, green, blue, alpha);
}

void KrGContextSetStrokePattern(KrGContext *context, KrGImage *image, KrGAffineTransform transform, int32_t filter) {
  SetPattern(context, &KrGContextState::stroke_paint, image, transform, filter);
}

void KrGContextSetStrokeGradient(KrGContext *context, int32_t function, const float *offsets, const uint32_t *colours,
                                 uint32_t count, bool mirror, bool wrap, uint32_t repeat_count,
                                 KrGAffineTransform transform, int32_t filter) {
  SetGradient(context, &KrGContextState::stroke_paint, function, offsets, colours, count, mirror, wrap, repeat_count,
              transform, filter);
}

void KrGContextSetStrokePaintStyle(KrGContext *context, int32_t style) {
  if (KrGContextIsUsable(context)) context->state->stroke_paint_style = style;
}

void KrGContextSetStrokeWidth(KrGContext *context, float width) {
  if (KrGContextIsUsable(context)) context->state->stroke_width = width;
}

void KrGContextSetStrokeMiterLimit(KrGContext *context, float limit) {
  if (KrGContextIsUsable(context)) context->state->miter_limit = limit;
}

void KrGContextSetStrokeJoinStyle(KrGContext *context, int32_t style) {
  if (KrGContextIsUsable(context)) context->state->join_style = style;
}

void KrGContextSetStrokeCapStyle(KrGContext *context, int32_t style) {
  if (KrGContextIsUsable(context)) context->state->cap_style = style;
}

void KrGContextSetStrokeDashes(KrGContext *context, float phase, const float *lengths, uint32_t count) {
  ReplaceDashes(context, phase, lengths, count);
}

// Rebuilds the dashes with the old lengths and a new phase.
void KrGContextSetStrokeDashOffset(KrGContext *context, float phase) {
  if (!KrGContextIsUsable(context)) return;
  const KrGDashes *old = context->state->dashes;
  // The lengths still belong to the old dashes here, which ReplaceDashes keeps until the new ones
  // exist.
  ReplaceDashes(context, phase, KrGDashesGetLengths(old), KrGDashesGetCount(old));
}

void KrGContextSetStrokeDashArray(KrGContext *context, const float *lengths, uint32_t count) {
  if (!KrGContextIsUsable(context)) return;
  ReplaceDashes(context, KrGDashesGetPhase(context->state->dashes), lengths, count);
}

void KrGContextClipToRect(KrGContext *context, KrGRectangle rect) { ClipRect(context, rect, false); }

void KrGContextSetClipToRect(KrGContext *context, KrGRectangle rect) { ClipRect(context, rect, true); }

// Clips with the fill rule carried by the path, not the state's, and leaves the path with the
// caller. An invalid path is skipped without invalidating the context.
void KrGContextClipToPath(KrGContext *context, const KrGPath *path) {
  if (!KrGContextIsUsable(context) || !KrGPathIsValid(path)) return;
  KrGContextCanvas(context).ClipOutline(path->outline, path->outline.fill_rule, context->state->antialias, false);
}

// Uses the state's fill rule, unlike KrGContextClipToPath, and consumes the current path. Without
// a path the clip is left as it is.
void KrGContextClip(KrGContext *context) {
  if (!KrGContextIsUsable(context) || context->path == nullptr) return;
  KrGContextCanvas(context).ClipOutline(context->path->outline, context->state->fill_rule, context->state->antialias,
                                        false);
  KrGContextReleasePath(context);
}

void KrGContextClipToRegion(KrGContext *context, const KrGRegion *region) {
  if (!KrGContextIsUsable(context) || region == nullptr) return;
  // ClipDeviceRegion wants device coordinates. Under an identity matrix the region already has
  // them and is used directly; otherwise a transformed copy is made, which this method owns and
  // destroys after clipping.
  KrGAffineTransform device = KrGContextCanvas(context).Matrix();
  if (KrGAffineTransformIsIdentity(device)) {
    KrGContextCanvas(context).ClipDeviceRegion(region, false);
    return;
  }
  KrGRegion *copy;
  if (!KrGRegionCopyWithTransform(region, device, copy)) return;
  KrGContextCanvas(context).ClipDeviceRegion(copy, false);
  KrGRegionDestroy(copy);
}

void KrGContextClipToDeviceRegion(KrGContext *context, const KrGRegion *region) {
  if (KrGContextIsUsable(context) && region != nullptr) KrGContextCanvas(context).ClipDeviceRegion(region, false);
}

void KrGContextSetClipToDeviceRegion(KrGContext *context, const KrGRegion *region) {
  if (KrGContextIsUsable(context) && region != nullptr) KrGContextCanvas(context).ClipDeviceRegion(region, true);
}

// Maps the device clip back through the inverse matrix. With a clip of 100 by 50 at the origin and
// a scale of 2, the result is 50 by 25.
KrGRectangle KrGContextGetClipBounds(KrGContext *context) {
  if (!KrGContextIsUsable(context)) return {0, 0, 0, 0};
  KrGCanvas &canvas = KrGContextCanvas(context);
  KrGRectangle device = BoundsRectangle(canvas.DeviceClipBounds());
  KrGAffineTransform m = canvas.Matrix();
  if (KrGAffineTransformIsIdentity(m)) return device;
  // A zero determinant, as from a scale of 0, means the matrix has no inverse; an overflowed or
  // NaN one is no better to divide by. Both give an empty rectangle.
  float det = m.a * m.d - m.b * m.c;
  if (det == 0.0f || !std::isfinite(det)) return {0, 0, 0, 0};
  KrGAffineTransform inverse = KrGAffineTransformInvert(m);
  // The bounding box of the mapped corners, whatever the transform.
  KrGRectangle user = KrGRectangleApplyAffineTransform(device, inverse);
  // Moves the origin to the other edge when a size is negative: x 0 with width -100 becomes x -100
  // with width 100.
  if (user.width < 0) user = {user.x + user.width, user.y, -user.width, user.height};
  if (user.height < 0) user = {user.x, user.y + user.height, user.width, -user.height};
  return user;
}

// Measured in the pixels of the current layer's canvas, so inside a real layer the origin is the
// layer's corner.
KrGRectangle KrGContextGetDeviceClipBounds(KrGContext *context) {
  if (!KrGContextIsUsable(context)) return {0, 0, 0, 0};
  return BoundsRectangle(KrGContextCanvas(context).DeviceClipBounds());
}
