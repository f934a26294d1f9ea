// The generalized gradient: seven position functions over two fixed-point
// gradient coordinates, folded for repeat, mirror and wrap, looked up in the
// ramp with 8-bit interpolation and written premultiplied. Positions run 0 to
// 65535 for gradient coordinates 0 to 1; (u, v) step by integer amounts per
// device pixel from the inverse of the truncated gradient-to-device transform.
// With a filter each pixel averages four samples on a quarter-pixel grid.
// Cairo cannot call back for spans, so the shader fills an image over the
// device area being drawn, which gives the same pixels.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "graphics/paint-private.h"

namespace {

// SetUp turns a gradient paint and device transform into a ShaderContext: ramp stops with integer
// positions, per-pixel steps for u and v, and their values at the start of row 0. ShadeSpan then
// fills one row at a time, taking each sample through RawPosition, Folded and Lookup, and
// premultiplying last. The context remembers the last row shaded and moves its start values from
// there, so SetUp must run before the first span. The coordinate helpers work modulo 2^32, so
// overflow wraps instead of being undefined.
struct Stop {
  int32_t position;
  uint32_t colour;
  uint32_t weight_scale;
};

enum : uint8_t { kMirror = 1, kWrap = 2, kSupersample = 4 };

int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

int32_t Mul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }

int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

// The minimum integer divided by -1 overflows, so that divisor becomes a wrapping negation. b must
// not be zero.
int32_t Divide(int32_t a, int32_t b) {
  if (b == -1) return Mul(a, -1);
  return a / b;
}

int32_t Truncate(float v) {
  if (!(v > -2147483904.0f && v < 2147483648.0f)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Round to nearest, ties to even, keeping the low 32 bits.
int32_t Round(double v) {
  double r = std::nearbyint(v);
  // NaN and values beyond 64 bits become 0, as casting them would be undefined.
  if (!(r > -9.2e18 && r < 9.2e18)) return 0;
  return Wrap(static_cast<int64_t>(r));
}

// Widening first avoids overflow in the absolute value, but the minimum integer still wraps back
// to itself, negative.
int32_t Magnitude(int32_t v) { return Wrap(std::llabs(static_cast<int64_t>(v))); }

struct ShaderContext {
  std::vector<Stop> stops;
  int32_t function = 0;
  uint32_t repeat_count = 0;
  int32_t du_dx = 0, du_dy = 0, dv_dx = 0, dv_dy = 0;
  // u and v at device x = 0 on row last_row; the three must change together.
  int32_t row_u = 0, row_v = 0, last_row = 0;
  uint8_t flags = 0;
  std::vector<uint32_t> buffer;

  int32_t RawPosition(int32_t u, int32_t v) const {
    switch (function) {
      case kKrGGradientFunctionLinear: return u;
      case kKrGGradientFunctionRadial: return Round(std::sqrt(double(u) * u + double(v) * v));
      case kKrGGradientFunctionConical: {
        // The angle is in 1/256 radian, a full turn being about 1608. Multiplying by 10433 / 256
        // stretches that to almost 65535: a quarter turn is 402, giving position 16383.
        int32_t a = Round(std::atan2(double(v), double(u)) * 256);
        if (a < 0) a += 1608;
        return Mul(a, 10433) >> 8;
      }
      case kKrGGradientFunctionDiamond: return std::max(Magnitude(u), Magnitude(v));
      case kKrGGradientFunctionSpiral: {
        int32_t a = Round(std::atan2(double(v), double(u)) * 256);
        // Here the angle is moved to zero or below, so subtracting it adds up to a full turn to
        // the radius, and the bands wind outwards.
        if (a > 0) a -= 1608;
        int32_t radius = Round(std::sqrt(double(u) * u + double(v) * v));
        return Add(radius, -(Mul(a, 10433) >> 8)) % 65535;
      }
      case kKrGGradientFunctionXY:
        // Two 32-bit magnitudes multiply to at most 2^62, which fits in 64 bits.
        return Wrap(static_cast<int64_t>(uint64_t(std::llabs(int64_t(u))) * uint64_t(std::llabs(int64_t(v))) / 65535));
      default: return Round(std::sqrt(double(std::llabs(int64_t(u))) * double(std::llabs(int64_t(v)))));
    }
  }

  // A triangle wave of period 131072: 65535 stays, 70000 becomes 61071 and 131071 becomes 0. The
  // mask handles negatives too: -1 gives 0.
  static int32_t Fold(int32_t q) {
    int32_t m = static_cast<int32_t>(static_cast<uint32_t>(q) & 0x1ffff);
    return m < 65536 ? m : 131071 - m;
  }

  int32_t Folded(int32_t p) const {
    uint32_t r = repeat_count;
    bool mirror = flags & kMirror, wrap = flags & kWrap;
    if (mirror && wrap) {
      if (r > 1) p = Mul(p, static_cast<int32_t>(r));
      return Fold(p);
    }
    if (mirror) {
      // Past the end, an odd count finishes on the last colour. An even count finishes back at the
      // start, so the position is negated and Lookup clamps it to the first stop.
      if (p >= 65535) return (r & 1) ? p : -p;
      if (r <= 1 || p <= 0) return p;
      return Fold(Mul(p, static_cast<int32_t>(r)));
    }
    if (wrap) {
      // Masking wraps negatives as well, -1 becoming 65535. The two end positions are not
      // multiplied by the repeat count.
      int32_t q = p & 0xffff;
      if (r > 1 && q > 0 && q < 65535) return Mul(q, static_cast<int32_t>(r)) & 0xffff;
      return q;
    }
    // Only the interior repeats: with two repeats, 40000 becomes 80000 & 0xffff = 14464. Positions
    // outside pass through for Lookup to clamp.
    if (r > 1 && p > 0 && p < 65535) return Mul(p, static_cast<int32_t>(r)) & 0xffff;
    return p;
  }

  // x_segment carries the last segment found, so neighbouring samples search only a step or two.
  // The early returns leave p strictly between the first and last stops, which keeps i + 1 in
  // range and also covers a ramp of one stop. Stops must be in ascending order.
  uint32_t Lookup(int32_t p, size_t &x_segment) const {
    const Stop &first = stops.front(), &last = stops.back();
    if (p <= first.position) return first.colour;
    if (p >= last.position) return last.colour;
    size_t i = x_segment;
    while (p < stops[i].position && i > 0) --i;
    while (p > stops[i + 1].position) ++i;
    x_segment = i;
    // The weight runs 0-255 across the segment. For stops at 0 and 65535 the scale is 65280, so p
    // = 32768 gives t = 127.
    uint32_t t = (((static_cast<uint32_t>(p) - static_cast<uint32_t>(stops[i].position)) * stops[i].weight_scale) >> 24) &
                 0xff;
    uint32_t a = stops[i].colour, b = stops[i + 1].colour, c = 0;
    for (int shift = 0; shift < 32; shift += 8)
      c |= KrGDiv255(((a >> shift) & 0xff) * (255 - t) + ((b >> shift) & 0xff) * t) << shift;
    return c;
  }

  static uint32_t Premultiply(uint32_t c) {
    uint32_t a = c >> 24;
    return a << 24 | KrGDiv255(((c >> 16) & 0xff) * a) << 16 | KrGDiv255(((c >> 8) & 0xff) * a) << 8 |
           KrGDiv255((c & 0xff) * a);
  }

  // Unpremultiplied colours of samples first .. first + count - 1 of the row
  // whose start values are u0 and v0, stepping by du and dv.
  void Samples(int32_t first, int32_t count, int32_t u0, int32_t v0, int32_t du, int32_t dv, uint32_t *out) const {
    // Stepping is integer addition modulo 2^32, so it matches multiplying by the pixel index
    // exactly: a pixel's colour does not depend on where the span starts.
    size_t segment = 0;
    int32_t u = Add(Mul(first, du), u0), v = Add(Mul(first, dv), v0);
    for (int32_t k = 0; k < count; ++k) {
      out[k] = Lookup(Folded(RawPosition(u, v)), segment);
      u = Add(u, du);
      v = Add(v, dv);
    }
  }

  void ShadeSpan(int32_t x, int32_t y, uint32_t *destination, int32_t count) {
    // Advances by the row difference, so rows may be skipped or visited in any order.
    row_u = Add(row_u, Mul(du_dy, y - last_row));
    row_v = Add(row_v, Mul(dv_dy, y - last_row));
    last_row = y;
    if (!(flags & kSupersample)) {
      Samples(x, count, row_u, row_v, du_dx, dv_dx, destination);
      for (int32_t k = 0; k < count; ++k) destination[k] = Premultiply(destination[k]);
      return;
    }
    buffer.resize(size_t(count) * 4);
    // Half steps give two samples across and two down per pixel; the sample index therefore starts
    // at 2 * x.
    int32_t hu_x = du_dx / 2, hv_x = dv_dx / 2, hu_y = du_dy / 2, hv_y = dv_dy / 2;
    uint32_t *row0 = buffer.data(), *row1 = row0 + 2 * size_t(count);
    Samples(2 * x, 2 * count, row_u, row_v, hu_x, hv_x, row0);
    Samples(2 * x, 2 * count, Add(row_u, hu_y), Add(row_v, hv_y), hu_x, hv_x, row1);
    for (int32_t k = 0; k < count; ++k) {
      uint32_t s[4] = {row0[2 * k], row0[2 * k + 1], row1[2 * k], row1[2 * k + 1]}, c = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        uint32_t sum = 0;
        for (uint32_t sample : s) sum += (sample >> shift) & 0xff;
        // Four 8-bit values sum to at most 1020, so the average fits its byte. Averaging happens
        // before premultiplying.
        c |= (sum / 4) << shift;
      }
      destination[k] = Premultiply(c);
    }
  }
};

bool SetUp(const KrGGradientPaint &paint, KrGAffineTransform device, ShaderContext &c) {
  const KrGGradientRamp *ramp = paint.ramp;
  if (ramp == nullptr || ramp->count == 0 || paint.function < 0 || paint.function > kKrGGradientFunctionSqrtXY)
    return false;
  // The paint's transform applies first, then the device's, giving gradient space to device
  // pixels.
  KrGAffineTransform m = KrGAffineTransformConcat(device, paint.transform);
  c.stops.resize(ramp->count);
  for (uint32_t i = 0; i < ramp->count; ++i) {
    c.stops[i].position = Truncate(ramp->offsets[i] * 65535.0f);
    c.stops[i].colour = ramp->colours[i];
    if (i >= 1) {
      uint32_t step = static_cast<uint32_t>(c.stops[i].position) - static_cast<uint32_t>(c.stops[i - 1].position);
      // Stops at the same position would divide by zero, so they get a fixed scale. The scale
      // belongs to the earlier stop, as Lookup reads it from the segment's start.
      c.stops[i - 1].weight_scale = step == 0 ? 0xff00 : 0xff000000u / step;
    }
  }
  c.stops.back().weight_scale = 0xff00;
  int32_t a = Truncate(m.a), b = Truncate(m.b), cc = Truncate(m.c), d = Truncate(m.d);
  int32_t tx = Truncate(m.tx), ty = Truncate(m.ty);
  // n is the negated determinant of the truncated matrix. When it is zero the steps stay zero and
  // the whole area takes one colour.
  int32_t n = Add(Mul(cc, b), -Mul(a, d));
  if (n != 0) {
    // With a = 100, d = 50 and no skew, n is -5000 and du_dx is -3276750 / -5000 = 655, so 100
    // pixels cover nearly the full 65535.
    c.du_dx = Divide(Mul(-65535, d), n);
    c.du_dy = Divide(Mul(65535, cc), n);
    c.dv_dx = Divide(Mul(65535, b), n);
    c.dv_dy = Divide(Mul(-65535, a), n);
    int64_t u_bracket = Add(Mul(tx, d), -Mul(ty, cc)), v_bracket = Add(Mul(tx, b), -Mul(ty, a));
    // The product is taken in 64 bits, as 65535 times a 32-bit value would not fit in 32.
    c.row_u = Wrap(65535 * u_bracket / n);
    c.row_v = Wrap(-65535 * v_bracket / n);
  }
  c.function = paint.function;
  c.repeat_count = paint.repeat_count;
  c.flags = (paint.filter != 0 ? kSupersample : 0) | (paint.mirror ? kMirror : 0) | (paint.wrap ? kWrap : 0);
  // Moves the start to the pixel centre, half a step in x and y, or to the first of four samples,
  // a quarter step in each. The steps must be final by now.
  int shift = (c.flags & kSupersample) ? 2 : 1;
  c.row_u = Add(c.row_u, Add(c.du_dx, c.du_dy) >> shift);
  c.row_v = Add(c.row_v, Add(c.dv_dx, c.dv_dy) >> shift);
  return true;
}

}  // namespace

// Returns null for an empty area or when the image cannot be created, so callers must check.
// Otherwise the pattern covers just the given device area.
cairo_pattern_t *KrGGeneralizedGradientShaderMakePattern(const KrGGradientPaint &paint, KrGAffineTransform device,
                                                         KrGIntegerBounds area) {
  if (area.IsEmpty()) return nullptr;
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.Width(), area.Height());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // Outside the shader's range (no stops, an unknown function) the area
  // stays transparent, as the new surface is.
  ShaderContext context;
  if (SetUp(paint, device, context)) {
    uint8_t *pixels = cairo_image_surface_get_data(surface);
    // Rows are addressed by Cairo's stride, which may exceed four bytes per pixel of width.
    int stride = cairo_image_surface_get_stride(surface);
    for (int32_t y = 0; y < area.Height(); ++y)
      context.ShadeSpan(area.left, area.top + y, reinterpret_cast<uint32_t *>(pixels + size_t(y) * stride),
                        area.Width());
    // Cairo must be told that the pixels were written directly, or it may use stale contents.
    cairo_surface_mark_dirty(surface);
  }
  cairo_pattern_t *pattern = KrGDevicePatternForSurface(surface, device, area);
  cairo_surface_destroy(surface);
  return pattern;
}

