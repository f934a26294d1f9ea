// Scaling by resize quality. Nearest and bilinear scaling stay in fixed
// point; bilinear mixes two 8-bit channels at a time in one 32-bit word (red
// with blue, alpha with green), rounding with 0x800080 and dividing by 255 as
// (v + ((v >> 8) & 0x00FF00FF)) >> 8. The best quality passes each channel
// of each row, then of each column, through an interpolating cubic spline:
// sampled where it enlarges, averaged over each destination pixel's span
// where it reduces, so that reducing never drops whole source pixels.
#include "engine/images/image-resample.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "foundation/error.h"

namespace {

const uint32_t *RowAt(const uint32_t *pixels, uint32_t stride, uint32_t y) {
  return reinterpret_cast<const uint32_t *>(reinterpret_cast<const uint8_t *>(pixels) + size_t(y) * stride);
}

uint32_t *RowAt(uint32_t *pixels, uint32_t stride, uint32_t y) {
  return reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(pixels) + size_t(y) * stride);
}

// The four weights of a bilinear sample sum to 255 (8-bit wrap-around).
uint32_t MixFour(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx, uint32_t fy) {
  const uint32_t product = fx * fy + 128;
  const uint8_t w11 = uint8_t((product + (product >> 8)) >> 8);
  const uint32_t w10 = uint8_t(fx - w11), w01 = uint8_t(fy - w11), w00 = uint8_t(255 - fx - fy + w11);
  uint32_t rb = 0x00800080 + (p00 & 0x00FF00FF) * w00 + (p10 & 0x00FF00FF) * w10 + (p01 & 0x00FF00FF) * w01 +
                (p11 & 0x00FF00FF) * w11;
  uint32_t ag = 0x00800080 + ((p00 >> 8) & 0x00FF00FF) * w00 + ((p10 >> 8) & 0x00FF00FF) * w10 +
                ((p01 >> 8) & 0x00FF00FF) * w01 + ((p11 >> 8) & 0x00FF00FF) * w11;
  rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
  ag = (ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
  return rb | ag;
}

// The position of each destination sample along one axis, in 24.8 fixed
// point: steps of source x 256 / destination, the remainder carried exactly
// by an error term as a line is drawn.
void AxisPositions(uint32_t source, uint32_t destination, uint32_t *r_positions) {
  const uint64_t total = uint64_t(source) * 256;
  const uint32_t step = uint32_t(total / destination), remainder = uint32_t(total % destination);
  int64_t error = -int64_t(destination);
  uint32_t position = 0;
  for (uint32_t k = 0; k < destination; ++k) {
    r_positions[k] = position;
    position += step;
    error += remainder;
    if (error >= 0) {
      position += 1;
      error -= destination;
    }
  }
}

double Sample(const uint32_t *source, uint32_t step, uint32_t index, uint32_t shift) {
  return double((source[size_t(index) * step] >> shift) & 0xFF) / 255;
}

void Store(uint32_t *destination, uint32_t step, uint32_t index, uint32_t shift, double value) {
  value = std::clamp(value, 0.0, 1.0);
  destination[size_t(index) * step] |= uint32_t(value * 255 + 0.5) << shift;
}

// One interval of the spline, v(s) = a + b s + c s^2 + d s^3 for s in [0, 1].
struct Cubic {
  double a, b, c, d;
  double at(double s) const { return a + s * (b + s * (c + s * d)); }
  // The antiderivative from 0.
  double area(double s) const { return s * (a + s * (b / 2 + s * (c / 3 + s * (d / 4)))); }
};

}  // namespace

int32_t KrImageResizeQualityToFilter(uint32_t quality) {
  switch (quality) {
    case kKrImageResizeQualityGood:
      return 2;
    case kKrImageResizeQualityBest:
      return 3;
    default:
      return 0;
  }
}

void KrImageBitmapScaleNearest(const uint32_t *source, uint32_t source_stride, uint32_t *destination,
                               uint32_t destination_stride, uint32_t source_width, uint32_t source_height,
                               uint32_t width, uint32_t height) {
  const uint32_t x_step = uint32_t((uint64_t(source_width) << 16) / width);
  const uint32_t y_step = uint32_t((uint64_t(source_height) << 16) / height);
  uint64_t y = 0;
  for (uint32_t j = 0; j < height; ++j, y += y_step) {
    const uint32_t *in = RowAt(source, source_stride, uint32_t(y >> 16));
    uint32_t *out = RowAt(destination, destination_stride, j);
    uint64_t x = 0;
    for (uint32_t i = 0; i < width; ++i, x += x_step) out[i] = in[x >> 16];
  }
}

bool KrImageBitmapScaleBilinear(const uint32_t *source, uint32_t source_stride, uint32_t *destination,
                                uint32_t destination_stride, uint32_t source_width, uint32_t source_height,
                                uint32_t width, uint32_t height) {
  std::unique_ptr<uint32_t[]> positions(new (std::nothrow) uint32_t[size_t(width) + height]);
  if (positions == nullptr) return false;
  uint32_t *xs = positions.get(), *ys = xs + width;
  AxisPositions(source_width, width, xs);
  AxisPositions(source_height, height, ys);
  for (uint32_t j = 0; j < height; ++j) {
    // A neighbour beyond the last row or column is the edge pixel again.
    const uint32_t y = std::min(ys[j] >> 8, source_height - 1), y1 = std::min(y + 1, source_height - 1);
    const uint32_t *top = RowAt(source, source_stride, y), *bottom = RowAt(source, source_stride, y1);
    const uint32_t fy = ys[j] & 255;
    uint32_t *out = RowAt(destination, destination_stride, j);
    for (uint32_t i = 0; i < width; ++i) {
      const uint32_t x = std::min(xs[i] >> 8, source_width - 1), x1 = std::min(x + 1, source_width - 1);
      out[i] = MixFour(top[x], top[x1], bottom[x], bottom[x1], xs[i] & 255, fy);
    }
  }
  return true;
}

void KrResampleChannelCubic(const uint32_t *source, uint32_t source_step, uint32_t count, uint32_t *destination,
                            uint32_t destination_step, uint32_t new_count, uint32_t shift, double *work_slopes,
                            double *work_factors) {
  const uint32_t n = count, m = new_count;
  if (n == m || n == 1) {
    for (uint32_t k = 0; k < m; ++k)
      destination[size_t(k) * destination_step] |= source[n == 1 ? 0 : size_t(k) * source_step] & (0xFFu << shift);
    return;
  }
  const auto y = [&](uint32_t index) { return Sample(source, source_step, index, shift); };
  if (m == 1) {
    double sum = 0;
    for (uint32_t i = 0; i < n; ++i) sum += y(i);
    Store(destination, destination_step, 0, shift, sum / n);
    return;
  }
  if (n == 2) {
    const double y0 = y(0), y1 = y(1);
    for (uint32_t k = 0; k < m; ++k) Store(destination, destination_step, k, shift, y0 + k * (y1 - y0) / (m - 1));
    return;
  }
  // The slopes D of the spline through every sample, from the tridiagonal
  // system 2 D0 + D1 = 3 (y1 - y0), D(i-1) + 4 Di + D(i+1) = 3 (y(i+1) -
  // y(i-1)), D(n-2) + 2 D(n-1) = 3 (y(n-1) - y(n-2)): eliminated from the
  // last sample back, so that Di = slopes[i] - factors[i] D(i-1), then
  // substituted forwards.
  double *slopes = work_slopes, *factors = work_factors;
  factors[n - 1] = 0.5;
  slopes[n - 1] = 1.5 * (y(n - 1) - y(n - 2));
  for (uint32_t i = n - 2; i >= 1; --i) {
    factors[i] = 1 / (4 - factors[i + 1]);
    slopes[i] = (3 * (y(i + 1) - y(i - 1)) - slopes[i + 1]) * factors[i];
  }
  slopes[0] = (3 * (y(1) - y(0)) - slopes[1]) / (2 - factors[1]);
  for (uint32_t i = 1; i < n; ++i) slopes[i] -= factors[i] * slopes[i - 1];
  const auto cubic = [&](uint32_t i) {
    const double a = y(i), e = y(i + 1), di = slopes[i], dj = slopes[i + 1];
    return Cubic{a, di, 3 * (e - a) - 2 * di - dj, 2 * (a - e) + di + dj};
  };

  const double step = double(n - 1) / m;
  uint32_t interval = 0;
  Cubic current = cubic(0);
  const auto move_to = [&](uint32_t i) {
    if (i != interval) current = cubic(interval = i);
  };
  if (n < m) {
    for (uint32_t k = 0; k < m; ++k) {
      const double t = k * step;
      uint32_t i = interval;
      while (i < n - 2 && t - i >= 0.99999999) ++i;
      move_to(i);
      Store(destination, destination_step, k, shift, current.at(t - i));
    }
    return;
  }
  // Reducing: the mean of the spline over [k step, (k + 1) step], from its
  // antiderivative over the partial and whole intervals the span covers.
  constexpr double kTolerance = 1e-8;
  for (uint32_t k = 0; k < m; ++k) {
    const double start = k * step, end = (k + 1) * step;
    uint32_t i = std::min(uint32_t(start), n - 2);
    double from = start - i;
    if (from >= 1 - kTolerance && i < n - 2) {
      ++i;
      from = 0;
    }
    double total = 0;
    for (;;) {
      move_to(i);
      const double to = end - i;
      if (to <= 1 + kTolerance || i == n - 2) {
        total += current.area(std::min(to, 1.0)) - current.area(from);
        break;
      }
      total += current.area(1) - current.area(from);
      from = 0;
      ++i;
    }
    Store(destination, destination_step, k, shift, total / step);
  }
}

bool KrImageBitmapScaleBicubic(const uint32_t *source, uint32_t source_stride, uint32_t *destination,
                               uint32_t destination_stride, uint32_t source_width, uint32_t source_height,
                               uint32_t width, uint32_t height) {
  // Rows first into an intermediate of the new width and the old height,
  // then its columns into the destination; both start zeroed because the
  // channels are OR-ed into place.
  if (!KrImageBitmapSizeFits(width, source_height)) return false;
  const size_t longest = std::max(source_width, source_height);
  std::unique_ptr<uint32_t[]> intermediate(new (std::nothrow) uint32_t[size_t(width) * source_height]());
  std::unique_ptr<double[]> work(new (std::nothrow) double[longest * 2]);
  if (intermediate == nullptr || work == nullptr) return false;
  double *slopes = work.get(), *factors = slopes + longest;
  for (uint32_t y = 0; y < source_height; ++y) {
    for (uint32_t shift = 0; shift < 32; shift += 8)
      KrResampleChannelCubic(RowAt(source, source_stride, y), 1, source_width, intermediate.get() + size_t(y) * width,
                             1, width, shift, slopes, factors);
  }
  for (uint32_t y = 0; y < height; ++y) std::memset(RowAt(destination, destination_stride, y), 0, size_t(width) * 4);
  for (uint32_t x = 0; x < width; ++x) {
    for (uint32_t shift = 0; shift < 32; shift += 8)
      KrResampleChannelCubic(intermediate.get() + x, width, source_height, destination + x, destination_stride / 4,
                             height, shift, slopes, factors);
  }
  return true;
}

bool KrImageBitmapScale(const KrImageBitmap *source, uint32_t width, uint32_t height, uint32_t quality,
                        KrImageBitmap *&r_bitmap) {
  KrImageBitmap *result;
  if (!KrImageBitmapCreate(width, height, result)) return false;
  result->has_transparency = source->has_transparency;
  result->has_translucency = source->has_translucency;
  const bool smooth = quality == kKrImageResizeQualityGood || quality == kKrImageResizeQualityBest;
  // Interpolation makes the edges of transparent areas translucent.
  if (smooth) result->has_translucency = source->has_transparency;
  if (width != 0 && height != 0) {
    bool scaled = true;
    const uint32_t sw = source->width, sh = source->height;
    if (sw == 0 || sh == 0) {
      // Nothing to scale from: transparent rather than unwritten.
      KrImageBitmapClear(result);
    } else if (quality == kKrImageResizeQualityGood) {
      scaled = KrImageBitmapScaleBilinear(source->pixels, source->stride, result->pixels, result->stride, sw, sh,
                                          width, height);
    } else if (quality == kKrImageResizeQualityBest) {
      scaled = KrImageBitmapScaleBicubic(source->pixels, source->stride, result->pixels, result->stride, sw, sh,
                                         width, height);
    } else {
      KrImageBitmapScaleNearest(source->pixels, source->stride, result->pixels, result->stride, sw, sh, width,
                                height);
    }
    if (!scaled) {
      KrImageFreeBitmap(result);
      KrErrorThrowOutOfMemory();
      return false;
    }
  }
  r_bitmap = result;
  return true;
}
