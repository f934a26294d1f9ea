// The magnifier control: everything it does is the magnified image's, which
// it finds through the magnified view's state; without a magnified image it
// takes nothing.
#include "engine/objects/magnifier.h"

#include <new>

#include "engine/objects/image.h"
#include "engine/objects/magnify.h"
#include "engine/objects/stack.h"

KrPaintControlDrawingHooks KrThePaintControlDrawingHooks;
KR_WIRING_TABLE(KrThePaintControlDrawingHooks, KrPaintControlDrawingHooks);

// The cursor flag is not copied: the new magnifier starts without it and takes the cursor on its
// own first move.
KrMagnifier::KrMagnifier(const KrMagnifier &other) : KrControl(other) {}

KrControl *KrMagnifier::clone(bool attach, uint32_t placement, bool invisible) {
  KrMagnifier *copy = new (std::nothrow) KrMagnifier(*this);
  // A copy that was not to be attached is returned loose. Null means that the allocation or the
  // attaching failed, and in the second case the copy has been deleted.
  if (copy == nullptr || !attach || copy->attach(placement, invisible)) return copy;
  delete copy;
  return nullptr;
}

uint32_t KrMagnifier::open() {
  const uint32_t count = KrControl::open();
  KrSetOpenMagnifier(this);
  m_cursor_taken = false;
  return count;
}

uint32_t KrMagnifier::close() {
  // Only the last close ends the magnification, so the count is read before the base class closes.
  if (getOpenCount() == 1) {
    if (KrImage *image = KrMagnifiedImage()) image->stopMagnify(false);
    // Another magnifier may have been opened since, and then it stays the open one.
    if (KrOpenMagnifier() == this) KrSetOpenMagnifier(nullptr);
  }
  return KrControl::close();
}

bool KrMagnifier::mouseMove(int16_t x, int16_t y) {
  KrImage *image = KrMagnifiedImage();
  if (image == nullptr) return false;
  if (!m_cursor_taken) {
    KrStack *own = getStack(), *painted = image->getStack();
    if (own != nullptr && painted != nullptr) own->setCursor(painted->getShownCursor(), true);
    // Reached only with a magnified image, so moves made without one leave the cursor still to be
    // taken.
    m_cursor_taken = true;
  }
  return image->magnifierMouseMove(x, y);
}

void KrMagnifier::mouseLeave() {
  m_cursor_taken = false;
  KrControl::mouseLeave();
}

bool KrMagnifier::mouseDown(uint16_t button) {
  KrImage *image = KrMagnifiedImage();
  // The press carries no position. The image uses the point that the last mouseMove gave it, so
  // moves have to be passed on before presses.
  return image != nullptr && image->magnifierMouseDown(button);
}

bool KrMagnifier::mouseUp(uint16_t button, bool) {
  KrImage *image = KrMagnifiedImage();
  return image != nullptr && image->magnifierMouseUp(button);
}

bool KrMagnifier::mouseDoubleDown(uint16_t button) {
  KrImage *image = KrMagnifiedImage();
  return image != nullptr && image->magnifierMouseDoubleDown(button);
}

bool KrMagnifier::mouseDoubleUp(uint16_t button) {
  KrImage *image = KrMagnifiedImage();
  return image != nullptr && image->magnifierMouseDoubleUp(button);
}

void KrMagnifier::draw(KrDrawingContext *context, KrRectangle dirty, bool, bool) {
  if (KrImage *image = KrMagnifiedImage()) KrThePaintControlDrawingHooks.draw_magnified_view(image, context, dirty);
}
