// The pixel edits of an image control: cropping to a rectangle of the card,
// mirroring and turning, and painting. An image not being painted works on
// its pixels as they show at its size and installs the result as its own
// pixels; one being painted changes its editable representation (its
// selection, or all of it) until the painting ends.
#include <algorithm>

#include "engine/images/image-transform.h"
#include "engine/objects/image-edit-rep.h"
#include "engine/objects/image.h"
#include "engine/objects/magnify.h"
#include "engine/objects/undo.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"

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
  // The floating pixels of a painting are part of what is cropped.
  finishEditing();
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
  if (KrEditableImageRep *editable = getEditableRep()) return editable->flip(horizontal);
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
  if (KrEditableImageRep *editable = getEditableRep()) return editable->rotate(angle);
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

// A copy made by the copy constructor shares its source's representation;
// the painting stays the source's.
KrEditableImageRep *KrImage::getEditableRep() const {
  KrEditableImageRep *editable = KrEditableImageRepOf(m_rep);
  return editable != nullptr && editable->getOwner() == this ? editable : nullptr;
}

bool KrImage::makeEditable() {
  if (showsFile()) return false;
  if (getEditableRep() != nullptr) return true;
  const KrRectangle rectangle = getRectangle();
  if (rectangle.width == 0 || rectangle.height == 0) return false;
  KrImageBitmap *bitmap;
  if (m_rep == nullptr || !copyBitmap(bitmap)) {
    if (!KrImageBitmapCreate(rectangle.width, rectangle.height, bitmap)) return false;
    KrImageBitmapClear(bitmap);
  }
  KrEditableImageRep *editable = new (std::nothrow) KrEditableImageRep(this, bitmap);
  if (editable == nullptr) {
    KrImageFreeBitmap(bitmap);
    return false;
  }
  setRep(editable);
  editable->release();
  setAngle(0);
  return true;
}

// The working pixels, the floating selection stamped over them, become the
// image's stored pixels; what cannot be stored stays being painted. Saving,
// copying and closing the image and reading its stored data end a painting
// first, so that none of them misses the painted pixels.
void KrImage::finishEditing() {
  KrEditableImageRep *editable = getEditableRep();
  if (editable == nullptr) return;
  editable->cancelTool();
  KrImageBitmap *pixels;
  if (!editable->copyComposited(pixels)) return;
  if (KrPaintedImage.get() == this) KrPaintedImage.clear();
  setExtraFlag(false, kKrImageStateSelectionShown);
  KrTheUndoList.removeObject(this);
  setBitmap(pixels);
  KrImageFreeBitmap(pixels);
  if (isOpen()) layerRedrawAll();
}

bool KrImage::copySelection(KrImageBitmap *&r_bitmap) {
  if (KrEditableImageRep *editable = getEditableRep()) return editable->copySelectionBitmap(r_bitmap);
  return copyBitmap(r_bitmap);
}

void KrImage::deleteSelection() {
  if (!makeEditable()) return;
  getEditableRep()->clearSelection();
  if (isOpen()) layerRedrawAll();
}

void KrImage::selectAll() {
  if (makeEditable()) getEditableRep()->selectAll();
}

bool KrImage::pasteBitmap(const KrImageBitmap *bitmap) {
  return makeEditable() && getEditableRep()->pasteBitmap(bitmap);
}

bool KrImage::mouseMove(int16_t x, int16_t y) {
  if (getExtraFlag(kKrControlStateMenuOpen) || !KrEditableImageRep::isPaintTool(getToolInEffect()))
    return KrControl::mouseMove(x, y);
  if (!isReachable()) return false;
  setMousePosition(x, y);
  if (KrMagnifyViewDrag(this, x, y)) return true;
  const KrHeldEditableRep editable(getEditableRep());
  if (editable.get() != nullptr && editable.get()->mouseMove(x, y)) return true;
  return KrRectContainsPoint(getRectangle(), x, y);
}

bool KrImage::mouseDown(uint16_t button) {
  if (getExtraFlag(kKrControlStateMenuOpen) || !KrEditableImageRep::isPaintTool(getToolInEffect())) {
    // Taking the image as an object ends its magnifying.
    const uint32_t tool = getToolInEffect();
    if (button == 1 && (tool == kKrToolImage || tool == kKrToolPointer) && isMagnifying()) stopMagnify(true);
    return KrControl::mouseDown(button);
  }
  if (KrMagnifyViewPress(this, getMouseX(), getMouseY())) return true;
  // Control with a stamping tool or the pencil turns magnifying on at the
  // point, or off.
  const uint32_t tool = getToolInEffect();
  if ((KrModifierState & kKrModifierControl) != 0 &&
      (tool == kKrImageToolBrush || tool == kKrImageToolEraser || tool == kKrImageToolPencil ||
       tool == kKrImageToolSpray)) {
    if (isMagnifying()) {
      stopMagnify(true);
    } else {
      const KrRectangle own = getRectangle();
      startMagnify(int16_t(getMouseX() - own.x), int16_t(getMouseY() - own.y));
    }
    return true;
  }
  if (!makeEditable()) return false;
  const KrHeldEditableRep editable(getEditableRep());
  editable.get()->setCurrentPoint({getMouseX(), getMouseY()});
  return editable.get()->mouseDown(button);
}

bool KrImage::mouseUp(uint16_t button, bool released) {
  if (KrMagnifyViewRelease(this)) return true;
  const KrHeldEditableRep editable(getEditableRep());
  if (getExtraFlag(kKrControlStateMenuOpen) || editable.get() == nullptr ||
      !KrEditableImageRep::isPaintTool(getToolInEffect()))
    return KrControl::mouseUp(button, released);
  return editable.get()->mouseUp(button);
}

bool KrImage::mouseDoubleUp(uint16_t button) {
  const KrHeldEditableRep editable(getEditableRep());
  if (editable.get() != nullptr && editable.get()->mouseDoubleUp(button)) return true;
  return KrControl::mouseDoubleUp(button);
}

void KrImage::undo(KrUndoRecord *record) {
  if (record->kind != kKrUndoImagePaint) {
    KrControl::undo(record);
    return;
  }
  if (KrEditableImageRep *editable = getEditableRep()) editable->swapUndo();
}

// The undo copy goes with its record, except while the image is making the
// record that replaces it.
void KrImage::freeUndo(KrUndoRecord *record) {
  KrEditableImageRep *editable = getEditableRep();
  if (record->kind == kKrUndoImagePaint && editable != nullptr && !editable->isLocked()) editable->freeUndo();
  KrControl::freeUndo(record);
}
