// Where an image is for the pointer and for snapshots: a one-pixel test asks
// its pixels as they show at the control's size, and its shape is their
// mask when some of them are transparent.
#include "engine/images/image-bitmap.h"
#include "engine/objects/image.h"

namespace {

// A pixel test hits anything while these state bits say so: the image is
// being dragged out (bit 21 without bit 20) or selected for editing.
constexpr uint32_t kStateCreating = 0x200000;
constexpr uint32_t kStateCreatingDone = 0x100000;

}  // namespace

bool KrImageShapeFromBitmap(KrImage *image, KrObjectShape &r_shape) {
  KrImageBitmap *bitmap;
  if (!image->lockBitmap(bitmap)) return false;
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
  KrImageBitmap *bitmap;
  if (!lockBitmap(bitmap)) return true;
  const KrRectangle own = getRectangle();
  const uint32_t x = uint32_t(rectangle.x - own.x), y = uint32_t(rectangle.y - own.y);
  const bool hit = x < bitmap->width && y < bitmap->height && (KrImageBitmapGetPixel(bitmap, x, y) >> 24) != 0;
  unlockBitmap(bitmap);
  return hit;
}
