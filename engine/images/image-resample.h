// Scaling bitmaps to another size at a resize quality: from the nearest
// pixel, bilinear in 24.8 fixed point, or through a cubic spline per channel.
// Every scaler puts the top-left source pixel on the top-left destination
// pixel.
#pragma once

#include <cstdint>

#include "engine/images/image-bitmap.h"

// Resize qualities: 0 normal (nearest pixel), 1 good (bilinear), 2 best
// (cubic spline); 3 counts as normal.
enum KrImageResizeQuality : uint32_t {
  kKrImageResizeQualityNormal = 0,
  kKrImageResizeQualityGood = 1,
  kKrImageResizeQualityBest = 2,
};

// The graphics library's filter for drawing at the quality: 0 normal, 2
// good, 3 best.
int32_t KrImageResizeQualityToFilter(uint32_t quality);

// A new bitmap of the size, empty when either side is 0, with the source's
// flags (smoothing qualities make it translucent where it had transparency).
[[nodiscard]] bool KrImageBitmapScale(const KrImageBitmap *source, uint32_t width, uint32_t height, uint32_t quality,
                                      KrImageBitmap *&r_bitmap);

// The scalers over pixel rows (strides in bytes; every size above 0). The
// bilinear and cubic ones return false when their work memory cannot be
// had, leaving the destination unwritten.
void KrImageBitmapScaleNearest(const uint32_t *source, uint32_t source_stride, uint32_t *destination,
                               uint32_t destination_stride, uint32_t source_width, uint32_t source_height,
                               uint32_t width, uint32_t height);
[[nodiscard]] bool KrImageBitmapScaleBilinear(const uint32_t *source, uint32_t source_stride, uint32_t *destination,
                                              uint32_t destination_stride, uint32_t source_width,
                                              uint32_t source_height, uint32_t width, uint32_t height);
[[nodiscard]] bool KrImageBitmapScaleBicubic(const uint32_t *source, uint32_t source_stride, uint32_t *destination,
                                             uint32_t destination_stride, uint32_t source_width,
                                             uint32_t source_height, uint32_t width, uint32_t height);

// One 8-bit channel (at shift 0, 8, 16 or 24 of each pixel) of a line of
// count pixels, step pixels apart, resampled through a cubic spline to
// new_count pixels and OR-ed into place; work holds 3 x count doubles. The
// bicubic scaler gives the same values, working the four channels of a line
// side by side.
void KrResampleChannelCubic(const uint32_t *source, uint32_t source_step, uint32_t count, uint32_t *destination,
                            uint32_t destination_step, uint32_t new_count, uint32_t shift, double *work);
