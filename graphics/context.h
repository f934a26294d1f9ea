// Drawing contexts: the one way to put pixels into a bitmap. A context keeps a
// stack of graphics states (paints, opacities, stroke attributes, transform),
// a stack of transparency layers and the path being built. A null or invalid
// context ignores every call; a failing call invalidates it for good, so a
// caller draws a whole picture and tests KrGContextIsValid once.
#pragma once

#include <cstdint>

#include "graphics/effects.h"
#include "graphics/geometry.h"
#include "graphics/image.h"
#include "graphics/paint.h"
#include "graphics/path.h"
#include "graphics/region.h"

// Callers hold a context only by pointer; its fields are defined in context-private.h, so they can
// change without touching this interface.
struct KrGContext;

// On success the caller owns one reference, to be given back with KrGContextRelease. The context
// starts with an identity transform, full opacity, source over, antialiasing off, the default fill
// paint and no stroke paint. On false, r_context is not written.
[[nodiscard]] bool KrGContextCreate(int32_t width, int32_t height, bool has_alpha, KrGContext *&r_context);
// Negative sizes return false. Otherwise the arguments are packed into a raster and treated as in
// KrGContextCreateWithRaster.
[[nodiscard]] bool KrGContextCreateWithPixels(int32_t width, int32_t height, uint32_t stride, void *pixels,
                                              bool has_alpha, KrGContext *&r_context);
[[nodiscard]] bool KrGContextCreateWithRaster(const KrGRaster &raster, KrGContext *&r_context);
// Returns its argument, so it can be used inside an expression; null passes through.
KrGContext *KrGContextRetain(KrGContext *context);
// Null is ignored. The last release frees states, layers and paths, and discards the drawing of
// layers that were not ended.
void KrGContextRelease(KrGContext *context);
// False for null as well as for a context that a failing call has invalidated.
bool KrGContextIsValid(const KrGContext *context);

// Pixel access: always the base bitmap, whatever layers are open.
void *KrGContextGetPixelPtr(const KrGContext *context);
// Width and height are 0 for a null context, but are still reported for an invalid one.
int32_t KrGContextGetWidth(const KrGContext *context);
int32_t KrGContextGetHeight(const KrGContext *context);
bool KrGContextIsOpaque(const KrGContext *context);

// Keeps the attributes, transform and clip for the matching restore. The current path is not part
// of the state, so neither call brings back an earlier path.
void KrGContextSave(KrGContext *context);
// A restore without a save invalidates the context, except directly inside a layer, where it is
// ignored.
void KrGContextRestore(KrGContext *context);

// The given transform applies to points before the existing ones, as do the three shorthands that
// follow.
void KrGContextConcatCTM(KrGContext *context, KrGAffineTransform m);
void KrGContextTranslateCTM(KrGContext *context, float x, float y);
void KrGContextScaleCTM(KrGContext *context, float sx, float sy);
void KrGContextRotateCTM(KrGContext *context, float degrees);
// Relative to the transform in force at the last save or layer begin, not to the raw device
// pixels.
void KrGContextSetCTM(KrGContext *context, KrGAffineTransform m);
// Returns to the transform of the last save or layer begin; it gives the device identity only if
// that was the identity.
void KrGContextResetCTM(KrGContext *context);
KrGAffineTransform KrGContextGetDeviceTransform(const KrGContext *context);

void KrGContextSetShouldAntialias(KrGContext *context, bool antialias);
// Opacity for whole layers, clamped to 0 to 1. It is used when a layer ends, and a real layer
// starts again at 1 with source over inside.
void KrGContextSetOpacity(KrGContext *context, float opacity);
void KrGContextSetBlendMode(KrGContext *context, int32_t blend_mode);
void KrGContextSetFillRule(KrGContext *context, int32_t rule);
void KrGContextSetFillPaintStyle(KrGContext *context, int32_t style);
void KrGContextSetFillOpacity(KrGContext *context, float opacity);
// The context takes its own reference, so the caller keeps and still releases its own. Null has
// the same effect as KrGContextSetFillNone.
void KrGContextSetFillPaint(KrGContext *context, KrGPaint *paint);
void KrGContextSetFillNone(KrGContext *context);
void KrGContextSetFillRGBAColor(KrGContext *context, float red, float green, float blue, float alpha);
void KrGContextSetFillPattern(KrGContext *context, KrGImage *image, KrGAffineTransform transform, int32_t filter);
// If the gradient cannot be made, the context becomes invalid and the previous paint stays in the
// state.
void KrGContextSetFillGradient(KrGContext *context, int32_t function, const float *offsets, const uint32_t *colours,
                               uint32_t count, bool mirror, bool wrap, uint32_t repeat_count,
                               KrGAffineTransform transform, int32_t filter);
void KrGContextSetStrokeOpacity(KrGContext *context, float opacity);
void KrGContextSetStrokePaint(KrGContext *context, KrGPaint *paint);
void KrGContextSetStrokeNone(KrGContext *context);
void KrGContextSetStrokeRGBAColor(KrGContext *context, float red, float green, float blue, float alpha);
void KrGContextSetStrokePattern(KrGContext *context, KrGImage *image, KrGAffineTransform transform, int32_t filter);
void KrGContextSetStrokeGradient(KrGContext *context, int32_t function, const float *offsets, const uint32_t *colours,
                                 uint32_t count, bool mirror, bool wrap, uint32_t repeat_count,
                                 KrGAffineTransform transform, int32_t filter);
void KrGContextSetStrokePaintStyle(KrGContext *context, int32_t style);
void KrGContextSetStrokeWidth(KrGContext *context, float width);
void KrGContextSetStrokeMiterLimit(KrGContext *context, float limit);
void KrGContextSetStrokeJoinStyle(KrGContext *context, int32_t style);
void KrGContextSetStrokeCapStyle(KrGContext *context, int32_t style);
void KrGContextSetStrokeDashes(KrGContext *context, float phase, const float *lengths, uint32_t count);
// Keeps the dash lengths and changes only the phase; its counterpart below does the opposite.
void KrGContextSetStrokeDashOffset(KrGContext *context, float phase);
void KrGContextSetStrokeDashArray(KrGContext *context, const float *lengths, uint32_t count);

// Narrows the current clip, whereas the Set variant below replaces it. Both follow the state's
// antialias setting.
void KrGContextClipToRect(KrGContext *context, KrGRectangle rect);
void KrGContextSetClipToRect(KrGContext *context, KrGRectangle rect);
// The path is only read and can be used again; its own fill rule decides what is inside.
void KrGContextClipToPath(KrGContext *context, const KrGPath *path);
// Clips to the current path with the state's fill rule, then ends that path.
void KrGContextClip(KrGContext *context);
// The region is taken in user space and transformed by the current matrix, unlike in the two
// device variants, which use its coordinates as they are.
void KrGContextClipToRegion(KrGContext *context, const KrGRegion *region);
void KrGContextClipToDeviceRegion(KrGContext *context, const KrGRegion *region);
void KrGContextSetClipToDeviceRegion(KrGContext *context, const KrGRegion *region);
// In user space: for a rotated transform this is the box around the clip, so it can be larger than
// the clip itself. Empty when the transform cannot be inverted.
KrGRectangle KrGContextGetClipBounds(KrGContext *context);
KrGRectangle KrGContextGetDeviceClipBounds(KrGContext *context);

// Layers: drawing between a begin and its end is composited as one picture
// with the opacity and blend mode current at the begin. A begin that changes
// nothing makes no buffer.
void KrGContextBegin(KrGContext *context, bool forced);
// The bounds are in user space and limit the layer: content drawn outside them has no pixels to
// land in. Even at full opacity with source over a buffer is made, unless the layer's area is
// empty, in which case the begin is only counted.
void KrGContextBeginWithEffects(KrGContext *context, KrGRectangle bounds, const KrGEffects &effects);
// Ends the latest begin, counted or real. States saved inside a real layer and not restored are
// dropped with it. An end without a begin is ignored and leaves the context valid.
void KrGContextEnd(KrGContext *context);

// The current path, consumed by the fill, stroke or clip that draws it.
void KrGContextBeginPath(KrGContext *context);
void KrGContextMoveTo(KrGContext *context, KrGPoint point);
void KrGContextLineTo(KrGContext *context, KrGPoint point);
void KrGContextQuadraticTo(KrGContext *context, KrGPoint control, KrGPoint end);
void KrGContextCubicTo(KrGContext *context, KrGPoint control1, KrGPoint control2, KrGPoint end);
void KrGContextArcTo(KrGContext *context, KrGSize radii, float rotation, bool large_arc, bool sweep, KrGPoint end);
void KrGContextCloseSubpath(KrGContext *context);
void KrGContextAddRectangle(KrGContext *context, KrGRectangle rect);
void KrGContextAddRoundedRectangle(KrGContext *context, KrGRectangle rect, KrGSize radii);
void KrGContextAddEllipse(KrGContext *context, KrGPoint centre, KrGSize radii, float rotation);
void KrGContextAddArc(KrGContext *context, KrGPoint centre, KrGSize radii, float rotation, float start, float end);
void KrGContextAddSector(KrGContext *context, KrGPoint centre, KrGSize radii, float rotation, float start, float end);
void KrGContextAddSegment(KrGContext *context, KrGPoint centre, KrGSize radii, float rotation, float start,
                          float end);
void KrGContextAddLine(KrGContext *context, KrGPoint from, KrGPoint to);
void KrGContextAddPolygon(KrGContext *context, const KrGPoint *points, uint32_t count);
void KrGContextAddPolyline(KrGContext *context, const KrGPoint *points, uint32_t count);
void KrGContextAddDot(KrGContext *context, KrGPoint point);
void KrGContextAddPath(KrGContext *context, const KrGPath *path);
void KrGContextCopyPath(KrGContext *context, KrGPath *&r_path);

void KrGContextFill(KrGContext *context);
void KrGContextStroke(KrGContext *context);
void KrGContextFillAndStroke(KrGContext *context);
void KrGContextDrawPixels(KrGContext *context, const KrGRaster &raster, KrGRectangle destination, int32_t filter);
void KrGContextDrawImage(KrGContext *context, KrGImage *image, KrGRectangle destination, int32_t filter);
void KrGContextDrawRectOfImage(KrGContext *context, KrGImage *image, KrGRectangle source, KrGRectangle destination,
                               int32_t filter);
bool KrGContextDrawImageWithCenter(KrGContext *context, KrGImage *image, KrGRectangle centre,
                                   KrGRectangle destination, int32_t filter);
// An image sharing the current canvas's pixels: later drawing shows in it.
[[nodiscard]] bool KrGContextCopyImage(KrGContext *context, KrGImage *&r_image);
