// The magnified view of an image being painted: which part of the image
// the magnifier of the stack "Magnify" shows, the outline timers, and the
// magnifier's mouse turned into paint actions on the image. A point of the
// magnifier maps to x / zoom + image left + view left (likewise y), so that
// painting there lands on the image pixel the magnifier shows.
#include "engine/objects/magnify.h"

#include <algorithm>

#include "engine/objects/card.h"
#include "engine/objects/image-edit-paint.h"
#include "engine/objects/image-edit-rep.h"
#include "engine/objects/image.h"
#include "engine/objects/magnifier.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/stack.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/exec-context.h"
#include "foundation/name.h"

namespace {

// The tools run from 1 browse to 26 text.
constexpr uint32_t kLastTool = 26;
// The largest view, in image pixels, the magnifier opens at.
constexpr uint16_t kLargestView = 32;
// The view's outline is a band this wide around it.
constexpr int16_t kOutlineBand = 8;

// One image at most is magnified at a time, in the whole engine. The functions below compare it
// with their own image before they touch the view.
KrHeldObject s_image;
KrHeldObject s_magnifier;
// The part shown, in image pixels from the image's top left corner and without the zoom. Adding
// the image's position gives card coordinates.
KrRectangle s_view = {0, 0, 0, 0};
// A press in the magnifier is under way.
bool s_button_down = false;
// Where the view's drag last was, card coordinates.
KrPoint s_drag_point = {0, 0};
// The image's state bit while its view is dragged.
constexpr uint32_t kStateDraggingView = 0x10000;

// The search starts from the image's own stack, so an image on no stack finds nothing.
KrStack *FindMagnifyStack(KrImage *image) {
  KrStack *stack = image->getStack();
  KrAutoValue<__KrName> name;
  if (stack == nullptr || !KrNameCreateWithNativeChars("Magnify", 7, name.out())) return nullptr;
  return stack->findStackByName(name.get());
}

// The part of the image that lies on its card, in image coordinates.
KrRectangle VisiblePart(KrImage *image) {
  const KrRectangle own = image->getRectangle();
  KrRectangle area = own;
  if (KrStack *stack = image->getStack(); stack != nullptr && stack->getCurrentCard() != nullptr)
    area = KrRectIntersect(own, stack->getCurrentCard()->getRectangle());
  // An image at x -10 and 50 wide, on a card that starts at 0, gives x 10 and width 40. Without a
  // current card the whole image counts as visible.
  return KrRectOffset(area, int16_t(-own.x), int16_t(-own.y));
}

// The tools that paint through the magnifier.
bool PaintsThroughMagnifier(uint32_t tool) {
  switch (tool) {
    case kKrImageToolBrush:
    case kKrImageToolBucket:
    case kKrImageToolCurve:
    case kKrImageToolEraser:
    case kKrImageToolPencil:
    case kKrImageToolPolygon:
    case kKrToolSelect:
    case kKrImageToolSpray:
      return true;
    default:
      return false;
  }
}

// The tools under which the view stays: every paint tool and the ones
// that leave the image alone but look at it.
bool KeepsMagnifying(uint32_t tool) {
  switch (tool) {
    case kKrToolButton:
    case kKrToolField:
    case kKrToolGraphic:
    case kKrToolHelp:
    case kKrToolScrollbar:
    case kKrToolPlayer:
    case kKrImageToolBrowser:
      return false;
    default:
      // Any other tool number from 1 to 26 keeps the view, and a number outside that range ends
      // it.
      return tool >= 1 && tool <= kLastTool;
  }
}

// A rectangle of the control's card (card coordinates) drawn again, when
// the control shows.
void RedrawOnCard(KrControl *control, KrRectangle rectangle) {
  KrStack *stack = control->getStack();
  if (!control->isOpen() || stack == nullptr || stack->getCurrentCard() == nullptr) return;
  if (rectangle.width == 0 || rectangle.height == 0) return;
  KrTheRedrawHooks.dirty_card_rect(stack->getCurrentCard(), rectangle);
}

}  // namespace

KrImage *KrMagnifiedImage() { return static_cast<KrImage *>(s_image.get()); }
KrMagnifier *KrOpenMagnifier() { return static_cast<KrMagnifier *>(s_magnifier.get()); }
void KrSetOpenMagnifier(KrMagnifier *magnifier) { s_magnifier.set(magnifier); }
KrRectangle KrMagnifyView() { return s_view; }
// At least 1, because the mapping from magnifier to image divides by it.
uint16_t KrMagnifyZoom() { return std::max<uint16_t>(KrMagnifyFactor, 1); }

void KrImage::setMagnify(bool magnify) {
  if (magnify == isMagnifying()) return;
  if (!magnify) {
    stopMagnify(true);
    return;
  }
  // Without a "Magnify" stack the flag is all that changes.
  setExtraFlag(true, kKrImageStateMagnify);
  const KrRectangle own = getRectangle();
  // The point given is the one the view is centred on, here the middle of the image.
  startMagnify(int16_t(own.width / 2), int16_t(own.height / 2));
  if (isOpen()) layerRedrawAll();
}

void KrImage::startMagnify(int16_t x, int16_t y) {
  KrStack *magnify = FindMagnifyStack(this);
  if (magnify == nullptr) return;
  KrImage *previous = KrMagnifiedImage();
  // The image magnified before loses its flag and is redrawn without the outline. Its timer needs
  // no cancelling here: on its next tick KrImageOutlineTimer finds that the image is no longer the
  // magnified one and does not add it again.
  if (previous != nullptr && previous != this) {
    previous->setExtraFlag(false, kKrImageStateMagnify);
    if (previous->isOpen()) previous->layerRedrawAll();
  }
  s_image.set(this);
  setExtraFlag(true, kKrImageStateMagnify);
  const uint32_t zoom = KrMagnifyZoom();
  const KrRectangle own = getRectangle();
  {
    KrExecContext context(this, nullptr, nullptr);
    // The size limit is the whole image enlarged, held to 16 bits: at zoom 8 an image 400 wide
    // allows 3200.
    magnify->setSizeLimitProp(context, false, true, uint16_t(std::min<uint32_t>(own.width * zoom, 65535)));
    magnify->setSizeLimitProp(context, true, true, uint16_t(std::min<uint32_t>(own.height * zoom, 65535)));
    // The window opens on at most 32 image pixels each way: at zoom 8 an image 400 wide gives 256,
    // and one 20 wide gives 160.
    magnify->setWidthProp(context, std::min<uint32_t>(own.width, kLargestView) * zoom);
    magnify->setHeightProp(context, std::min<uint32_t>(own.height, kLargestView) * zoom);
  }
  // The view is worked out from the rectangle the stack has now, not from the size asked for
  // above.
  const KrRectangle window = magnify->getRectangle();
  KrRectangle view = {0, 0, uint16_t(window.width / zoom), uint16_t(window.height / zoom)};
  // Half the view lies before the point: with x 100 and a view 32 wide, it starts at 84.
  view.x = int16_t(x - view.width / 2);
  view.y = int16_t(y - view.height / 2);
  const KrRectangle area = VisiblePart(this);
  // A point near an edge would put part of the view off the visible image, so the view is held to
  // that area.
  s_view = KrRectConstrain(view, area.x, area.y, area.width, area.height);
  KrStack *stack = getStack();
  magnify->openWindow(stack != nullptr ? stack->getRectangle() : window, kKrStackModePalette, nullptr, 0, 0);
  // The opening may have ended it (a handler, the stack's close).
  if (KrMagnifiedImage() == this) addTimer(KrNameInternal2, KrMoveSpeed);
}

void KrImage::stopMagnify(bool close_window) {
  setExtraFlag(false, kKrImageStateMagnify);
  KrTheScreen->cancelTimers(this, KrNameInternal2, nullptr);
  if (isOpen()) layerRedrawAll();
  // The image is forgotten before the stack is closed. Closing the stack can close the magnifier,
  // whose close stops whatever image is still magnified, and this keeps it from coming back here
  // for the same one.
  if (KrMagnifiedImage() == this) s_image.clear();
  if (!close_window) return;
  if (KrStack *magnify = FindMagnifyStack(this)) magnify->close();
}

void KrImage::refreshMagnifier(KrRectangle rectangle) {
  KrMagnifier *magnifier = KrOpenMagnifier();
  if (magnifier == nullptr || KrMagnifiedImage() != this) return;
  const KrRectangle own = getRectangle();
  // The rectangle comes in card coordinates and is made relative to the view. With the image at
  // 100 and the view at 20, x 130 becomes 10; at zoom 8, in a magnifier at 5, that is drawn at 85.
  rectangle = KrRectOffset(rectangle, int16_t(-own.x - s_view.x), int16_t(-own.y - s_view.y));
  // Cut to the view before it is enlarged, so a change outside the view redraws nothing.
  rectangle = KrRectIntersect(rectangle, {0, 0, s_view.width, s_view.height});
  if (rectangle.width == 0 || rectangle.height == 0) return;
  const int32_t zoom = KrMagnifyZoom();
  const KrRectangle lens = magnifier->getRectangle();
  RedrawOnCard(magnifier, {int16_t(lens.x + rectangle.x * zoom), int16_t(lens.y + rectangle.y * zoom),
                           uint16_t(rectangle.width * zoom), uint16_t(rectangle.height * zoom)});
}

namespace {

// The image point under a point of the magnifier.
KrPoint ImagePoint(KrImage *image, int16_t x, int16_t y) {
  const int32_t zoom = KrMagnifyZoom();
  KrRectangle lens = {0, 0, 0, 0};
  if (KrMagnifier *magnifier = KrOpenMagnifier()) lens = magnifier->getRectangle();
  const KrRectangle own = image->getRectangle();
  // The division comes before the offsets are added, so all points over one enlarged pixel give
  // the same image pixel: at zoom 8, points 16 to 23 from the magnifier's left all give 2.
  return {int16_t((x - lens.x) / zoom + own.x + s_view.x), int16_t((y - lens.y) / zoom + own.y + s_view.y)};
}

}  // namespace

bool KrImage::magnifierMouseMove(int16_t x, int16_t y) {
  const KrPoint point = ImagePoint(this, x, y);
  // The position is stored even without an editable rep, because magnifierMouseDown and the
  // dropper read it back later.
  setMousePosition(point.x, point.y);
  const KrHeldEditableRep editable(getEditableRep());
  if (editable.get() != nullptr) editable.get()->mouseMove(point.x, point.y);
  return true;
}

bool KrImage::magnifierMouseDown(uint16_t button) {
  // One press at a time: a second button is refused until magnifierMouseUp clears the flag.
  if (s_button_down) return false;
  const uint32_t tool = getToolInEffect();
  KrMagnifier *magnifier = KrOpenMagnifier();
  if (tool == kKrImageToolDropper) {
    const KrRectangle own = getRectangle();
    const int32_t zoom = KrMagnifyZoom();
    KrStack *lens_stack = magnifier != nullptr ? magnifier->getStack() : nullptr;
    // The colour is picked from the magnifier's window, so the stored image point is turned back
    // into a window point. With the mouse at 135, the image at 100, the view at 20 and zoom 8,
    // that is 15 * 8 = 120.
    if (lens_stack != nullptr)
      KrPaintPickColor(lens_stack->getWindow(), int16_t((getMouseX() - own.x - s_view.x) * zoom),
                       int16_t((getMouseY() - own.y - s_view.y) * zoom));
    KrObjectHandle self(this);
    if (KrStack *stack = getStack(); stack != nullptr && stack->getCurrentCard() != nullptr)
      stack->getCurrentCard()->message(KrNameColorChanged, nullptr, true, false, false);
    return true;
  }
  // A press with the control key closes the magnified view and is not taken, so nothing is
  // painted.
  if ((KrModifierState & kKrModifierControl) != 0) {
    stopMagnify(true);
    return false;
  }
  // Only a painting tool makes the image editable. The rep is then used without a null test, which
  // rests on makeEditable having succeeded.
  if (PaintsThroughMagnifier(tool) && makeEditable()) {
    const KrHeldEditableRep editable(getEditableRep());
    // The rep's mouseDown is told only the button, so the point has to be set first.
    editable.get()->setCurrentPoint({getMouseX(), getMouseY()});
    if (editable.get()->mouseDown(button)) {
      s_button_down = true;
      return true;
    }
  }
  // The press counts as under way even when the rep did not take it.
  s_button_down = true;
  if (button == 2) return false;
  if (tool == kKrImageToolPolygon && magnifier != nullptr && magnifier->getStack() != nullptr)
    KrTheScreen->grabPointer(magnifier->getStack()->getWindow());
  return true;
}

bool KrImage::magnifierMouseUp(uint16_t button) {
  // Cleared before the rep is looked for. Without a rep the flag would otherwise stay set and
  // later presses would be refused.
  s_button_down = false;
  const KrHeldEditableRep editable(getEditableRep());
  return editable.get() != nullptr && editable.get()->mouseUp(button);
}

bool KrImage::magnifierMouseDoubleDown(uint16_t button) {
  KrEditableImageRep *editable = getEditableRep();
  return editable != nullptr && editable->wantsDoubleClick(button);
}

bool KrImage::magnifierMouseDoubleUp(uint16_t button) {
  const KrHeldEditableRep editable(getEditableRep());
  return editable.get() != nullptr && editable.get()->mouseDoubleUp(button);
}

bool KrMagnifyViewPress(KrImage *image, int16_t x, int16_t y) {
  if (!image->isMagnifying() || KrMagnifiedImage() != image) return false;
  const KrRectangle own = image->getRectangle();
  const KrRectangle view = KrRectOffset(s_view, own.x, own.y);
  // Only the band of 8 around the view starts a drag, not its inside. For a view from 100 to 132
  // across, x 95 at the view's height is on the band and x 110 is not.
  if (KrRectContainsPoint(view, x, y) || !KrRectContainsPoint(KrRectInset(view, int16_t(-kOutlineBand)), x, y))
    return false;
  image->setExtraFlag(true, kStateDraggingView);
  s_drag_point = {x, y};
  RedrawOnCard(image, KrRectInset(view, int16_t(-kOutlineBand)));
  return true;
}

bool KrMagnifyViewDrag(KrImage *image, int16_t x, int16_t y) {
  if (!image->getExtraFlag(kStateDraggingView)) return false;
  const KrRectangle own = image->getRectangle();
  const KrRectangle old = KrRectOffset(s_view, own.x, own.y);
  const KrRectangle area = VisiblePart(image);
  // The view moves by the distance from the last point and is held to the visible part of the
  // image.
  s_view = KrRectConstrain(KrRectOffset(s_view, int16_t(x - s_drag_point.x), int16_t(y - s_drag_point.y)), area.x,
                           area.y, area.width, area.height);
  // Follows the pointer even where the view was held at an edge, so the view moves back as soon as
  // the pointer turns round.
  s_drag_point = {x, y};
  const KrRectangle moved = KrRectOffset(s_view, own.x, own.y);
  // Old and new places are redrawn together with their bands, or the outline would stay behind at
  // the old one.
  RedrawOnCard(image, KrRectInset(KrRectUnion(old, moved), int16_t(-kOutlineBand)));
  // Every pixel shown has changed with the view, so the whole magnifier is drawn again.
  if (KrMagnifier *magnifier = KrOpenMagnifier()) RedrawOnCard(magnifier, magnifier->getRectangle());
  return true;
}

bool KrMagnifyViewRelease(KrImage *image) {
  if (!image->getExtraFlag(kStateDraggingView)) return false;
  image->setExtraFlag(false, kStateDraggingView);
  return true;
}

bool KrImageOutlineTimer(KrImage *image, __KrName *name) {
  const KrRectangle own = image->getRectangle();
  // This name drives the selection's outline, and KrNameInternal2 the view's. Each tick adds its
  // timer again at the end, so a tick that returns early is what ends it.
  if (KrNameIsEqualToCaseless(name, KrNameInternal)) {
    KrEditableImageRep *editable = image->getEditableRep();
    if (!image->getExtraFlag(kKrImageStateSelectionShown) || editable == nullptr || !editable->hasSelection())
      return false;
    KrPaintAdvanceOutlinePhase();
    const KrRectangle shown = KrRectOffset(editable->getSelection(), own.x, own.y);
    RedrawOnCard(image, KrRectInset(shown, -1));
    // The rectangle is already in card coordinates, which refreshMagnifier expects.
    if (image->isMagnifying()) image->refreshMagnifier(shown);
    image->addTimer(KrNameInternal, KrMoveSpeed);
    return true;
  }
  if (!KrNameIsEqualToCaseless(name, KrNameInternal2)) return false;
  // A tick left over from a magnification that has ended is taken but not renewed.
  if (!image->isMagnifying() || KrMagnifiedImage() != image) return true;
  // A change of tool is noticed here: choosing the button tool, say, closes the view at the next
  // tick.
  if (!KeepsMagnifying(image->getToolInEffect())) {
    image->stopMagnify(true);
    return true;
  }
  // While a selection is shown its own timer advances the phase. Advancing it here too would make
  // the outlines run faster.
  if (!image->getExtraFlag(kKrImageStateSelectionShown)) KrPaintAdvanceOutlinePhase();
  RedrawOnCard(image, KrRectInset(KrRectOffset(s_view, own.x, own.y), int16_t(-kOutlineBand)));
  image->addTimer(KrNameInternal2, KrMoveSpeed);
  return true;
}
