// Fill patterns over a fixed image or an image representation.
#include "engine/objects/pattern.h"

#include <algorithm>
#include <cmath>

#include "foundation/memory.h"
#include "graphics/context.h"

// Makes reference-counted fill patterns and supplies the image and placing transform to tile with.
// A fixed image is handed out as it is, while a representation is asked through the hook table for
// a frame dense enough for the device. A frame under a rotating or skewing transform is first
// resampled into an upright image, which the pattern caches. Each successful lock gives the caller
// its own image reference, to be returned through the unlock.
KrImageRepHooks KrTheImageRepHooks;
KR_WIRING_TABLE(KrTheImageRepHooks, KrImageRepHooks);

KrImageRep *KrImageRepRetain(KrImageRep *rep) {
  if (rep != nullptr) KrTheImageRepHooks.retain(rep);
  return rep;
}

void KrImageRepRelease(KrImageRep *rep) {
  if (rep != nullptr) KrTheImageRepHooks.release(rep);
}

// Exactly one of the representation and the fixed image is set. The cached
// image is the last frame resampled through a rotating or skewing
// transform, for the frame scale it was made from.
class KrPattern {
 public:
  KrImageRep *rep;
  KrGImage *image;
  KrGAffineTransform transform;
  uint32_t filter;
  uint32_t references;
  KrGImage *cached_image;
  KrGAffineTransform cached_transform;
  float cached_x_scale;
  float cached_y_scale;
};

namespace {

// Starts the pattern at one reference and stores the representation and image without retaining
// them, so the callers settle ownership themselves. On failure r_pattern is left untouched.
bool MakePattern(KrImageRep *rep, KrGImage *image, KrGAffineTransform transform, uint32_t filter,
                 KrPattern *&r_pattern) {
  KrPattern *pattern;
  if (!KrMemoryNew(pattern)) return false;
  *pattern = {rep, image, transform, filter, 1, nullptr, KrGAffineTransformMakeIdentity(), 0, 0};
  r_pattern = pattern;
  return true;
}

// Clearing the pointer matters as much as the release: a null cached image is what makes the next
// lock resample.
void DropCache(KrPattern *pattern) {
  KrGImageRelease(pattern->cached_image);
  pattern->cached_image = nullptr;
}

// The frame drawn through the transform into an image of its bounds; the
// transform that places that image is the bounds' translation.
bool Resample(KrGImage *frame, KrGAffineTransform transform, uint32_t filter, KrGImage *&r_image,
              KrGAffineTransform &r_transform) {
  const KrGSize size = KrGImageGetSize(frame);
  const KrGRectangle frame_rect = {0, 0, size.width, size.height};
  // Rotations by right angles land a hair off whole pixels; those hairs
  // must not add a row or column.
  const KrGRectangle mapped = KrGRectangleApplyAffineTransform(frame_rect, transform);
  constexpr float kHair = 1.0f / 1024;
  // A width of 100 that lands at x -0.00001 and measures 100.00002 would reach into whole pixels
  // -1 to 101; pulled in by a hair on each side it runs from about 0.001 to 99.999 and gives 0 to
  // 100.
  const KrGIntegerRectangle bounds = KrGRectangleGetIntegerBounds(
      {mapped.x + kHair, mapped.y + kHair, std::max(0.0f, mapped.width - 2 * kHair),
       std::max(0.0f, mapped.height - 2 * kHair)});
  if (bounds.width == 0 || bounds.height == 0) return false;
  KrGContext *context;
  if (!KrGContextCreate(bounds.width, bounds.height, true, context)) return false;
  // The frame goes through the transform first and is then shifted so that the corner of its
  // bounds falls on the context's origin. The translation returned at the end undoes this shift.
  KrGContextConcatCTM(context, KrGAffineTransformMakeTranslation(float(-bounds.x), float(-bounds.y)));
  KrGContextConcatCTM(context, transform);
  KrGContextDrawImage(context, frame, frame_rect, int32_t(filter));
  const bool made = KrGContextCopyImage(context, r_image);
  KrGContextRelease(context);
  if (made) r_transform = KrGAffineTransformMakeTranslation(float(bounds.x), float(bounds.y));
  return made;
}

}  // namespace

bool KrPatternCreateWithImage(const KrGRaster &raster, float scale, uint32_t filter, KrPattern *&r_pattern) {
  KrGImage *image;
  if (!KrGImageCreateWithRasterCopy(raster, image)) return false;
  // On success the pattern takes over the reference to the copied image; on failure it is still
  // held here and must be released.
  if (MakePattern(nullptr, image, KrGAffineTransformMakeScale(scale, scale), filter, r_pattern)) return true;
  KrGImageRelease(image);
  return false;
}

bool KrPatternCreateWithImageRep(KrImageRep *rep, KrGAffineTransform transform, uint32_t filter,
                                 KrPattern *&r_pattern) {
  if (rep == nullptr || !MakePattern(rep, nullptr, transform, filter, r_pattern)) return false;
  // Retained only once the pattern exists, so the failure path has nothing to give back.
  KrImageRepRetain(rep);
  return true;
}

KrImageRep *KrPatternGetImageRep(const KrPattern *pattern) { return pattern != nullptr ? pattern->rep : nullptr; }

KrPattern *KrPatternRetain(KrPattern *pattern) {
  if (pattern != nullptr) pattern->references += 1;
  return pattern;
}

void KrPatternRelease(KrPattern *pattern) {
  if (pattern == nullptr || --pattern->references != 0) return;
  DropCache(pattern);
  KrGImageRelease(pattern->image);
  KrImageRepRelease(pattern->rep);
  KrMemoryDelete(pattern);
}

// The frame is taken at the larger of the combined transform's axis
// scales, so that it has at least as many pixels as the device shows.
bool KrPatternLockForTransform(KrPattern *pattern, KrGAffineTransform device_transform, KrGImage *&r_image,
                               KrGAffineTransform &r_transform) {
  if (pattern == nullptr) return false;
  // A fixed image has one density, so the device transform plays no part here.
  if (pattern->image != nullptr) {
    r_image = KrGImageRetain(pattern->image);
    r_transform = pattern->transform;
    return true;
  }
  const KrGAffineTransform combined = KrGAffineTransformConcat(device_transform, pattern->transform);
  // Summing absolute values keeps the scale from vanishing under rotation. At device scale 2 a
  // quarter turn has a and d at 0 and b and c at 2 in size, giving 2; an eighth turn gives about
  // 1.41 + 1.41 = 2.83, which errs towards a finer frame.
  const float scale =
      std::max(std::fabs(combined.a) + std::fabs(combined.c), std::fabs(combined.b) + std::fabs(combined.d));
  KrImageRepFrame frame;
  if (!KrTheImageRepHooks.lock_frame(pattern->rep, 0, scale, frame)) return false;
  // Frame pixels are first brought back to the representation's units, then placed by the pattern.
  // At a frame scale of 2, a 200-pixel frame of a 100-wide representation is placed as 100 wide.
  const KrGAffineTransform to_pattern = KrGAffineTransformConcat(
      pattern->transform, KrGAffineTransformMakeScale(1 / frame.x_scale, 1 / frame.y_scale));
  bool locked = true;
  // Without rotation or skew, scaling and moving suffice to place the frame, so it is handed out
  // directly and the cache is not used.
  if (pattern->transform.b == 0 && pattern->transform.c == 0) {
    r_image = KrGImageRetain(frame.image);
    r_transform = to_pattern;
  } else {
    // The frame's scales are enough as the cache key, because the pattern's own transform and
    // filter do not change after creation.
    if (pattern->cached_image != nullptr &&
        (pattern->cached_x_scale != frame.x_scale || pattern->cached_y_scale != frame.y_scale))
      DropCache(pattern);
    // Resampled at the frame's density, so that a finer frame stays finer;
    // the cached transform takes the density back out.
    const float density = std::max(frame.x_scale, frame.y_scale);
    KrGAffineTransform placed;
    // For a 100 by 50 representation turned a quarter with a frame at scale 2, the 200 by 100
    // pixel frame maps to 50 by 100 units, is drawn at density 2 into 100 by 200 pixels, and the
    // cached transform halves that again.
    if (pattern->cached_image == nullptr &&
        Resample(frame.image, KrGAffineTransformConcat(KrGAffineTransformMakeScale(density, density), to_pattern),
                 pattern->filter, pattern->cached_image, placed)) {
      pattern->cached_transform =
          KrGAffineTransformConcat(KrGAffineTransformMakeScale(1 / density, 1 / density), placed);
      pattern->cached_x_scale = frame.x_scale;
      pattern->cached_y_scale = frame.y_scale;
    }
    // Still null here means the resampling failed; the lock then reports false, but the frame
    // below is unlocked all the same.
    locked = pattern->cached_image != nullptr;
    if (locked) {
      // The caller's own reference keeps this image alive even if a later lock at another scale
      // drops the cache.
      r_image = KrGImageRetain(pattern->cached_image);
      r_transform = pattern->cached_transform;
    }
  }
  // Reached by both branches, and only after the caller's image has been retained, since the frame
  // is not to be used past this point.
  KrTheImageRepHooks.unlock_frame(pattern->rep, 0, frame);
  return locked;
}

// Gives back the reference taken by the lock; a cached image stays with the pattern through the
// pattern's own reference.
void KrPatternUnlock(KrPattern *, KrGImage *image) { KrGImageRelease(image); }

bool KrPatternGetFilter(const KrPattern *pattern, uint32_t &r_filter) {
  if (pattern == nullptr) return false;
  r_filter = pattern->filter;
  return true;
}

KrGAffineTransform KrPatternGetTransform(const KrPattern *pattern) {
  return pattern != nullptr ? pattern->transform : KrGAffineTransformMakeIdentity();
}

bool KrPatternIsOpaque(const KrPattern *pattern) {
  return pattern != nullptr && pattern->image != nullptr && KrGImageIsOpaque(pattern->image);
}

bool KrPatternGetSize(const KrPattern *pattern, uint32_t &r_width, uint32_t &r_height) {
  if (pattern == nullptr) return false;
  float width = 0, height = 0;
  if (pattern->image != nullptr) {
    width = float(KrGImageGetWidth(pattern->image));
    height = float(KrGImageGetHeight(pattern->image));
  } else {
    uint32_t rep_width = 0, rep_height = 0;
    // A representation that cannot give its geometry also makes the call false, with both results
    // unwritten.
    if (!KrTheImageRepHooks.get_geometry(pattern->rep, rep_width, rep_height)) return false;
    width = float(rep_width);
    height = float(rep_height);
  }
  // Only the size of the mapped rectangle counts, so a translation has no effect. A 101-wide image
  // at scale 0.5 maps to 50.5 and is reported as 51.
  const KrGRectangle mapped = KrGRectangleApplyAffineTransform({0, 0, width, height}, pattern->transform);
  r_width = uint32_t(std::ceil(mapped.width));
  r_height = uint32_t(std::ceil(mapped.height));
  return true;
}
