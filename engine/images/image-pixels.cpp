// Masks, alpha and the rectangle routines that composite or copy one bitmap
// into another, sharing one clipping rule.
#include "engine/images/image-pixels.h"

#include <algorithm>
#include <cstring>

#include "engine/images/image-bitmap.h"

namespace {

// The stride counts bytes, not pixels, hence the step through a byte pointer; size_t is there to
// widen the product.
uint32_t *RowAt(uint32_t *pixels, uint32_t stride, uint32_t y) {
  return reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(pixels) + size_t(y) * stride);
}

const uint32_t *RowAt(const uint32_t *pixels, uint32_t stride, uint32_t y) {
  return reinterpret_cast<const uint32_t *>(reinterpret_cast<const uint8_t *>(pixels) + size_t(y) * stride);
}

// A rectangle of the source placed at a point of the destination, cut to
// what lies inside both; false when nothing does.
struct Span {
  // 64 bits wide, so that negating or adding 32-bit coordinates cannot overflow.
  int64_t source_x, source_y, x, y, width, height;
};

// Trims the span in place. Source x -3 placed at x 5 with width 10 loses 3 columns: source x 0, x
// 8, width 7. A destination 12 wide then leaves 4.
bool Clip(const KrImageBitmap *destination, const KrImageBitmap *source, Span &span) {
  // Cutting off what lies before either bitmap's origin moves both corners.
  const int64_t left = std::max<int64_t>({0, -span.source_x, -span.x});
  const int64_t top = std::max<int64_t>({0, -span.source_y, -span.y});
  span.source_x += left;
  span.x += left;
  span.width -= left;
  span.source_y += top;
  span.y += top;
  span.height -= top;
  span.width = std::min({span.width, int64_t(source->width) - span.source_x, int64_t(destination->width) - span.x});
  span.height =
      std::min({span.height, int64_t(source->height) - span.source_y, int64_t(destination->height) - span.y});
  // Sizes that were zero or negative to begin with end here too.
  return span.width > 0 && span.height > 0;
}

// Source over destination, both premultiplied: s + d x (255 - source alpha)
// / 255, two channels at a time.
uint32_t Over(uint32_t source, uint32_t destination) {
  // Weight of the destination: 0 under an opaque source, 255 under a clear one.
  const uint32_t keep = 255 - (source >> 24);
  // Each channel has 16 bits to itself and reaches at most 255 * 255 + 128 = 65153, so nothing
  // carries into its neighbour.
  uint32_t rb = (destination & 0x00FF00FF) * keep + 0x00800080;
  uint32_t ag = ((destination >> 8) & 0x00FF00FF) * keep + 0x00800080;
  // Adding the high byte and shifting divides by 255 with rounding: 200 at weight 127 gives 25528,
  // plus 99 is 25627, and the shift leaves 100.
  rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
  // Alpha and green belong in the upper byte of each half, where the result already is, so no
  // shift back is needed.
  ag = (ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
  // The sum cannot overflow a channel as long as both colours are premultiplied: the source adds
  // at most its alpha and the destination at most 255 minus that.
  return source + (rb | ag);
}

}  // namespace

// A set bit makes the pixel opaque and keeps its colour; a clear bit zeroes the whole pixel,
// colour included.
void KrMaskToAlpha(uint32_t *pixels, uint32_t stride, const uint8_t *mask, uint32_t row_step, uint32_t width,
                   uint32_t height, uint32_t first_bit) {
  for (uint32_t y = 0; y < height; ++y) {
    uint32_t *row = RowAt(pixels, stride, y);
    const uint8_t *bits = mask + size_t(y) * row_step;
    for (uint32_t x = 0; x < width; ++x) {
      // Lets the mask start inside a byte: with first_bit 3, x = 6 is bit 9, tested as 0x40 in
      // byte 1.
      const uint32_t bit = first_bit + x;
      row[x] = (bits[bit / 8] & (0x80 >> (bit % 8))) != 0 ? row[x] | 0xFF000000 : 0;
    }
  }
}

void KrAlphaToMask(const uint32_t *pixels, uint32_t stride, uint8_t *mask, uint32_t row_step, uint32_t width,
                   uint32_t height, uint8_t threshold) {
  const uint32_t row_bytes = (width + 7) / 8;
  for (uint32_t y = 0; y < height; ++y) {
    const uint32_t *row = RowAt(pixels, stride, y);
    uint8_t *bits = mask + size_t(y) * row_step;
    // Bits are only set below, so old ones must go first. Bytes between the packed width and
    // row_step are left as they were.
    std::memset(bits, 0, row_bytes);
    for (uint32_t x = 0; x < width; ++x) {
      // Strictly above: threshold 0 takes every pixel that is not fully clear, and 255 takes none.
      if ((row[x] >> 24) > threshold) bits[x / 8] |= uint8_t(0x80 >> (x % 8));
    }
  }
}

void KrImageBitmapGetMask(const KrImageBitmap *bitmap, uint8_t *mask, uint32_t row_step, uint8_t threshold) {
  KrAlphaToMask(bitmap->pixels, bitmap->stride, mask, row_step, bitmap->width, bitmap->height, threshold);
}

// The mask has one byte per pixel. It replaces the old alpha rather than scaling it, and the
// pixels end up premultiplied.
void KrApplyAlphaMask(uint32_t *pixels, uint32_t stride, const uint8_t *mask, uint32_t row_step, uint32_t width,
                      uint32_t height) {
  for (uint32_t y = 0; y < height; ++y) {
    uint32_t *row = RowAt(pixels, stride, y);
    const uint8_t *values = mask + size_t(y) * row_step;
    // Scaling the colour by v / 255 with alpha v is premultiplying at v.
    for (uint32_t x = 0; x < width; ++x) row[x] = KrPixelPremultiply((row[x] & 0x00FFFFFF) | uint32_t(values[x]) << 24);
  }
}

void KrExtractAlpha(const uint32_t *pixels, uint32_t stride, uint8_t *buffer, uint32_t row_step, uint32_t width,
                    uint32_t height) {
  for (uint32_t y = 0; y < height; ++y) {
    const uint32_t *row = RowAt(pixels, stride, y);
    uint8_t *out = buffer + size_t(y) * row_step;
    for (uint32_t x = 0; x < width; ++x) out[x] = uint8_t(row[x] >> 24);
  }
}

void KrImageBitmapSetAlpha(KrImageBitmap *bitmap, uint8_t alpha) {
  for (uint32_t y = 0; y < bitmap->height; ++y) {
    uint32_t *row = KrImageBitmapRow(bitmap, y);
    for (uint32_t x = 0; x < bitmap->width; ++x) row[x] = (row[x] & 0x00FFFFFF) | (uint32_t(alpha) << 24);
  }
  // Alpha 0 is transparent but not translucent, 128 is both and 255 neither.
  bitmap->has_transparency = alpha < 255;
  bitmap->has_translucency = alpha >= 1 && alpha <= 254;
}

bool KrImageBitmapRowHasAlphaAbove(const KrImageBitmap *bitmap, uint32_t x, uint32_t y, uint32_t length,
                                   uint8_t threshold) {
  if (y >= bitmap->height || x >= bitmap->width) return false;
  const uint32_t *row = KrImageBitmapRow(bitmap, y);
  // Added in 64 bits, so that a huge length is cut at the row's end instead of wrapping round; a
  // length of 0 finds nothing.
  const uint32_t end = uint32_t(std::min<uint64_t>(uint64_t(x) + length, bitmap->width));
  return std::any_of(row + x, row + end, [&](uint32_t pixel) { return (pixel >> 24) > threshold; });
}

bool KrImageBitmapColumnHasAlphaAbove(const KrImageBitmap *bitmap, uint32_t x, uint32_t y, uint32_t length,
                                      uint8_t threshold) {
  if (y >= bitmap->height || x >= bitmap->width) return false;
  // Cut at the bottom edge in the same way as a row is at the right.
  const uint32_t end = uint32_t(std::min<uint64_t>(uint64_t(y) + length, bitmap->height));
  for (uint32_t row = y; row < end; ++row) {
    if ((KrImageBitmapRow(bitmap, row)[x] >> 24) > threshold) return true;
  }
  return false;
}

// Copies pixels as they stand, alpha included, without blending.
void KrImageBitmapDrawBitmap(KrImageBitmap *destination, const KrImageBitmap *source, KrRectangle source_rectangle,
                             KrPoint point) {
  Span span{source_rectangle.x, source_rectangle.y, point.x, point.y, source_rectangle.width,
            source_rectangle.height};
  if (Clip(destination, source, span)) {
    for (int64_t row = 0; row < span.height; ++row)
      std::memmove(KrImageBitmapRow(destination, uint32_t(span.y + row)) + span.x,
                   KrImageBitmapRow(source, uint32_t(span.source_y + row)) + span.source_x, size_t(span.width) * 4);
  }
  // Copied pixels can bring in transparency or cover the last of it, so the flags are worked out
  // anew unless both bitmaps were opaque.
  if (source->has_transparency || destination->has_transparency) KrImageBitmapCheckTransparency(destination);
}

// The bitmaps hold plain colour while Over needs it premultiplied, so each pair is converted,
// combined and converted back.
void KrImageBitmapBlendRect(KrImageBitmap *destination, int32_t x, int32_t y, const KrImageBitmap *source,
                            int32_t source_x, int32_t source_y, int32_t width, int32_t height) {
  Span span{source_x, source_y, x, y, width, height};
  // Nothing was drawn, so the destination's flags still hold.
  if (!Clip(destination, source, span)) return;
  for (int64_t row = 0; row < span.height; ++row) {
    uint32_t *out = KrImageBitmapRow(destination, uint32_t(span.y + row)) + span.x;
    const uint32_t *in = KrImageBitmapRow(source, uint32_t(span.source_y + row)) + span.source_x;
    for (int64_t column = 0; column < span.width; ++column)
      out[column] = KrPixelUnpremultiply(Over(KrPixelPremultiply(in[column]), KrPixelPremultiply(out[column])));
  }
  // Covering can only raise alpha: an opaque destination stays opaque.
  if (destination->has_transparency) KrImageBitmapCheckTransparency(destination);
}
