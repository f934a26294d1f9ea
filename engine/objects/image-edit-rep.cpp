// The editable representation: its frames are the working bitmap, and the
// editing commands on it (select all, clear, lift, stamp, drop, turn,
// mirror, paste, undo). The paint tools that drive it from the mouse are in
// image-edit-tools.cpp.
#include "engine/objects/image-edit-rep.h"

#include <algorithm>
#include <utility>

#include "engine/images/image-transform.h"
#include "engine/objects/image.h"
#include "engine/objects/stack.h"
#include "engine/objects/undo.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"
#include "graphics/image.h"

namespace {

// The pixels of the rectangle (inside the bitmap) made transparent.
void ClearArea(KrImageBitmap *bitmap, KrRectangle area) {
  KrImageBitmapClearRect(bitmap, area);
  KrImageBitmapCheckTransparency(bitmap);
}

// Source-over of unpremultiplied pixels, clipped to the destination: both
// premultiplied for the mix, the result unpremultiplied again.
void CompositeOver(KrImageBitmap *destination, const KrImageBitmap *source, int32_t x, int32_t y) {
  // The loop runs only over the overlap of the two bitmaps. With x = -3 the columns start at 0 and
  // the first source pixel read is from[3]; with no overlap the loops never run.
  const int32_t left = std::max(x, 0), top = std::max(y, 0);
  const int32_t right = std::min(x + int32_t(source->width), int32_t(destination->width));
  const int32_t bottom = std::min(y + int32_t(source->height), int32_t(destination->height));
  for (int32_t row = top; row < bottom; ++row) {
    const uint32_t *from = KrImageBitmapRow(source, uint32_t(row - y));
    uint32_t *to = KrImageBitmapRow(destination, uint32_t(row));
    for (int32_t column = left; column < right; ++column) {
      const uint32_t s = KrPixelPremultiply(from[column - x]);
      const uint32_t d = KrPixelPremultiply(to[column]);
      const uint32_t keep = 255 - (s >> 24);
      // Two channels are mixed in one multiplication, each in its own 16 bits. The largest value
      // is 255 * 255 + 128 = 65153, so no channel carries into its neighbour.
      uint32_t rb = (d & 0x00FF00FF) * keep + 0x00800080;
      uint32_t ag = ((d >> 8) & 0x00FF00FF) * keep + 0x00800080;
      // Division by 255 with rounding, without a divide: for a channel of 200 and keep 127, 25400
      // + 128 = 25528, plus its own high byte 99 is 25627, and the high byte of that is 100 (the
      // exact quotient is 99.6).
      rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
      // Alpha and green were shifted down by 8 for the product, so their results already stand in
      // the right bytes and are masked rather than shifted.
      ag = (ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
      // The plain addition cannot overflow a channel: a premultiplied source channel is at most
      // the source alpha, and the scaled destination is at most 255 minus that alpha.
      to[column] = KrPixelUnpremultiply(s + (rb | ag));
    }
  }
  KrImageBitmapCheckTransparency(destination);
}

}  // namespace

// Zeroed whenever a selection is dropped and set by rememberToolAndSelect(), so it belongs to the
// selection made last.
uint32_t KrEditableImageRep::s_remembered_tool = 0;
bool KrEditableImageRep::s_erasing = false;

KrEditableImageRep *KrEditableImageRepOf(KrImageRep *rep) {
  // The type number is checked before the downcast; a null or any other kind of representation
  // gives null.
  return rep != nullptr && rep->getType() == kKrImageRepTypeEditable ? static_cast<KrEditableImageRep *>(rep)
                                                                      : nullptr;
}

// The bitmap belongs to the representation from here on and is freed in the destructor, while the
// owner is only pointed to, with no use of it taken here.
KrEditableImageRep::KrEditableImageRep(KrImage *owner, KrImageBitmap *bitmap) : m_owner(owner), m_working(bitmap) {}

KrEditableImageRep::~KrEditableImageRep() {
  KrImageFreeBitmap(m_working);
  KrImageFreeBitmap(m_floating);
  KrImageFreeBitmap(m_undo);
  KrImageFreeBitmap(m_snapshot);
}

bool KrEditableImageRep::getFrameDuration(uint32_t index, uint32_t &r_duration) {
  if (index != 0) return false;
  r_duration = 0;
  return true;
}

bool KrEditableImageRep::lockBitmapFrame(uint32_t index, float, KrImageBitmap *&r_bitmap) {
  if (index != 0 || !KrImageBitmapCopy(m_working, r_bitmap)) return false;
  // Each frame handed out holds a use of the representation, which unlockBitmapFrame() gives back.
  // A failed lock takes none, so it must not be followed by an unlock with a bitmap.
  retain();
  return true;
}

void KrEditableImageRep::unlockBitmapFrame(uint32_t index, KrImageBitmap *bitmap) {
  if (index != 0 || bitmap == nullptr) return;
  KrImageFreeBitmap(bitmap);
  // Comes last, since giving back the final use may destroy this object.
  release();
}

// A copy, so that the image drawn never changes under a drawing that
// holds it while the tools go on painting.
bool KrEditableImageRep::lockImageFrame(uint32_t index, float, KrGImageFrame &r_frame) {
  if (index != 0) return false;
  KrImageBitmap *shown;
  if (!copyComposited(shown)) return false;
  KrGImage *image;
  const bool made = KrImageBitmapToGImage(shown, false, image);
  // The composite is only a step towards the image, so it is freed before the result is tested and
  // neither outcome leaks it.
  KrImageFreeBitmap(shown);
  if (!made) return false;
  r_frame = {image, 1.0f, 1.0f};
  return true;
}

void KrEditableImageRep::unlockImageFrame(uint32_t, KrGImageFrame &x_frame) {
  KrGImageRelease(x_frame.image);
  x_frame.image = nullptr;
}

bool KrEditableImageRep::getGeometry(uint32_t &r_width, uint32_t &r_height) {
  r_width = m_working->width;
  r_height = m_working->height;
  return true;
}

bool KrEditableImageRep::getMetadata(KrImageMetadata &r_metadata) {
  r_metadata = m_metadata;
  return true;
}

// Works on a copy and leaves the working bitmap alone, so drawing can show a floating selection
// without stamping it. stampSelection() makes the same copy permanent.
bool KrEditableImageRep::copyComposited(KrImageBitmap *&r_bitmap) const {
  if (!KrImageBitmapCopy(m_working, r_bitmap)) return false;
  if (isFloating() && m_floating != nullptr) CompositeOver(r_bitmap, m_floating, m_selection.x, m_selection.y);
  return true;
}

// The tool changes without the settling a chosen tool does: that would end
// this very painting.
void KrEditableImageRep::switchTool(uint32_t tool) {
  KrCurrentTool = uint16_t(tool);
  if (KrStack *stack = m_owner->getStack()) stack->resetCursor(true);
}

KrRectangle KrEditableImageRep::imageRectangle() const { return m_owner->getRectangle(); }

KrRectangle KrEditableImageRep::wholeImage() const {
  return {0, 0, uint16_t(m_working->width), uint16_t(m_working->height)};
}

KrPoint KrEditableImageRep::toPixels(KrPoint card) const {
  const KrRectangle image = imageRectangle();
  // Only an offset, no scaling: with the image at (100, 50), card point (130, 70) is pixel (30,
  // 20). This holds as long as the image's rectangle has the size of the working bitmap.
  return {int16_t(card.x - image.x), int16_t(card.y - image.y)};
}

// The object layer reaches the redraw only for a whole control: the dirty
// area decides whether there is anything to redraw.
void KrEditableImageRep::redraw(KrRectangle pixels) {
  if (pixels.width == 0 || pixels.height == 0 || !m_owner->isOpen()) return;
  m_owner->layerRedrawAll();
  if (m_owner->isMagnifying()) {
    const KrRectangle image = imageRectangle();
    // The magnifier is given just the changed pixels, moved back into card coordinates, the
    // reverse of toPixels().
    m_owner->refreshMagnifier(KrRectOffset(pixels, image.x, image.y));
  }
}

void KrEditableImageRep::showSelection(uint32_t delay) {
  m_owner->setExtraFlag(true, kKrImageStateSelectionShown);
  m_owner->addTimer(KrNameInternal, delay);
}

void KrEditableImageRep::recordUndo() {
  // isLocked() answers true while the undo list is cleared and refilled, so whatever those calls
  // set off can tell that this representation is busy.
  m_recording_undo = true;
  KrTheUndoList.clear();
  KrTheUndoList.add(m_owner, new KrUndoRecord(kKrUndoImagePaint));
  m_recording_undo = false;
  KrImageFreeBitmap(m_undo);
  m_undo = nullptr;
  // Without memory for the copy the undo bitmap stays null, and swapUndo() then does nothing.
  if (!KrImageBitmapCopy(m_working, m_undo)) m_undo = nullptr;
}

// Undo and redo alternate between the two bitmaps; a tool in the middle of
// a stroke keeps its pixels.
void KrEditableImageRep::swapUndo() {
  if (isTracking() || m_undo == nullptr) return;
  // A swap must not change the image's size, as only pixels are exchanged here and the owner's
  // rectangle is left as it is.
  if (m_undo->width != m_working->width || m_undo->height != m_working->height) return;
  // Only the pointers change places, so no memory is needed, and a second call brings back the
  // first state.
  std::swap(m_undo, m_working);
  redraw(wholeImage());
}

void KrEditableImageRep::freeUndo() {
  KrImageFreeBitmap(m_undo);
  m_undo = nullptr;
}

// Dropping a selection forgets the remembered tool, so the tool is
// remembered after the drop.
void KrEditableImageRep::rememberToolAndSelect() {
  const uint32_t current = m_owner->getToolInEffect();
  // With the select tool already in effect, the remembered tool stays as it was rather than
  // becoming the select tool itself.
  if (current == kKrToolSelect) return;
  s_remembered_tool = current;
  switchTool(kKrToolSelect);
}

void KrEditableImageRep::selectAll() {
  // The old selection goes first, so that its floating pixels are stamped into the working bitmap
  // before the new selection covers everything.
  if (hasSelection()) dropSelection();
  rememberToolAndSelect();
  m_selection = wholeImage();
  m_flags |= kSelected | kModified;
  KrPaintedImage.set(m_owner);
  KrEditedImage.set(m_owner);
  showSelection(KrRepeatRate);
  recordUndo();
  redraw(wholeImage());
}

void KrEditableImageRep::clearSelection() {
  // Floating pixels are cleared on their own and the working pixels under them stay. Neither
  // branch redraws or records an undo step; that is left to the caller.
  if (isFloating() && m_floating != nullptr) {
    KrImageBitmapClear(m_floating);
  } else {
    ClearArea(m_working, hasSelection() ? KrRectIntersect(m_selection, wholeImage()) : wholeImage());
  }
  m_flags |= kModified;
}

bool KrEditableImageRep::liftSelection(bool keep_source) {
  const KrRectangle area = KrRectIntersect(m_selection, wholeImage());
  KrImageBitmap *lifted;
  // The copy is made before anything changes, so an empty area or a failed copy leaves the
  // selection and the working pixels as they were.
  if (area.width == 0 || area.height == 0 || !KrImageBitmapCopyRect(m_working, area, lifted)) return false;
  KrImageFreeBitmap(m_floating);
  m_floating = lifted;
  // The selection shrinks to the part lifted, because the floating bitmap is drawn with its top
  // left at the selection's. In an image 100 wide, a selection at x 80 and 40 wide becomes 20
  // wide.
  m_selection = area;
  if (!keep_source) ClearArea(m_working, area);
  m_flags |= kFloating;
  return true;
}

// Only the part inside the image is stamped; the floating pixels stay as
// they are.
void KrEditableImageRep::stampSelection() {
  if (m_floating == nullptr) return;
  KrImageBitmap *stamped;
  if (!copyComposited(stamped)) return;
  // The old working bitmap is freed only once the composite exists; a failed copy returns above
  // with both bitmaps unchanged.
  KrImageFreeBitmap(m_working);
  m_working = stamped;
  m_flags |= kModified;
}

void KrEditableImageRep::dropSelection() {
  const KrRectangle dropped = m_selection;
  if (isFloating()) {
    stampSelection();
    KrImageFreeBitmap(m_floating);
    m_floating = nullptr;
  }
  // Cleared after the stamping, since copyComposited() mixes in the floating pixels only while
  // kFloating is set.
  m_flags &= ~(kSelected | kFloating | kMoving);
  m_owner->setExtraFlag(false, kKrImageStateSelectionShown);
  if (KrPaintedImage.get() == m_owner) KrPaintedImage.clear();
  redraw(KrRectIntersect(dropped, wholeImage()));
  s_remembered_tool = 0;
}

bool KrEditableImageRep::pasteBitmap(const KrImageBitmap *bitmap) {
  KrImageBitmap *pasted;
  // Selection rectangles hold their sizes in 16 bits, hence the limit of 65535. The copy is also
  // made here, before the old selection is dropped, so a refused paste changes nothing.
  if (bitmap->width == 0 || bitmap->height == 0 || bitmap->width > 65535 || bitmap->height > 65535 ||
      !KrImageBitmapCopy(bitmap, pasted))
    return false;
  KrRectangle place = wholeImage();
  if (hasSelection()) {
    place = m_selection;
    dropSelection();
  }
  rememberToolAndSelect();
  // The paste is centred on the old selection, or on the image when there was none, and may reach
  // beyond the image if it is larger.
  m_selection = KrRectCenter(place, {0, 0, uint16_t(pasted->width), uint16_t(pasted->height)});
  KrImageFreeBitmap(m_floating);
  m_floating = pasted;
  m_flags |= kSelected | kFloating | kModified;
  // The outline shows but does not march until the timer starts.
  m_owner->setExtraFlag(true, kKrImageStateSelectionShown);
  KrPaintedImage.set(m_owner);
  redraw(wholeImage());
  return true;
}

bool KrEditableImageRep::copySelectionBitmap(KrImageBitmap *&r_bitmap) const {
  // The floating pixels are copied whole, including parts moved outside the image; a selection not
  // yet lifted is clipped to it.
  if (isFloating() && m_floating != nullptr) return KrImageBitmapCopy(m_floating, r_bitmap);
  const KrRectangle area = hasSelection() ? KrRectIntersect(m_selection, wholeImage()) : wholeImage();
  if (area.width == 0 || area.height == 0) return false;
  return KrImageBitmapCopyRect(m_working, area, r_bitmap);
}

bool KrEditableImageRep::flip(bool horizontal) {
  if (isFloating() && m_floating != nullptr) {
    // Exactly one of the two axes is flipped, and the selection keeps its place and size.
    KrImageBitmapFlipInPlace(m_floating, horizontal, !horizontal);
    redraw(KrRectIntersect(m_selection, wholeImage()));
    return true;
  }
  const KrRectangle area = hasSelection() ? KrRectIntersect(m_selection, wholeImage()) : wholeImage();
  KrImageBitmap *pixels;
  if (area.width == 0 || area.height == 0 || !KrImageBitmapCopyRect(m_working, area, pixels)) return false;
  KrImageBitmapFlipInPlace(pixels, horizontal, !horizontal);
  // The flipped copy goes back exactly where it was taken from, so the selection stays valid
  // without being lifted.
  KrImageBitmapCopyArea(pixels, m_working, 0, 0, area.x, area.y, area.width, area.height);
  KrImageFreeBitmap(pixels);
  m_flags |= kModified;
  redraw(area);
  return true;
}

// The turned pixels are trimmed to their opaque part. A floating selection,
// or an image whose location is locked, keeps the image's size, the result
// centred on the old selection; otherwise the image takes the turned size
// around its centre.
bool KrEditableImageRep::rotate(uint32_t angle) {
  KrImageBitmap *source;
  if (!hasSelection()) {
    if (!KrImageBitmapCopy(m_working, source)) return false;
  } else {
    // A selection not yet floating is lifted first and leaves a transparent hole, so the turned
    // pixels can lie over the rest of the image.
    if (!isFloating() && !liftSelection(false)) return false;
    if (!KrImageBitmapCopy(m_floating, source)) return false;
  }
  KrImageBitmap *turned;
  const bool made = KrImageBitmapRotateUnpremultiplied(source, angle, m_owner->getResizeQuality() != 0, turned);
  KrImageFreeBitmap(source);
  if (!made) return false;
  const KrRectangle32 bounds = KrImageBitmapGetOpaqueBounds(turned, 0);
  // The area the pixels came from is cleared, whatever follows.
  if (isFloating())
    KrImageBitmapClear(m_floating);
  else
    ClearArea(m_working, wholeImage());
  m_flags |= kModified;
  // Nothing opaque is left to place, so the cleared area is already the result and the turn counts
  // as done.
  if (bounds.width == 0 || bounds.height == 0) {
    KrImageFreeBitmap(turned);
    redraw(wholeImage());
    return true;
  }
  const KrRectangle old_image = imageRectangle();
  const bool keep_size = isFloating() || m_owner->getFlag(kKrControlFlagLockLoc);
  KrRectangle target;
  bool resized = false;
  if (keep_size) {
    const KrRectangle old = isFloating() ? m_selection : wholeImage();
    const int32_t width = std::min<int32_t>(bounds.width, int32_t(m_working->width));
    const int32_t height = std::min<int32_t>(bounds.height, int32_t(m_working->height));
    int32_t x = old.x + (int32_t(old.width) - width) / 2, y = old.y + (int32_t(old.height) - height) / 2;
    // Keeps the result inside the image after centring. In an image 100 wide, a selection at x 70
    // and 30 wide, turned to 50 wide, centres at 60 and is moved back to 50.
    x = std::max(std::min(x, int32_t(m_working->width) - width), 0);
    y = std::max(std::min(y, int32_t(m_working->height) - height), 0);
    target = {int16_t(x), int16_t(y), uint16_t(width), uint16_t(height)};
  } else {
    target = {0, 0, uint16_t(bounds.width), uint16_t(bounds.height)};
    if (target.width != m_working->width || target.height != m_working->height) {
      KrImageBitmap *resized_working;
      if (!KrImageBitmapCreate(target.width, target.height, resized_working)) {
        KrImageFreeBitmap(turned);
        return false;
      }
      KrImageBitmapClear(resized_working);
      KrImageFreeBitmap(m_working);
      m_working = resized_working;
      // The undo copy has the old size, which swapUndo() would refuse.
      freeUndo();
      resized = true;
    }
    m_selection = wholeImage();
  }
  // A result larger than the image is cut equally on both sides.
  const int32_t source_x = bounds.x + (bounds.width - int32_t(target.width)) / 2;
  // With bounds starting at 5 and 120 high and a target 100 high, copying starts at row 15 and
  // leaves out 10 rows at each end.
  const int32_t source_y = bounds.y + (bounds.height - int32_t(target.height)) / 2;
  if (isFloating()) {
    // The floating bitmap is replaced only when too small. A larger one is reused, and the
    // clearing below leaves its surplus transparent.
    if (m_floating->width < target.width || m_floating->height < target.height) {
      KrImageBitmap *larger;
      if (!KrImageBitmapCreate(target.width, target.height, larger)) {
        KrImageFreeBitmap(turned);
        return false;
      }
      KrImageFreeBitmap(m_floating);
      m_floating = larger;
    }
    KrImageBitmapClear(m_floating);
    KrImageBitmapCopyArea(turned, m_floating, source_x, source_y, 0, 0, target.width, target.height);
    // The pixels were written at the floating bitmap's top left, so moving the selection to the
    // target is what places them in the image.
    m_selection = target;
  } else {
    KrImageBitmapCopyArea(turned, m_working, source_x, source_y, target.x, target.y, target.width, target.height);
    KrImageBitmapCheckTransparency(m_working);
  }
  KrImageFreeBitmap(turned);
  if (resized) {
    recordUndo();
    KrRectangle rectangle = old_image;
    // The centre stays where it was: an image at x 20, 100 wide and turned to 60 wide, moves to 20
    // + (100 - 60) / 2 = 40.
    rectangle.x = int16_t(rectangle.x + (int32_t(old_image.width) - int32_t(target.width)) / 2);
    rectangle.y = int16_t(rectangle.y + (int32_t(old_image.height) - int32_t(target.height)) / 2);
    rectangle.width = target.width;
    rectangle.height = target.height;
    // The owner's rectangle must follow the new bitmap size, as toPixels() maps card points by
    // offset alone.
    m_owner->moveRect(rectangle);
    m_owner->notifyReferrers(false);
  }
  redraw(wholeImage());
  return true;
}
