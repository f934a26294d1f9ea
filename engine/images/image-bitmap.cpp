// The bitmap's allocation and its primitives.
#include "engine/images/image-bitmap.h"

#include <algorithm>
#include <cstring>

#include "foundation/error.h"
#include "graphics/image.h"
#include "foundation/memory.h"

namespace {

// The largest pixel block a bitmap takes: beyond it the size is refused
// before anything is allocated.
constexpr uint64_t kMaxPixelBytes = uint64_t(1) << 31;

// The signs are tested first because the sums are unsigned. A rectangle may touch the far edge: in
// a bitmap 10 wide, x 6 with width 4 is inside and with width 5 is not.
bool RectInside(const KrImageBitmap *bitmap, KrRectangle rectangle) {
  return rectangle.x >= 0 && rectangle.y >= 0 && uint32_t(rectangle.x) + rectangle.width <= bitmap->width &&
         uint32_t(rectangle.y) + rectangle.height <= bitmap->height;
}

}  // namespace

bool KrImageBitmapSizeFits(uint32_t width, uint32_t height) {
  // The limit itself is allowed: 32768 by 16384 pixels of four bytes is exactly 2147483648 bytes
  // and fits, while one more row does not.
  return uint64_t(width) * height * 4 <= kMaxPixelBytes;
}

// r_bitmap is written only on success, and the caller then owns the bitmap. The pixels are not
// cleared here and the transparency flags are not worked out, so both are up to the caller.
bool KrImageBitmapCreate(uint32_t width, uint32_t height, KrImageBitmap *&r_bitmap) {
  const uint64_t bytes = uint64_t(width) * height * 4;
  if (!KrImageBitmapSizeFits(width, height)) {
    KrErrorThrowOutOfMemory();
    return false;
  }
  KrImageBitmap *bitmap;
  if (!KrMemoryNew(bitmap)) return false;
  void *pixels = nullptr;
  // A bitmap with no width or no height is valid and has null pixels, so code that touches the
  // block directly has to allow for that.
  if (bytes != 0 && !KrMemoryAllocate(size_t(bytes), pixels)) {
    // The structure exists already at this point and would leak if only false were returned.
    KrMemoryDelete(bitmap);
    return false;
  }
  bitmap->width = width;
  bitmap->height = height;
  // The stride counts bytes, and rows made here are packed without padding. A bitmap filled in
  // from a raster may have a longer stride, so rows are reached through KrImageBitmapRow and not
  // by width.
  bitmap->stride = width * 4;
  bitmap->pixels = static_cast<uint32_t *>(pixels);
  r_bitmap = bitmap;
  return true;
}

// Makes the structure alone; the size, stride and pixels are for the caller to fill in.
bool KrImageBitmapCreateEmpty(KrImageBitmap *&r_bitmap) { return KrMemoryNew(r_bitmap); }

void KrImageFreeBitmap(KrImageBitmap *bitmap) {
  if (bitmap == nullptr) return;
  // The pixels go with the bitmap, so a block put into one by hand must come from KrMemoryAllocate
  // and belong to nobody else.
  KrMemoryDeallocate(bitmap->pixels);
  KrMemoryDelete(bitmap);
}

bool KrImageBitmapCopy(const KrImageBitmap *bitmap, KrImageBitmap *&r_copy) {
  if (bitmap == nullptr) return false;
  KrImageBitmap *copy;
  if (!KrImageBitmapCreate(bitmap->width, bitmap->height, copy)) return false;
  // Goes row by row because the copy is packed while the source's stride may be longer.
  for (uint32_t y = 0; y < bitmap->height && bitmap->width != 0; ++y)
    std::memcpy(KrImageBitmapRow(copy, y), KrImageBitmapRow(bitmap, y), size_t(bitmap->width) * 4);
  // The pixels are identical, so the flags are carried over without a scan.
  copy->has_transparency = bitmap->has_transparency;
  copy->has_translucency = bitmap->has_translucency;
  r_copy = copy;
  return true;
}

bool KrImageBitmapCopyRect(const KrImageBitmap *bitmap, KrRectangle rectangle, KrImageBitmap *&r_copy) {
  if (bitmap == nullptr) return false;
  // The whole bitmap needs neither clearing nor a rescan, so it takes the plain copy.
  if (rectangle.x == 0 && rectangle.y == 0 && rectangle.width == bitmap->width && rectangle.height == bitmap->height)
    return KrImageBitmapCopy(bitmap, r_copy);
  KrImageBitmap *copy;
  if (!KrImageBitmapCreate(rectangle.width, rectangle.height, copy)) return false;
  // What the source does not cover stays transparent rather than undefined;
  // cleared, the copy has transparency, so the area copy rescans its flags
  // even from an opaque source.
  KrImageBitmapClear(copy);
  KrImageBitmapCopyArea(bitmap, copy, rectangle.x, rectangle.y, 0, 0, rectangle.width, rectangle.height);
  r_copy = copy;
  return true;
}

void KrImageBitmapClear(KrImageBitmap *bitmap) {
  // Clears by stride, so padding at the row ends is zeroed too.
  if (bitmap->pixels != nullptr) std::memset(bitmap->pixels, 0, size_t(bitmap->stride) * bitmap->height);
  bitmap->has_transparency = true;
}

void KrImageBitmapClearRect(KrImageBitmap *bitmap, KrRectangle rectangle) {
  // A rectangle that is not wholly inside is ignored, not clipped.
  if (!RectInside(bitmap, rectangle)) return;
  for (uint32_t y = 0; y < rectangle.height; ++y)
    std::fill_n(KrImageBitmapRow(bitmap, rectangle.y + y) + rectangle.x, rectangle.width, 0u);
  bitmap->has_transparency = true;
}

// The flags are left as they were, here and in KrImageBitmapFillRect. After filling with a pixel
// whose alpha differs from what they say, KrImageBitmapCheckTransparency brings them up to date.
void KrImageBitmapFill(KrImageBitmap *bitmap, uint32_t pixel) {
  for (uint32_t y = 0; y < bitmap->height; ++y) std::fill_n(KrImageBitmapRow(bitmap, y), bitmap->width, pixel);
}

void KrImageBitmapFillRect(KrImageBitmap *bitmap, KrRectangle rectangle, uint32_t pixel) {
  if (!RectInside(bitmap, rectangle)) return;
  for (uint32_t y = 0; y < rectangle.height; ++y)
    std::fill_n(KrImageBitmapRow(bitmap, rectangle.y + y) + rectangle.x, rectangle.width, pixel);
}

void KrImageBitmapCopyArea(const KrImageBitmap *source, KrImageBitmap *destination, int32_t source_x,
                           int32_t source_y, int32_t x, int32_t y, int32_t width, int32_t height) {
  source_x = std::max(source_x, 0);
  source_y = std::max(source_y, 0);
  x = std::max(x, 0);
  y = std::max(y, 0);
  // Worked in 64 bits so that a start beyond the edge gives a negative count, which skips the
  // copy, and not a huge one. With a source 10 wide, source_x 6 and width 8, four columns are
  // left; if the destination has room for three, three are copied.
  int64_t columns = std::min<int64_t>(width, int64_t(source->width) - source_x);
  columns = std::min<int64_t>(columns, int64_t(destination->width) - x);
  int64_t rows = std::min<int64_t>(height, int64_t(source->height) - source_y);
  rows = std::min<int64_t>(rows, int64_t(destination->height) - y);
  if (columns > 0 && rows > 0) {
    for (int64_t row = 0; row < rows; ++row) {
      std::memmove(KrImageBitmapRow(destination, uint32_t(y + row)) + x,
                   KrImageBitmapRow(source, uint32_t(source_y + row)) + source_x, size_t(columns) * 4);
    }
  }
  // The copy may bring transparent pixels in or cover the last ones, so the whole destination is
  // scanned. Between two opaque bitmaps neither can happen and the scan is saved.
  if (source->has_transparency || destination->has_transparency) KrImageBitmapCheckTransparency(destination);
}

// The rectangle is not checked or clipped: it must lie inside the bitmap, and the buffer must have
// room for its rows at step bytes apart.
void KrImageBitmapReadRect(const KrImageBitmap *bitmap, KrRectangle rectangle, void *buffer, uint32_t step) {
  KrImageBitmapCopyRows(buffer, step, KrImageBitmapRow(bitmap, uint32_t(rectangle.y)) + rectangle.x, bitmap->stride,
                        rectangle.width, rectangle.height);
}

void KrImageBitmapWriteRect(KrImageBitmap *bitmap, KrRectangle rectangle, const void *buffer, uint32_t step) {
  KrImageBitmapCopyRows(KrImageBitmapRow(bitmap, uint32_t(rectangle.y)) + rectangle.x, bitmap->stride, buffer, step,
                        rectangle.width, rectangle.height);
  // The whole bitmap is scanned, not just the rectangle, since the overwritten pixels may have
  // been the only transparent ones.
  KrImageBitmapCheckTransparency(bitmap);
}

// Steps are in bytes but width is in pixels. The two blocks must not overlap, as memcpy does not
// allow it.
void KrImageBitmapCopyRows(void *destination, uint32_t destination_step, const void *source, uint32_t source_step,
                           uint32_t width, uint32_t rows) {
  auto *out = static_cast<uint8_t *>(destination);
  const auto *in = static_cast<const uint8_t *>(source);
  for (uint32_t row = 0; row < rows; ++row)
    std::memcpy(out + size_t(row) * destination_step, in + size_t(row) * source_step, size_t(width) * 4);
}

// The buffer stands for the full requested area, with (x, y) at its start, even where that lies
// outside the bitmap. With x at -2, bitmap column 0 lands in out[2]; positions the bitmap does not
// cover are not written, so the caller must have set them.
void KrImageBitmapCopyPremultiplied(const KrImageBitmap *bitmap, int32_t x, int32_t y, int32_t width, int32_t height,
                                    void *buffer, uint32_t step) {
  const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t(x) + width, bitmap->width);
  const int64_t bottom = std::min<int64_t>(int64_t(y) + height, bitmap->height);
  for (int64_t row = top; row < bottom; ++row) {
    const uint32_t *in = KrImageBitmapRow(bitmap, uint32_t(row));
    auto *out = reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(buffer) + size_t(row - y) * step);
    for (int64_t column = left; column < right; ++column) out[column - x] = KrPixelPremultiply(in[column]);
  }
}

// The raster borrows the bitmap's pixels, so it is good only while the bitmap lives and keeps its
// block.
void KrImageBitmapGetRaster(KrGRaster &r_raster, const KrImageBitmap *bitmap, bool premultiplied) {
  // The format only describes the pixels; converting them is the caller's.
  r_raster.format = !bitmap->has_transparency ? kKrGRasterFormatOpaque
                    : premultiplied           ? kKrGRasterFormatPremultiplied
                                              : kKrGRasterFormatUnpremultiplied;
  r_raster.width = bitmap->width;
  r_raster.height = bitmap->height;
  r_raster.stride = bitmap->stride;
  r_raster.pixels = bitmap->pixels;
}

// The bitmap shares the raster's pixels and takes its stride, so it must not go to
// KrImageFreeBitmap while the raster's owner still holds them.
void KrImageBitmapFromRaster(KrImageBitmap &r_bitmap, const KrGRaster &raster) {
  r_bitmap.width = raster.width;
  r_bitmap.height = raster.height;
  r_bitmap.stride = raster.stride;
  r_bitmap.pixels = static_cast<uint32_t *>(raster.pixels);
  r_bitmap.has_transparency = raster.format != kKrGRasterFormatOpaque;
  // Nothing is scanned: any format but opaque is taken to hold translucent pixels too.
  // KrImageBitmapCheckTransparency gives the exact answer.
  r_bitmap.has_translucency = r_bitmap.has_transparency;
}

bool KrImageBitmapToGImage(KrImageBitmap *&x_bitmap, bool premultiplied, KrGImage *&r_image) {
  // The graphics library keeps pixels of its own, so once the image is made
  // the whole bitmap goes.
  if (!KrImageBitmapCopyToGImage(x_bitmap, premultiplied, r_image)) return false;
  KrImageFreeBitmap(x_bitmap);
  x_bitmap = nullptr;
  return true;
}

bool KrImageBitmapCopyToGImage(const KrImageBitmap *bitmap, bool premultiplied, KrGImage *&r_image) {
  KrGRaster raster;
  KrImageBitmapGetRaster(raster, bitmap, premultiplied);
  return KrGImageCreateWithRasterCopy(raster, r_image);
}

uint32_t KrImageBitmapGetPixel(const KrImageBitmap *bitmap, uint32_t x, uint32_t y) {
  // Outside the bitmap the answer is 0, the same as a fully transparent black pixel, so the two
  // cannot be told apart.
  if (bitmap == nullptr || x >= bitmap->width || y >= bitmap->height) return 0;
  return KrImageBitmapRow(bitmap, y)[x];
}

void KrImageBitmapCheckTransparency(KrImageBitmap *bitmap) {
  if (bitmap == nullptr) return;
  // Transparency means some alpha is below 255, translucency that some alpha lies from 1 to 254.
  // Alphas 255 and 0 set only the first; adding a 128 sets both. A bitmap without pixels ends with
  // neither.
  bitmap->has_transparency = false;
  bitmap->has_translucency = false;
  for (uint32_t y = 0; y < bitmap->height; ++y) {
    const uint32_t *row = KrImageBitmapRow(bitmap, y);
    for (uint32_t x = 0; x < bitmap->width; ++x) {
      const uint32_t alpha = row[x] >> 24;
      if (alpha == 255) continue;
      bitmap->has_transparency = true;
      // Nothing after a translucent pixel can change either flag.
      if (alpha != 0) {
        bitmap->has_translucency = true;
        return;
      }
    }
  }
}

bool KrImageBitmapHasTransparency(const KrImageBitmap *bitmap) { return bitmap != nullptr && bitmap->has_transparency; }

bool KrImageBitmapGetTransparency(const KrImageBitmap *bitmap, bool &r_translucent) {
  // For a null bitmap r_translucent is not written, so the caller should set it beforehand.
  if (bitmap == nullptr) return false;
  r_translucent = bitmap->has_translucency;
  return bitmap->has_transparency;
}

uint32_t KrPixelPremultiply(uint32_t pixel) {
  const uint32_t alpha = pixel >> 24;
  if (alpha == 0) return 0;
  if (alpha == 255) return pixel;
  // Red and blue in one lane, green alone; (t + (t >> 8)) >> 8 divides by 255.
  uint32_t red_blue = (pixel & 0x00FF00FF) * alpha + 0x00800080;
  // Each product plus its rounding half is at most 65153, and the correction adds at most 254, so
  // blue never carries into red's 16 bits. For channel 200 at alpha 128: 25600 + 128 = 25728, plus
  // 100 is 25828, and shifted down gives 100.
  red_blue = ((red_blue + ((red_blue >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
  uint32_t green = ((pixel >> 8) & 0xFF) * alpha + 0x80;
  green = ((green + (green >> 8)) >> 8) & 0xFF;
  return (alpha << 24) | red_blue | (green << 8);
}

void KrImageBitmapPremultiply(KrImageBitmap *bitmap) {
  // Relies on the flag being current. Nothing records that the pixels were converted, so a second
  // call would darken them again.
  if (!bitmap->has_transparency) return;
  for (uint32_t y = 0; y < bitmap->height; ++y) {
    uint32_t *row = KrImageBitmapRow(bitmap, y);
    for (uint32_t x = 0; x < bitmap->width; ++x) row[x] = KrPixelPremultiply(row[x]);
  }
}

namespace {

// Each colour channel times 255 over alpha; with clamp, a channel above its
// alpha (not a premultiplied colour) becomes 255.
uint32_t UnpremultiplyPixel(uint32_t pixel, bool clamp) {
  const uint32_t alpha = pixel >> 24;
  if (alpha == 255) return pixel;
  if (alpha == 0) return 0;
  uint32_t plain = alpha << 24;
  for (uint32_t shift = 0; shift < 24; shift += 8) {
    const uint32_t channel = (pixel >> shift) & 0xFF;
    // The division drops the fraction, so a round trip can lose a step: 200 at alpha 128
    // premultiplies to 100 and comes back as 199. The mask keeps a result above 255 out of the
    // next channel.
    plain |= (clamp && channel > alpha ? 255 : channel * 255 / alpha & 0xFF) << shift;
  }
  return plain;
}

void UnpremultiplyPixels(KrImageBitmap *bitmap, bool clamp) {
  for (uint32_t y = 0; y < bitmap->height; ++y) {
    uint32_t *row = KrImageBitmapRow(bitmap, y);
    for (uint32_t x = 0; x < bitmap->width; ++x) row[x] = UnpremultiplyPixel(row[x], clamp);
  }
}

}  // namespace

uint32_t KrPixelUnpremultiply(uint32_t pixel) { return UnpremultiplyPixel(pixel, false); }

void KrImageBitmapUnpremultiply(KrImageBitmap *bitmap) {
  if (bitmap->has_transparency) UnpremultiplyPixels(bitmap, false);
}

// Unlike the plain form, this does not look at has_transparency, so it works on pixels whose flags
// have not been worked out yet.
void KrImageBitmapUnpremultiplyClamped(KrImageBitmap *bitmap) { UnpremultiplyPixels(bitmap, true); }

// Makes each pixel a possible premultiplied colour by capping its channels at its alpha: 180 at
// alpha 100 becomes 100, while 60 stays. Nothing is scaled.
void KrImageBitmapClampToAlpha(KrImageBitmap *bitmap) {
  if (!bitmap->has_transparency) return;
  for (uint32_t y = 0; y < bitmap->height; ++y) {
    uint32_t *row = KrImageBitmapRow(bitmap, y);
    for (uint32_t x = 0; x < bitmap->width; ++x) {
      const uint32_t alpha = row[x] >> 24;
      uint32_t clamped = alpha << 24;
      for (uint32_t shift = 0; shift < 24; shift += 8) clamped |= std::min((row[x] >> shift) & 0xFF, alpha) << shift;
      row[x] = alpha == 0 ? 0 : clamped;
    }
  }
}

void KrImageBitmapApplyMask(KrImageBitmap *bitmap, const uint8_t *mask, uint32_t row_step) {
  bool any_clear = false;
  for (uint32_t y = 0; y < bitmap->height; ++y) {
    uint32_t *row = KrImageBitmapRow(bitmap, y);
    const uint8_t *bits = mask + size_t(y) * row_step;
    for (uint32_t x = 0; x < bitmap->width; ++x) {
      // The mask has one bit a pixel, the leftmost in the top bit: pixel 10 is read from byte 1
      // with 0x20.
      const bool set = (bits[x / 8] & (0x80 >> (x % 8))) != 0;
      // A clear bit takes away only the alpha; the colour stays in the pixel.
      row[x] = set ? row[x] | 0xFF000000 : row[x] & 0x00FFFFFF;
      any_clear = any_clear || !set;
    }
  }
  bitmap->has_transparency = any_clear;
  // Every alpha is now 0 or 255, so the flags are known without another scan.
  bitmap->has_translucency = false;
}

bool KrImageDataIsPNG(const uint8_t *bytes, uint32_t length) {
  // The length is tested first so that the comparison never reads past short data; the other
  // signature tests do the same.
  return length > 7 && std::memcmp(bytes, "\x89PNG\r\n\x1A\n", 8) == 0;
}

bool KrImageDataIsGIF(const uint8_t *bytes, uint32_t length) {
  return length > 5 && (std::memcmp(bytes, "GIF87a", 6) == 0 || std::memcmp(bytes, "GIF89a", 6) == 0);
}

bool KrImageDataIsJPEG(const uint8_t *bytes, uint32_t length) {
  // The fourth byte tells which segment follows the start marker; only a quantization table (DB)
  // or a JFIF-style APP0 (E0) is accepted.
  return length > 8 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF && (bytes[3] == 0xDB || bytes[3] == 0xE0);
}

bool KrImageDataIsBMP(const uint8_t *bytes, uint32_t length) { return length > 1 && bytes[0] == 'B' && bytes[1] == 'M'; }

void KrUnpackPixels(uint8_t *bytes, const uint8_t *packed, uint32_t count, uint32_t bits,
                    bool most_significant_first) {
  // Samples must fill a byte evenly, so bits is 1, 2, 4 or 8; zero would divide by zero.
  const uint32_t per_byte = 8 / bits;
  const uint32_t sample_mask = (1u << bits) - 1;
  // Runs from the last sample down so that bytes and packed may be the same buffer: sample 5 at
  // two bits is read from byte 1 and written to byte 5, which no later step reads.
  for (uint32_t index = count; index-- > 0;) {
    const uint32_t slot = index % per_byte;
    // For sample 5 at two bits the slot is 1, so the shift is 4 with the most significant first
    // and 2 otherwise.
    const uint32_t shift = most_significant_first ? 8 - bits * (slot + 1) : bits * slot;
    bytes[index] = uint8_t((packed[index / per_byte] >> shift) & sample_mask);
  }
}
