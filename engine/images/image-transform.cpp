// Whole-bitmap transforms. Resampling works in 24.8 fixed point and mixes
// two 8-bit channels at a time in one 32-bit word (red with blue, alpha with
// green), rounding with 0x800080 and dividing by 255 as
// (v + ((v >> 8) & 0x00FF00FF)) >> 8, so that results do not depend on
// floating point beyond the sine and cosine of the angle.
#include "engine/images/image-transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;

// p and q mixed as p x (255 - f) + q x f, per channel.
uint32_t Mix(uint32_t p, uint32_t q, uint32_t f) {
  const uint32_t g = 255 - f;
  uint32_t rb = (p & 0x00FF00FF) * g + (q & 0x00FF00FF) * f + 0x00800080;
  uint32_t ag = ((p >> 8) & 0x00FF00FF) * g + ((q >> 8) & 0x00FF00FF) * f + 0x00800080;
  rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
  ag = (ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
  return rb | ag;
}

// The four weights of a bilinear sample sum to 255.
uint32_t MixFour(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx, uint32_t fy) {
  const uint32_t product = fx * fy + 128;
  const uint8_t w11 = uint8_t((product + (product >> 8)) >> 8);
  const uint8_t w10 = uint8_t(fx - w11), w01 = uint8_t(fy - w11), w00 = uint8_t(255 - fx - fy + w11);
  uint32_t rb = 0x00800080, ag = 0x00800080;
  const uint32_t pixels[4] = {p00, p10, p01, p11};
  const uint32_t weights[4] = {w00, w10, w01, w11};
  for (int i = 0; i < 4; ++i) {
    rb += (pixels[i] & 0x00FF00FF) * weights[i];
    ag += ((pixels[i] >> 8) & 0x00FF00FF) * weights[i];
  }
  rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
  ag = (ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
  return rb | ag;
}

// A new bitmap of the size with the transparency flags of the model.
bool MakeLike(const KrImageBitmap *model, uint32_t width, uint32_t height, KrImageBitmap *&r_bitmap) {
  if (!KrImageBitmapCreate(width, height, r_bitmap)) return false;
  r_bitmap->has_transparency = model->has_transparency;
  r_bitmap->has_translucency = model->has_translucency;
  return true;
}

// Quarter turns: 1 a quarter counter-clockwise, 2 a half turn, 3 three
// quarters.
bool TurnQuarters(const KrImageBitmap *source, uint32_t quarters, KrImageBitmap *&r_bitmap) {
  const uint32_t w = source->width, h = source->height;
  const bool swapped = quarters != 2;
  KrImageBitmap *turned;
  if (!MakeLike(source, swapped ? h : w, swapped ? w : h, turned)) return false;
  for (uint32_t y = 0; y < h; ++y) {
    const uint32_t *row = KrImageBitmapRow(source, y);
    for (uint32_t x = 0; x < w; ++x) {
      if (quarters == 1)
        KrImageBitmapRow(turned, w - 1 - x)[y] = row[x];
      else if (quarters == 2)
        KrImageBitmapRow(turned, h - 1 - y)[w - 1 - x] = row[x];
      else
        KrImageBitmapRow(turned, x)[h - 1 - y] = row[x];
    }
  }
  r_bitmap = turned;
  return true;
}

// Both resamplers: the output pixel's source point, in 24.8 fixed point,
// walks the turned grid; the sampler gives the pixel at it.
template <typename Sampler>
bool Resample(const KrImageBitmap *source, double angle, Sampler sample, KrImageBitmap *&r_bitmap) {
  if (angle == 0) return KrImageBitmapCopy(source, r_bitmap);
  const double radians = angle * kPi / 180;
  const int32_t c = int32_t(std::cos(radians) * 256), s = int32_t(std::sin(radians) * 256);
  uint32_t width, height;
  KrRotatedSize(source->width, source->height, angle, width, height);
  KrImageBitmap *result;
  if (!KrImageBitmapCreate(width, height, result)) return false;
  const int32_t half_w = int32_t(width / 2), half_h = int32_t(height / 2);
  int32_t row_x = int32_t(source->width) * 128 + half_h * s - half_w * c;
  int32_t row_y = int32_t(source->height) * 128 - half_w * s - half_h * c;
  for (uint32_t j = 0; j < height; ++j) {
    uint32_t *out = KrImageBitmapRow(result, j);
    int32_t x = row_x, y = row_y;
    for (uint32_t i = 0; i < width; ++i) {
      out[i] = sample(x, y);
      x += c;
      y += s;
    }
    row_x -= s;
    row_y += c;
  }
  result->has_transparency = true;
  result->has_translucency = true;
  r_bitmap = result;
  return true;
}

// The positions of each destination sample along one axis, in 24.8 fixed
// point, the remainder of source x 256 / destination carried exactly.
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

bool ScaleBilinear(const KrImageBitmap *source, KrImageBitmap *result) {
  uint32_t *xs = new (std::nothrow) uint32_t[result->width + result->height];
  if (xs == nullptr) return false;
  uint32_t *ys = xs + result->width;
  AxisPositions(source->width, result->width, xs);
  AxisPositions(source->height, result->height, ys);
  for (uint32_t j = 0; j < result->height; ++j) {
    const uint32_t y = std::min(ys[j] >> 8, source->height - 1), y1 = std::min(y + 1, source->height - 1);
    const uint32_t *top = KrImageBitmapRow(source, y), *bottom = KrImageBitmapRow(source, y1);
    uint32_t *out = KrImageBitmapRow(result, j);
    for (uint32_t i = 0; i < result->width; ++i) {
      const uint32_t x = std::min(xs[i] >> 8, source->width - 1), x1 = std::min(x + 1, source->width - 1);
      out[i] = MixFour(top[x], top[x1], bottom[x], bottom[x1], xs[i] & 255, ys[j] & 255);
    }
  }
  delete[] xs;
  return true;
}

void ScaleNearest(const KrImageBitmap *source, KrImageBitmap *result) {
  const uint32_t x_step = uint32_t((uint64_t(source->width) << 16) / result->width);
  const uint32_t y_step = uint32_t((uint64_t(source->height) << 16) / result->height);
  uint64_t y = 0;
  for (uint32_t j = 0; j < result->height; ++j, y += y_step) {
    const uint32_t *in = KrImageBitmapRow(source, uint32_t(y >> 16));
    uint32_t *out = KrImageBitmapRow(result, j);
    uint64_t x = 0;
    for (uint32_t i = 0; i < result->width; ++i, x += x_step) out[i] = in[x >> 16];
  }
}

}  // namespace

void KrRotatedSize(uint32_t width, uint32_t height, double angle, uint32_t &r_width, uint32_t &r_height) {
  const double radians = angle * kPi / 180;
  const double c = std::fabs(std::cos(radians)), s = std::fabs(std::sin(radians));
  r_width = uint32_t(std::ceil(width * c + height * s)) & 0xFFFF;
  r_height = uint32_t(std::ceil(width * s + height * c)) & 0xFFFF;
}

bool KrImageBitmapRotateNearest(const KrImageBitmap *source, double angle, uint32_t background,
                                KrImageBitmap *&r_bitmap) {
  const int32_t w = int32_t(source->width), h = int32_t(source->height);
  return Resample(
      source, angle,
      [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || (x >> 8) >= w || (y >> 8) >= h) return background;
        return KrImageBitmapRow(source, uint32_t(y >> 8))[x >> 8];
      },
      r_bitmap);
}

bool KrImageBitmapRotateSmooth(const KrImageBitmap *source, double angle, uint32_t background,
                               KrImageBitmap *&r_bitmap) {
  const int32_t w = int32_t(source->width), h = int32_t(source->height);
  const auto pixel = [&](int32_t x, int32_t y) {
    return x < 0 || y < 0 || x >= w || y >= h ? background : KrImageBitmapRow(source, uint32_t(y))[x];
  };
  return Resample(
      source, angle,
      [&](int32_t x, int32_t y) {
        if (x < -256 || y < -256 || (x >> 8) >= w || (y >> 8) >= h) return background;
        const int32_t column = x >> 8, row = y >> 8;
        const uint32_t fx = uint32_t(x & 255), fy = uint32_t(y & 255);
        const uint32_t left = Mix(pixel(column, row), pixel(column, row + 1), fy);
        const uint32_t right = Mix(pixel(column + 1, row), pixel(column + 1, row + 1), fy);
        return Mix(left, right, fx);
      },
      r_bitmap);
}

bool KrImageBitmapRotate(const KrImageBitmap *source, double angle, bool smooth, uint32_t background,
                         KrImageBitmap *&r_bitmap) {
  uint32_t quarters = 0;
  if (angle > 45 && angle <= 135) {
    quarters = 1;
    angle -= 90;
  } else if (angle > 135 && angle <= 225) {
    quarters = 2;
    angle -= 180;
  } else if (angle > 225 && angle <= 315) {
    quarters = 3;
    angle -= 270;
  }
  KrImageBitmap *turned = nullptr;
  if (quarters != 0 && !TurnQuarters(source, quarters, turned)) return false;
  if (angle == 0) {
    if (turned != nullptr) {
      r_bitmap = turned;
      return true;
    }
    return KrImageBitmapCopy(source, r_bitmap);
  }
  const KrImageBitmap *from = turned != nullptr ? turned : source;
  const bool done = smooth ? KrImageBitmapRotateSmooth(from, angle, background, r_bitmap)
                           : KrImageBitmapRotateNearest(from, angle, background, r_bitmap);
  KrImageFreeBitmap(turned);
  return done;
}

bool KrImageBitmapRotateUnpremultiplied(const KrImageBitmap *source, double angle, bool smooth,
                                        KrImageBitmap *&r_bitmap) {
  KrImageBitmap *premultiplied;
  if (!KrImageBitmapCopy(source, premultiplied)) return false;
  KrImageBitmapPremultiply(premultiplied);
  KrImageBitmap *rotated;
  const bool done = KrImageBitmapRotate(premultiplied, angle, smooth, 0, rotated);
  KrImageFreeBitmap(premultiplied);
  if (!done) return false;
  KrImageBitmapUnpremultiply(rotated);
  r_bitmap = rotated;
  return true;
}

bool KrImageBitmapFlip(const KrImageBitmap *source, bool horizontal, KrImageBitmap *&r_bitmap) {
  if (!KrImageBitmapCopy(source, r_bitmap)) return false;
  KrImageBitmapFlipInPlace(r_bitmap, horizontal, !horizontal);
  return true;
}

void KrImageBitmapFlipInPlace(KrImageBitmap *bitmap, bool horizontal, bool vertical) {
  const uint32_t w = bitmap->width, h = bitmap->height;
  if (vertical) {
    for (uint32_t y = 0; y < h / 2; ++y) std::swap_ranges(KrImageBitmapRow(bitmap, y), KrImageBitmapRow(bitmap, y) + w, KrImageBitmapRow(bitmap, h - 1 - y));
  }
  if (horizontal) {
    for (uint32_t y = 0; y < h; ++y) std::reverse(KrImageBitmapRow(bitmap, y), KrImageBitmapRow(bitmap, y) + w);
  }
}

KrRectangle32 KrImageBitmapGetOpaqueBounds(const KrImageBitmap *bitmap, uint8_t threshold) {
  KrRectangle32 box = {0, 0, int32_t(bitmap->width), int32_t(bitmap->height)};
  if (!bitmap->has_transparency) return box;
  const auto opaque = [&](int32_t x, int32_t y) { return (KrImageBitmapRow(bitmap, uint32_t(y))[x] >> 24) > threshold; };
  const auto row_has = [&](int32_t y, int32_t left, int32_t right) {
    for (int32_t x = left; x < right; ++x)
      if (opaque(x, y)) return true;
    return false;
  };
  const auto column_has = [&](int32_t x, int32_t top, int32_t bottom) {
    for (int32_t y = top; y < bottom; ++y)
      if (opaque(x, y)) return true;
    return false;
  };
  int32_t left = 0, top = 0, right = box.width, bottom = box.height;
  while (top < bottom && !row_has(top, left, right)) ++top;
  while (bottom > top && !row_has(bottom - 1, left, right)) --bottom;
  while (left < right && !column_has(left, top, bottom)) ++left;
  while (right > left && !column_has(right - 1, top, bottom)) --right;
  if (top >= bottom || left >= right) return {0, 0, 0, 0};
  return {left, top, right - left, bottom - top};
}

bool KrImageBitmapScale(const KrImageBitmap *source, uint32_t width, uint32_t height, uint32_t quality,
                        KrImageBitmap *&r_bitmap) {
  KrImageBitmap *result;
  if (!MakeLike(source, width, height, result)) return false;
  const bool smooth = quality == 1 || quality == 2;
  if (smooth) result->has_translucency = source->has_transparency;
  if (width != 0 && height != 0 && source->width != 0 && source->height != 0) {
    if (!smooth) {
      ScaleNearest(source, result);
    } else if (!ScaleBilinear(source, result)) {
      KrImageFreeBitmap(result);
      return false;
    }
  }
  r_bitmap = result;
  return true;
}
