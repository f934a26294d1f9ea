// Images of the graphics library: reference-counted, immutable handles on
// premultiplied pixels, made from rasters (plain descriptions of pixels in
// memory) that are used in place or copied. The counts are atomic, so images
// may be shared with other threads.
#pragma once

#include <cstdint>

#include "graphics/geometry.h"

// Formats of a raster; any other value (negative ones too) is alpha only.
enum KrGRasterFormat : int32_t {
  kKrGRasterFormatOpaque = 0,           // 32-bit, alpha ignored
  kKrGRasterFormatPremultiplied = 1,    // 32-bit, colours multiplied by alpha
  kKrGRasterFormatUnpremultiplied = 2,  // 32-bit, premultiplied on the way in
  kKrGRasterFormatAlpha = 3,            // one byte of coverage
};

// 32-bit pixels are native words: alpha in bits 24-31, then red, green, blue.
struct KrGRaster {
  int32_t format;
  uint32_t width;
  uint32_t height;
  uint32_t stride;
  void *pixels;
};

struct KrGImage;

[[nodiscard]] bool KrGImageCreateWithRasterNoCopy(const KrGRaster &raster, KrGImage *&r_image);
[[nodiscard]] bool KrGImageCreateWithRaster(const KrGRaster &raster, KrGImage *&r_image);
[[nodiscard]] bool KrGImageCreateWithRasterCopy(const KrGRaster &raster, KrGImage *&r_image);
KrGImage *KrGImageRetain(KrGImage *image);
void KrGImageRelease(KrGImage *image);
bool KrGImageIsValid(const KrGImage *image);
int32_t KrGImageGetWidth(const KrGImage *image);
int32_t KrGImageGetHeight(const KrGImage *image);
KrGSize KrGImageGetSize(const KrGImage *image);
bool KrGImageIsOpaque(const KrGImage *image);
bool KrGImageHasPartialTransparency(const KrGImage *image);
[[nodiscard]] bool KrGImageGetRaster(const KrGImage *image, KrGRaster &r_raster);
[[nodiscard]] bool KrGImageGetPixel(const KrGImage *image, uint32_t x, uint32_t y, uint32_t &r_pixel);
