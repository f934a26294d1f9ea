// A scrollbar under the mouse and the keyboard. A press finds the part it
// went down on: an arrow or page area steps the value at once and then
// repeats through "internal2" timers to itself until the release (a page
// area stops once the thumb has passed the pointer); the thumb follows the
// pointer until the release. Keys step the value as the arrows and page
// areas do. Every message may delete the scrollbar, so whatever follows a
// send holds a handle and tests it first.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/objects/dispatch.h"
#include "engine/objects/scrollbar.h"
#include "engine/objects/stack.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/theme.h"

namespace {

bool MacLook() { return KrLookAndFeel == kKrLookAndFeelMacintosh; }
// With this look and no theme, a press in mouseDown leaves the key focus where it was.
bool MacPlain() { return MacLook() && KrCurrentTheme == nullptr; }
bool IsDragging() { return KrTheDispatcher != nullptr && KrTheDispatcher->isDragging(); }
bool IsPointerTool(uint32_t tool) { return tool == kKrToolPointer || tool == kKrToolScrollbar; }

// The pressed part for the theme's sub-part under the pointer.
uint8_t PartForHit(uint32_t hit) {
  // Hits other than the arrows and page areas, the thumb included, come back as
  // kKrScrollbarPartNone, which pressPart takes to mean a press on the thumb.
  switch (hit) {
    case kKrScrollbarHotUpArrow:
      return kKrScrollbarPartLineDec;
    case kKrScrollbarHotDownArrow:
      return kKrScrollbarPartLineInc;
    case kKrScrollbarHotPageUp:
      return kKrScrollbarPartPageDec;
    case kKrScrollbarHotPageDown:
      return kKrScrollbarPartPageInc;
    default:
      return kKrScrollbarPartNone;
  }
}

}  // namespace

bool KrScrollbar::mouseDown(uint16_t button) {
  // A second button going down during a press is refused, so one press owns the drag flag and
  // KrScrollbarMode until its mouseUp clears kKrControlStateMouseDown.
  if (getExtraFlag(kKrControlStateMouseDown)) return false;
  if (getExtraFlag(kKrControlStateMenuOpen)) return KrObject::mouseDown(button);
  setExtraFlag(true, kKrControlStateMouseDown);
  KrStack *stack = getStack();
  if (!MacPlain() && getFlag(kKrObjectFlagTraversalOn) && !getExtraFlag(kKrControlStateFocused) && stack != nullptr)
    stack->setKeyFocus(this);
  // An embedded scrollbar acts as if the browse tool were in use, whatever tool is chosen.
  // mouseMove and mouseUp make the same choice, so a press is finished under the rule it began
  // with.
  const uint32_t tool = m_embedded ? kKrToolBrowse : getToolInEffect();
  KrObjectHandle self(this);
  if (tool == kKrToolBrowse && button == 1) {
    messageWithInteger(KrNameMouseDown, 1);
    if (!self.isValid()) return true;
    // A progress bar gets the message but has no parts to press, so it never reaches pressPart.
    if (isProgress()) return false;
    return pressPart();
  }
  if (tool == kKrToolBrowse && button == 2) {
    const KrExecStatus status = messageWithInteger(KrNameMouseDown, 2);
    // The jump to the pointer is only the default action: a handler that completes normally
    // replaces it.
    if (!self.isValid() || status == kKrExecStatusNormal) return true;
    KrRectangle bar;
    getBarRect(bar);
    const int32_t thickness = isVertical() ? bar.width : bar.height;
    const int32_t origin = isVertical() ? bar.y : bar.x;
    const int32_t length = isVertical() ? bar.height : bar.width;
    // The pointer's place on the bar becomes a value that puts the middle of the thumb there. Take
    // a proportional bar at 0, 200 long and 16 thick, with values 0 to 100 and a thumb of 20. Then
    // half is 15, travel 170 and start -10, so a press at 100 gives 85 * 100 / 170 - 10 = 40, and
    // the thumb covers 40 to 60 around the value 50.
    const double range = m_end_value - m_start_value;
    double start = m_start_value;
    int32_t half;
    if (isScale()) {
      half = 15;
    } else if (!KrProportionalThumbs) {
      half = 8;
    } else {
      half = thickness - 1;
      start += range < 0 ? m_thumb_size / 2 : -m_thumb_size / 2;
    }
    const int32_t travel = length - 2 * half;
    const int32_t m = along(m_mouse_x, m_mouse_y);
    // A bar exactly as long as its two halves has no travel. The start value is used then, which
    // avoids dividing by zero.
    const double value = travel == 0 ? start : double(m - origin - half) * range / travel + start;
    moveThumb(value, KrNameScrollbarDrag);
    if (!self.isValid()) return true;
    // The drag begins only after the jump, so KrScrollbarDragStart holds the position moveThumb
    // left behind and later moves are measured from there, not from the place before the press.
    setExtraFlag(true, kKrScrollbarStateDragging);
    KrScrollbarDragStart = m_position;
    m_press_along = int16_t(m);
    return true;
  }
  if (tool == kKrToolBrowse) {
    messageWithInteger(KrNameMouseDown, button);
    return true;
  }
  if (tool == kKrToolHelp) return true;
  if (IsPointerTool(tool)) {
    pointerMouseDown(true);
    return true;
  }
  return false;
}

// Sorts a button 1 press into one of three courses: a shifted arrow goes straight to an end of the
// range, the thumb starts a drag, and an arrow or page area starts the repeating timer. mouseDown
// has sent its message and checked that the object survived before coming here.
bool KrScrollbar::pressPart() {
  const int32_t m = along(m_mouse_x, m_mouse_y);
  uint8_t part;
  bool on_thumb = false;
  if (isThemed()) {
    KrThemeWidgetRecord info = {getThemePart(), 0, 0, 0, nullptr, this};
    getThemeInfo(info);
    part = PartForHit(KrCurrentTheme->hitTestWidget(info, m_mouse_x, m_mouse_y, m_rectangle));
    on_thumb = part == kKrScrollbarPartNone;
  } else {
    KrRectangle bar;
    getBarRect(bar);
    const int32_t origin = isVertical() ? bar.y : bar.x;
    const int32_t length = isVertical() ? bar.height : bar.width;
    // A scale has no arrows. Otherwise an arrow is one less than the bar is thick: on a horizontal
    // bar at 10, 200 long and 17 high, presses below 26 are on the first arrow and presses above
    // 194 on the second.
    const int32_t arrow = isScale() ? 0 : (isVertical() ? bar.width : bar.height) - 1;
    KrRectangle thumb;
    getThumbRect(thumb, m_position);
    const int32_t thumb_start = isVertical() ? thumb.y : thumb.x;
    const int32_t thumb_length = isVertical() ? thumb.height : thumb.width;
    // The arrows are tested before the thumb, so they win where the two overlap. A thumb of no
    // length can't be hit: a point before its start is in one page area and any other point is in
    // the other.
    if (m < origin + arrow)
      part = kKrScrollbarPartLineDec;
    else if (m > origin + length - arrow)
      part = kKrScrollbarPartLineInc;
    else if (m < thumb_start)
      part = kKrScrollbarPartPageDec;
    else if (m >= thumb_start + thumb_length)
      part = kKrScrollbarPartPageInc;
    else
      part = kKrScrollbarPartNone, on_thumb = true;
  }
  m_press_along = int16_t(m);
  const bool shift = (KrModifierState & kKrModifierShift) != 0;
  // A shifted arrow moves once. No timer is started, and these two modes lie below
  // kKrScrollbarPartLineDec, so a repeat timer still pending from earlier would do nothing with
  // them.
  if (shift && part == kKrScrollbarPartLineDec) {
    KrScrollbarMode = kKrScrollbarPartBeginning;
    moveThumb(m_start_value, KrNameScrollbarBeginning);
    return true;
  }
  if (shift && part == kKrScrollbarPartLineInc) {
    KrScrollbarMode = kKrScrollbarPartEnd;
    moveThumb(m_end_value, KrNameScrollbarEnd);
    return true;
  }
  if (on_thumb) {
    setExtraFlag(true, kKrScrollbarStateDragging);
    // mouseMove works from this position and from m_press_along together, so the thumb keeps its
    // offset from the pointer instead of jumping to it.
    KrScrollbarDragStart = m_position;
    if (isThemed() || MacLook()) redraw();
    return true;
  }
  KrScrollbarMode = part;
  KrObjectHandle self(this);
  // Calling timer directly makes the first step at once. The name KrNameInternal also tells it to
  // wait KrRepeatDelay before the second step; later ones come at KrRepeatRate.
  timer(KrNameInternal, nullptr);
  // The arrow is redrawn to show it pressed, but only if the handlers run by the first step left
  // the scrollbar alive.
  if (self.isValid() && (part == kKrScrollbarPartLineDec || part == kKrScrollbarPartLineInc)) redraw();
  return true;
}

bool KrScrollbar::mouseMove(int16_t x, int16_t y) {
  if (!getFlag(kKrObjectFlagVisible) && !showInvisibles()) return false;
  const uint32_t tool = m_embedded ? kKrToolBrowse : getToolInEffect();
  // Outside Motif, a plain scrollbar whose thumb covers its whole range ignores the pointer under
  // the browse tool.
  const bool nothing_to_scroll = KrLookAndFeel != kKrLookAndFeelMotif && isPlain() &&
                                 m_thumb_size >= std::fabs(m_end_value - m_start_value);
  if (tool == kKrToolBrowse && (getFlag(kKrObjectFlagDisabled) || nothing_to_scroll)) return false;
  if (getExtraFlag(kKrScrollbarStateDragging)) {
    // The move is not passed on, but the release still needs to know
    // whether it came inside.
    setMousePosition(x, y);
    if (m_start_value == m_end_value) return true;
    const double size = std::fabs(m_end_value - m_start_value);
    // The position can travel only the range less the thumb, since the thumb takes up its own
    // share of it. A scale's thumb takes up nothing.
    const double l = isScale() ? 0 : std::min(size, m_thumb_size);
    const bool forward = m_start_value < m_end_value;
    KrRectangle p, q, r;
    // p is the thumb where the drag began, q the thumb at the start of the range and r the thumb
    // at its far end. Taking them from getThumbRect keeps dragging in step with the drawing,
    // themed or not.
    getThumbRect(p, KrScrollbarDragStart);
    getThumbRect(q, m_start_value);
    getThumbRect(r, forward ? m_end_value - l : m_end_value + l);
    const bool vertical = isVertical();
    const int32_t d = vertical ? p.height : p.width;
    const int32_t p_start = vertical ? p.y : p.x;
    const int32_t q_start = vertical ? q.y : q.x;
    const int32_t r_end = vertical ? r.y + r.height : r.x + r.width;
    // f is where the middle of the thumb would now be, g its middle at the start of the range and
    // h the distance it can travel. With a thumb 34 long, p and q starting at 16, r ending at 186
    // and a press at 20, moving to 88 gives f = 101, g = 33 and h = 136, a fraction of 0.5. In a
    // range of 0 to 100 with a thumb of 20, the value is 80 * 0.5 = 40.
    const int32_t f = along(x, y) + d / 2 + p_start - m_press_along;
    const int32_t g = q_start + d / 2;
    int32_t h = r_end - q_start - d;
    // A thumb that fills its track has no distance to travel, and the division below needs a
    // divisor other than zero.
    if (h == 0) h = 1;
    const double fraction = std::clamp(double(std::min(std::max(f, g), g + h) - g) / h, 0.0, 1.0);
    const double travel = (size - l) * fraction;
    moveThumb(forward ? m_start_value + travel : m_start_value - travel, KrNameScrollbarDrag);
    return true;
  }
  if (!IsDragging() && isThemed() && KrCurrentTheme->hasFeature(0) && KrRectContainsPoint(m_rectangle, x, y) &&
      !getExtraFlag(kKrControlStateMouseDown) && !getExtraFlag(kKrControlStateSelected)) {
    KrThemeWidgetRecord info = {getThemePart(), 0, 0, 0, nullptr, this};
    getThemeInfo(info);
    const uint8_t hot = uint8_t(KrCurrentTheme->hitTestWidget(info, x, y, m_rectangle));
    // Redrawing only when the part under the pointer changes keeps ordinary pointer movement from
    // repainting the bar.
    if (hot != m_hot_part) {
      m_hot_part = hot;
      redraw();
    }
  }
  return KrControl::mouseMove(x, y);
}

void KrScrollbar::mouseLeave() {
  if (m_hot_part != kKrScrollbarHotNone && KrCurrentTheme != nullptr && KrCurrentTheme->hasFeature(0)) {
    m_hot_part = kKrScrollbarHotNone;
    redraw();
  }
  KrControl::mouseLeave();
}

bool KrScrollbar::mouseUp(uint16_t button, bool released) {
  if (!getExtraFlag(kKrControlStateMouseDown)) return false;
  if (getExtraFlag(kKrControlStateMenuOpen)) return KrObject::mouseUp(button, released);
  setExtraFlag(false, kKrControlStateMouseDown);
  if (getExtraFlag(kKrControlStateGrabbed)) {
    sendMouseUp(button);
    return true;
  }
  const uint32_t tool = m_embedded ? kKrToolBrowse : getToolInEffect();
  // This relies on mouseMove having stored the pointer even while dragging. A release flagged by
  // the caller counts as outside, wherever the pointer is.
  const bool inside = !released && KrRectContainsPoint(m_rectangle, m_mouse_x, m_mouse_y);
  if (button == 1) {
    if (tool == kKrToolBrowse) {
      if (getExtraFlag(kKrScrollbarStateDragging)) {
        setExtraFlag(false, kKrScrollbarStateDragging);
        KrScrollbarMode = kKrScrollbarPartNone;
        if (isThemed() || MacLook()) redraw();
      } else {
        // Read before the mode is cleared, because the redraw depends on whether an arrow was
        // being shown as pressed.
        const bool arrow_held =
            KrScrollbarMode == kKrScrollbarPartLineDec || KrScrollbarMode == kKrScrollbarPartLineInc;
        KrScrollbarMode = kKrScrollbarPartNone;
        if (isThemed() || arrow_held) redraw();
      }
      // Sent last: the drag flag and the mode are already reset, so a handler finds the bar at
      // rest, and nothing touches the object afterwards if the handler deletes it.
      messageWithInteger(inside ? KrNameMouseUp : KrNameMouseRelease, 1);
    } else if (tool == kKrToolHelp) {
      sendHelp();
    } else if (IsPointerTool(tool)) {
      pointerMouseUp(true, released);
    }
    return true;
  }
  if (button == 2 && getExtraFlag(kKrScrollbarStateDragging)) {
    setExtraFlag(false, kKrScrollbarStateDragging);
    redraw();
  }
  messageWithInteger(inside ? KrNameMouseUp : KrNameMouseRelease, button);
  return true;
}

bool KrScrollbar::mouseDoubleDown(uint16_t button) {
  // Under the browse tool, the second press of a double click is an ordinary press, so quick
  // clicks on an arrow each make a step.
  if (button == 1 && (m_embedded || getToolInEffect() == kKrToolBrowse)) return mouseDown(button);
  return KrControl::mouseDoubleDown(button);
}

bool KrScrollbar::mouseDoubleUp(uint16_t button) {
  if (button == 1 && (m_embedded || getToolInEffect() == kKrToolBrowse)) return mouseUp(button, false);
  return KrControl::mouseDoubleUp(button);
}

void KrScrollbar::timer(__KrName *name, KrParameter *parameters) {
  if (name == KrNameInternal3) return;
  if (name != KrNameInternal && name != KrNameInternal2) {
    KrControl::timer(name, parameters);
    return;
  }
  // The release went elsewhere: it is made up for here.
  if (getExtraFlag(kKrControlStateMouseDown) && KrButtonState == 0) {
    mouseUp(1, false);
    return;
  }
  // This is how the repeating ends. mouseUp, or a page area that is done, sets the mode to none;
  // the timer still pending then arrives here and adds no successor.
  if (KrScrollbarMode < kKrScrollbarPartLineDec || !getExtraFlag(kKrControlStateMouseDown)) return;
  // The next timer is added before the step, while the scrollbar is certain to exist. The step may
  // delete it.
  KrTheScreen->addTimer(this, KrNameInternal2, name == KrNameInternal ? KrRepeatDelay : KrRepeatRate);
  // Paging keeps one line of overlap: a page increment of 100 and a line increment of 10 move the
  // value by 90. A scale moves by the whole page increment.
  const double page = isScale() ? m_page_increment : m_page_increment - m_line_increment;
  struct Step {
    double delta;
    __KrName *message;
  };
  // Indexed by the mode less kKrScrollbarPartLineDec, so the rows must stay in the order of the
  // part constants.
  const Step steps[] = {{-m_line_increment, KrNameScrollbarLineDec},
                        {m_line_increment, KrNameScrollbarLineInc},
                        {-page, KrNameScrollbarPageDec},
                        {page, KrNameScrollbarPageInc}};
  // A copy, because a handler run by moveThumb may change the global mode, and the test after the
  // step concerns the part that was stepped.
  const uint8_t mode = KrScrollbarMode;
  const Step &step = steps[mode - kKrScrollbarPartLineDec];
  KrObjectHandle self(this);
  moveThumb(m_position + step.delta, step.message);
  if (!self.isValid()) return;
  if (mode == kKrScrollbarPartPageDec || mode == kKrScrollbarPartPageInc) {
    KrRectangle thumb;
    getThumbRect(thumb, m_position);
    const int32_t start = isVertical() ? thumb.y : thumb.x;
    const int32_t end = start + (isVertical() ? thumb.height : thumb.width);
    const int32_t m = along(m_mouse_x, m_mouse_y);
    // Paging back stops once the thumb ends before the pointer, and paging forward once it starts
    // beyond it. Without this a held button would carry the thumb on to the end of the range.
    if ((mode == kKrScrollbarPartPageDec && end < m) || (mode == kKrScrollbarPartPageInc && start > m))
      KrScrollbarMode = kKrScrollbarPartNone;
  }
  KrObject *parent = getParent();
  if (parent != nullptr && KrObjectTypeIsControl(parent->getType())) static_cast<KrControl *>(parent)->readScrollbars();
}

bool KrScrollbar::keyDown(__KrString *text, uint32_t key) {
  KrObjectHandle self(this);
  // Scripts see the key first, and one that handles it keeps the scrollbar from moving.
  if (getMessagesAllowed() && KrObject::keyDown(text, key)) return true;
  if (!self.isValid()) return true;
  // Each key moves from a value by a signed step (none for the ends).
  struct Move {
    uint32_t key;
    __KrName *message;
    double KrScrollbar::*from;
    double KrScrollbar::*step;
    double sign;
  };
  const Move moves[] = {
      {kKrKeyHome, KrNameScrollbarBeginning, &KrScrollbar::m_start_value, nullptr, 0},
      {kKrKeyLeft, KrNameScrollbarLineDec, &KrScrollbar::m_position, &KrScrollbar::m_line_increment, -1},
      {kKrKeyUp, KrNameScrollbarLineDec, &KrScrollbar::m_position, &KrScrollbar::m_line_increment, -1},
      {kKrKeyRight, KrNameScrollbarLineInc, &KrScrollbar::m_position, &KrScrollbar::m_line_increment, 1},
      {kKrKeyDown, KrNameScrollbarLineInc, &KrScrollbar::m_position, &KrScrollbar::m_line_increment, 1},
      {kKrKeyPageUp, KrNameScrollbarPageDec, &KrScrollbar::m_position, &KrScrollbar::m_page_increment, -1},
      {kKrKeyPageDown, KrNameScrollbarPageInc, &KrScrollbar::m_position, &KrScrollbar::m_page_increment, 1},
      {kKrKeyEnd, KrNameScrollbarEnd, &KrScrollbar::m_end_value, nullptr, 0},
  };
  const Move *move = std::find_if(std::begin(moves), std::end(moves), [key](const Move &m) { return m.key == key; });
  if (move == std::end(moves)) return false;
  // The members are read only now, after the handlers have run, so changes they made to the
  // position or increments count. With a position of 50 and a line increment of 5, the left key
  // gives 50 + -1 * 5 = 45; Home and End have no step and take the end of the range itself.
  const double value = this->*move->from + (move->step != nullptr ? move->sign * (this->*move->step) : 0);
  moveThumb(value, move->message);
  // A key move ends with the same message as a click, so a script that acts on mouseUp also
  // notices the keyboard.
  if (self.isValid()) messageWithInteger(KrNameMouseUp, 1);
  return true;
}
