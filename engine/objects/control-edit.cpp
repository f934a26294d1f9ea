// Editing a control with the pointer tool: which selection handle is under
// the pointer, the press that selects the control and starts a move or a
// resize, each step of a resize (grid, aspect ratio, squaring, flipping past
// the opposite edge, resizing about the centre), the release with its
// messages, the grab, pasting and the undo of moves, resizes and deletions.
//
// Every message may delete the control: whatever goes on after a send holds
// a handle to it and tests it first.
#include <algorithm>

#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/selected-objects.h"
#include "engine/objects/stack.h"
#include "engine/objects/undo.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/theme.h"

namespace {

// Height over width of the control at the press of the resize in progress:
// what a resize with shift held keeps.
double s_aspect_ratio = 1.0;

// The edit kinds that tracked objects note: a resize starting and ending.
constexpr uint8_t kEditKindResizeStarted = 2;
constexpr uint8_t kEditKindResizeEnded = 4;

// A theme drawn like the Macintosh look.
constexpr uint32_t kMacintoshThemeKind = 4;

bool Held(uint16_t modifiers) { return (KrModifierState & modifiers) == modifiers; }

// The modifiers that turn a drag into a duplication: option (without shift
// and control) in the Macintosh look, control (without shift and option) in
// the others.
bool DuplicatesOnDrag() {
  const bool macintosh = KrLookAndFeel == kKrLookAndFeelMacintosh ||
                         (KrCurrentTheme != nullptr && KrCurrentTheme->getThemeId() == kMacintoshThemeKind);
  const uint16_t wanted = macintosh ? kKrModifierOption : kKrModifierControl;
  const uint16_t all = kKrModifierShift | kKrModifierControl | kKrModifierOption;
  return (KrModifierState & all) == wanted;
}

int16_t Snapped(int32_t coordinate) {
  int16_t snapped = int16_t(coordinate);
  KrGridSnap(snapped);
  return snapped;
}

}  // namespace

// Handles are tried from the last to the first, each grown by a pixel, so
// that where two overlap the later one wins.
uint32_t KrControl::sizeHandleAt(int16_t x, int16_t y) {
  if (getFlag(kKrControlFlagLockLoc)) return 0;
  KrRectangle handles[8];
  getHandleRects(handles);
  for (int32_t index = 7; index >= 0; --index) {
    if (!KrRectContainsPoint(KrRectInset(handles[index], -1), x, y)) continue;
    uint32_t bits = 0;
    if (index <= 2) {
      bits |= kKrControlStateResizeTop;
      KrGrabOffsetY = int16_t(y - m_rectangle.y);
    } else if (index >= 5) {
      bits |= kKrControlStateResizeBottom;
      KrGrabOffsetY = int16_t(m_rectangle.y + m_rectangle.height - y);
    }
    if (index == 0 || index == 3 || index == 5) {
      bits |= kKrControlStateResizeLeft;
      KrGrabOffsetX = int16_t(x - m_rectangle.x);
    } else if (index == 2 || index == 4 || index == 7) {
      bits |= kKrControlStateResizeRight;
      KrGrabOffsetX = int16_t(m_rectangle.x + m_rectangle.width - x);
    }
    return bits;
  }
  return 0;
}

KrExecStatus KrControl::pointerMouseDown(bool may_drag) {
  KrObjectHandle self(this);
  const KrExecStatus status = messageWithInteger(KrNameMouseDown, 1);
  if (!self.isValid() || (status == kKrExecStatusNormal && KrExitAllRequested == 0)) return status;
  KrExitAllRequested = 0;
  if (KrStack *stack = getStack()) stack->setKeyFocus(nullptr);
  if (!self.isValid()) return status;
  focusOut();
  if (!self.isValid()) return status;
  const uint32_t handle = sizeHandleAt(m_mouse_x, m_mouse_y);
  m_state |= handle;
  const bool shift = Held(kKrModifierShift);
  if (getExtraFlag(kKrControlStateSelected)) {
    if (shift && handle == 0) {
      KrTheSelection.remove(this, true);
      return status;
    }
    KrTheSelection.bringToFront(this);
  } else if (shift) {
    KrTheSelection.add(this, true);
  } else {
    KrTheSelection.replace(this);
  }
  if (KrButtonState == 0) {
    m_state &= ~kKrControlStatePointerBits;
  } else if (may_drag) {
    if ((m_state & kKrControlStateResizing) != 0) {
      auto *record = new KrUndoRecord(kKrUndoRectangle);
      record->rectangle = m_rectangle;
      KrTheUndoList.clear();
      KrTheUndoList.add(this, record);
      if (!self.isValid()) return status;
      s_aspect_ratio = double(m_rectangle.height) / double(m_rectangle.width == 0 ? 1 : m_rectangle.width);
    } else {
      m_state |= kKrControlStateMoving;
      KrTheSelection.beginMove(m_mouse_x, m_mouse_y, DuplicatesOnDrag());
    }
  }
  if ((m_state & kKrControlStateResizing) != 0) noteChangeKind(kEditKindResizeStarted);
  return status;
}

KrExecStatus KrControl::pointerMouseUp(bool send_up_message, bool released) {
  const uint32_t state = m_state;
  m_state &= ~kKrControlStatePointerBits;
  KrObjectHandle self(this);
  if ((state & kKrControlStateMoving) == 0) {
    if ((state & kKrControlStateCreating) != 0)
      sendNewMessage();
    else if ((state & kKrControlStateResizing) != 0)
      message(KrNameResizeControl, nullptr, true, false, false);
  } else if (KrTheSelection.endMove()) {
    message(KrNameMoveControl, nullptr, true, false, false);
  }
  if (!self.isValid()) return kKrExecStatusNormal;
  layerRedrawAll();
  KrExecStatus status = kKrExecStatusNormal;
  if (send_up_message) status = messageWithInteger(released ? KrNameMouseRelease : KrNameMouseUp, 1);
  if (self.isValid() && (state & kKrControlStateResizing) != 0) noteChangeKind(kEditKindResizeEnded);
  return status;
}

void KrControl::resizeToPoint(int16_t x, int16_t y) {
  const int32_t old_left = m_rectangle.x;
  const int32_t old_top = m_rectangle.y;
  const int32_t old_right = old_left + m_rectangle.width;
  const int32_t old_bottom = old_top + m_rectangle.height;
  int32_t left = old_left, top = old_top, right = old_right, bottom = old_bottom;
  // An edge never passes the opposite one: the far edge stops there, and a
  // near edge gives a width of 0 until the flip below turns the resize.
  if ((m_state & kKrControlStateResizeLeft) != 0) left = std::min<int32_t>(Snapped(x - KrGrabOffsetX), right);
  if ((m_state & kKrControlStateResizeRight) != 0) right = std::max<int32_t>(Snapped(x + KrGrabOffsetX), left);
  if ((m_state & kKrControlStateResizeTop) != 0) top = std::min<int32_t>(Snapped(y - KrGrabOffsetY), bottom);
  if ((m_state & kKrControlStateResizeBottom) != 0) bottom = std::max<int32_t>(Snapped(y + KrGrabOffsetY), top);

  int32_t width = right - left;
  int32_t height = bottom - top;
  const bool from_left = (m_state & kKrControlStateResizeLeft) != 0;
  const bool from_top = (m_state & kKrControlStateResizeTop) != 0;
  if (Held(kKrModifierShift)) {
    const double ratio = s_aspect_ratio;
    if (ratio <= 0.0 || ratio < double(height) / double(width == 0 ? 1 : width)) {
      const int32_t kept = int32_t(width * ratio);
      if (from_top) top += height - kept;
      height = kept;
    } else {
      const int32_t kept = int32_t(height / ratio);
      if (from_left) left += width - kept;
      width = kept;
    }
  } else if (Held(kKrModifierOption)) {
    if (width > height) {
      if (from_left) left += width - height;
      width = height;
    } else {
      if (from_top) top += height - width;
      height = width;
    }
  }
  right = left + width;
  bottom = top + height;
  setMousePosition(x, y);

  // Passing the opposite edge turns the resize round.
  if ((m_state & kKrControlStateResizeRight) != 0 && x < left) {
    m_state = (m_state & ~kKrControlStateResizeRight) | kKrControlStateResizeLeft;
    flipHorizontally(int16_t(left), int16_t(top));
  } else if ((m_state & kKrControlStateResizeLeft) != 0 && x > right) {
    m_state = (m_state & ~kKrControlStateResizeLeft) | kKrControlStateResizeRight;
    flipHorizontally(int16_t(left), int16_t(top));
  }
  if ((m_state & kKrControlStateResizeBottom) != 0 && y < top) {
    m_state = (m_state & ~kKrControlStateResizeBottom) | kKrControlStateResizeTop;
    flipVertically(int16_t(left), int16_t(top), y);
  } else if ((m_state & kKrControlStateResizeTop) != 0 && y > bottom) {
    m_state = (m_state & ~kKrControlStateResizeTop) | kKrControlStateResizeBottom;
    flipVertically(int16_t(left), int16_t(top), y);
  }

  // About the centre: the edge that stayed moves the other way.
  if (KrCentered != 0) {
    if (left != old_left && right == old_right) right -= left - old_left;
    if (right != old_right && left == old_left) left -= right - old_right;
    if (top != old_top && bottom == old_bottom) bottom -= top - old_top;
    if (bottom != old_bottom && top == old_top) top -= bottom - old_bottom;
  }
  const KrRectangle rectangle = {int16_t(left), int16_t(top), uint16_t(std::max<int32_t>(right - left, 0)),
                                 uint16_t(std::max<int32_t>(bottom - top, 0))};
  layerSetRect(rectangle, true);
  updateParentGroupBounds();
}

void KrControl::startGrab() {
  if (!getExtraFlag(kKrControlStateMouseDown)) return;
  setExtraFlag(true, kKrControlStateGrabbed);
  KrGrabOffsetX = int16_t(m_mouse_x - m_rectangle.x);
  KrGrabOffsetY = int16_t(m_mouse_y - m_rectangle.y);
}

void KrControl::sendMouseUp(uint16_t button) {
  setExtraFlag(false, kKrControlStateGrabbed);
  layerRedrawAll();
  messageWithInteger(KrNameMouseUp, button);
}

void KrControl::placePasted() {
  KrStack *stack = KrDefaultStack.getObject();
  if (stack == nullptr || stack->getMode() != kKrStackModeTopLevel) return;
  KrCard *card = stack->getCurrentCard();
  if (card == nullptr) return;
  setParent(card);
  setId(0);
  const KrRectangle area = card->getRectangle();
  KrRectangle rectangle = m_rectangle;
  if (!KrRectContainsPoint(area, int16_t(rectangle.x + rectangle.width / 2), int16_t(rectangle.y + rectangle.height / 2))) {
    rectangle.x = int16_t(area.x + (int32_t(area.width) - int32_t(rectangle.width)) / 2);
    rectangle.y = int16_t(area.y + (int32_t(area.height) - int32_t(rectangle.height)) / 2);
    setRectangle(rectangle);
  }
  KrObjectHandle self(this);
  if (!attach(kKrPlacementNone, false) || !self.isValid()) return;
  if (getToolInEffect() != kKrToolPointer || !isOpen()) return;
  KrTheSelection.clear(false);
  KrTheSelection.add(this, true);
  layerRedrawAll();
}

void KrControl::undo(KrUndoRecord *record) {
  switch (record->kind) {
    case kKrUndoMoved: {
      if (getFlag(kKrControlFlagLockLoc)) return;
      KrRectangle moved = m_rectangle;
      moved.x = int16_t(moved.x - record->dx);
      moved.y = int16_t(moved.y - record->dy);
      record->dx = int16_t(-record->dx);
      record->dy = int16_t(-record->dy);
      layerSetRect(moved, false);
      updateParentGroupBounds();
      return;
    }
    case kKrUndoRectangle: {
      const KrRectangle previous = record->rectangle;
      record->rectangle = m_rectangle;
      layerSetRect(previous, false);
      updateParentGroupBounds();
      return;
    }
    case kKrUndoDeleted:
      restoreDeleted(record);
      return;
    case kKrUndoRestored:
      if (deleteObject(true)) record->kind = kKrUndoDeleted;
      return;
    default:
      return;
  }
}

// Back on the card it was deleted from, at its layer there, selected.
// Nothing happens when its stack or that card has gone meanwhile.
void KrControl::restoreDeleted(KrUndoRecord *record) {
  if (!hasLiveParent()) return;
  KrStack *stack = getStack();
  KrCard *card = stack != nullptr ? stack->findCardById(record->card_id) : nullptr;
  if (card == nullptr) return;
  stack->appendControl(this);
  reparentChildren();
  card->appendControl(this);
  card->relayer(this, uint32_t(record->layer < 1 ? 1 : record->layer));
  const uint8_t locked = KrLockMessages;
  KrLockMessages = 1;
  KrTheSelection.add(this, false);
  KrLockMessages = locked;
  if (!KrTheScreen->addMessage(this, KrNameSelectedObjectChanged, nullptr, nullptr))
    KrErrorReset();
  record->kind = kKrUndoRestored;
}
