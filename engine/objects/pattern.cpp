// Fill patterns over a fixed image.
#include "engine/objects/pattern.h"

#include <cmath>

#include "foundation/memory.h"

class KrPattern {
 public:
  KrGImage *image;
  KrGAffineTransform transform;
  uint32_t filter;
  uint32_t references;
};

bool KrPatternCreateWithImage(const KrGRaster &raster, float scale, uint32_t filter, KrPattern *&r_pattern) {
  KrGImage *image;
  if (!KrGImageCreateWithRasterCopy(raster, image)) return false;
  KrPattern *pattern;
  if (!KrMemoryNew(pattern)) {
    KrGImageRelease(image);
    return false;
  }
  *pattern = {image, KrGAffineTransformMakeScale(scale, scale), filter, 1};
  r_pattern = pattern;
  return true;
}

KrPattern *KrPatternRetain(KrPattern *pattern) {
  if (pattern != nullptr) pattern->references += 1;
  return pattern;
}

void KrPatternRelease(KrPattern *pattern) {
  if (pattern == nullptr || --pattern->references != 0) return;
  KrGImageRelease(pattern->image);
  KrMemoryDelete(pattern);
}

bool KrPatternLockForTransform(KrPattern *pattern, KrGAffineTransform, KrGImage *&r_image,
                               KrGAffineTransform &r_transform) {
  if (pattern == nullptr) return false;
  r_image = KrGImageRetain(pattern->image);
  r_transform = pattern->transform;
  return true;
}

void KrPatternUnlock(KrPattern *, KrGImage *image) { KrGImageRelease(image); }

bool KrPatternGetFilter(const KrPattern *pattern, uint32_t &r_filter) {
  if (pattern == nullptr) return false;
  r_filter = pattern->filter;
  return true;
}

KrGAffineTransform KrPatternGetTransform(const KrPattern *pattern) {
  return pattern != nullptr ? pattern->transform : KrGAffineTransformMakeIdentity();
}

bool KrPatternIsOpaque(const KrPattern *pattern) { return pattern != nullptr && KrGImageIsOpaque(pattern->image); }

bool KrPatternGetSize(const KrPattern *pattern, uint32_t &r_width, uint32_t &r_height) {
  if (pattern == nullptr) return false;
  const KrGRectangle image = {0, 0, float(KrGImageGetWidth(pattern->image)), float(KrGImageGetHeight(pattern->image))};
  const KrGRectangle mapped = KrGRectangleApplyAffineTransform(image, pattern->transform);
  r_width = uint32_t(std::ceil(mapped.width));
  r_height = uint32_t(std::ceil(mapped.height));
  return true;
}
