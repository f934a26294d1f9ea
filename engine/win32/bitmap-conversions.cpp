// Bitmap layouts for the system's drag images and clipboard, and the mask
// that gives a shaped layered window its per-pixel alpha. The mask runs after
// every layered repaint over the whole painted area, so it works in place
// and eight pixels a step where SSE2 is there.
#include "engine/win32/bitmap-conversions.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kV4HeaderSize = 108;
constexpr uint32_t kV5HeaderSize = 124;
// 'Win ': the system's own colour space.
constexpr uint32_t kWindowsColorSpace = 0x57696E20;
constexpr uint32_t kColorKey = 0x010101;

void Put16(uint8_t *at, uint16_t value) {
  at[0] = uint8_t(value);
  at[1] = uint8_t(value >> 8);
}

void Put32(uint8_t *at, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) *at++ = uint8_t(value >> shift);
}

// A zeroed block of the header's size and the rows after it; false when the
// total passes what a header can state or memory runs out.
bool Allocate(std::vector<uint8_t> &r_data, uint32_t header_size, uint64_t row_bytes, uint32_t rows) {
  const uint64_t total = header_size + row_bytes * rows;
  if (total > 0x7FFFFFFF) return false;
  try {
    r_data.assign(size_t(total), 0);
  } catch (const std::bad_alloc &) {
    r_data.clear();
    return false;
  }
  return true;
}

// The fields every header here shares; height negative for top-down rows.
void PutHeader(uint8_t *at, uint32_t size, uint32_t width, int32_t height, uint16_t bit_count) {
  Put32(at, size);
  Put32(at + 4, width);
  Put32(at + 8, uint32_t(height));
  Put16(at + 12, 1);
  Put16(at + 14, bit_count);
}

// The version-4 fields past the first 40 bytes: the channel masks and the
// colour space; the rest stays 0.
void PutChannelMasks(uint8_t *header) {
  Put32(header + 40, 0x00FF0000);
  Put32(header + 44, 0x0000FF00);
  Put32(header + 48, 0x000000FF);
  Put32(header + 52, 0xFF000000);
  Put32(header + 56, kWindowsColorSpace);
}

// A premultiplied pixel as the old systems' drag image shows it: over white,
// with the colour key kept for fully transparent pixels only.
uint32_t ColorKeyed(uint32_t pixel) {
  const uint32_t alpha = pixel >> 24;
  if (alpha == 0) return kColorKey;
  uint32_t keyed = 0;
  for (int shift = 0; shift < 24; shift += 8)
    keyed |= std::min<uint32_t>(((pixel >> shift) & 0xFF) + 255 - alpha, 255) << shift;
  return keyed == kColorKey ? 0x020202 : keyed;
}

// Inside (0, 0, width, height), in 64 bits so that no sum wraps.
KrRectangle32 Clip(int64_t x, int64_t y, int64_t width, int64_t height, uint32_t limit_x, uint32_t limit_y) {
  const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(x + std::max<int64_t>(width, 0), limit_x);
  const int64_t bottom = std::min<int64_t>(y + std::max<int64_t>(height, 0), limit_y);
  if (right <= left || bottom <= top) return {0, 0, 0, 0};
  return {int32_t(left), int32_t(top), int32_t(right - left), int32_t(bottom - top)};
}

void MaskPixel(uint32_t &x_pixel, uint32_t a) {
  const uint32_t pixel = x_pixel;
  x_pixel = a << 24 | KrDivide255(((pixel >> 16) & 0xFF) * a) << 16 | KrDivide255(((pixel >> 8) & 0xFF) * a) << 8 |
            KrDivide255((pixel & 0xFF) * a);
}

#ifdef __SSE2__
// Two pixels (eight 16-bit channels) by their two mask words, each repeated
// over its pixel's channels.
__m128i ScaleChannels(__m128i channels, __m128i alphas) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(channels, alphas), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Four pixels by four mask bytes, the low four of the 16-bit words given.
__m128i MaskFour(__m128i pixels, __m128i mask_words) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i pairs = _mm_unpacklo_epi16(mask_words, mask_words);
  const __m128i low = ScaleChannels(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi32(pairs, pairs));
  const __m128i high = ScaleChannels(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi32(pairs, pairs));
  const __m128i alpha = _mm_slli_epi32(_mm_unpacklo_epi16(mask_words, zero), 24);
  return _mm_or_si128(_mm_and_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(0x00FFFFFF)), alpha);
}

void MaskEight(uint32_t *pixels, const uint8_t *mask) {
  const __m128i words = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(mask)), _mm_setzero_si128());
  __m128i *first = reinterpret_cast<__m128i *>(pixels);
  _mm_storeu_si128(first, MaskFour(_mm_loadu_si128(first), words));
  _mm_storeu_si128(first + 1, MaskFour(_mm_loadu_si128(first + 1), _mm_srli_si128(words, 8)));
}
#endif

void MaskRow(uint32_t *pixels, const uint8_t *mask, uint32_t count) {
  uint32_t x = 0;
#ifdef __SSE2__
  const auto *pixel_bytes = reinterpret_cast<const uint8_t *>(pixels);
  // In place only when the mask is not the row being written.
  const bool apart = mask + count <= pixel_bytes || pixel_bytes + size_t(count) * 4 <= mask;
  if (apart)
    for (; x + 8 <= count; x += 8) MaskEight(pixels + x, mask + x);
#endif
  for (; x < count; ++x) MaskPixel(pixels[x], mask[x]);
}

}  // namespace

bool KrBitmapHasReadableRows(const KrImageBitmap *bitmap) {
  return bitmap != nullptr && bitmap->pixels != nullptr && bitmap->width != 0 && bitmap->height != 0 &&
         bitmap->width <= 0x7FFFFFFF / 4 && bitmap->height <= 0x7FFFFFFF && bitmap->stride >= uint64_t(bitmap->width) * 4;
}

bool KrBitmapToPackedDIB(const KrImageBitmap *bitmap, uint32_t windows_version, std::vector<uint8_t> &r_data) {
  r_data.clear();
  if (!KrBitmapHasReadableRows(bitmap)) return false;
  const bool with_alpha = windows_version > kKrWindowsVersionAlphaDragImages;
  const uint32_t header_size = with_alpha ? kV4HeaderSize : kInfoHeaderSize;
  const uint32_t row_bytes = bitmap->width * 4;
  if (!Allocate(r_data, header_size, row_bytes, bitmap->height)) return false;
  PutHeader(r_data.data(), header_size, bitmap->width, -int32_t(bitmap->height), 32);
  if (with_alpha) PutChannelMasks(r_data.data());
  uint8_t *out = r_data.data() + header_size;
  for (uint32_t y = 0; y < bitmap->height; ++y, out += row_bytes) {
    const uint32_t *row = KrImageBitmapRow(bitmap, y);
    if (with_alpha) {
      std::memcpy(out, row, row_bytes);
      continue;
    }
    for (uint32_t x = 0; x < bitmap->width; ++x) Put32(out + x * 4, ColorKeyed(row[x]));
  }
  return true;
}

bool KrBitmapDIB24Bytes(const KrImageBitmap *bitmap, std::vector<uint8_t> &r_data) {
  r_data.clear();
  if (!KrBitmapHasReadableRows(bitmap)) return false;
  const uint64_t row_bytes = (uint64_t(bitmap->width) * 3 + 3) & ~uint64_t(3);
  if (!Allocate(r_data, kInfoHeaderSize, row_bytes, bitmap->height)) return false;
  PutHeader(r_data.data(), kInfoHeaderSize, bitmap->width, int32_t(bitmap->height), 24);
  for (uint32_t y = 0; y < bitmap->height; ++y) {
    const uint32_t *row = KrImageBitmapRow(bitmap, bitmap->height - 1 - y);
    uint8_t *out = r_data.data() + kInfoHeaderSize + row_bytes * y;
    for (uint32_t x = 0; x < bitmap->width; ++x) {
      const uint32_t alpha = row[x] >> 24;
      // Straight colour over white: c·a + 255·(255 − a), over 255.
      for (int channel = 0; channel < 3; ++channel)
        *out++ = uint8_t(KrDivide255(((row[x] >> (channel * 8)) & 0xFF) * alpha + 255 * (255 - alpha)));
    }
  }
  return true;
}

bool KrBitmapDIBV5Bytes(const KrImageBitmap *bitmap, std::vector<uint8_t> &r_data) {
  r_data.clear();
  if (!KrBitmapHasReadableRows(bitmap)) return false;
  const uint32_t row_bytes = bitmap->width * 4;
  if (!Allocate(r_data, kV5HeaderSize, row_bytes, bitmap->height)) return false;
  PutHeader(r_data.data(), kV5HeaderSize, bitmap->width, int32_t(bitmap->height), 32);
  PutChannelMasks(r_data.data());
  for (uint32_t y = 0; y < bitmap->height; ++y)
    std::memcpy(r_data.data() + kV5HeaderSize + size_t(row_bytes) * y, KrImageBitmapRow(bitmap, bitmap->height - 1 - y),
                row_bytes);
  return true;
}

bool KrWindowMaskSetBytes(KrWindowMask &x_mask, const KrImageBitmap &bitmap) {
  if (!KrBitmapHasReadableRows(&bitmap)) return false;
  const uint32_t stride = (bitmap.width + 3) & ~uint32_t(3);
  std::vector<uint8_t> bytes;
  try {
    bytes.assign(size_t(stride) * bitmap.height, 0);
  } catch (const std::bad_alloc &) {
    return false;
  }
  for (uint32_t y = 0; y < bitmap.height; ++y) {
    const uint32_t *row = KrImageBitmapRow(&bitmap, y);
    for (uint32_t x = 0; x < bitmap.width; ++x) bytes[size_t(stride) * y + x] = uint8_t(row[x] >> 24);
  }
  x_mask.width = bitmap.width;
  x_mask.height = bitmap.height;
  x_mask.flags &= uint8_t(~kKrWindowMaskIsRegion);
  x_mask.stride = stride;
  x_mask.bytes = std::move(bytes);
  return true;
}

void KrLayeredPixels::clearRect(KrRectangle32 rectangle) {
  const KrRectangle32 area = Clip(rectangle.x, rectangle.y, rectangle.width, rectangle.height, width, height);
  for (int32_t y = 0; y < area.height; ++y)
    std::memset(reinterpret_cast<uint8_t *>(pixels) + size_t(stride) * uint32_t(area.y + y) + size_t(area.x) * 4, 0,
                size_t(area.width) * 4);
}

void KrLayeredPixels::applyMask(const KrWindowMask &mask, int32_t x, int32_t y) {
  // Only a byte mask is applied; a region shapes the window itself.
  const bool bytes_mask = mask.stride >= mask.width && mask.bytes.size() >= size_t(mask.stride) * mask.height;
  assert(bytes_mask);
  if (!bytes_mask) return;
  const KrRectangle32 inside = Clip(x, y, mask.width, mask.height, width, height);
  if (inside.width == 0) {
    clearRect({0, 0, int32_t(width), int32_t(height)});
  } else {
    const int32_t below = inside.y + inside.height, after = inside.x + inside.width;
    clearRect({0, 0, int32_t(width), inside.y});
    clearRect({0, below, int32_t(width), int32_t(height) - below});
    clearRect({0, inside.y, inside.x, inside.height});
    clearRect({after, inside.y, int32_t(width) - after, inside.height});
    for (int32_t row = inside.y; row < below; ++row) {
      uint32_t *out = reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(pixels) + size_t(stride) * uint32_t(row));
      const uint8_t *alphas = mask.bytes.data() + size_t(mask.stride) * uint32_t(row - y) + uint32_t(inside.x - x);
      MaskRow(out + inside.x, alphas, uint32_t(inside.width));
    }
  }
  written = 1;
}
