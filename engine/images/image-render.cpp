// A graphics-library image drawn through a transform into a new bitmap, for
// the rotated, resized or mirrored look of an image's frame.
#include "engine/images/image-render.h"

#include <cmath>

#include "engine/images/image-bitmap.h"
#include "graphics/context.h"

namespace {

// The slack keeps float rounding of a right angle from adding a pixel.
uint32_t RoundUp(float length) { return length <= 0 ? 0 : uint32_t(std::ceil(length - 1e-4f)); }

}  // namespace

bool KrGImageRenderToBitmap(KrGImage *image, KrGAffineTransform transform, int32_t filter, const KrGSize *size_or_null,
                            KrImageBitmap *&r_bitmap) {
  const KrGSize image_size = KrGImageGetSize(image);
  // A mirroring transform gives the bounds a negative side.
  KrGRectangle bounds = KrGRectangleApplyAffineTransform({0, 0, image_size.width, image_size.height}, transform);
  bounds.width = std::fabs(bounds.width);
  bounds.height = std::fabs(bounds.height);
  uint32_t width, height;
  if (size_or_null != nullptr) {
    if (bounds.width <= 0 || bounds.height <= 0) return false;
    transform = KrGAffineTransformConcat(
        KrGAffineTransformMakeScale(size_or_null->width / bounds.width, size_or_null->height / bounds.height),
        transform);
    width = RoundUp(size_or_null->width);
    height = RoundUp(size_or_null->height);
  } else {
    width = RoundUp(bounds.width);
    height = RoundUp(bounds.height);
  }
  if (width == 0 || height == 0) return false;
  KrImageBitmap *bitmap;
  if (!KrImageBitmapCreate(width, height, bitmap)) return false;
  KrImageBitmapClear(bitmap);
  KrGContext *context;
  if (!KrGContextCreateWithPixels(int32_t(width), int32_t(height), bitmap->stride, bitmap->pixels, true, context)) {
    KrImageFreeBitmap(bitmap);
    return false;
  }
  KrGContextConcatCTM(context, transform);
  KrGContextDrawImage(context, image, {0, 0, image_size.width, image_size.height}, filter);
  KrGContextRelease(context);
  KrImageBitmapCheckTransparency(bitmap);
  r_bitmap = bitmap;
  return true;
}
