// Bitmaps over Cairo image surfaces and the conversion of rasters into them,
// premultiplying unpremultiplied pixels on the way in.
#include <cstring>

#include "foundation/memory.h"
#include "graphics/graphics-private.h"

namespace {

// Cairo keeps image sizes below this and rows at 4-byte multiples.
constexpr uint32_t kMaximumSide = 32767;

// Cairo tells user data apart by the key's address, so the zeros held here are not read.
const cairo_user_data_key_t s_block_key = {};

// A code below 0 or above the unpremultiplied one is not refused: it is read as one byte a pixel.
bool IsAlphaOnlyFormat(int32_t format) { return format < 0 || format > kKrGRasterFormatUnpremultiplied; }

cairo_format_t CairoFormat(int32_t format) {
  if (IsAlphaOnlyFormat(format)) return CAIRO_FORMAT_A8;
  return format == kKrGRasterFormatOpaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
}

// Takes over the caller's reference to the surface, on failure too, where it is destroyed and
// r_bitmap stays as it was. On success the copy into r_bitmap adds a reference and the local's
// destructor drops one, so r_bitmap ends up with exactly the one passed in.
bool TakeSurface(cairo_surface_t *surface, bool opaque, KrGBitmap &r_bitmap) {
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  KrGBitmap bitmap;
  bitmap.surface = surface;
  bitmap.opaque = opaque;
  r_bitmap = bitmap;
  return true;
}

// An alpha-only row 5 pixels wide needs 8 bytes in Cairo, so a stride of 5 fails and 8 passes. A
// width of 0 has a minimum of 0 and fails as well. The upper bound is there because Cairo takes
// the stride as a signed int.
bool StrideSuitsCairo(cairo_format_t format, uint32_t width, uint32_t stride) {
  int minimum = cairo_format_stride_for_width(format, static_cast<int>(width));
  return minimum > 0 && stride >= static_cast<uint32_t>(minimum) && stride % 4 == 0 && stride <= INT32_MAX;
}

// Source and destination may be the same rows at the same stride, as each pixel is read whole
// before it is written. The pixel 0x80FF0000 has alpha 128, so its red becomes 255 * 128 / 255 =
// 128 and the result is 0x80800000.
void PremultiplyRows(const uint8_t *source, uint32_t source_stride, uint8_t *destination, uint32_t destination_stride,
                     uint32_t width, uint32_t height) {
  for (uint32_t y = 0; y < height; ++y) {
    const uint32_t *in = reinterpret_cast<const uint32_t *>(source + size_t(y) * source_stride);
    uint32_t *out = reinterpret_cast<uint32_t *>(destination + size_t(y) * destination_stride);
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t p = in[x], a = p >> 24;
      out[x] = (a << 24) | (KrGDiv255(((p >> 16) & 0xff) * a) << 16) | (KrGDiv255(((p >> 8) & 0xff) * a) << 8) |
               KrGDiv255((p & 0xff) * a);
    }
  }
}

}  // namespace

KrGBitmap::KrGBitmap(const KrGBitmap &other) : surface(other.surface), opaque(other.opaque) {
  if (surface != nullptr) cairo_surface_reference(surface);
}

KrGBitmap &KrGBitmap::operator=(const KrGBitmap &other) {
  // The new surface is referenced before the old one is dropped: when both are the same surface
  // and this holds its last reference, the other order would free it first.
  if (other.surface != nullptr) cairo_surface_reference(other.surface);
  if (surface != nullptr) cairo_surface_destroy(surface);
  surface = other.surface;
  opaque = other.opaque;
  return *this;
}

KrGBitmap::~KrGBitmap() {
  if (surface != nullptr) cairo_surface_destroy(surface);
}

bool KrGBitmap::IsAlphaOnly() const {
  return surface != nullptr && cairo_image_surface_get_format(surface) == CAIRO_FORMAT_A8;
}

int32_t KrGBitmap::Width() const { return surface == nullptr ? 0 : cairo_image_surface_get_width(surface); }

int32_t KrGBitmap::Height() const { return surface == nullptr ? 0 : cairo_image_surface_get_height(surface); }

int32_t KrGBitmap::RowBytes() const { return surface == nullptr ? 0 : cairo_image_surface_get_stride(surface); }

uint8_t *KrGBitmap::Pixels() const {
  if (surface == nullptr) return nullptr;
  // Drawing that Cairo still holds back must reach the memory before it is touched directly. Code
  // that writes through the pointer marks the surface dirty afterwards, as the two functions below
  // do.
  cairo_surface_flush(surface);
  return cairo_image_surface_get_data(surface);
}

bool KrGBitmapCreate(int32_t width, int32_t height, bool opaque, bool alpha_only, KrGBitmap &r_bitmap) {
  if (width < 0 || height < 0 || width > int32_t(kMaximumSide) || height > int32_t(kMaximumSide)) return false;
  // Alpha-only wins when both flags are set, and the bitmap is then not marked opaque.
  cairo_format_t format = alpha_only ? CAIRO_FORMAT_A8 : opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
  if (!TakeSurface(cairo_image_surface_create(format, width, height), opaque && !alpha_only, r_bitmap)) return false;
  if (opaque && !alpha_only) {
    // Cairo clears to 0; an opaque bitmap starts black with its alpha set.
    uint8_t *pixels = r_bitmap.Pixels();
    for (int32_t y = 0; y < height; ++y) {
      uint32_t *row = reinterpret_cast<uint32_t *>(pixels + size_t(y) * r_bitmap.RowBytes());
      for (int32_t x = 0; x < width; ++x) row[x] = 0xff000000;
    }
    cairo_surface_mark_dirty(r_bitmap.surface);
  }
  return true;
}

bool KrGRasterToBitmap(const KrGRaster &raster, KrGRasterMode mode, KrGBitmap &r_bitmap) {
  // Checked first, so that the casts to int and the row size below, at most 32767 * 4 = 131068,
  // cannot overflow.
  if (raster.width > kMaximumSide || raster.height > kMaximumSide) return false;
  bool alpha_only = IsAlphaOnlyFormat(raster.format);
  bool opaque = raster.format == kKrGRasterFormatOpaque;
  bool unpremultiplied = raster.format == kKrGRasterFormatUnpremultiplied;
  cairo_format_t format = CairoFormat(raster.format);
  uint32_t pixel_bytes = alpha_only ? 1 : 4;
  // An empty raster may come with null pixels and any stride.
  if (raster.height > 0 && raster.width > 0 &&
      (raster.pixels == nullptr || raster.stride < raster.width * pixel_bytes))
    return false;
  int width = static_cast<int>(raster.width), height = static_cast<int>(raster.height);
  // Unpremultiplied pixels must be converted, so they cannot be used in place;
  // a stride Cairo cannot address is copied too.
  if (unpremultiplied && mode == kKrGRasterModeInPlace) mode = kKrGRasterModeOwned;
  if (mode != kKrGRasterModeOwned && !StrideSuitsCairo(format, raster.width, raster.stride)) mode = kKrGRasterModeOwned;

  // The surface draws straight on the caller's pixels and does not own them: they must outlive
  // every bitmap that shares it.
  if (mode == kKrGRasterModeInPlace)
    return TakeSurface(cairo_image_surface_create_for_data(static_cast<unsigned char *>(raster.pixels), format, width,
                                                           height, static_cast<int>(raster.stride)),
                       opaque, r_bitmap);

  if (mode == kKrGRasterModeShared) {
    // The copy keeps the raster's stride, padding included, so the block can be handed to Cairo as
    // it is.
    size_t size = size_t(raster.stride) * raster.height;
    void *block;
    if (!KrMemoryAllocateCopy(raster.pixels, size, block)) return false;
    if (unpremultiplied)
      PremultiplyRows(static_cast<uint8_t *>(block), raster.stride, static_cast<uint8_t *>(block), raster.stride,
                      raster.width, raster.height);
    cairo_surface_t *surface =
        cairo_image_surface_create_for_data(static_cast<unsigned char *>(block), format, width, height, raster.stride);
    // Once the user data is set, Cairo frees the block with the surface's last reference. Until
    // then it is ours, so a failure of either call frees it by hand, after the surface that points
    // to it.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &s_block_key, block, KrMemoryDeallocate) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      KrMemoryDeallocate(block);
      return false;
    }
    return TakeSurface(surface, opaque, r_bitmap);
  }

  // Filled in a local, so that r_bitmap changes only once everything has succeeded.
  KrGBitmap bitmap;
  if (!TakeSurface(cairo_image_surface_create(format, width, height), opaque, bitmap)) return false;
  uint8_t *pixels = bitmap.Pixels();
  uint32_t row_bytes = static_cast<uint32_t>(bitmap.RowBytes());
  const uint8_t *source = static_cast<const uint8_t *>(raster.pixels);
  if (unpremultiplied) {
    PremultiplyRows(source, raster.stride, pixels, row_bytes, raster.width, raster.height);
  } else {
    // Cairo chose the stride of its own surface, which may differ from the raster's, so rows are
    // copied one by one without their padding.
    for (uint32_t y = 0; y < raster.height; ++y)
      std::memcpy(pixels + size_t(y) * row_bytes, source + size_t(y) * raster.stride, size_t(raster.width) * pixel_bytes);
  }
  cairo_surface_mark_dirty(bitmap.surface);
  r_bitmap = bitmap;
  return true;
}
