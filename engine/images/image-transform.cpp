// Whole-bitmap transforms. Turning works in 24.8 fixed point and mixes
// two 8-bit channels at a time in one 32-bit word (red with blue, alpha with
// green), rounding with 0x800080 and dividing by 255 as
// (v + ((v >> 8) & 0x00FF00FF)) >> 8, so that results do not depend on
// floating point beyond the sine and cosine of the angle.
#include "engine/images/image-transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Rotates and mirrors 32-bit bitmaps and finds their opaque bounds. KrImageBitmapRotate moves
// whole quarter turns exactly with TurnQuarters and gives what is left of the angle to one of two
// samplers run by Resample. Resample walks the output and looks back into the source for each
// pixel, so the result has no gaps. KrImageBitmapRotateUnpremultiplied wraps this in a
// premultiplied copy. Results are new bitmaps that pass to the caller; only
// KrImageBitmapFlipInPlace changes its argument.
constexpr double kPi = 3.14159265358979323846;

// p and q mixed as p x (255 - f) + q x f, per channel.
uint32_t Mix(uint32_t p, uint32_t q, uint32_t f) {
  // The weights add up to 255, so a channel's sum is at most 255 x 255 + 128 = 65153 and never
  // carries into its neighbour 16 bits up. For example 0 and 255 at f = 128 give 32640 + 128 =
  // 32768, then (32768 + 128) >> 8 = 128.
  const uint32_t g = 255 - f;
  uint32_t rb = (p & 0x00FF00FF) * g + (q & 0x00FF00FF) * f + 0x00800080;
  uint32_t ag = ((p >> 8) & 0x00FF00FF) * g + ((q >> 8) & 0x00FF00FF) * f + 0x00800080;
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
      // In a source 3 wide and 2 high, one quarter takes the top right pixel (2, 0) to row 0,
      // column 0, and three quarters take the top left (0, 0) to row 0, column 1.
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
  // The walk starts at the source centre, stepped back half_w columns of (c, s) and half_h rows of
  // (-s, c), so output pixel (half_w, half_h) falls on the centre. A 100 x 50 source at 45 degrees
  // has c = s = 181 and a 107 x 107 result, so it starts at x = 12800, y = 6400 - 2 x 53 x 181 =
  // -12786, above the source.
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
  // The background may be transparent and mixed edges partly so; both flags are set without
  // looking at the pixels.
  result->has_transparency = true;
  result->has_translucency = true;
  r_bitmap = result;
  return true;
}

}  // namespace

void KrRotatedSize(uint32_t width, uint32_t height, double angle, uint32_t &r_width, uint32_t &r_height) {
  const double radians = angle * kPi / 180;
  const double c = std::fabs(std::cos(radians)), s = std::fabs(std::sin(radians));
  // Rounding up keeps the turned corners inside the box; the mask keeps the low 16 bits, so a side
  // of 65600 becomes 64.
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
        // From -256 to -1 the column is -1, whose right neighbour is still in the source, so the
        // edge fades into the background. x = -128 gives column -1 and fx = 128, about half of
        // each.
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
  // An angle of 100 becomes one quarter and 10 degrees, 200 becomes two and 20; after a quarter is
  // taken the remainder lies above -45 and up to 45. Other angles take no quarter and are
  // resampled whole, 350 as 350.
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
  // The turned bitmap can be what the resampler reads, so it is freed only after that call,
  // whether it succeeded or not.
  KrImageFreeBitmap(turned);
  return done;
}

bool KrImageBitmapRotateUnpremultiplied(const KrImageBitmap *source, double angle, bool smooth,
                                        KrImageBitmap *&r_bitmap) {
  KrImageBitmap *premultiplied;
  if (!KrImageBitmapCopy(source, premultiplied)) return false;
  // Mixing needs colours weighted by alpha, or the hidden colour of transparent pixels would bleed
  // into the edges.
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
  // Rows go first, over the full width, so the column scans look only at the rows kept. With no
  // pixel above the threshold, top runs down to bottom and the box comes back empty.
  int32_t left = 0, top = 0, right = box.width, bottom = box.height;
  while (top < bottom && !row_has(top, left, right)) ++top;
  while (bottom > top && !row_has(bottom - 1, left, right)) --bottom;
  while (left < right && !column_has(left, top, bottom)) ++left;
  while (right > left && !column_has(right - 1, top, bottom)) --right;
  if (top >= bottom || left >= right) return {0, 0, 0, 0};
  return {left, top, right - left, bottom - top};
}
