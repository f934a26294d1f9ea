// Fill patterns: a reference-counted image to tile, with the transform that
// places it and the filter that samples it. The image is a fixed one, or an
// image representation whose frame is taken at the density the drawing
// needs. Objects share one pattern for every use of the same image; drawing
// locks its image for the transform it draws with.
#pragma once

#include <cstdint>

#include "engine/runtime/wiring.h"
#include "graphics/image.h"

class KrPattern;

// An image representation, kept by the image classes: its frames come at
// the density asked for, with the x and y scale they were made at.
struct KrImageRep;
struct KrImageRepFrame {
  KrGImage *image;
  float x_scale;
  float y_scale;
};
// The representation's operations, installed at start-up by the layer that
// keeps the representations.
struct KrImageRepHooks {
  KrHook<void(KrImageRep *rep)> retain;
  KrHook<void(KrImageRep *rep)> release;
  KrHook<bool(KrImageRep *rep, uint32_t &r_width, uint32_t &r_height)> get_geometry;
  KrHook<bool(KrImageRep *rep, uint32_t index, float density, KrImageRepFrame &r_frame)> lock_frame;
  KrHook<void(KrImageRep *rep, uint32_t index, KrImageRepFrame &x_frame)> unlock_frame;
};
KR_HOOK_TABLE_MEMBERS(KrImageRepHooks, "retain", "release", "get_geometry", "lock_frame", "unlock_frame");
extern KrImageRepHooks KrTheImageRepHooks;
KrImageRep *KrImageRepRetain(KrImageRep *rep);
void KrImageRepRelease(KrImageRep *rep);

// A pattern over a copy of the raster, placed by scale(scale, scale).
[[nodiscard]] bool KrPatternCreateWithImage(const KrGRaster &raster, float scale, uint32_t filter,
                                            KrPattern *&r_pattern);
// A pattern over the representation, which it retains, placed by the
// transform.
[[nodiscard]] bool KrPatternCreateWithImageRep(KrImageRep *rep, KrGAffineTransform transform, uint32_t filter,
                                               KrPattern *&r_pattern);
// The representation, null for a fixed image or no pattern.
KrImageRep *KrPatternGetImageRep(const KrPattern *pattern);
KrPattern *KrPatternRetain(KrPattern *pattern);
// Null is allowed; the last release frees the images and releases the
// representation.
void KrPatternRelease(KrPattern *pattern);
// The image to tile when drawing through the device transform, retained, and
// the transform that places it; false for no pattern or no frame. Over a
// representation, the frame for the combined scale; a pattern that rotates
// or skews resamples the frame once and keeps it while the frame's scale
// stays the same.
[[nodiscard]] bool KrPatternLockForTransform(KrPattern *pattern, KrGAffineTransform device_transform,
                                             KrGImage *&r_image, KrGAffineTransform &r_transform);
void KrPatternUnlock(KrPattern *pattern, KrGImage *image);
// The filter the image is sampled with; false for no pattern.
bool KrPatternGetFilter(const KrPattern *pattern, uint32_t &r_filter);
// Identity for no pattern.
KrGAffineTransform KrPatternGetTransform(const KrPattern *pattern);
// A pattern that covers what it fills: a fixed image without alpha. False
// for no pattern and for a representation.
bool KrPatternIsOpaque(const KrPattern *pattern);
// The image's (or representation's) width and height mapped through the
// pattern's transform, each rounded up to a whole number; false for no
// pattern.
bool KrPatternGetSize(const KrPattern *pattern, uint32_t &r_width, uint32_t &r_height);
