// What a drawing context draws: the current path built shape by shape and
// consumed by a fill or stroke, images and raw pixels drawn into rectangles,
// and snapshots. Every drawing turns the current state into a raster paint
// the same way.
#include <cmath>

#include "graphics/context-private.h"

namespace {

// Appending operations make the path on first use; a path that failed to grow
// invalidates the context.
template <typename Append>
void AppendToPath(KrGContext *context, Append append) {
  if (!KrGContextIsUsable(context)) return;
  if (context->path == nullptr) {
    // A path kept by KrGContextReleasePath is reused first; it is empty, but its arrays keep their
    // capacity, so building many small paths need not allocate each time.
    if (context->spare_path != nullptr) {
      context->path = context->spare_path;
      context->spare_path = nullptr;
    } else if (!KrGPathCreateMutable(context->path)) {
      context->valid = false;
      return;
    }
  }
  append(context->path);
  // The context takes over the path's validity after each append, so once one fails, the usability
  // check above turns away later calls.
  context->valid = KrGPathIsValid(context->path);
}

bool FillPath(KrGContext *context) {
  KrGContextState *state = context->state;
  // Having no paint counts as success: nothing is drawn, but the path is still consumed and the
  // context stays valid.
  if (state->fill_paint == nullptr) return true;
  KrGRasterPaint paint;
  if (!KrGContextSetupFillPaint(context, paint)) return false;
  // The state's rule overrides whatever the path carried, and any value other than nonzero falls
  // back to even-odd.
  context->path->outline.fill_rule = state->fill_rule == kKrGFillRuleNonZero ? kKrGFillRuleNonZero : kKrGFillRuleEvenOdd;
  KrGContextCanvas(context).DrawOutline(context->path->outline, paint, false);
  return true;
}

bool StrokePath(KrGContext *context) {
  if (context->state->stroke_paint == nullptr) return true;
  KrGRasterPaint paint;
  // Fails when the paint or its dashes cannot be set up, and the caller then invalidates the
  // context.
  if (!KrGContextSetupStrokePaint(context, paint)) return false;
  KrGContextCanvas(context).DrawOutline(context->path->outline, paint, true);
  return true;
}

// After a failure the path stays attached to the now invalid context; only a successful drawing
// gives it up.
void ConsumePath(KrGContext *context, bool drawn) {
  context->valid = drawn;
  if (drawn) KrGContextReleasePath(context);
}

// Compares exactly, on scale and skew alone; the offsets may have any value.
bool IsTranslation(const cairo_matrix_t &m) { return m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0; }

// Draws a bitmap's source rectangle (or the whole bitmap) into the
// destination, filtering only when it does not land on whole device pixels
// at its own size.
bool DrawBitmap(KrGContext *context, const KrGBitmap &bitmap, const KrGRectangle *source, KrGRectangle destination,
                int32_t filter) {
  KrGContextState *state = context->state;
  KrGRasterPaint paint;
  bool mask = bitmap.IsAlphaOnly();
  if (mask) {
    // An alpha-only bitmap takes its colour from the fill paint, so without one there is nothing
    // to draw, and that is not an error.
    if (state->fill_paint == nullptr) return true;
    if (!KrGContextSetupFillPaint(context, paint)) return false;
  } else {
    // A bitmap with its own colours needs only alpha and operator from the paint. The product is
    // cut off, not rounded: an opacity of 0.5 gives 127.
    paint.SetAlpha(static_cast<uint32_t>(state->opacity * 255));
    paint.op = KrGBlendModeToCairoOperator(state->blend_mode);
  }
  KrGRectangle s = source != nullptr ? *source : KrGRectangle{0, 0, float(bitmap.Width()), float(bitmap.Height())};
  // Combines the mapping from source to destination with the canvas's transform, to see how bitmap
  // pixels land on the device.
  KrGAffineTransform t = KrGAffineTransformConcat(KrGContextCanvas(context).Matrix(),
                                                  KrGAffineTransformMakeFromRectangles(s, destination));
  cairo_matrix_t m = KrGAffineTransformToCairoMatrix(t);
  cairo_filter_t sampling = KrGImageFilterToCairoFilter(filter);
  bool antialias = filter >= kKrGImageFilterMedium && filter <= kKrGImageFilterHigh;
  bool exact = IsTranslation(m);
  // Without skew or rotation, a scale may still come to the bitmap's own size once the edges are
  // rounded. A source 100 wide mapped from 9.6 to 109.8 rounds to 10 and 110, which is 100 again,
  // so it counts as exact.
  if (!exact && m.xy == 0 && m.yx == 0) {
    KrGRectangle mapped = KrGRectangleApplyAffineTransform(s, t);
    float left = std::floor(mapped.x + 0.5f), right = std::floor(mapped.x + mapped.width + 0.5f);
    float top = std::floor(mapped.y + 0.5f), bottom = std::floor(mapped.y + mapped.height + 0.5f);
    exact = right - left == s.width && bottom - top == s.height;
  }
  if (exact) {
    // Every source pixel then has one device pixel of its own, and smoothing would only blur the
    // picture and soften its edges.
    sampling = CAIRO_FILTER_NEAREST;
    antialias = false;
  }
  KrGContextCanvas(context).DrawBitmapRect(bitmap, s, destination, paint, sampling, antialias, mask);
  return true;
}

void DrawImage(KrGContext *context, KrGImage *image, const KrGRectangle *source, KrGRectangle destination,
               int32_t filter) {
  // An unusable context or an invalid image is passed over without changing the context's
  // validity; only a drawing that fails invalidates it.
  if (!KrGContextIsUsable(context) || !KrGImageIsValid(image)) return;
  context->valid = DrawBitmap(context, KrGImageGetBitmap(image), source, destination, filter);
}

}  // namespace

// Needs a path to be present. The context lets go of it first, then either keeps it as the spare
// or drops its reference.
void KrGContextReleasePath(KrGContext *context) {
  KrGPath *path = context->path;
  context->path = nullptr;
  // A path with other references may still be read elsewhere and must not be emptied, and there is
  // room for only one spare.
  if (context->spare_path != nullptr || path->references != 1) {
    KrGPathRelease(path);
    return;
  }
  // Only the two arrays are carried over into a new outline, so other settings, such as the fill
  // rule, do not leak into the next path. Clearing the vectors keeps their storage, which is the
  // point of the spare.
  path->outline = KrGOutline{std::move(path->outline.verbs), std::move(path->outline.points)};
  path->outline.verbs.clear();
  path->outline.points.clear();
  context->spare_path = path;
}

bool KrGContextSetupPaint(KrGContext *context, float opacity, KrGPaint *paint, int32_t paint_style,
                          KrGRasterPaint &r_paint) {
  // Has to come first: it fills in the paint's own alpha, which is then scaled by the opacity.
  if (!KrGPaintApply(paint, r_paint)) return false;
  r_paint.stipple = paint_style == 1;
  // The two multiply and the fraction is dropped: an alpha of 200 at an opacity of 0.5 becomes
  // 100.
  r_paint.SetAlpha(static_cast<uint32_t>(static_cast<float>(r_paint.Alpha()) * opacity));
  r_paint.antialias = context->state->antialias;
  r_paint.op = KrGBlendModeToCairoOperator(context->state->blend_mode);
  return true;
}

bool KrGContextSetupFillPaint(KrGContext *context, KrGRasterPaint &r_paint) {
  const KrGContextState *state = context->state;
  // Here a missing paint is a failure, so FillPath and DrawBitmap test for it beforehand and treat
  // it as nothing to draw.
  if (state->fill_paint == nullptr) return false;
  return KrGContextSetupPaint(context, state->fill_opacity, state->fill_paint, state->fill_paint_style, r_paint);
}

// StrokePath checks for a missing stroke paint before calling this. The pen's settings are added
// after the shared setup, and a dash pattern that cannot be converted fails the whole setup.
bool KrGContextSetupStrokePaint(KrGContext *context, KrGRasterPaint &r_paint) {
  const KrGContextState *state = context->state;
  if (!KrGContextSetupPaint(context, state->stroke_opacity, state->stroke_paint, state->stroke_paint_style, r_paint))
    return false;
  if (state->dashes != nullptr && !KrGDashesMakePathEffect(state->dashes, r_paint)) return false;
  r_paint.stroke_width = state->stroke_width;
  r_paint.miter_limit = state->miter_limit;
  // An unknown join style becomes a miter, and an unknown cap style below becomes a butt cap.
  r_paint.join = state->join_style == kKrGJoinStyleBevel   ? CAIRO_LINE_JOIN_BEVEL
                 : state->join_style == kKrGJoinStyleRound ? CAIRO_LINE_JOIN_ROUND
                                                           : CAIRO_LINE_JOIN_MITER;
  r_paint.cap = state->cap_style == kKrGCapStyleRound    ? CAIRO_LINE_CAP_ROUND
                : state->cap_style == kKrGCapStyleSquare ? CAIRO_LINE_CAP_SQUARE
                                                         : CAIRO_LINE_CAP_BUTT;
  return true;
}

void KrGContextBeginPath(KrGContext *context) {
  // Creates nothing, since the first append does that. Beginning while an earlier path is still
  // waiting to be filled or stroked invalidates the context.
  if (KrGContextIsUsable(context) && context->path != nullptr) context->valid = false;
}

void KrGContextMoveTo(KrGContext *context, KrGPoint point) {
  // This and the calls below differ only in the operation they pass on. Capturing by reference is
  // fine because AppendToPath runs the operation before it returns and does not keep it.
  AppendToPath(context, [&](KrGPath *path) { KrGPathMoveTo(path, point); });
}

void KrGContextLineTo(KrGContext *context, KrGPoint point) {
  AppendToPath(context, [&](KrGPath *path) { KrGPathLineTo(path, point); });
}

void KrGContextQuadraticTo(KrGContext *context, KrGPoint control, KrGPoint end) {
  AppendToPath(context, [&](KrGPath *path) { KrGPathQuadraticTo(path, control, end); });
}

void KrGContextCubicTo(KrGContext *context, KrGPoint control1, KrGPoint control2, KrGPoint end) {
  AppendToPath(context, [&](KrGPath *path) { KrGPathCubicTo(path, control1, control2, end); });
}

void KrGContextArcTo(KrGContext *context, KrGSize radii, float rotation, bool large_arc, bool sweep, KrGPoint end) {
  AppendToPath(context, [&](KrGPath *path) { KrGPathArcTo(path, radii, rotation, large_arc, sweep, end); });
}

void KrGContextCloseSubpath(KrGContext *context) {
  AppendToPath(context, [&](KrGPath *path) { KrGPathCloseSubpath(path); });
}

void KrGContextAddRectangle(KrGContext *context, KrGRectangle rect) {
  AppendToPath(context, [&](KrGPath *path) { KrGPathAddRectangle(path, rect); });
}

void KrGContextAddRoundedRectangle(KrGContext *context, KrGRectangle rect, KrGSize radii) {
  AppendToPath(context, [&](KrGPath *path) { KrGPathAddRoundedRectangle(path, rect, radii); });
}

void KrGContextAddEllipse(KrGContext *context, KrGPoint centre, KrGSize radii, float rotation) {
  AppendToPath(context, [&](KrGPath *path) { KrGPathAddEllipse(path, centre, radii, rotation); });
}

void KrGContextAddArc(KrGContext *context, KrGPoint centre, KrGSize radii, float rotation, float start, float end) {
  AppendToPath(context, [&](KrGPath *path) { KrGPathAddArc(path, centre, radii, rotation, start, end); });
}

void KrGContextAddSector(KrGContext *context, KrGPoint centre, KrGSize radii, float rotation, float start, float end) {
  AppendToPath(context, [&](KrGPath *path) { KrGPathAddSector(path, centre, radii, rotation, start, end); });
}

void KrGContextAddSegment(KrGContext *context, KrGPoint centre, KrGSize radii, float rotation, float start,
                          float end) {
  AppendToPath(context, [&](KrGPath *path) { KrGPathAddSegment(path, centre, radii, rotation, start, end); });
}

void KrGContextAddLine(KrGContext *context, KrGPoint from, KrGPoint to) {
  AppendToPath(context, [&](KrGPath *path) { KrGPathAddLine(path, from, to); });
}

void KrGContextAddPolygon(KrGContext *context, const KrGPoint *points, uint32_t count) {
  AppendToPath(context, [&](KrGPath *path) { KrGPathAddPolygon(path, points, count); });
}

void KrGContextAddPolyline(KrGContext *context, const KrGPoint *points, uint32_t count) {
  AppendToPath(context, [&](KrGPath *path) { KrGPathAddPolyline(path, points, count); });
}

void KrGContextAddDot(KrGContext *context, KrGPoint point) {
  // A dot is a square a quarter of a unit wide with its corner, not its centre, at the point: (10,
  // 20) reaches to (10.25, 20.25). It is in user units, so its size on the device follows the
  // transform.
  AppendToPath(context, [&](KrGPath *path) { KrGPathAddRectangle(path, {point.x, point.y, 0.25f, 0.25f}); });
}

void KrGContextAddPath(KrGContext *context, const KrGPath *other) {
  AppendToPath(context, [&](KrGPath *path) { KrGPathAddPath(path, other); });
}

void KrGContextCopyPath(KrGContext *context, KrGPath *&r_path) {
  // Cleared first, so the caller gets null and not an old pointer when the context is unusable.
  r_path = nullptr;
  if (!KrGContextIsUsable(context)) return;
  KrGPathCopy(context->path, r_path);
  // A failed copy invalidates the context; the context's own path stays in place and can go on
  // growing after a good one.
  context->valid = KrGPathIsValid(r_path);
}

void KrGContextFill(KrGContext *context) {
  // With no path there is nothing to do, and the context stays valid.
  if (!KrGContextIsUsable(context) || context->path == nullptr) return;
  ConsumePath(context, FillPath(context));
}

void KrGContextStroke(KrGContext *context) {
  if (!KrGContextIsUsable(context) || context->path == nullptr) return;
  ConsumePath(context, StrokePath(context));
}

void KrGContextFillAndStroke(KrGContext *context) {
  if (!KrGContextIsUsable(context) || context->path == nullptr) return;
  // Both drawings use the same path, which is why it is released only after the second. The stroke
  // lands on top of the fill, and if the fill fails the stroke is not tried.
  ConsumePath(context, FillPath(context) && StrokePath(context));
}

void KrGContextDrawPixels(KrGContext *context, const KrGRaster &raster, KrGRectangle destination, int32_t filter) {
  if (!KrGContextIsUsable(context)) return;
  KrGBitmap bitmap;
  // Pixels that cannot be turned into a bitmap invalidate the context. The bitmap is a local that
  // lasts just for this one drawing.
  if (!KrGRasterToBitmap(raster, kKrGRasterModeInPlace, bitmap)) {
    context->valid = false;
    return;
  }
  context->valid = DrawBitmap(context, bitmap, nullptr, destination, filter);
}

void KrGContextDrawImage(KrGContext *context, KrGImage *image, KrGRectangle destination, int32_t filter) {
  // A null source stands for the whole image.
  DrawImage(context, image, nullptr, destination, filter);
}

void KrGContextDrawRectOfImage(KrGContext *context, KrGImage *image, KrGRectangle source, KrGRectangle destination,
                               int32_t filter) {
  DrawImage(context, image, &source, destination, filter);
}

// Nine-slice: corners unscaled, edges stretched along their length, the
// centre both ways.
bool KrGContextDrawImageWithCenter(KrGContext *context, KrGImage *image, KrGRectangle centre, KrGRectangle destination,
                                   int32_t filter) {
  // Returns false here without touching the context's validity, unlike a tile that fails to draw
  // further down.
  if (!KrGContextIsUsable(context) || !KrGImageIsValid(image)) return false;
  const KrGBitmap &bitmap = KrGImageGetBitmap(image);
  float w = float(bitmap.Width()), h = float(bitmap.Height());
  // The centre is rounded inwards to whole pixels, so no tile boundary splits a pixel: x 2.3 with
  // width 5 gives the columns from 3 to 7.
  float cl = std::ceil(centre.x), ct = std::ceil(centre.y);
  float cr = std::floor(centre.x + centre.width), cb = std::floor(centre.y + centre.height);
  // The order matters: the right edge is held against the already limited left one, so 0 <= cl <=
  // cr <= w. If rounding inwards makes the edges cross, the centre becomes empty rather than
  // negative.
  cl = std::fmin(std::fmax(cl, 0.0f), w);
  cr = std::fmin(std::fmax(cr, cl), w);
  ct = std::fmin(std::fmax(ct, 0.0f), h);
  cb = std::fmin(std::fmax(cb, ct), h);
  float dl = destination.x, dt = destination.y;
  float dr = destination.x + destination.width, db = destination.y + destination.height;
  // The corners keep their size unless the destination is too small for them.
  float sx = std::fmin(1.0f, destination.width / std::fmax(cl + (w - cr), 1e-30f));
  // Corners 10 wide on both sides in a destination 15 wide shrink by 0.75 to 7.5 each, leaving no
  // middle. The tiny lower limit prevents a division by zero when the centre takes in the whole
  // image and there are no corners.
  float sy = std::fmin(1.0f, destination.height / std::fmax(ct + (h - cb), 1e-30f));
  const float source_x[4] = {0, cl, cr, w}, source_y[4] = {0, ct, cb, h};
  // For an image 30 wide with its centre from 10 to 20, drawn from 0 to 100, the edges are 0, 10,
  // 90 and 100: the outer columns keep their 10 and the middle is stretched from 10 to 80.
  const float destination_x[4] = {dl, dl + cl * sx, dr - (w - cr) * sx, dr};
  const float destination_y[4] = {dt, dt + ct * sy, db - (h - cb) * sy, db};
  bool drawn = true;
  // The loops stop at the first tile that fails; tiles already drawn remain on the canvas.
  for (int j = 0; j < 3 && drawn; ++j) {
    for (int i = 0; i < 3 && drawn; ++i) {
      KrGRectangle s = {source_x[i], source_y[j], source_x[i + 1] - source_x[i], source_y[j + 1] - source_y[j]};
      KrGRectangle d = {destination_x[i], destination_y[j], destination_x[i + 1] - destination_x[i],
                        destination_y[j + 1] - destination_y[j]};
      // Empty tiles are normal, as when the centre touches an edge of the image, and do not count
      // as failures.
      if (s.width <= 0 || s.height <= 0 || d.width <= 0 || d.height <= 0) continue;
      drawn = DrawBitmap(context, bitmap, &s, d, filter);
    }
  }
  context->valid = drawn;
  return drawn;
}

bool KrGContextCopyImage(KrGContext *context, KrGImage *&r_image) {
  if (!KrGContextIsUsable(context)) return false;
  // A failure to make the snapshot is only returned; the context stays as valid as it was.
  return KrGImageCreateWithBitmap(KrGContextCanvas(context).Bitmap(), r_image);
}
