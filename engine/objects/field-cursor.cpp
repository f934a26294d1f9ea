// The insertion cursor of a field (a list's focus box): placed at the focus
// in one or two parts, scrolled into view, removed, and shown at the
// pointer while a drag is over the field. Drawing it is the field's draw;
// this keeps KrCursorField, KrCursorShown and KrCursorRects and redraws
// the rectangles that change.
#include <algorithm>

#include "engine/objects/dispatch.h"
#include "engine/objects/field-edit.h"
#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/theme.h"

namespace {

// The theme kind under which, like the Macintosh look and feel, no cursor
// shows beside a selection.
constexpr uint32_t kThemeKindNoCursorWithSelection = 7;

// Drop actions.
constexpr uint32_t kDragActionMove = 1;
// The move value doubles as a bit tested in KrAllowableDragActions. Copy is the fallback and is
// not tested there.
constexpr uint32_t kDragActionCopy = 2;

// Either the engine-wide look or the current theme can decide this, and there may be no theme at
// all.
bool HidesCursorWithSelection() {
  if (KrLookAndFeel == kKrLookAndFeelMacintosh) return true;
  return KrCurrentTheme != nullptr && (KrCurrentTheme->getLookAndFeel() == kKrLookAndFeelMacintosh ||
                                       KrCurrentTheme->getThemeId() == kThemeKindNoCursorWithSelection);
}

// Crossed edges give an empty rectangle. Without the test a width of -3 would turn into 65533 in
// the unsigned field.
KrRectangle ToRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (right <= left || bottom <= top) return {int16_t(left), int16_t(top), 0, 0};
  return {int16_t(left), int16_t(top), uint16_t(right - left), uint16_t(bottom - top)};
}

}  // namespace

// Works out where the cursor belongs in the focused paragraph's coordinates; showCursorRect then
// scrolls, clips and records it. A field without a focus gets its first paragraph.
void KrField::placeCursor(bool scroll, bool set_goal) {
  if (!isOpen() || m_paragraphs == nullptr) return;
  if (m_focused_paragraph == nullptr) {
    m_focused_paragraph = m_paragraphs;
    m_focused_y = paragraphTop(m_paragraphs);
  }
  // The cursor moves: where it showed is drawn again without it.
  if (KrCursorField.getObject() == this && KrCursorShown) removeCursor();
  KrParagraph *focus = m_focused_paragraph;
  KrParagraphFieldSettings settings;
  getParagraphSettings(settings);
  if (isListField()) {
    const KrRectangle text = getTextRect();
    // showCursorRect adds the text's left edge to every rectangle, so it is subtracted here to
    // make the box begin at the text rectangle.
    const KrRectangle32 line{text.x - getTextLeft(), 0, text.width, focus->getHeight(settings, m_fixed_height)};
    showCursorRect(scroll, set_goal, line, m_focused_y, true);
    return;
  }
  // While composing, the cursor stands at the input method's cursor inside
  // the composed text rather than at the focus.
  int32_t at = -1;
  if (KrFieldComposing && KrCompositionLength != 0 && KrActiveField.get() == this)
    at = std::clamp(KrCompositionStart + KrCompositionCursor - indexOfParagraph(focus), 0, focus->getLength());
  KrRectangle32 upper, lower;
  focus->getCursorRect(settings, upper, at, m_fixed_height, false, 1);
  focus->getCursorRect(settings, lower, at, m_fixed_height, false, 2);
  // Showing one part can scroll, and the field may not outlive that. The handle tells whether the
  // second part can still be shown.
  KrObjectHandle self(this);
  if (upper.x == lower.x) {
    // One direction at the focus: one caret of the full height.
    KrRectangle32 whole;
    focus->getCursorRect(settings, whole, at, m_fixed_height, false, 0);
    // A leftover second part would otherwise be redrawn by removeCursor as if it still belonged to
    // this cursor.
    KrCursorRects[1] = {};
    showCursorRect(scroll, set_goal, whole, m_focused_y, true);
    return;
  }
  // The parts stand at different x positions. The lower one goes first and leaves the goal alone,
  // so the upper part alone sets it.
  showCursorRect(scroll, false, lower, m_focused_y, false);
  if (self.isValid()) showCursorRect(scroll, set_goal, upper, m_focused_y, true);
}

// Takes a rectangle relative to the paragraph and brings it to window coordinates, scrolling first
// if asked. Scrolling and the goal are dealt with even when the later tests decide that no cursor
// is to show.
void KrField::showCursorRect(bool scroll, bool set_goal, KrRectangle32 rectangle, int32_t paragraph_top,
                             bool primary) {
  const bool list = isListField();
  const bool win95 = KrLookAndFeel == kKrLookAndFeelWindows95;
  const int32_t grow = list && !win95 ? 2 : 1;
  rectangle.y -= grow;
  rectangle.height += 2 * grow;
  // Stored before the text's left edge is added, so the goal does not depend on the horizontal
  // scroll.
  if (set_goal) KrGoalX = rectangle.x;
  rectangle.x += getTextLeft();
  rectangle.y += paragraph_top + getTextTop();

  if (scroll) {
    KrObjectHandle self(this);
    const KrRectangle text = getTextRect();
    const int32_t text_top = text.y + 1, text_bottom = text.y + text.height;
    const int32_t old_v = m_v_scroll, old_h = m_h_scroll;
    // A rectangle taller than the view is not scrolled down to its top; only its bottom can be
    // brought into view.
    if (rectangle.y < text_top && rectangle.height <= text_bottom - text_top) {
      vScroll(rectangle.y - text_top, true);
    } else if (rectangle.y + rectangle.height > text_bottom) {
      vScroll(rectangle.y + rectangle.height - text_bottom, true);
    }
    if (!self.isValid()) return;
    // Uses the distance really scrolled, not the one requested. If y is 5, the text's top 11 and
    // the scroll changes by -6, y becomes 11.
    rectangle.y -= m_v_scroll - old_v;
    if (!list) {
      const int32_t left = text.x + m_left_margin, right = text.x + text.width;
      if (rectangle.x < left)
        hScroll(rectangle.x - left, true);
      else if (rectangle.x + rectangle.width > right)
        hScroll(rectangle.x + rectangle.width - right, true);
      if (!self.isValid()) return;
      // Once the text fits the wrap width there is nothing to reach sideways, so any remaining
      // horizontal scroll is undone.
      if (m_h_scroll > 0 && int32_t(m_text_width) <= getWrapWidth()) hScroll(-m_h_scroll, true);
      if (!self.isValid()) return;
      rectangle.x -= m_h_scroll - old_h;
    }
    if (m_v_scroll != old_v || m_h_scroll != old_h) setScrollbars();
  }

  // A drag over the field shows the cursor without focus, and also beside a selection that would
  // otherwise hide it.
  const bool drag_over = getExtraFlag(kKrFieldStateDragOver);
  if (!getExtraFlag(kKrControlStateFocused) && !drag_over) return;
  // Locked text has no insertion point, but a locked list still shows its focus box.
  if (isLockedText() && !list) return;
  if (!drag_over && HidesCursorWithSelection()) {
    int32_t start, end;
    if (getSelectionRange(false, start, end, true, false) && start != end) return;
  }
  const KrRectangle text = getTextRect();
  int32_t left = std::max<int32_t>(rectangle.x, text.x);
  int32_t right = std::min(rectangle.x + rectangle.width, text.x + text.width);
  if (list) {
    // A list's box runs the width of the text rectangle, less a small inset, whatever rectangle
    // was passed in.
    const int32_t inset = win95 ? 2 : 1;
    left = text.x + inset;
    right = text.x + text.width - inset;
  }
  const KrRectangle shown = ToRectangle(left, std::max<int32_t>(rectangle.y, text.y), right,
                                        std::min(rectangle.y + rectangle.height, text.y + text.height));
  if (shown.width == 0 || shown.height == 0) return;
  // The cursor state is shared by all fields. The other field must redraw its rectangles before
  // they are overwritten, or its cursor would stay on the screen.
  if (KrField *other = KrCursorField.getObject(); other != nullptr && other != this) other->removeCursor();
  KrCursorRects[primary ? 0 : 1] = shown;
  KrCursorField.setObject(this);
  KrCursorShown = true;
  redrawRect(shown);
}

// Does nothing unless this field holds the cursor. A list is let through even when KrCursorShown
// is false.
void KrField::removeCursor() {
  if (!isOpen() || KrCursorField.getObject() != this || !(KrCursorShown || isListField())) return;
  // Both are cleared before the redraw, so that the field's drawing no longer finds a cursor here.
  KrCursorShown = false;
  KrCursorField.clear();
  for (const KrRectangle &part : KrCursorRects) {
    if (part.width != 0 && part.height != 0) redrawRect(part);
  }
}

void KrField::takeDropCaret() {
  if (getFlag(kKrControlFlagLockText) || !KrTheDispatchHooks.drag_board_has_text()) return;
  setExtraFlag(true, kKrFieldStateDragOver);
  setExtraFlag(false, kKrControlStateMouseDown);
  // A starting value that remains if showDropCursor finds no paragraph and returns early.
  KrDragAction = kDragActionCopy;
  showDropCursor();
  addTimer(KrNameInternal2, KrMoveInterval);
}

void KrField::loseDropCaret() {
  setExtraFlag(false, kKrFieldStateDragOver);
  removeCursor();
  if (KrStack *stack = getStack()) stack->resetCursor(true);
}

// Moves the caret to the pointer's place in the text and settles whether a drop would copy or
// move. The old caret goes first, while KrCursorRects still says where it is.
void KrField::showDropCursor() {
  removeCursor();
  int32_t top;
  KrParagraph *paragraph = paragraphAtPoint(KrMouseY, top);
  if (paragraph == nullptr) return;
  KrParagraphFieldSettings settings;
  getParagraphSettings(settings);
  int32_t start, end;
  paragraph->locateAtPoint(settings, KrMouseX - getTextLeft(), KrMouseY - getTextTop() - top, m_fixed_height, start,
                           end, false, false);
  KrRectangle32 caret;
  paragraph->getCursorRect(settings, caret, start, m_fixed_height, false, 0);
  KrCursorRects[1] = {};
  // The goal is left alone, because a passing drag does not move the real insertion point.
  showCursorRect(true, false, caret, top, true);

  const bool may_move = (KrAllowableDragActions & kDragActionMove) != 0;
  // With a valid KrDragSource the drop moves where that is allowed, and Control forces a copy.
  // Otherwise it copies, and moves only if Option is held and moving is allowed.
  if (KrDragSource.isValid())
    KrDragAction = (KrModifierState & kKrModifierControl) != 0 ? kDragActionCopy
                   : may_move                                    ? kDragActionMove
                                                                 : kDragActionCopy;
  else
    KrDragAction = may_move && (KrModifierState & kKrModifierOption) != 0 ? kDragActionMove : kDragActionCopy;
}
