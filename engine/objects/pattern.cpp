// Fill patterns over a fixed image.
#include "engine/objects/pattern.h"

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
