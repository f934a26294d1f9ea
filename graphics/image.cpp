// Images: one bitmap each, never changed after creation; only the atomic
// reference count moves.
#include "graphics/image.h"

#include <atomic>

#include "graphics/graphics-private.h"

// Wraps one KrGBitmap in a reference-counted handle and answers questions about its pixels. The
// raster creators differ only in the mode they pass to CreateWithRasterMode, which builds a bitmap
// and hands it to KrGImageCreateWithBitmap. A new image starts with one reference owned by the
// caller, and the release that drops the last one deletes it together with its share of the
// surface. Readers take no lock, which holds only while nobody writes to the pixels after
// creation.
struct KrGImage {
  KrGBitmap bitmap;
  bool valid = true;
  std::atomic<int32_t> references{1};
};

namespace {

bool CreateWithRasterMode(const KrGRaster &raster, KrGRasterMode mode, KrGImage *&r_image) {
  KrGBitmap bitmap;
  if (!KrGRasterToBitmap(raster, mode, bitmap)) return false;
  return KrGImageCreateWithBitmap(bitmap, r_image);
}

bool HasBitmap(const KrGImage *image) { return KrGImageIsValid(image) && image->bitmap.surface != nullptr; }

}  // namespace

bool KrGImageCreateWithRasterNoCopy(const KrGRaster &raster, KrGImage *&r_image) {
  return CreateWithRasterMode(raster, kKrGRasterModeInPlace, r_image);
}

bool KrGImageCreateWithRaster(const KrGRaster &raster, KrGImage *&r_image) {
  return CreateWithRasterMode(raster, kKrGRasterModeShared, r_image);
}

bool KrGImageCreateWithRasterCopy(const KrGRaster &raster, KrGImage *&r_image) {
  return CreateWithRasterMode(raster, kKrGRasterModeOwned, r_image);
}

// The image's bitmap shares the caller's surface, so no pixels are copied here. r_image is written
// only on success.
bool KrGImageCreateWithBitmap(const KrGBitmap &bitmap, KrGImage *&r_image) {
  KrGImage *image;
  if (!KrGNew(image)) return false;
  image->bitmap = bitmap;
  r_image = image;
  return true;
}

const KrGBitmap &KrGImageGetBitmap(const KrGImage *image) { return image->bitmap; }

KrGImage *KrGImageRetain(KrGImage *image) {
  // Relaxed order is enough, because whoever retains already holds a reference that keeps the
  // image alive.
  if (image != nullptr) image->references.fetch_add(1, std::memory_order_relaxed);
  return image;
}

void KrGImageRelease(KrGImage *image) {
  if (image == nullptr) return;
  // fetch_sub returns the count before the drop, so 1 marks the last holder. The acquire-release
  // order makes the other threads' earlier use of the image happen before its deletion.
  if (image->references.fetch_sub(1, std::memory_order_acq_rel) == 1) KrGDelete(image);
}

bool KrGImageIsValid(const KrGImage *image) { return image != nullptr && image->valid; }

// Only null is tested here and in the height, while KrGImageGetSize also gives zeros for an
// invalid image.
int32_t KrGImageGetWidth(const KrGImage *image) { return image == nullptr ? 0 : image->bitmap.Width(); }

int32_t KrGImageGetHeight(const KrGImage *image) { return image == nullptr ? 0 : image->bitmap.Height(); }

KrGSize KrGImageGetSize(const KrGImage *image) {
  if (!KrGImageIsValid(image)) return {0, 0};
  return {static_cast<float>(image->bitmap.Width()), static_cast<float>(image->bitmap.Height())};
}

bool KrGImageIsOpaque(const KrGImage *image) { return image != nullptr && image->bitmap.opaque; }

bool KrGImageHasPartialTransparency(const KrGImage *image) {
  if (image == nullptr || image->bitmap.opaque || !KrGImageIsValid(image)) return false;
  const KrGBitmap &b = image->bitmap;
  if (b.IsAlphaOnly()) return true;
  const uint8_t *pixels = b.Pixels();
  for (int32_t y = 0; y < b.Height(); ++y) {
    const uint32_t *row = reinterpret_cast<const uint32_t *>(pixels + size_t(y) * b.RowBytes());
    for (int32_t x = 0; x < b.Width(); ++x) {
      uint32_t alpha = row[x] >> 24;
      // Fully clear and fully solid pixels do not count, so a hard-edged cut-out gives false,
      // while one pixel with alpha 128 gives true. Coverage-only bitmaps returned true above
      // without a scan.
      if (alpha != 0 && alpha != 255) return true;
    }
  }
  return false;
}

bool KrGImageGetRaster(const KrGImage *image, KrGRaster &r_raster) {
  if (!HasBitmap(image)) return false;
  const KrGBitmap &b = image->bitmap;
  int32_t format = b.IsAlphaOnly() ? kKrGRasterFormatAlpha
                   : b.opaque      ? kKrGRasterFormatOpaque
                                   : kKrGRasterFormatPremultiplied;
  // The raster borrows the image's pixels, so the caller must keep a reference to the image for as
  // long as it uses them.
  r_raster = {format, static_cast<uint32_t>(b.Width()), static_cast<uint32_t>(b.Height()),
              static_cast<uint32_t>(b.RowBytes()), b.Pixels()};
  return true;
}

bool KrGImageGetPixel(const KrGImage *image, uint32_t x, uint32_t y, uint32_t &r_pixel) {
  if (!HasBitmap(image)) return false;
  const KrGBitmap &b = image->bitmap;
  if (x >= static_cast<uint32_t>(b.Width()) || y >= static_cast<uint32_t>(b.Height())) return false;
  const uint8_t *row = b.Pixels() + size_t(y) * b.RowBytes();
  // Coverage comes back as 0 to 255, other pixels as the whole stored word, still premultiplied.
  r_pixel = b.IsAlphaOnly() ? row[x] : reinterpret_cast<const uint32_t *>(row)[x];
  return true;
}
