// Fields taking input: the messages a field sends as it gains and loses the
// focus, takes keys and clicks, blinks its cursor and follows a drag, and
// how it hands the work to selection, editing and the key bindings.
//
// Every message may delete the field: whatever goes on after a send holds
// a handle to it and tests it first.
#include "engine/objects/card.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/field-edit.h"
#include "engine/objects/field-keys.h"
#include "engine/objects/field-links.h"
#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/scrollbar.h"
#include "engine/objects/stack.h"
#include "engine/objects/undo.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/program.h"
#include "foundation/string.h"

namespace {

// AutoTab: the focus from the keys selects the whole text.
constexpr uint32_t kAutoTab = 0x4000;

// State bits of the input operations.
constexpr uint32_t kInputIgnored = 0x2;
// Either bit means a scrollbar is being tracked; beginDrag refuses to start while one is set, and
// mouseLeave clears both.
constexpr uint32_t kDragStates = kKrControlStateHScrollbarTracked | kKrControlStateVScrollbarTracked;
// Pairs the text cursor pushed in mouseMove with giveBackTextCursor, so it is pushed once per
// visit and not on each move.
constexpr uint32_t kTextCursorSet = 0x10000;
// A list menu's field takes keys without having the focus.
constexpr uint32_t kKeysWithoutFocus = kKrFieldStateKeptOnOpen;
// Set by mouseDown just before it asks for the key focus, so that focusIn does not select the
// whole text under a click; mouseUp clears it.
constexpr uint32_t kFocusByClick = 0x2000000;
// Set while "textChanged" is being sent, so that its handler's own edits
// send no second one.
constexpr uint32_t kSendingTextChanged = 0x4000000;
// While this is set, presses and releases go straight to KrObject and the field's own selection
// code is passed over.
constexpr uint32_t kEditedAsObject = kKrControlStateMenuOpen;

// Relies on the arrow codes being contiguous from left to down.
bool IsArrowKey(uint32_t key) { return key >= kKrKeyLeft && key <= kKrKeyDown; }
// These codes get past the "accepts" test in keyDown, so they reach the key table even when the
// field has no insertion point.
bool IsWheelKey(uint32_t key) { return key >= 0xFF1C && key <= 0xFF1F; }
// An error status does not count as handled, so a caller that must stop on errors tests for it
// separately, as the return key does.
bool Handled(KrExecStatus status) { return status == kKrExecStatusNormal; }
// The field's own scrollbar on that side while its flag is on, else null.
KrControl *OwnScrollbar(KrField *field, bool vertical) {
  // The pointer methods hand the result straight to the scrollbar helpers, so null there stands
  // for a side with no bar.
  if (!field->getFlag(vertical ? kKrControlFlagVScrollbar : kKrControlFlagHScrollbar)) return nullptr;
  return vertical ? static_cast<KrControl *>(field->getVScrollbar()) : field->getHScrollbar();
}

bool ControlHeld() { return (KrModifierState & kKrModifierControl) != 0; }

// The field takes the press, and keeps where it was for its click queries.
void RecordClick(KrField *field) {
  KrClickField.setObject(field);
  KrFieldClickX = KrClickX;
  KrFieldClickY = KrClickY;
}

}  // namespace

// ---- Focus.

void KrField::focusIn() {
  // A second call while focused does nothing, so "openField" and "focusIn" are not sent twice for
  // one gain of focus.
  if (!isOpen() || getExtraFlag(kKrControlStateFocused) || !getFlag(kKrObjectFlagTraversalOn)) return;
  KrObjectHandle self(this);
  setExtraFlag(true, kKrControlStateFocused);
  // Measured with the focused bit set, as focusOut measures it before clearing the bit, so both
  // repaint with the focused margin.
  const int16_t margin = int16_t(getDrawMargin());
  KrField *other = KrAsField(KrActiveField.get());
  if (other != nullptr && other != this) {
    // The other field gives up its selection before this one becomes the active field; that can
    // run handlers, hence the test that follows.
    other->unselect(true, false);
    if (!self.isValid()) return;
  }
  KrActiveField.set(this);
  clearFound();

  // Read before any message goes out, so the text input test at the end uses the lock as it was on
  // entry, whatever a handler changes.
  const bool locked = isLockedText();
  if (isListField()) {
    // The paragraphs form a ring, so a lone paragraph is its own next.
    const bool single = m_paragraphs != nullptr && m_paragraphs->next() == m_paragraphs;
    // The line last focused is hilited again, except in a toggling list, where that would alter
    // the user's choice, and in a one-line list whose line is already selected or empty.
    if (!getFlag(kKrFieldFlagToggleHilites) && m_focused_paragraph != nullptr &&
        !(single && (m_paragraphs->hasSelection() || m_paragraphs->isEmpty()))) {
      m_focused_paragraph->selectAll(true);
      relayoutFocus(true, false, false);
    }
    layerRedrawOutset(margin);
    placeCursor(false, false);
    message(KrNameFocusIn, nullptr, true, false, false);
  } else {
    layerRedrawOutset(margin);
    blinkCursorLater();
    // Only focus that did not come from a click selects everything, from 0 to the text length; a
    // click is about to set its own selection.
    if (!getExtraFlag(kFocusByClick) && getFlag(kAutoTab)) setSelection(0, int32_t(getTextLength()), false, true);
    message(getFlag(kKrObjectFlagTraversalOn) && !locked ? KrNameOpenField : KrNameFocusIn, nullptr, true, false,
            false);
    if (!self.isValid()) return;
    // Placed after the message, so the cursor follows whatever the handler did to the text or
    // selection.
    placeCursor(false, false);
  }
  // A locked field takes no typed text, so text input is switched on only for an unlocked one.
  if (!self.isValid() || locked) return;
  KrStack *stack = getStack();
  KrModeSetTextInputActive(stack, getId(), true);
}

void KrField::focusOut() {
  KrObjectHandle self(this);
  if (getExtraFlag(kKrControlStateFocused)) {
    KrStack *stack = getStack();
    if (stack != nullptr) stack->resetCursor(false);
    // The composition ends while the field still counts as focused and before text input is
    // switched off.
    stopComposition(false, true);
    KrModeSetTextInputActive(stack, getId(), false);
    const int16_t margin = int16_t(getDrawMargin());
    // Cleared before any message, so a set bit after the send shows that a handler gave the focus
    // back.
    setExtraFlag(false, kKrControlStateFocused);

    if (isListField()) {
      if (KrActiveField.get() == this) unselect(true, false);
      layerRedrawOutset(margin);
      removeCursor();
      message(KrNameFocusOut, nullptr, true, false, false);
    } else {
      // Each blink tick arms the next, so the pending one is cancelled here. The list branch has
      // none to cancel, as focusIn starts no blink for lists.
      KrTheScreen->cancelMessages(this, KrNameInternal, nullptr);
      removeCursor();
      layerRedrawOutset(margin);
      // Exactly one message tells of the loss: "focusOut" when locked, "closeField" when the text
      // was changed, "exitField" when it was not.
      if (isLockedText()) {
        message(KrNameFocusOut, nullptr, true, false, false);
      } else if (hasChangedText()) {
        message(KrNameCloseField, nullptr, true, false, false);
        // A handler that gave the field the focus back keeps the change
        // for the next close.
        if (self.isValid() && !getExtraFlag(kKrControlStateFocused)) setChangedText(false);
      } else {
        message(KrNameExitField, nullptr, true, false, false);
      }
    }
    if (!self.isValid()) return;
    // The field stays the active one while it still holds a selection, so selected text outlives
    // the loss of focus; a bare insertion point does not.
    if (!getExtraFlag(kKrControlStateFocused) && KrActiveField.get() == this && m_focused_paragraph != nullptr &&
        !m_focused_paragraph->hasSelection() && m_first_selected == m_last_selected)
      KrActiveField.clear();
  }
  if (getExtraFlag(kKrControlStateSelected)) m_needs_layout = 0;
}

// ---- Keys.

bool KrField::keyDown(__KrString *text, uint32_t key) {
  if (getExtraFlag(kInputIgnored)) return false;
  if (text == nullptr) text = kKrEmptyString;
  KrObjectHandle self(this);
  // Kept apart from the messages: a return key is still announced to scripts when the field cannot
  // take it, and only the editing after that is skipped.
  const bool accepts = (m_focused_paragraph != nullptr && KrActiveField.get() == this) ||
                       getExtraFlag(kKeysWithoutFocus) || isListField();

  if (key == kKrKeyReturn || key == kKrKeyKeypadEnter) {
    if (Handled(messageWithInteger(KrNameRawKeyDown, int32_t(key))) || !self.isValid()) return true;
    const KrExecStatus status =
        message(key == kKrKeyReturn ? KrNameReturnInField : KrNameEnterInField, nullptr, true, false, false);
    // Only a message that no handler took goes on to edit the text. An error stops here too, so a
    // failed handler does not also get a line break.
    if (!self.isValid() || status == kKrExecStatusError || status == kKrExecStatusNormal) return true;
    if (!accepts) return false;
  } else if (key == kKrKeyTab) {
    // The object's keys would send "rawKeyDown" again and move the focus
    // before a field with tab stops could type the tab: the field's own
    // tab function sends "tabKey" and moves it.
    if (!accepts) return KrControl::keyDown(text, key);
    if (Handled(messageWithInteger(KrNameRawKeyDown, int32_t(key))) || !self.isValid()) return true;
  } else if (IsArrowKey(key) && !KrTextArrows) {
    // With text arrows off, arrow keys never move the insertion point and are left to the object.
    return KrObject::keyDown(text, key);
  } else {
    if (KrObject::keyDown(text, key) || !self.isValid()) return true;
    if (!IsWheelKey(key) && !accepts) return false;
  }

  uint8_t function;
  // Read once, after the messages, so the table column and the typing test below agree on the same
  // modifiers.
  const uint16_t modifiers = KrModifierState;
  // Shift with insert pastes under either key table, so it is settled before the lookup.
  if (key == kKrKeyInsert && (modifiers & kKrModifierShift) != 0) {
    function = kKrFieldFunctionPaste;
  } else {
    function = KrFieldKeyTableLookup(KrFieldKeyTableFor(KrEmacsKeyBindings != 0), key, KrFieldKeyColumn(modifiers));
  }
  if (function != kKrFieldFunctionType) {
    stopComposition(false, true);
  } else {
    // Control or option with a key bound to no function must not type its character, so the key is
    // given back as unused.
    if ((modifiers & (kKrModifierControl | kKrModifierOption)) != 0) return false;
    // A key that brings no text, such as a bare modifier, leaves a composition running.
    if (!KrStringIsEmpty(text)) stopComposition(false, true);
  }
  if (!self.isValid()) return true;
  // Tested only after the composition step, so escape can end a composition and still be reported
  // as unused for others to act on.
  if (key == kKrKeyEscape) return false;
  return runKeyFunction(function, text);
}

// ---- The pointer.

bool KrField::mouseMove(int16_t x, int16_t y) {
  if (!isVisible(false) && !showInvisibles()) return false;
  const uint32_t tool = getToolInEffect();
  if ((getFlag(kKrObjectFlagDisabled) && tool == kKrToolBrowse) || getExtraFlag(kInputIgnored)) return false;
  KrObjectHandle self(this);
  // Compared with the stored position before anything updates it; repeated events at one point
  // then redo no hiliting or dragging.
  const bool moved = x != m_mouse_x || y != m_mouse_y;
  const bool locked = isLockedText();

  if (scrollbarMouseMove(x, y, OwnScrollbar(this, false), OwnScrollbar(this, true))) {
    if (self.isValid()) giveBackTextCursor();
    return true;
  }
  if (!self.isValid()) return false;
  if (getFlag(kKrFieldFlagAutoArm) && isListField() && locked) {
    if (moved) {
      autoArmHilite(x, y);
      if (!self.isValid()) return true;
    }
    return KrControl::mouseMove(x, y);
  }
  if (getExtraFlag(kKrFieldStateSelecting)) {
    if (moved) {
      dragSelection(x, y);
      if (!self.isValid()) return true;
      // An unlocked field returns without the control's own move handling, so the position is
      // stored by hand; the repeat timer reads it to go on selecting.
      setMousePosition(x, y);
    }
    return locked ? KrControl::mouseMove(x, y) : true;
  }

  // Must be asked before the control handles the move, while the stored position is still the old
  // one; the tracker then compares it with the new point.
  const bool was_on_link = KrFieldPointOnPressedLink(this, m_mouse_x, m_mouse_y);
  bool over = KrControl::mouseMove(x, y);
  if (!self.isValid()) return false;
  KrFieldTrackPressedLink(this, was_on_link, x, y);
  if (over && tool == kKrToolBrowse && getFlag(kKrControlFlagHScrollbar) && getFlag(kKrControlFlagVScrollbar)) {
    // The square where the two scrollbars meet is not the field's.
    const KrRectangle text = getTextRect();
    // With a text rectangle at 10,10 sized 100 by 50, the point 115,65 lies in the corner and is
    // refused, while 115,30 is on one side only and stays over the field.
    if (x >= text.x + text.width && y >= text.y + text.height) over = false;
  }
  if (locked) return over;

  KrStack *stack = getStack();
  const bool in_text = KrRectContainsPoint(getTextRect(), x, y);
  bool changed = false;
  if (stack != nullptr && over && in_text && tool == kKrToolBrowse && !getExtraFlag(kTextCursorSet)) {
    setExtraFlag(true, kTextCursorSet);
    stack->pushTextCursor();
    // Marks that the cursor was just changed, which keeps the reset at the end of the method from
    // running right after it.
    changed = true;
  } else if (stack != nullptr && !over && !in_text && getExtraFlag(kTextCursorSet)) {
    giveBackTextCursor();
    changed = true;
  }
  if (getExtraFlag(kKrFieldStateDragOver)) {
    showDropCursor();
    return over;
  }
  // The pointer shape is used anywhere over an active field that has a selection, not only above
  // the selected text.
  if (over && KrActiveField.get() == this && m_focused_paragraph != nullptr &&
      (m_focused_paragraph->hasSelection() || hasSelectionSpan())) {
    setPointerCursor();
    return over;
  }
  if (!changed && stack != nullptr) stack->resetCursor(false);
  return over;
}

void KrField::giveBackTextCursor() {
  // Does nothing unless the text cursor was pushed, so callers need not test first.
  if (!getExtraFlag(kTextCursorSet)) return;
  setExtraFlag(false, kTextCursorSet);
  if (KrStack *stack = getStack()) stack->refreshCursor();
}

void KrField::mouseLeave() {
  giveBackTextCursor();
  // Dropping the selecting bit also ends the repeat timer, which arms itself again only while
  // selecting or during a drag over the field.
  setExtraFlag(false, kKrFieldStateSelecting | kDragStates);
  KrFieldForgetPressedLink(this);
  KrSelectionExtend = KrSelectionWordMode = KrSelectionRepeatedClick = false;
  KrControl::mouseLeave();
}

// Only the first button of a chord is taken: a press while another is held is refused. In the
// browse tool the order is scrollbars, links, focus, then selection; the edit tools select or drag
// the field itself.
bool KrField::mouseDown(uint16_t button) {
  if (getExtraFlag(kKrControlStateMouseDown)) return false;
  if (getExtraFlag(kEditedAsObject)) return KrObject::mouseDown(button);
  KrObjectHandle self(this);
  setExtraFlag(true, kKrControlStateMouseDown);
  setExtraFlag(false, kKrFieldStatePendingDrag);
  const uint32_t tool = getToolInEffect();
  const bool locked = isLockedText();
  if (tool == kKrToolBrowse && scrollbarMouseDown(button, OwnScrollbar(this, false), OwnScrollbar(this, true))) return true;
  if (!self.isValid()) return true;

  if (button == 1) {
    if (tool == kKrToolPointer || tool == kKrToolField) {
      // In an edit tool the field is handled as an object, so its text selection or hilited lines
      // are dropped before the press is passed on.
      if (KrActiveField.get() == this)
        unselect(true, true);
      else if (isListField())
        clearHilites();
      if (self.isValid()) pointerMouseDown(true);
      return true;
    }
    if (tool == kKrToolHelp) return true;
    if (tool != kKrToolBrowse) return false;

    RecordClick(this);
    const bool control = ControlHeld();
    // Links in unlocked text answer only while control is held; without it the press goes on to
    // place the insertion point.
    const bool on_link = (locked || control) && KrFieldPressLinkAtClick(this);
    if (on_link && !isListField()) {
      messageWithInteger(KrNameMouseDown, 1);
      return true;
    }
    if (getFlag(kKrObjectFlagTraversalOn) || (isListField() && (locked || control))) {
      // A field that may be focused takes the key focus before selecting, unless its flag forbids
      // it.
      if (getFlag(kKrObjectFlagTraversalOn) && !getExtraFlag(kKrControlStateFocused) && !getFlag(kKrFieldFlagNoAutoHilite)) {
        setExtraFlag(true, kFocusByClick);
        if (KrStack *stack = getStack()) stack->setKeyFocus(this);
        if (!self.isValid()) return true;
        // The focus was refused or taken away by a handler, so the press is undone and reported as
        // unused.
        if (!getExtraFlag(kKrControlStateFocused)) {
          setExtraFlag(false, kKrControlStateMouseDown);
          KrFieldForgetPressedLink(this);
          return false;
        }
        // A handler of the focus messages that took the focus-by-click
        // mark has dealt with the press.
        if (!getExtraFlag(kFocusByClick)) return true;
      }
      const bool single_empty = m_paragraphs != nullptr && m_paragraphs->next() == m_paragraphs &&
                                m_paragraphs->isEmpty();
      // Compares the bottom of the text with the pointer, both from the top of the field. With
      // margin 4, text height 60 and scroll 10 the text ends at 54; a pointer at 70 in a field at
      // 10 is at 60, so it is below the last line.
      const bool below_list = isListField() && int32_t(m_top_margin) + int32_t(m_text_height) - m_v_scroll <
                                                   int32_t(m_mouse_y) - m_rectangle.y;
      if (below_list || single_empty) {
        // There is no line to select here, but a script still hears of the press where the text is
        // not being edited.
        if (locked || control) messageWithInteger(KrNameMouseDown, 1);
        return true;
      }
      startSelection(m_mouse_x, m_mouse_y, false);
      if (!self.isValid()) return true;
      // Unlocked text without a list sends no "mouseDown": the press is editing, and mouseUp
      // likewise sends nothing for it unless control is held.
      if (locked || isListField()) messageWithInteger(KrNameMouseDown, 1);
      // A link pressed in a list selects its line at once and ends the selection there, so moving
      // on does not drag it.
      if (on_link && self.isValid()) endSelection();
      return true;
    }
    messageWithInteger(KrNameMouseDown, 1);
    return true;
  }
  if (button == 2) {
    // Taken without a message in editable text; mouseUp does the same, so scripts never see half
    // of the click.
    if (!locked && tool == kKrToolBrowse) return true;
    RecordClick(this);
    messageWithInteger(KrNameMouseDown, 2);
    return true;
  }
  if (button == 3) {
    RecordClick(this);
    messageWithInteger(KrNameMouseDown, 3);
  }
  return true;
}

bool KrField::mouseUp(uint16_t button, bool released) {
  // A drag can arrive from elsewhere, so a release over the field is accepted without an earlier
  // press on it.
  if (!getExtraFlag(kKrControlStateMouseDown) && !getExtraFlag(kKrFieldStateDragOver)) return false;
  if (getExtraFlag(kEditedAsObject)) return KrObject::mouseUp(button, released);
  KrObjectHandle self(this);
  setExtraFlag(false, kKrControlStateMouseDown | kFocusByClick);
  if (getExtraFlag(kKrControlStateGrabbed)) {
    sendMouseUp(button);
    return true;
  }
  const uint32_t tool = getToolInEffect();
  const bool locked = isLockedText();
  if (tool == kKrToolBrowse && scrollbarMouseUp(button, OwnScrollbar(this, false), OwnScrollbar(this, true))) {
    if (self.isValid() && getFlag(kKrFieldFlagAutoArm) && isListField() && locked && m_paragraphs != nullptr) {
      // After scrolling, the line at the top of the visible part becomes the focused one. The
      // scroll offset gives a text index, which the lookup turns into a paragraph, and its top is
      // stored with it.
      int32_t start = indexAtHeight(m_v_scroll);
      int32_t end = start;
      m_focused_paragraph = KrFieldIndexToParagraph(this, m_paragraphs, start, end);
      m_focused_y = paragraphTop(m_focused_paragraph);
    }
    return true;
  }
  if (!self.isValid()) return true;
  // Inside the rectangle: "mouseUp", else "mouseRelease".
  const auto send_release = [&](uint16_t number) {
    messageWithInteger(released ? KrNameMouseRelease : KrNameMouseUp, number);
    return true;
  };

  if (button == 1) {
    if (tool == kKrToolPointer || tool == kKrToolField) {
      pointerMouseUp(true, released);
      return true;
    }
    if (tool == kKrToolHelp) {
      sendHelp();
      return true;
    }
    if (tool != kKrToolBrowse) return false;
    if (getExtraFlag(kKrFieldStatePendingDrag)) {
      // A press on the selection that never became a drag puts the
      // insertion point where it was pressed.
      setExtraFlag(false, kKrFieldStatePendingDrag);
      unselect(false, false);
      if (!self.isValid()) return true;
      // Set so that the next block finishes this short selection just as it does a real drag.
      setExtraFlag(true, kKrFieldStateSelecting);
      extendSelectionTo(m_mouse_x, m_mouse_y);
      if (!self.isValid()) return true;
    }
    if (getExtraFlag(kKrFieldStateSelecting)) {
      endSelectionDrag();
      if (!self.isValid()) return true;
    }
    // A drop or a plain editing click ends here without a message; only locked text or a control
    // click goes on to tell the script.
    if (getExtraFlag(kKrFieldStateDragOver) || (!locked && !ControlHeld())) {
      KrFieldForgetPressedLink(this);
      return true;
    }
    if (released) {
      KrFieldForgetPressedLink(this);
      return send_release(1);
    }
    const bool single_empty = m_paragraphs != nullptr && m_paragraphs->next() == m_paragraphs &&
                              m_paragraphs->isEmpty();
    // The same test as in mouseDown. A release under the last line sends "mouseRelease" even
    // inside the field, so a script does not take it for a click on a line.
    const bool below_list = isListField() && int32_t(m_top_margin) + int32_t(m_text_height) - m_v_scroll <
                                                 int32_t(m_mouse_y) - m_rectangle.y;
    if (below_list || single_empty) {
      KrFieldForgetPressedLink(this);
      messageWithInteger(KrNameMouseRelease, 1);
      return true;
    }
    if (KrFieldReleasePressedLink(this) || !self.isValid()) return true;
    messageWithInteger(KrNameMouseUp, 1);
    return true;
  }
  if (button == 2 && !locked && tool == kKrToolBrowse) return true;
  if (button == 2 || button == 3) return send_release(button);
  return true;
}

// The end of a mouse selection: published, the undo list emptied and the
// change of the hilited lines told.
void KrField::endSelectionDrag() {
  KrObjectHandle self(this);
  // Cleared before the messages, so a handler that runs its own pointer loop does not find the
  // drag still going.
  setExtraFlag(false, kKrFieldStateSelecting);
  endSelection();
  if (!self.isValid()) return;
  KrTheUndoList.clear();
  noteChange(kKrPropertyHilitedline);
  message(KrNameSelectionChanged, nullptr, true, false, false);
}

bool KrField::mouseDoubleDown(uint16_t button) {
  if (button != 1 || getToolInEffect() != kKrToolBrowse) return KrControl::mouseDoubleDown(button);
  KrObjectHandle self(this);
  if (scrollbarDoubleDown(button, OwnScrollbar(this, false), OwnScrollbar(this, true))) return true;
  if (!self.isValid()) return true;
  RecordClick(this);
  // In a toggling list each click of a double click must toggle, so the second press is handled as
  // a plain one; mouseDoubleUp does the same for the release.
  if (isListField() && getFlag(kKrFieldFlagToggleHilites)) return mouseDown(button);
  if (!isLockedText() && !ControlHeld() &&
      !(getFlag(kKrObjectFlagTraversalOn) && KrActiveField.get() != this)) {
    // mouseDown is not run on this path, so the bit that mouseUp requires is set here.
    setExtraFlag(true, kKrControlStateMouseDown);
    startSelection(m_mouse_x, m_mouse_y, true);
    return true;
  }
  return KrControl::mouseDoubleDown(button);
}

bool KrField::mouseDoubleUp(uint16_t button) {
  if (button == 1 && getToolInEffect() == kKrToolBrowse) {
    KrObjectHandle self(this);
    if (getExtraFlag(kKrFieldStateSelecting)) {
      setExtraFlag(false, kKrControlStateMouseDown);
      endSelectionDrag();
      return true;
    }
    if (getExtraFlag(kKrFieldStateDragOver)) {
      removeCursor();
      setExtraFlag(false, uint32_t(kKrFieldStateDragOver) | kKrControlStateMouseDown);
      if (KrStack *stack = getStack()) stack->resetCursor(false);
    }
    if (scrollbarDoubleUp(button, OwnScrollbar(this, false), OwnScrollbar(this, true))) return true;
    if (!self.isValid()) return true;
    if (isListField() && getFlag(kKrFieldFlagToggleHilites)) return mouseUp(button, false);
  }
  return KrControl::mouseDoubleUp(button);
}

// ---- Dragging, timers, the edit tool and undo.

// A press on the selection that no script's "dragStart" took drags the
// selected text: copied or moved, as styled text on the drag board.
bool KrField::beginDrag(uint16_t button) {
  if (getExtraFlag(kDragStates)) return false;
  const bool on_selection = getExtraFlag(kKrFieldStatePendingDrag);
  if (!isLockedText() && !on_selection) return false;
  KrObjectHandle self(this);
  const KrExecStatus status = messageWithInteger(KrNameDragStart, button);
  if (!self.isValid()) return false;
  KrDragObject.setObject(this);
  KrDragSource.setObject(this);
  if (!on_selection || !KrMessageNotTaken(status)) return true;
  KrAutoValue<__KrData> pickle(KrFieldPickleSelection(this));
  if (pickle.get() == nullptr) return true;
  // Both actions are offered first, then withdrawn if the text could not be put on the drag board.
  KrAllowableDragActions = kKrDragActionMove | kKrDragActionCopy;
  if (!KrTheDispatchHooks.put_drag_styled_text(pickle.get())) KrAllowableDragActions = kKrDragActionNone;
  return true;
}

void KrField::blinkCursorLater() {
  // Without a user interface no first tick is armed, so blinking never starts.
  if (KrNoUserInterface == 0) addTimer(KrNameInternal, KrBlinkRate);
}

// Serves two repeating timers: one toggles the cursor, the other keeps a selection or drop going
// while the pointer rests outside the text. Each arms its next tick itself, and returning without
// doing so ends it.
void KrField::timer(__KrName *name, KrParameter *parameters) {
  if (name == KrNameInternal) {
    if (!isOpen() || !getExtraFlag(kKrControlStateFocused) || getExtraFlag(kKrFieldStateDragOver)) return;
    // While a drag is over a window the one cursor is the drop cursor,
    // which the focused field's blink would take away.
    if (KrTheDispatcher != nullptr && KrTheDispatcher->isDragging()) {
      blinkCursorLater();
      return;
    }
    if (KrCursorShown && KrCursorField.getObject() == this)
      removeCursor();
    else
      placeCursor(false, false);
    blinkCursorLater();
    return;
  }
  if (name == KrNameInternal2) {
    if (!isOpen()) return;
    const bool outside = !KrRectContainsPoint(getTextRect(), m_mouse_x, m_mouse_y);
    if (getExtraFlag(kKrFieldStateSelecting)) {
      // A pointer held still sends no moves, so the last position is used again to extend the
      // selection further.
      if (outside) dragSelection(m_mouse_x, m_mouse_y);
    } else if (getExtraFlag(kKrFieldStateDragOver)) {
      if (outside) showDropCursor();
    } else {
      return;
    }
    addTimer(KrNameInternal2, KrMoveInterval);
    return;
  }
  KrControl::timer(name, parameters);
}

void KrField::select() {
  if (KrActiveField.get() == this) unselect(true, true);
  KrControl::select();
}

void KrField::undo(KrUndoRecord *record) {
  if (!isOpen()) return;
  KrObjectHandle self(this);
  // Every path from here reaches the unlock below; an early return added in between would leave
  // the screen locked.
  KrRedrawLockScreen();
  // The cast below depends on this range: only text records are field records, and other kinds go
  // to the control.
  if (record->kind >= kKrUndoTextDeleted && record->kind <= kKrUndoTextMoved) {
    if (!getExtraFlag(kKrControlStateFocused)) {
      if (KrStack *stack = getStack()) stack->setKeyFocus(this);
    }
    if (self.isValid()) {
      applyUndoRecord(static_cast<KrFieldUndoRecord *>(record));
      relayoutFocus(true, true, true);
    }
  } else {
    KrControl::undo(record);
  }
  KrRedrawUnlockScreen();
  // Sent after the screen is unlocked, so the handler does not run with redraws held back.
  if (self.isValid()) sendTextChanged();
}

void KrField::sendTextChanged() {
  // A handler that edits the text comes back here and returns at once, before the change is noted
  // a second time.
  if (getExtraFlag(kSendingTextChanged)) return;
  noteChange(kKrPropertyText);
  KrObjectHandle self(this);
  setExtraFlag(true, kSendingTextChanged);
  message(KrNameTextChanged, nullptr, true, false, false);
  if (self.isValid()) setExtraFlag(false, kSendingTextChanged);
}
