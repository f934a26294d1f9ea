// Fill patterns: a reference-counted image to tile, with the transform that
// places it and the filter that samples it. Objects share one pattern for
// every use of the same image; drawing locks its image for the transform it
// draws with.
#pragma once

#include <cstdint>

#include "graphics/image.h"

class KrPattern;

// A pattern over a copy of the raster, placed by scale(scale, scale).
[[nodiscard]] bool KrPatternCreateWithImage(const KrGRaster &raster, float scale, uint32_t filter,
                                            KrPattern *&r_pattern);
KrPattern *KrPatternRetain(KrPattern *pattern);
// Null is allowed; the last release frees the image.
void KrPatternRelease(KrPattern *pattern);
// The image to tile when drawing through the device transform, retained, and
// the transform that places it; false for no pattern.
[[nodiscard]] bool KrPatternLockForTransform(KrPattern *pattern, KrGAffineTransform device_transform,
                                             KrGImage *&r_image, KrGAffineTransform &r_transform);
void KrPatternUnlock(KrPattern *pattern, KrGImage *image);
// The filter the image is sampled with; false for no pattern.
bool KrPatternGetFilter(const KrPattern *pattern, uint32_t &r_filter);
// Identity for no pattern.
KrGAffineTransform KrPatternGetTransform(const KrPattern *pattern);
// A pattern that covers what it fills: its image has no alpha. False for no
// pattern.
bool KrPatternIsOpaque(const KrPattern *pattern);
// The image's width and height mapped through the pattern's transform, each
// rounded up to a whole number; false for no pattern.
bool KrPatternGetSize(const KrPattern *pattern, uint32_t &r_width, uint32_t &r_height);
