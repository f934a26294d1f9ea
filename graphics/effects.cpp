// Bitmap effects at the end of an effects layer. The layer's coverage (its
// alpha) becomes each shadow's or glow's mask: spread by a hard elliptic
// dilation, blurred by three box passes a direction (which approach a
// Gaussian whose reach is exactly the effect's size), shifted, combined with
// the coverage, tinted and drawn around or over the content in device space.
// The blur passes write transposed, so every pass reads memory in order.
#include <cmath>
#include <cstring>

#include "graphics/context-private.h"

namespace {

// An 8-bit coverage buffer with device bounds; its rows are padded to four
// bytes so that the rasteriser can read it in place.
struct KrGAlphaMask {
  // Right and bottom are exclusive, as the pixel loops take them.
  KrGIntegerBounds bounds = {0, 0, 0, 0};
  int32_t row_bytes = 0;
  uint8_t *pixels = nullptr;  // may view another mask's buffer
  // What the destructor frees. It stays null in a view, so the buffer is freed once, by the mask
  // that allocated it.
  uint8_t *owned = nullptr;

  KrGAlphaMask() = default;
  KrGAlphaMask(const KrGAlphaMask &) = delete;
  KrGAlphaMask &operator=(const KrGAlphaMask &) = delete;
  ~KrGAlphaMask() { KrMemoryDeallocate(owned); }
  int32_t Width() const { return bounds.Width(); }
  int32_t Height() const { return bounds.Height(); }
  // Unchecked: x and y are device coordinates and must lie inside bounds.
  uint8_t At(int32_t x, int32_t y) const { return pixels[size_t(y - bounds.top) * row_bytes + (x - bounds.left)]; }
  bool Allocate(KrGIntegerBounds b) {
    bounds = b;
    // Rounds up to a multiple of four: a width of 5 gives rows of 8 bytes.
    row_bytes = (b.Width() + 3) & ~3;
    void *block;
    if (!KrMemoryNew(size_t(row_bytes) * b.Height(), block)) return false;
    owned = pixels = static_cast<uint8_t *>(block);
    return true;
  }
};

// How the blurred mask meets the coverage: kOuter uses it whole, kKnockout removes it where the
// layer is covered, kCentre keeps it only where covered, and kInner keeps the coverage the mask
// leaves free.
enum class Mode { kOuter, kKnockout, kCentre, kInner };

constexpr float kWidestBlur = 32767;

// Casting a float outside the int range is undefined, so such values and NaN give INT32_MIN. The
// lower limit is the next float below -2147483648, which lets that value itself through.
int32_t Truncate(float v) {
  if (!(v > -2147483904.0f && v < 2147483648.0f)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

void KrGContextDrawAlphaMask(KrGCanvas &canvas, const KrGAlphaMask &mask, uint32_t colour, int32_t blend_mode) {
  if (mask.pixels == nullptr || mask.bounds.IsEmpty()) return;
  // The surface uses the mask's pixels in place, so the mask must outlive it. Cairo returns a
  // surface object even on failure, which is why the destroy below is unconditional.
  cairo_surface_t *surface = cairo_image_surface_create_for_data(mask.pixels, CAIRO_FORMAT_A8, mask.Width(),
                                                                 mask.Height(), mask.row_bytes);
  // The colour goes in opaque because its alpha has already been multiplied into the mask; using
  // it again would fade the effect twice.
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
    canvas.DrawAlphaMaskAtDevice(surface, mask.bounds.left, mask.bounds.top, colour | 0xff000000,
                                 KrGBlendModeToCairoOperator(blend_mode));
  cairo_surface_destroy(surface);
}

}  // namespace

// One box pass of radius r over rows of width w: each output row is w + 2r
// samples, sample j the mean of input samples j - 2r .. j (outside ones 0).
int32_t KrGBoxBlur(const uint8_t *source, int32_t source_stride, uint8_t *destination, int32_t radius, int32_t width,
                   int32_t height, bool transpose) {
  int32_t out_width = width + 2 * radius;
  // A 24-bit fixed-point reciprocal, rounded down. The sum is at most 255 times the window length,
  // so sum * scale stays within 32 bits. With radius 1, samples 30, 60 and 90 sum to 180, and 180
  // * 5592405 >> 24 gives 59, just under the true mean.
  uint32_t scale = radius == 0 ? 0 : (1u << 24) / uint32_t(2 * radius + 1);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t *in = source + size_t(y) * source_stride;
    uint32_t sum = 0;
    for (int32_t j = 0; j < out_width; ++j) {
      uint32_t value;
      if (radius == 0) {
        value = in[j];
      } else {
        // A running sum: one sample enters and one leaves, so the cost does not grow with the
        // radius. Input 30, 60, 90 with radius 1 gives the sums 30, 90, 180, 150, 90. The leaving
        // index never passes width - 2, so it needs only the lower check.
        if (j < width) sum += in[j];
        if (j - 2 * radius - 1 >= 0) sum -= in[j - 2 * radius - 1];
        value = (sum * scale) >> 24;
      }
      // Transposed, output column j becomes row j, with height samples to a row.
      if (transpose)
        destination[size_t(j) * height + y] = uint8_t(value);
      else
        destination[size_t(y) * out_width + j] = uint8_t(value);
    }
  }
  return out_width;
}

// A box pass whose outer ring weighs ow/255 of a sample, for a blur between
// radius r - 1 and r.
int32_t KrGBoxBlurWeighted(const uint8_t *source, int32_t source_stride, uint8_t *destination, int32_t radius,
                           int32_t width, int32_t height, bool transpose, int32_t outer_weight) {
  // There is no ring at radius 0, and the inner window's divisor 2 * radius - 1 would be negative.
  if (radius == 0) return KrGBoxBlur(source, source_stride, destination, 0, width, height, transpose);
  int32_t inner_weight = 255 - outer_weight;
  int32_t out_width = width + 2 * radius;
  // Adding weight >> 7 stretches 0..255 to 0..256. The two weights sum to 255, so exactly one is
  // 128 or more and gets the extra 1: 200 and 55 become 201 and 55, 256 together.
  uint32_t outer_scale = uint32_t(((outer_weight + (outer_weight >> 7)) * 65536) / (2 * radius + 1));
  uint32_t inner_scale = uint32_t(((inner_weight + (inner_weight >> 7)) * 65536) / (2 * radius - 1));
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t *in = source + size_t(y) * source_stride;
    // Samples beyond either end count as 0, so both windows can slide past the row without checks
    // of their own.
    auto sample = [&](int32_t i) -> uint32_t { return i >= 0 && i < width ? in[i] : 0; };
    uint32_t outer = 0, inner = 0;
    for (int32_t j = 0; j < out_width; ++j) {
      // outer: j - 2r .. j; inner: j - 2r + 1 .. j - 1.
      outer += sample(j);
      outer -= sample(j - 2 * radius - 1);
      inner += sample(j - 1);
      inner -= sample(j - 2 * radius);
      uint32_t value = (outer_scale * outer + inner_scale * inner) >> 24;
      if (transpose)
        destination[size_t(j) * height + y] = uint8_t(value);
      else
        destination[size_t(y) * out_width + j] = uint8_t(value);
    }
  }
  return out_width;
}

// Spread: 255 wherever a covered source pixel lies strictly inside the
// ellipse of semi-axes a and b around the output pixel, else 0.
bool KrGMaskDilate(const uint8_t *source, int32_t source_stride, uint8_t *destination, int32_t a, int32_t b,
                   int32_t width, int32_t height, int32_t &r_width, int32_t &r_height) {
  // Works in two stages: a scan of each source row finds the horizontal distance to the nearest
  // covered pixel, then each output pixel looks up and down through those distances for one inside
  // the ellipse.
  int32_t out_width = width + 2 * a, out_height = height + 2 * b;
  size_t distance_size = size_t(height) * out_width;
  uint8_t *distance;
  if (distance_size > UINT32_MAX || !KrMemoryNewArray(uint32_t(distance_size), distance)) return false;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t *in = source + size_t(y) * source_stride;
    uint8_t *d = distance + size_t(y) * out_width;
    // So far off that the distance caps at 255 until a covered pixel has been met; the search
    // below skips 255.
    int32_t last = -100000;
    for (int32_t x = 0; x < out_width; ++x) {
      int32_t sx = x - a;
      if (sx >= 0 && sx < width && in[sx] != 0) last = x;
      d[x] = uint8_t(std::min(255, x - last));
    }
    // The scan back from the right keeps the smaller distance, so d ends up with the nearest
    // covered pixel on either side.
    last = 100000;
    for (int32_t x = out_width - 1; x >= 0; --x) {
      int32_t sx = x - a;
      if (sx >= 0 && sx < width && in[sx] != 0) last = x;
      d[x] = uint8_t(std::min<int32_t>(d[x], std::min(255, last - x)));
    }
  }
  uint64_t xa[256], yb[256];
  for (int i = 0; i < 256; ++i) {
    xa[i] = uint64_t(i) * i * uint64_t(b) * b;  // dx² b²
    yb[i] = uint64_t(i) * i * uint64_t(a) * a;  // dy² a²
  }
  // The ellipse equation multiplied through by a² b², which avoids division. For a = 3 and b = 2
  // the limit is 36: dx = 2, dy = 1 gives 16 + 9 = 25, inside, while dx = 3, dy = 0 gives 36,
  // outside because the test is strict.
  uint64_t limit = uint64_t(a) * a * uint64_t(b) * b;
  for (int32_t y = 0; y < out_height; ++y) {
    uint8_t *out = destination + size_t(y) * out_width;
    int32_t centre = y - b;
    for (int32_t x = 0; x < out_width; ++x) {
      bool inside = false;
      for (int32_t sy = std::max(0, centre - b); sy <= std::min(height - 1, centre + b) && !inside; ++sy) {
        uint32_t dx = distance[size_t(sy) * out_width + x], dy = uint32_t(std::abs(sy - centre));
        // Loses nothing for KrGEffectMakeBlurredMask, which caps both semi-axes at 254.
        if (dx == 255 || dy > 254) continue;
        // With a zero axis the limit is 0 and the general test could never pass, so distance is
        // measured along the other axis alone. With both zero no pixel is inside.
        if (a == 0 || b == 0)
          inside = a == 0 ? dx == 0 && int32_t(dy) < b : dy == 0 && int32_t(dx) < a;  // one axis only
        else
          inside = xa[dx] + yb[dy] < limit;
      }
      out[x] = inside ? 255 : 0;
    }
  }
  KrMemoryDeleteArray(distance);
  r_width = out_width;
  r_height = out_height;
  return true;
}

namespace {

// Shares a radius among three passes as evenly as it can, larger parts first: 7 gives 3, 2, 2 and
// 8 gives 3, 3, 2. The parts must sum to r, since the result's bounds grow by exactly r on each
// side.
void SplitRadius(int32_t r, int32_t (&r_parts)[3]) {
  r_parts[0] = (r + 2) / 3;
  r_parts[1] = (r - r_parts[0] + 1) / 2;
  r_parts[2] = r - r_parts[0] - r_parts[1];
}

// A weight of 255 means a whole radius, for which the plain box does.
int32_t Pass(const uint8_t *source, int32_t stride, uint8_t *destination, int32_t radius, int32_t width,
             int32_t height, bool transpose, int32_t weight) {
  if (weight == 255) return KrGBoxBlur(source, stride, destination, radius, width, height, transpose);
  return KrGBoxBlurWeighted(source, stride, destination, radius, width, height, transpose, weight);
}

bool KrGEffectMakeBlurredMask(const KrGAlphaMask &m, float size_x, float size_y, float spread, KrGAlphaMask &r_mask) {
  // The whole pixels of size * spread go to the dilation and the rest to the blur: size 10 with
  // spread 0.25 dilates by 2 and blurs by 8. The cap of 254 suits the dilation's byte distances.
  int32_t sx = std::min(Truncate(std::floor(size_x * spread)), 254), sy = std::min(Truncate(std::floor(size_y * spread)), 254);
  sx = std::max(sx, 0);
  sy = std::max(sy, 0);
  // A blur wider than any layer the rasteriser holds cannot be made: the
  // effect draws nothing, as when its buffers cannot be allocated.
  if (!(size_x - float(sx) <= kWidestBlur) || !(size_y - float(sy) <= kWidestBlur)) return false;
  int32_t rx = Truncate(std::ceil(size_x - float(sx))), ry = Truncate(std::ceil(size_y - float(sy)));
  rx = std::max(rx, 0);
  ry = std::max(ry, 0);
  // The weight carries the fraction of the rounded-up radius, and all three passes of the axis use
  // it. A blur of 7.5 has radius 8 and weight 255 - floor(0.5 * 255 + 0.5) = 127; a whole size
  // gives 255.
  int32_t wx = 255 - Truncate(std::floor((float(rx) - (size_x - float(sx))) * 255 + 0.5f));
  int32_t wy = 255 - Truncate(std::floor((float(ry) - (size_y - float(sy))) * 255 + 0.5f));
  // The dilation and the passes widen the image by the same amounts, so the last pass ends with
  // exactly this width and height.
  KrGIntegerBounds bounds = {m.bounds.left - sx - rx, m.bounds.top - sy - ry, m.bounds.right + sx + rx,
                             m.bounds.bottom + sy + ry};
  // Without pixels only the bounds are worked out; KrGEffectApply then sees null pixels and draws
  // nothing.
  if (m.pixels == nullptr) {
    r_mask.bounds = bounds;
    return true;
  }
  int32_t width = bounds.Width(), height = bounds.Height();
  size_t size = size_t(width) * height;
  if (size > UINT32_MAX) return false;
  // Both buffers have the final size, which is enough for every stage because no stage shrinks the
  // image. They take turns as source and destination, so no pass writes what it is still reading.
  uint8_t *buffer1, *buffer2;
  if (!KrMemoryNewArray(uint32_t(size), buffer1)) return false;
  if (!KrMemoryNewArray(uint32_t(size), buffer2)) {
    KrMemoryDeleteArray(buffer1);
    return false;
  }
  const uint8_t *source = m.pixels;
  int32_t stride = m.row_bytes, w = m.Width(), h = m.Height();
  // Skipped when there is no spread, since dilating by zero on both axes would give an empty mask.
  if (sx != 0 || sy != 0) {
    // The old w and h go in by value and the new ones come back through the same variables.
    if (!KrGMaskDilate(m.pixels, m.row_bytes, buffer1, sx, sy, w, h, w, h)) {
      KrMemoryDeleteArray(buffer1);
      KrMemoryDeleteArray(buffer2);
      return false;
    }
    source = buffer1;
    stride = w;
  }
  int32_t parts[3];
  SplitRadius(rx, parts);
  w = Pass(source, stride, buffer2, parts[0], w, h, false, wx);
  w = Pass(buffer2, w, buffer1, parts[1], w, h, false, wx);
  // The transposed third pass turns columns into rows, so the vertical blur below can run along
  // rows too. Its own third pass turns the image upright again, in buffer1.
  w = Pass(buffer1, w, buffer2, parts[2], w, h, true, wx);
  // Now w rows of h samples.
  SplitRadius(ry, parts);
  h = Pass(buffer2, h, buffer1, parts[0], h, w, false, wy);
  h = Pass(buffer1, h, buffer2, parts[1], h, w, false, wy);
  h = Pass(buffer2, h, buffer1, parts[2], h, w, true, wy);
  KrMemoryDeleteArray(buffer2);
  // Rows of the result are width bytes; rows of a mask are padded to four.
  if (!r_mask.Allocate(bounds)) {
    KrMemoryDeleteArray(buffer1);
    return false;
  }
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(r_mask.pixels + size_t(y) * r_mask.row_bytes, buffer1 + size_t(y) * width, size_t(width));
  KrMemoryDeleteArray(buffer1);
  return true;
}

void KrGEffectApply(KrGContext *context, const KrGAlphaMask &m, float size, KrGSize offset, float spread, Mode mode,
                 uint32_t colour, int32_t blend_mode) {
  KrGCanvas &canvas = KrGContextCanvas(context);
  KrGAffineTransform linear = canvas.Matrix();
  // Size and offset are distances, so only the scaling and turning of the matrix may act on them,
  // not its translation.
  linear.tx = linear.ty = 0;
  KrGSize s = KrGSizeApplyAffineTransform({size, size}, linear);
  KrGSize o = KrGSizeApplyAffineTransform(offset, linear);
  KrGAlphaMask b;
  if (!KrGEffectMakeBlurredMask(m, std::fabs(s.width), std::fabs(s.height), spread, b) || b.pixels == nullptr) return;
  // Offsets past any layer are held there, so that moving bounds cannot overflow.
  auto shift = [](float v) { return Truncate(std::isnan(v) ? 0.0f : std::fmax(-16777216.0f, std::fmin(v, 16777216.0f))); };
  b.bounds = KrGIntegerBoundsOffset(b.bounds, shift(o.width), shift(o.height));
  // Taken after the shift, since both masks are read by device coordinates. The inside test below
  // keeps At within both of them.
  KrGIntegerBounds i = KrGIntegerBoundsIntersect(b.bounds, m.bounds);
  bool overlap = !m.bounds.IsEmpty() && !b.bounds.IsEmpty() && !i.IsEmpty();
  if (!overlap && mode == Mode::kKnockout) mode = Mode::kOuter;
  // Alpha 0..255 becomes a factor of 1..256, so that >> 8 keeps full alpha exact: 256 * v >> 8 is
  // v. Alpha 127 gives 128 and halves 200 to 100, and alpha 0 gives 0 for every v.
  uint32_t k = (colour >> 24) + 1;
  auto inside = [&](int32_t x, int32_t y) { return overlap && x >= i.left && x < i.right && y >= i.top && y < i.bottom; };
  switch (mode) {
    case Mode::kOuter:
    case Mode::kKnockout:
      for (int32_t y = b.bounds.top; y < b.bounds.bottom; ++y) {
        uint8_t *row = b.pixels + size_t(y - b.bounds.top) * b.row_bytes;
        for (int32_t x = b.bounds.left; x < b.bounds.right; ++x) {
          uint32_t v = row[x - b.bounds.left];
          // Full coverage leaves (1 * v) >> 8 = 0, and zero coverage leaves v unchanged.
          if (mode == Mode::kKnockout && inside(x, y)) v = ((256 - m.At(x, y)) * v) >> 8;
          row[x - b.bounds.left] = uint8_t((k * v) >> 8);
        }
      }
      KrGContextDrawAlphaMask(canvas, b, colour, blend_mode);
      break;
    case Mode::kCentre: {
      if (!overlap) return;
      // A window onto the overlap in b's own buffer, with b's row length. The result is written in
      // place, and b still frees the memory.
      KrGAlphaMask view;
      view.bounds = i;
      view.row_bytes = b.row_bytes;
      view.pixels = b.pixels + size_t(i.top - b.bounds.top) * b.row_bytes + (i.left - b.bounds.left);
      for (int32_t y = i.top; y < i.bottom; ++y) {
        uint8_t *row = view.pixels + size_t(y - i.top) * view.row_bytes;
        for (int32_t x = i.left; x < i.right; ++x) {
          uint32_t v = row[x - i.left];
          row[x - i.left] = uint8_t((k * (((m.At(x, y) + 1) * v) >> 8)) >> 8);
        }
      }
      KrGContextDrawAlphaMask(canvas, view, colour, blend_mode);
      break;
    }
    case Mode::kInner: {
      // Needs a buffer of the layer's size: covered pixels that the shifted mask does not reach
      // count as unshadowed by it and take the full effect.
      KrGAlphaMask result;
      if (!result.Allocate(m.bounds)) return;
      for (int32_t y = m.bounds.top; y < m.bounds.bottom; ++y) {
        uint8_t *row = result.pixels + size_t(y - m.bounds.top) * result.row_bytes;
        for (int32_t x = m.bounds.left; x < m.bounds.right; ++x) {
          uint32_t c = m.At(x, y);
          // Where both values are 255 the result is (1 * 255) >> 8 = 0; where the mask is 0 the
          // coverage passes whole, scaled only by k.
          row[x - m.bounds.left] =
              uint8_t(inside(x, y) ? (k * (((256 - b.At(x, y)) * c) >> 8)) >> 8 : (k * c) >> 8);
        }
      }
      KrGContextDrawAlphaMask(canvas, result, colour, blend_mode);
      break;
    }
  }
}

}  // namespace

// The order is the stacking order: drop shadow and outer glow lie under the content, inner shadow,
// inner glow and colour overlay over it. All share the mask m, which stays unchanged until the
// overlay.
void KrGContextApplyEffects(KrGContext *context, const KrGContextLayer &ended, const KrGEffects &effects) {
  KrGCanvas &canvas = KrGContextCanvas(context);
  const KrGBitmap &bitmap = ended.canvas->Bitmap();
  KrGAlphaMask m;
  // If the mask cannot be made the effects are dropped, but the content is still drawn unless
  // hidden.
  bool have_mask = m.Allocate({ended.origin_x, ended.origin_y, ended.origin_x + bitmap.Width(),
                               ended.origin_y + bitmap.Height()});
  if (have_mask) {
    const uint8_t *pixels = bitmap.Pixels();
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
      const uint32_t *in = reinterpret_cast<const uint32_t *>(pixels + size_t(y) * bitmap.RowBytes());
      uint8_t *out = m.pixels + size_t(y) * m.row_bytes;
      // The alpha is the top byte of each 32-bit pixel.
      for (int32_t x = 0; x < bitmap.Width(); ++x) out[x] = uint8_t(in[x] >> 24);
    }
  }
  if (have_mask && effects.has_drop_shadow) {
    const KrGShadowEffect &e = effects.drop_shadow;
    KrGEffectApply(context, m, e.size, {e.x_offset, e.y_offset}, e.spread, e.knockout ? Mode::kKnockout : Mode::kOuter,
                e.colour, e.blend_mode);
  }
  if (have_mask && effects.has_outer_glow) {
    const KrGGlowEffect &e = effects.outer_glow;
    KrGEffectApply(context, m, e.size, {0, 0}, e.spread, Mode::kOuter, e.colour, e.blend_mode);
  }
  // Hiding the content leaves out the bitmap only; the inner effects and the overlay are still
  // drawn.
  if (!effects.hide_content)
    canvas.DrawBitmapAtDevice(bitmap, ended.origin_x, ended.origin_y, 255, CAIRO_OPERATOR_OVER);
  if (!have_mask) return;
  if (effects.has_inner_shadow) {
    const KrGShadowEffect &e = effects.inner_shadow;
    KrGEffectApply(context, m, e.size, {e.x_offset, e.y_offset}, e.spread, Mode::kInner, e.colour, e.blend_mode);
  }
  if (effects.has_inner_glow) {
    const KrGGlowEffect &e = effects.inner_glow;
    // With source set the glow is strongest where the blurred mask is weak, near the edges;
    // otherwise it follows the mask and is strongest in the middle.
    KrGEffectApply(context, m, e.size, {0, 0}, e.spread, e.source ? Mode::kInner : Mode::kCentre, e.colour,
                e.blend_mode);
  }
  if (effects.has_colour_overlay) {
    uint32_t a = (effects.colour_overlay_colour >> 24) + 1;
    for (int32_t y = 0; y < m.Height(); ++y) {
      uint8_t *row = m.pixels + size_t(y) * m.row_bytes;
      // Scales m in place by the same 1..256 factor as KrGEffectApply. This spoils the mask for
      // other effects, so the overlay has to stay last.
      for (int32_t x = 0; x < m.Width(); ++x) row[x] = uint8_t((row[x] * a) >> 8);
    }
    KrGContextDrawAlphaMask(canvas, m, effects.colour_overlay_colour, effects.colour_overlay_blend_mode);
  }
}
