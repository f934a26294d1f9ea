// Whole-bitmap transforms: turning by any angle (exact quarter turns, then a
// resampled remainder), mirroring and finding the opaque part; scaling is
// image-resample.h's, included for the transforms' callers. Each returns
// false, leaving its inputs unchanged, when memory runs out.
#pragma once

#include <cstdint>

#include "engine/images/image-bitmap.h"
#include "engine/images/image-resample.h"
#include "engine/runtime/geometry.h"

// The bounding box of a width x height box turned by the angle (degrees),
// each side truncated to 16 bits.
void KrRotatedSize(uint32_t width, uint32_t height, double angle, uint32_t &r_width, uint32_t &r_height);

// A copy turned counter-clockwise (on screen) by the angle in degrees:
// quarter turns move pixels exactly and keep the transparency flags; what
// remains is resampled bilinearly when smooth, else from the nearest pixel,
// around the box centre, with the background outside the source. The
// resamplers work on the pixel values as given: callers pass premultiplied
// pixels.
[[nodiscard]] bool KrImageBitmapRotate(const KrImageBitmap *source, double angle, bool smooth, uint32_t background,
                                       KrImageBitmap *&r_bitmap);
[[nodiscard]] bool KrImageBitmapRotateSmooth(const KrImageBitmap *source, double angle, uint32_t background,
                                             KrImageBitmap *&r_bitmap);
[[nodiscard]] bool KrImageBitmapRotateNearest(const KrImageBitmap *source, double angle, uint32_t background,
                                              KrImageBitmap *&r_bitmap);
// The same for unpremultiplied pixels: premultiplied for the turn, the
// result unpremultiplied, the background transparent.
[[nodiscard]] bool KrImageBitmapRotateUnpremultiplied(const KrImageBitmap *source, double angle, bool smooth,
                                                      KrImageBitmap *&r_bitmap);

// A copy mirrored left-right when horizontal, else top-bottom; in place,
// either or both (both is a half turn).
[[nodiscard]] bool KrImageBitmapFlip(const KrImageBitmap *source, bool horizontal, KrImageBitmap *&r_bitmap);
void KrImageBitmapFlipInPlace(KrImageBitmap *bitmap, bool horizontal, bool vertical);

// The smallest box holding every pixel whose alpha exceeds the threshold:
// the whole bitmap when it has no transparency, a box of no size when no
// pixel does.
KrRectangle32 KrImageBitmapGetOpaqueBounds(const KrImageBitmap *bitmap, uint8_t threshold);
