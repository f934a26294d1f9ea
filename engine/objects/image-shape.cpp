// Where an image is for the pointer and for snapshots: a one-pixel test asks
// its frame for the pixel shown there, and its shape is the mask of its
// pixels at the control's size when some of them are transparent.
#include "engine/images/image-bitmap.h"
#include "engine/objects/image.h"
#include "engine/objects/pattern.h"
#include "engine/objects/stack.h"

namespace {

// A pixel test hits anything while these state bits say so: the image is
// being dragged out (bit 21 without bit 20) or selected for editing.
constexpr uint32_t kStateCreating = 0x200000;
constexpr uint32_t kStateCreatingDone = 0x100000;

}  // namespace

bool KrImageShapeFromBitmap(KrImage *image, KrObjectShape &r_shape) {
  KrImageBitmap *bitmap;
  if (!image->lockBitmap(bitmap, true)) return false;
  const KrRectangle rectangle = image->getRectangle();
  if (KrImageBitmapHasTransparency(bitmap)) {
    r_shape = {kKrObjectShapeMask, rectangle};
    r_shape.origin = {rectangle.x, rectangle.y};
    r_shape.mask = bitmap;
    r_shape.scale = 1.0f;
    return true;
  }
  image->unlockBitmap(bitmap);
  r_shape = {kKrObjectShapeSolid, rectangle};
  return true;
}

bool KrImage::lockShape(KrObjectShape &r_shape) {
  const bool focus_border =
      getExtraFlag(kKrControlStateFocused) && (getOptionFlags() & kKrObjectOptionHideFocusBorder) == 0;
  if (getFlag(kKrObjectFlagShowBorder) || focus_border || m_rep == nullptr || !KrImageShapeFromBitmap(this, r_shape))
    r_shape = {kKrObjectShapeRectangle, getRectangle()};
  return true;
}

void KrImage::unlockShape(KrObjectShape &x_shape) {
  if (x_shape.kind == kKrObjectShapeMask) unlockBitmap(x_shape.mask);
  x_shape.mask = nullptr;
}

bool KrImage::intersectsRect(KrRectangle rectangle) {
  if (!KrControl::intersectsRect(rectangle)) return false;
  if (rectangle.width > 1 || rectangle.height > 1) return true;
  if ((getExtraFlag(kStateCreating) && !getExtraFlag(kStateCreatingDone)) || getExtraFlag(kKrControlStateSelected) ||
      m_rep == nullptr)
    return true;
  // The frame as the stack's screen shows it; the pixel's centre is taken
  // back through the display transform, so that a turned image answers for
  // the pixel drawn there.
  KrStack *stack = getStack();
  KrImageRepFrame frame;
  if (!KrTheImageRepHooks.lock_frame(m_rep, m_current_frame, stack != nullptr ? stack->getDeviceScale() : 1.0f, frame))
    return true;
  const KrRectangle own = getRectangle();
  KrGPoint point = {float(rectangle.x - own.x) + 0.5f, float(rectangle.y - own.y) + 0.5f};
  updateTransform();
  KrGAffineTransform transform;
  if (getDisplayTransform(transform)) point = KrGPointApplyAffineTransform(point, KrGAffineTransformInvert(transform));
  point = {point.x * frame.x_scale, point.y * frame.y_scale};
  uint32_t pixel = 0;
  const bool hit = point.x >= 0 && point.y >= 0 && point.x < float(KrGImageGetWidth(frame.image)) &&
                   point.y < float(KrGImageGetHeight(frame.image)) &&
                   KrGImageGetPixel(frame.image, uint32_t(point.x), uint32_t(point.y), pixel) && pixel > 0x00FFFFFF;
  KrTheImageRepHooks.unlock_frame(m_rep, m_current_frame, frame);
  return hit;
}
