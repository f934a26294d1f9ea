// The pixel edits of an image control: cropping to a rectangle of the card,
// mirroring and turning. Each works on the pixels as the image shows them at
// its size, and installs the result as the image's own pixels.
#include <algorithm>

#include "engine/images/image-transform.h"
#include "engine/objects/image.h"

namespace {

// Frees the bitmap when it goes out of scope.
struct OwnedBitmap {
  KrImageBitmap *bitmap = nullptr;
  ~OwnedBitmap() { KrImageFreeBitmap(bitmap); }
};

}  // namespace

void KrImage::moveRect(KrRectangle rectangle) {
  if (isOpen())
    layerSetRect(rectangle, true);
  else
    setRectangle(rectangle);
}

// Where the rectangle starts right of (below) the old edge the pixels are
// read from that far in; where it starts left of (above) it they are placed
// that far in, the rest transparent.
bool KrImage::crop(KrRectangle rectangle) {
  const KrRectangle old_rectangle = getRectangle();
  rectangle.width = std::max<uint16_t>(rectangle.width, 1);
  rectangle.height = std::max<uint16_t>(rectangle.height, 1);
  OwnedBitmap cropped;
  KrImageBitmap *shown;
  if (m_rep != nullptr && lockBitmap(shown)) {
    const bool made = KrImageBitmapCreate(rectangle.width, rectangle.height, cropped.bitmap);
    if (made) {
      // Cleared, the bitmap has transparency: the copy works its flags out.
      KrImageBitmapClear(cropped.bitmap);
      const int32_t dx = int32_t(rectangle.x) - old_rectangle.x, dy = int32_t(rectangle.y) - old_rectangle.y;
      KrImageBitmapCopyArea(shown, cropped.bitmap, std::max(dx, 0), std::max(dy, 0), std::max(-dx, 0),
                            std::max(-dy, 0), rectangle.width, rectangle.height);
    }
    unlockBitmap(shown);
    if (!made || !setBitmap(cropped.bitmap)) return false;
  } else {
    rectangle.x = old_rectangle.x;
    rectangle.y = old_rectangle.y;
  }
  moveRect(rectangle);
  return cropped.bitmap != nullptr;
}

bool KrImage::flip(bool horizontal) {
  KrImageBitmap *shown;
  if (m_rep == nullptr || !lockBitmap(shown)) return false;
  OwnedBitmap flipped;
  const bool made = KrImageBitmapFlip(shown, horizontal, flipped.bitmap);
  unlockBitmap(shown);
  if (!made || !setBitmap(flipped.bitmap)) return false;
  if (isOpen()) layerRedrawAll();
  return true;
}

// The turned pixels are trimmed to their opaque part. The control takes that
// size around its old centre; with its location locked it keeps its size
// and the pixels are centred in it, cut equally on both sides when larger.
bool KrImage::rotate(uint32_t angle) {
  KrImageBitmap *shown;
  if (m_rep == nullptr || !lockBitmap(shown)) return false;
  if (shown->width == 0 || shown->height == 0) {
    // Nothing to turn; a line of no height would otherwise turn into a
    // square as wide as the line.
    unlockBitmap(shown);
    return true;
  }
  OwnedBitmap turned;
  const bool made = KrImageBitmapRotateUnpremultiplied(shown, angle, m_resize_quality != 0, turned.bitmap);
  unlockBitmap(shown);
  if (!made) return false;
  const KrRectangle32 bounds = KrImageBitmapGetOpaqueBounds(turned.bitmap, 0);
  KrRectangle rectangle = getRectangle();
  const bool keep_size = getFlag(kKrControlFlagLockLoc) || bounds.width == 0 || bounds.height == 0;
  const uint32_t width = keep_size ? rectangle.width : uint32_t(bounds.width) & 0xFFFF;
  const uint32_t height = keep_size ? rectangle.height : uint32_t(bounds.height) & 0xFFFF;
  OwnedBitmap result;
  if (!KrImageBitmapCreate(width, height, result.bitmap)) return false;
  // Cleared, the bitmap has transparency: the copy works its flags out.
  KrImageBitmapClear(result.bitmap);
  const int32_t dx = (int32_t(width) - bounds.width) / 2, dy = (int32_t(height) - bounds.height) / 2;
  KrImageBitmapCopyArea(turned.bitmap, result.bitmap, bounds.x + std::max(-dx, 0), bounds.y + std::max(-dy, 0),
                        std::max(dx, 0), std::max(dy, 0), std::min<int32_t>(bounds.width, width),
                        std::min<int32_t>(bounds.height, height));
  if (!setBitmap(result.bitmap)) return false;
  rectangle.x = int16_t(rectangle.x + (int32_t(rectangle.width) - int32_t(width)) / 2);
  rectangle.y = int16_t(rectangle.y + (int32_t(rectangle.height) - int32_t(height)) / 2);
  rectangle.width = uint16_t(width);
  rectangle.height = uint16_t(height);
  moveRect(rectangle);
  if (isOpen()) layerRedrawAll();
  return true;
}

// Nothing floats over the pixels: every edit installs its result at once.
void KrImage::finishEditing() {}
