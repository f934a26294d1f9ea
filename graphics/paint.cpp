// Paints: creation, sharing, the library's default fill paint, and applying
// solid colours, image patterns and Cairo's own gradients to the rasteriser's
// paint. The generalized gradient is in gradient-shader.cpp.
#include <algorithm>
#include <cmath>

#include "graphics/paint-private.h"
#include "graphics/text.h"

namespace {

// Creates reference-counted paints and turns them into Cairo sources for drawing. A paint is used
// in two steps: Apply puts either a plain colour or the paint itself, as a shader, into a
// KrGRasterPaint, and MakePattern later builds the Cairo pattern from that shader. Paints keep
// their own reference to their image or ramp, and the raster paint keeps one to its shader, so
// creators may release theirs at once. The default fill paint exists only between KrGInitialize
// and KrGFinalize, and also serves as the initialised flag. Paint and ramp counts are plain
// integers, unlike those of images, so threads must not retain or release one concurrently.
KrGPaint *s_default_fill_paint = nullptr;

constexpr uint64_t kMostExpandedStops = 65536;

// A component that is not a number takes 0, as one below the range does.
uint32_t ComponentByte(float v) {
  float scaled = v * 255.0f;
  // The limit is applied before the cast, since converting an out-of-range float to an integer is
  // undefined. The fraction is dropped: 0.5 gives 127.5 and so 127, while 2.0 gives 255.
  return scaled > 0.0f ? static_cast<uint32_t>(std::min(scaled, 255.0f)) : 0;
}

template <typename T>
bool NewPaint(T *&r_paint) {
  T *paint;
  // A new paint starts with one reference, which passes to the caller. r_paint stays untouched on
  // failure.
  if (!KrGNew(paint)) return false;
  r_paint = paint;
  return true;
}

cairo_extend_t ExtendFromSpread(int32_t spread) {
  if (spread == kKrGGradientSpreadMirror) return CAIRO_EXTEND_REFLECT;
  if (spread == kKrGGradientSpreadWrap) return CAIRO_EXTEND_REPEAT;
  // Any value other than mirror or wrap pads, extending the end colours.
  return CAIRO_EXTEND_PAD;
}

// Sets the pattern's matrix from a pattern-to-user transform; false (the
// pattern destroyed) when the transform cannot be inverted.
bool SetPatternSpace(cairo_pattern_t *&x_pattern, KrGAffineTransform transform) {
  // Cairo's pattern matrix runs from user space to pattern space, so the transform has to be
  // inverted. With a transform that doubles sizes, user x = 10 samples the pattern at x = 5.
  cairo_matrix_t m = KrGAffineTransformToCairoMatrix(transform);
  // Cairo reports a failed pattern through its status rather than a null pointer, so errors from
  // creating the pattern or adding stops are caught here as well.
  if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS || cairo_pattern_status(x_pattern) != CAIRO_STATUS_SUCCESS) {
    cairo_pattern_destroy(x_pattern);
    x_pattern = nullptr;
    return false;
  }
  cairo_pattern_set_matrix(x_pattern, &m);
  return true;
}

template <typename T>
bool CreateGradientBase(KrGGradientRamp *ramp, int32_t spread, KrGAffineTransform transform, T *&r_paint) {
  T *paint;
  if (!NewPaint(paint)) return false;
  // The paint takes a reference of its own; the caller still has to release the one it came with.
  paint->ramp = KrGGradientRampRetain(ramp);
  paint->spread = spread;
  paint->transform = transform;
  r_paint = paint;
  return true;
}

}  // namespace

uint32_t KrGColorFromFloats(float red, float green, float blue, float alpha) {
  // For example, red 1, green 0.5, blue 0 and alpha 1 give 0xffff7f00.
  return ComponentByte(alpha) << 24 | ComponentByte(red) << 16 | ComponentByte(green) << 8 | ComponentByte(blue);
}

KrGRasterPaint::~KrGRasterPaint() { KrGPaintRelease(shader); }

void KrGRasterPaint::SetShader(KrGPaint *paint) {
  // Retaining comes first, so that setting the shader already held cannot drop its last reference
  // and destroy it in between. Null is accepted and clears the shader.
  KrGPaintRetain(paint);
  KrGPaintRelease(shader);
  shader = paint;
}

bool KrGInitialize() {
  // Repeated calls succeed without being counted, so a single KrGFinalize undoes them all.
  if (s_default_fill_paint != nullptr) return true;
  if (!KrGPaintCreateWithSolidColor(0, 0, 0, 1, s_default_fill_paint)) return false;
  if (KrGTextInitialize()) return true;
  // When text setup fails the paint is taken back too; otherwise the next call would find it and
  // report success without having set up text.
  KrGPaintRelease(s_default_fill_paint);
  s_default_fill_paint = nullptr;
  return false;
}

void KrGFinalize() {
  if (s_default_fill_paint == nullptr) return;
  KrGTextFinalize();
  KrGPaintRelease(s_default_fill_paint);
  s_default_fill_paint = nullptr;
}

// Hands out the pointer without adding a reference; a caller that keeps it must retain it. It is
// null outside the initialised period.
KrGPaint *KrGGetDefaultFillPaint() { return s_default_fill_paint; }

bool KrGPaintCreateNull(KrGPaint *&r_paint) {
  r_paint = nullptr;
  return true;
}

bool KrGPaintCreateWithSolidColor(float red, float green, float blue, float alpha, KrGPaint *&r_paint) {
  KrGSolidColorPaint *paint;
  if (!NewPaint(paint)) return false;
  paint->colour = KrGColorFromFloats(red, green, blue, alpha);
  r_paint = paint;
  return true;
}

bool KrGPatternPaintCreate(KrGImage *image, KrGAffineTransform transform, int32_t filter, KrGPaint *&r_paint) {
  KrGPatternPaint *paint;
  if (!NewPaint(paint)) return false;
  // A null image is accepted here; Apply later refuses to draw with it.
  paint->image = KrGImageRetain(image);
  paint->transform = transform;
  paint->filter = filter;
  r_paint = paint;
  return true;
}

bool KrGPaintCreateWithPattern(KrGImage *image, KrGAffineTransform transform, int32_t filter, KrGPaint *&r_paint) {
  return KrGPatternPaintCreate(image, transform, filter, r_paint);
}

KrGPaint *KrGPaintRetain(KrGPaint *paint) {
  if (paint != nullptr) paint->Retain();
  return paint;
}

void KrGPaintRelease(KrGPaint *paint) {
  if (paint != nullptr) paint->Release();
}

bool KrGPaintGetSolidColor(const KrGPaint *paint, uint32_t &r_colour) {
  // The cast also gives null for a null paint, so that case returns false and leaves r_colour
  // alone.
  const KrGSolidColorPaint *solid = dynamic_cast<const KrGSolidColorPaint *>(paint);
  if (solid == nullptr) return false;
  r_colour = solid->colour;
  return true;
}

// Unlike retain and release this needs a real paint, so callers must deal with the null paint of
// KrGPaintCreateNull first.
bool KrGPaintApply(KrGPaint *paint, KrGRasterPaint &r_paint) { return paint->Apply(r_paint); }

bool KrGPaintSetSolidColorIfUnshared(KrGPaint *paint, float red, float green, float blue, float alpha) {
  KrGSolidColorPaint *solid = dynamic_cast<KrGSolidColorPaint *>(paint);
  // A new colour would show through every other holder's reference, so a shared paint is refused.
  // Raster paints that were already applied hold a copy of the colour and do not change.
  if (solid == nullptr || solid->IsShared()) return false;
  solid->colour = KrGColorFromFloats(red, green, blue, alpha);
  return true;
}

KrGGradientRamp::~KrGGradientRamp() {
  KrMemoryDeleteArray(offsets);
  KrMemoryDeleteArray(colours);
}

bool KrGGradientRampCreate(const float *offsets, const uint32_t *colours, uint32_t count, KrGGradientRamp *&r_ramp) {
  KrGGradientRamp *ramp;
  if (!KrGNew(ramp)) return false;
  if (!KrMemoryNewArray(count, ramp->offsets) || !KrMemoryNewArray(count, ramp->colours)) {
    // This drops the only reference, so the destructor gives back an array that was already made.
    ramp->Release();
    return false;
  }
  // The ramp owns copies, which lets callers pass temporary arrays and free them straight
  // afterwards.
  std::copy(offsets, offsets + count, ramp->offsets);
  std::copy(colours, colours + count, ramp->colours);
  ramp->count = count;
  r_ramp = ramp;
  return true;
}

bool KrGGradientRampCreateWithFloatColors(const float *offsets, const float *colours, uint32_t count,
                                          KrGGradientRamp *&r_ramp) {
  uint32_t *words;
  if (!KrMemoryNewArray(count, words)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    // Each stop has four floats in the order red, green, blue, alpha. The index is widened before
    // use so that 4 * i cannot wrap in 32 bits.
    const float *c = colours + 4 * size_t(i);
    words[i] = KrGColorFromFloats(c[0], c[1], c[2], c[3]);
  }
  bool made = KrGGradientRampCreate(offsets, words, count, r_ramp);
  KrMemoryDeleteArray(words);
  return made;
}

KrGGradientRamp *KrGGradientRampRetain(KrGGradientRamp *ramp) {
  if (ramp != nullptr) ramp->Retain();
  return ramp;
}

void KrGGradientRampRelease(KrGGradientRamp *ramp) {
  if (ramp != nullptr) ramp->Release();
}

KrGGradientPaintBase::~KrGGradientPaintBase() { KrGGradientRampRelease(ramp); }

bool KrGLinearGradientPaintCreate(KrGPoint start, KrGPoint end, KrGGradientRamp *ramp, int32_t spread,
                                  KrGAffineTransform transform, KrGPaint *&r_paint) {
  KrGLinearGradientPaint *paint;
  if (!CreateGradientBase(ramp, spread, transform, paint)) return false;
  paint->start = start;
  paint->end = end;
  r_paint = paint;
  return true;
}

bool KrGRadialGradientPaintCreate(KrGPoint centre, float radius, KrGGradientRamp *ramp, int32_t spread,
                                  KrGAffineTransform transform, KrGPaint *&r_paint) {
  KrGRadialGradientPaint *paint;
  if (!CreateGradientBase(ramp, spread, transform, paint)) return false;
  paint->centre = centre;
  paint->radius = radius;
  r_paint = paint;
  return true;
}

bool KrGConicalGradientPaintCreate(KrGPoint start_centre, float start_radius, KrGPoint end_centre, float end_radius,
                                   KrGGradientRamp *ramp, int32_t spread, KrGAffineTransform transform,
                                   KrGPaint *&r_paint) {
  KrGConicalGradientPaint *paint;
  if (!CreateGradientBase(ramp, spread, transform, paint)) return false;
  paint->start_centre = start_centre;
  paint->start_radius = start_radius;
  paint->end_centre = end_centre;
  paint->end_radius = end_radius;
  r_paint = paint;
  return true;
}

bool KrGSweepGradientPaintCreate(KrGPoint centre, KrGGradientRamp *ramp, int32_t spread, KrGAffineTransform transform,
                                 KrGPaint *&r_paint) {
  KrGSweepGradientPaint *paint;
  if (!CreateGradientBase(ramp, spread, transform, paint)) return false;
  paint->centre = centre;
  r_paint = paint;
  return true;
}

bool KrGGradientPaintCreate(int32_t function, KrGGradientRamp *ramp, bool mirror, bool wrap, uint32_t repeat_count,
                            KrGAffineTransform transform, int32_t filter, KrGPaint *&r_paint) {
  KrGGradientPaint *paint;
  // The spread is left at 0 because this paint carries mirror, wrap and the repeat count
  // separately, for the generalized shader to read.
  if (!CreateGradientBase(ramp, 0, transform, paint)) return false;
  paint->function = function;
  paint->mirror = mirror;
  paint->wrap = wrap;
  paint->repeat_count = repeat_count;
  paint->filter = filter;
  r_paint = paint;
  return true;
}

// Functions the rasteriser draws natively get their repeats and mirroring
// baked into an expanded ramp; the rest, and any filtered gradient, go to the
// generalized shader, which folds positions itself.
bool KrGPaintCreateWithGradient(int32_t function, const float *offsets, const uint32_t *colours, uint32_t count,
                                bool mirror, bool wrap, uint32_t repeat_count, KrGAffineTransform transform,
                                int32_t filter, KrGPaint *&r_paint) {
  KrGGradientRamp *ramp = nullptr;
  // A repeat count so high that the expanded ramp would hold more stops than
  // there are gradient positions also goes to the generalized shader, which
  // folds positions without building copies.
  uint64_t expanded_stops = uint64_t(count) * (repeat_count == 0 ? 1 : repeat_count);
  // The product is formed in 64 bits and cannot wrap. Two stops repeated 32768 times make exactly
  // 65536 and are still expanded; one more repeat goes to the shader.
  if (function >= kKrGGradientFunctionDiamond || filter != kKrGImageFilterNone || expanded_stops > kMostExpandedStops) {
    if (!KrGGradientRampCreate(offsets, colours, count, ramp)) return false;
    bool made = KrGGradientPaintCreate(function, ramp, mirror, wrap, repeat_count, transform, filter, r_paint);
    // The paint holds its own reference by now. If its creation failed, this release frees the
    // ramp.
    KrGGradientRampRelease(ramp);
    return made;
  }
  uint32_t n = repeat_count == 0 ? 1 : repeat_count;
  // The mirror spread is not needed here, because mirroring is baked into the ramp as reversed
  // copies.
  int32_t spread = wrap ? kKrGGradientSpreadWrap : kKrGGradientSpreadPad;
  float f = 1;
  if (n == 1 && !mirror) {
    if (!KrGGradientRampCreate(offsets, colours, count, ramp)) return false;
  } else {
    if (wrap && mirror && function != kKrGGradientFunctionConical) {
      // One forward and one reversed copy form the whole period, and wrapping repeats it, so two
      // copies are enough. The geometry shrinks to match: with a repeat count of 4, f is 0.5 and
      // each copy covers 0.25. f must be computed before n is overwritten. The conical function is
      // left out because a full turn has no length to shrink, so all its copies are baked in.
      f = static_cast<float>(2.0 / n);
      n = 2;
    }
    // The total fits in 32 bits: the test above limits count * n to 65536, and raising n from 1 to
    // 2 can at most double that.
    uint64_t total = uint64_t(count) * n;
    float *expanded_offsets;
    uint32_t *expanded_colours;
    if (!KrMemoryNewArray(uint32_t(total), expanded_offsets)) return false;
    if (!KrMemoryNewArray(uint32_t(total), expanded_colours)) {
      KrMemoryDeleteArray(expanded_offsets);
      return false;
    }
    float w = 1.0f / static_cast<float>(n);
    for (uint32_t i = 0; i < n; ++i) {
      float s = static_cast<float>(i) * w;
      for (uint32_t k = 0; k < count; ++k) {
        uint32_t at = i * count + k;
        // Odd copies run backwards, with both the order and the positions flipped so that
        // ascending offsets stay ascending. With n = 2 and offsets 0, 0.25, 1, the first copy
        // gives 0, 0.125, 0.5 and the second 0.5, 0.875, 1, with the colours in reverse. Without
        // mirroring, the end of one copy and the start of the next share an offset, which makes a
        // hard edge.
        if (mirror && (i & 1)) {
          expanded_colours[at] = colours[count - 1 - k];
          expanded_offsets[at] = (1 - offsets[count - 1 - k]) * w + s;
        } else {
          expanded_colours[at] = colours[k];
          expanded_offsets[at] = offsets[k] * w + s;
        }
      }
    }
    bool made = KrGGradientRampCreate(expanded_offsets, expanded_colours, uint32_t(total), ramp);
    KrMemoryDeleteArray(expanded_offsets);
    KrMemoryDeleteArray(expanded_colours);
    if (!made) return false;
  }
  bool made = true;
  switch (function) {
    case kKrGGradientFunctionLinear:
      made = KrGLinearGradientPaintCreate({0, 0}, {f, 0}, ramp, spread, transform, r_paint);
      break;
    case kKrGGradientFunctionRadial:
      made = KrGRadialGradientPaintCreate({0, 0}, f, ramp, spread, transform, r_paint);
      break;
    case kKrGGradientFunctionConical:
      // This function is an angular sweep about the origin, not the two-circle gradient of
      // KrGConicalGradientPaint.
      made = KrGSweepGradientPaintCreate({0, 0}, ramp, spread, transform, r_paint);
      break;
    default:
      // Other values that get this far give the null paint and still count as success.
      r_paint = nullptr;
      break;
  }
  // Drops the creator's reference; the paint, if one was made, keeps the ramp alive.
  KrGGradientRampRelease(ramp);
  return made;
}

bool KrGSolidColorPaint::Apply(KrGRasterPaint &r_paint) {
  // A shader left from an earlier paint would otherwise still be the source, so it is cleared
  // before the colour is set.
  r_paint.SetShader(nullptr);
  r_paint.colour = colour;
  return true;
}

KrGPatternPaint::~KrGPatternPaint() { KrGImageRelease(image); }

bool KrGPatternPaint::Apply(KrGRasterPaint &r_paint) {
  // The checks come before any change, so a refused paint leaves the raster paint as it was.
  // Success also guarantees MakePattern an image with a surface, which it uses without checking.
  if (!KrGImageIsValid(image) || KrGImageGetBitmap(image).surface == nullptr) return false;
  if (filter >= kKrGImageFilterNone && filter <= kKrGImageFilterHigh) r_paint.filter = filter;
  // The colour's alpha scales the shader, so a value left by an earlier paint is reset to full:
  // 0x40102030 becomes 0xff102030. Any extra transparency must be set after Apply.
  r_paint.colour |= 0xff000000;
  r_paint.SetShader(this);
  return true;
}

// The device transform and area are not needed, since Cairo samples the image itself and repeats
// it in both directions.
cairo_pattern_t *KrGPatternPaint::MakePattern(KrGAffineTransform, KrGIntegerBounds) {
  cairo_pattern_t *pattern = cairo_pattern_create_for_surface(KrGImageGetBitmap(image).surface);
  if (!SetPatternSpace(pattern, transform)) return nullptr;
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, KrGImageFilterToCairoFilter(filter));
  return pattern;
}

bool KrGNativeGradientPaint::Apply(KrGRasterPaint &r_paint) {
  // MakePattern reads the ramp without a check of its own, so a paint with no ramp or no stops is
  // refused here.
  if (ramp == nullptr || ramp->count == 0) return false;
  r_paint.colour |= 0xff000000;
  r_paint.SetShader(this);
  return true;
}

cairo_pattern_t *KrGNativeGradientPaint::MakePattern(KrGAffineTransform, KrGIntegerBounds) {
  cairo_pattern_t *pattern = MakeGeometry();
  // Offsets are pinned to 0-1 and made non-decreasing, as they are drawn in
  // the order given.
  float previous = 0;
  for (uint32_t i = 0; i < ramp->count; ++i) {
    // Each offset is held between the previous one and 1: 0.5, 0.2, 1.5 become 0.5, 0.5, 1.
    float offset = std::clamp(ramp->offsets[i], previous, 1.0f);
    // NaN passes through the clamp, and has to be replaced before it becomes the lower bound for
    // the next stop.
    if (std::isnan(offset)) offset = previous;
    previous = offset;
    uint32_t c = ramp->colours[i];
    // Cairo takes unpremultiplied components in the order red, green, blue, alpha, while the
    // ramp's words hold alpha in the top byte.
    cairo_pattern_add_color_stop_rgba(pattern, offset, ((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0,
                                      (c & 0xff) / 255.0, (c >> 24) / 255.0);
  }
  cairo_pattern_set_extend(pattern, ExtendFromSpread(spread));
  if (!SetPatternSpace(pattern, transform)) return nullptr;
  return pattern;
}

cairo_pattern_t *KrGLinearGradientPaint::MakeGeometry() const {
  return cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
}

cairo_pattern_t *KrGRadialGradientPaint::MakeGeometry() const {
  // The inner circle has radius 0 at the same centre, so offset 0 falls on the centre and offset 1
  // on the rim.
  return cairo_pattern_create_radial(centre.x, centre.y, 0, centre.x, centre.y, radius);
}

cairo_pattern_t *KrGConicalGradientPaint::MakeGeometry() const {
  return cairo_pattern_create_radial(start_centre.x, start_centre.y, start_radius, end_centre.x, end_centre.y,
                                     end_radius);
}

bool KrGSweepGradientPaint::Apply(KrGRasterPaint &r_paint) {
  if (ramp == nullptr || ramp->count == 0) return false;
  r_paint.colour |= 0xff000000;
  r_paint.SetShader(this);
  return true;
}

// Cairo has no angular gradient: each device pixel of the area is shaded from
// the angle of its centre around the gradient's centre, one turn clockwise on
// screen from the +x axis, colours interpolated unpremultiplied.
cairo_pattern_t *KrGSweepGradientPaint::MakePattern(KrGAffineTransform device, KrGIntegerBounds area) {
  if (area.IsEmpty()) return nullptr;
  // The concatenation leads from gradient space through user space to the device; its inverse
  // takes device pixels back to where their angle can be measured.
  KrGAffineTransform to_gradient = KrGAffineTransformInvert(KrGAffineTransformConcat(device, transform));
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.Width(), area.Height());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  uint8_t *pixels = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  std::vector<float> offsets(ramp->offsets, ramp->offsets + ramp->count);
  // The search below needs sorted offsets. The copy is adjusted and the ramp stays as it is, since
  // other paints may share it.
  for (size_t i = 1; i < offsets.size(); ++i) offsets[i] = std::max(offsets[i], offsets[i - 1]);
  for (int32_t y = 0; y < area.Height(); ++y) {
    uint32_t *row = reinterpret_cast<uint32_t *>(pixels + size_t(y) * stride);
    for (int32_t x = 0; x < area.Width(); ++x) {
      KrGPoint p = KrGPointApplyAffineTransform({area.left + x + 0.5f, area.top + y + 0.5f}, to_gradient);
      double angle = std::atan2(double(p.y) - centre.y, double(p.x) - centre.x);
      // atan2 gives -π to π, so negative angles are moved up by one turn. A point straight above
      // the centre has -π/2, which becomes 3π/2 and t = 0.75.
      if (angle < 0) angle += 2 * 3.141592653589793;
      float t = static_cast<float>(angle / (2 * 3.141592653589793));
      uint32_t c;
      if (!(t > offsets.front())) {  // NaN too, under a singular transform
        c = ramp->colours[0];
      } else if (t >= offsets.back()) {
        c = ramp->colours[ramp->count - 1];
      } else {
        // Here t lies strictly between the first and last offsets, so i has a neighbour on both
        // sides. Among equal offsets the search passes the last one: with 0, 0.5, 0.5, 1 and t =
        // 0.5, i is 3 and the colour starts from the second of the pair.
        size_t i = std::upper_bound(offsets.begin(), offsets.end(), t) - offsets.begin();
        float span = offsets[i] - offsets[i - 1];
        float w = span > 0 ? (t - offsets[i - 1]) / span : 1;
        uint32_t a = ramp->colours[i - 1], b = ramp->colours[i];
        c = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          // The four channels are blended separately and rounded, so 0 and 255 at w = 0.5 give
          // 128.
          float v = ((a >> shift) & 0xff) * (1 - w) + ((b >> shift) & 0xff) * w;
          c |= uint32_t(std::lround(v)) << shift;
        }
      }
      uint32_t alpha = c >> 24;
      // Cairo's ARGB32 pixels are premultiplied, so this comes after the blend: red 255 at alpha
      // 128 is stored as 128.
      row[x] = alpha << 24 | KrGDiv255(((c >> 16) & 0xff) * alpha) << 16 | KrGDiv255(((c >> 8) & 0xff) * alpha) << 8 |
               KrGDiv255((c & 0xff) * alpha);
    }
  }
  // Cairo must be told that the pixels were written directly, before it reads the surface again.
  cairo_surface_mark_dirty(surface);
  cairo_pattern_t *pattern = KrGDevicePatternForSurface(surface, device, area);
  // A pattern holds its own reference to the surface, so this drops only the local one; if no
  // pattern was made, the surface is freed.
  cairo_surface_destroy(surface);
  return pattern;
}

cairo_pattern_t *KrGDevicePatternForSurface(cairo_surface_t *surface, KrGAffineTransform device,
                                            KrGIntegerBounds area) {
  // This matrix already runs from user space to the surface and is used without inversion, unlike
  // in SetPatternSpace. The shift puts the area's corner at the surface's origin: with left = 100,
  // device x = 100.5 reads surface x = 0.5.
  cairo_matrix_t m = KrGAffineTransformToCairoMatrix(
      KrGAffineTransformConcat(KrGAffineTransformMakeTranslation(-float(area.left), -float(area.top)), device));
  cairo_matrix_t check = m;
  // The inversion only tests the matrix. It overwrites its argument, hence the separate copy.
  if (cairo_matrix_invert(&check) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_pattern_t *pattern = cairo_pattern_create_for_surface(surface);
  if (cairo_pattern_status(pattern) != CAIRO_STATUS_SUCCESS) {
    cairo_pattern_destroy(pattern);
    return nullptr;
  }
  cairo_pattern_set_matrix(pattern, &m);
  // Surface pixels match device pixels one to one, so the nearest one is the colour shaded for
  // that place, with no blending of neighbours.
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  return pattern;
}

bool KrGGradientPaint::Apply(KrGRasterPaint &r_paint) {
  r_paint.colour |= 0xff000000;
  r_paint.SetShader(this);
  return true;
}

cairo_pattern_t *KrGGradientPaint::MakePattern(KrGAffineTransform device, KrGIntegerBounds area) {
  // The shader gets the whole paint because it needs the function, ramp and repeat settings to
  // fold positions itself.
  return KrGGeneralizedGradientShaderMakePattern(*this, device, area);
}
