// The window events: each finds the stack of the platform window and hands
// the event to it, or to the open popup menu's stack, which hears the keys
// and the pointer while it is shown. Events for windows of no stack are
// dropped.
#include <new>

#include "engine/objects/dispatch.h"
#include "engine/objects/field-edit.h"
#include "engine/objects/field.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/selected-objects.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/predefined-names.h"
#include "foundation/string.h"

namespace {

// The stack flag that keeps the window open whatever its card says.
constexpr uint32_t kStackFlagNoCloseRequest = 0x100000;

bool OptionHeld() { return (KrModifierState & kKrModifierOption) != 0; }

KrStack *MouseStack() { return static_cast<KrStack *>(KrTheObjectServices->getMouseStack()); }

void SetMouseStack(KrStack *stack) { KrTheObjectServices->setMouseStack(stack); }

// The field a drag of its selected text started from.
KrField *DraggedFromField(KrObject *object) {
  KrField *field = KrAsField(object);
  return field != nullptr && field->getExtraFlag(kKrFieldStatePendingDrag) ? field : nullptr;
}

}  // namespace


KrObject *KrDispatch::eventTarget(KrStack *window_stack) {
  KrObject *menu = m_menu_object.getObject();
  return menu != nullptr ? menu : window_stack;
}

void KrDispatch::windowReshaped(KrWindow window) {
  KrStack *stack = findStackByWindow(window);
  if (stack == nullptr) return;
  stack->syncWindowRect(true);
  KrTheRedrawHooks.force_unlock_screen();
  if ((KrPendingUpdates & kKrPendingUpdateRedraw) != 0) KrRunPendingUpdates(kKrPendingUpdateRedraw);
}

// The card's handler decides: one that does not pass keeps the window open.
void KrDispatch::windowCloseRequested(KrWindow window) {
  KrObjectHandleOf<KrStack> stack(findStackByWindow(window));
  if (!stack.isValid() || (stack->getStackFlags() & kStackFlagNoCloseRequest) != 0) return;
  KrCard *card = stack->getCurrentCard();
  KrObject *target = card != nullptr ? static_cast<KrObject *>(card) : stack.getObject();
  const KrExecStatus status = target->message(KrNameCloseStackRequest, nullptr, true, false, false);
  if (!KrMessageNotTaken(status) || !stack.isValid()) return;
  stack->focusOut();
  if (!stack.isValid()) return;
  stack->close();
  if (stack.isValid()) stack->checkDestroy();
}

void KrDispatch::windowFocusIn(KrWindow window) {
  if (KrStack *stack = findStackByWindow(window)) stack->focusIn();
}

void KrDispatch::windowFocusOut(KrWindow window) {
  if (KrStack *stack = findStackByWindow(window)) stack->focusOut();
}

// Holding option or alt shows the mnemonics: every stack is drawn again
// when the key goes down and when it is let go.
bool KrDispatch::windowKeyDown(KrWindow window, __KrString *text, uint32_t key) {
  KrStack *stack = findStackByWindow(window);
  if (stack == nullptr) return false;
  if (OptionHeld() && m_option_latch == 0) {
    m_option_latch = 1;
    KrRedrawAllStacks();
  }
  bool handled = eventTarget(stack)->keyDown(text, key);
  if (!handled && OptionHeld()) handled = KrTheDispatchHooks.activate_mnemonic(text, key);
  return handled;
}

void KrDispatch::windowKeyUp(KrWindow window, __KrString *text, uint32_t key) {
  KrStack *stack = findStackByWindow(window);
  if (stack == nullptr) return;
  if (!OptionHeld() && m_option_latch != 0) {
    m_option_latch = 0;
    KrRedrawAllStacks();
  }
  eventTarget(stack)->keyUp(text, key);
}

void KrDispatch::windowMouseMove(KrWindow window, int16_t x, int16_t y) {
  KrStack *stack = findStackByWindow(window);
  if (stack == nullptr) return;
  stack->windowToStackPoint(x, y);
  eventTarget(stack)->mouseMove(x, y);
}

void KrDispatch::windowMouseDown(KrWindow window, uint16_t button) {
  KrStack *stack = findStackByWindow(window);
  if (stack == nullptr) return;
  if (KrObject *menu = m_menu_object.getObject()) {
    menu->mouseDown(button);
    return;
  }
  if (m_dragging_out == 0) resetDragState();
  stack->mouseDown(button);
}

void KrDispatch::windowMouseUp(KrWindow window, uint16_t button) {
  if (KrStack *stack = findStackByWindow(window)) eventTarget(stack)->mouseUp(button, false);
}

void KrDispatch::windowMouseDoubleDown(KrWindow window, uint16_t button) {
  if (KrStack *stack = findStackByWindow(window)) eventTarget(stack)->mouseDoubleDown(button);
}

void KrDispatch::windowMouseDoubleUp(KrWindow window, uint16_t button) {
  if (KrStack *stack = findStackByWindow(window)) eventTarget(stack)->mouseDoubleUp(button);
}

// Escape goes to the stacks without a message reaching any script, as if a
// menu or drag were cancelled by the user; the pointer then leaves.
void KrDispatch::windowCancelMode(KrWindow window) {
  if (findStackByWindow(window) == nullptr) return;
  KrAutoValue<__KrString> escape;
  const char16_t escape_char = 0x1B;
  if (!KrStringCreateWithChars(&escape_char, 1, escape.out())) {
    KrErrorReset();
    escape.reset(KrValueRetain(kKrEmptyString));
  }
  const uint8_t saved_lock = KrLockMessages;
  KrLockMessages = 1;
  windowKeyDown(window, escape.get(), kKrKeyEscape);
  windowKeyUp(window, escape.get(), kKrKeyEscape);
  KrLockMessages = saved_lock;
  if (KrModeHasLocalWindows()) KrTheScreen->ungrabPointer();
  m_drag_moved = false;
  windowMouseMove(window, -1, -1);
}

void KrDispatch::mouseRelease(KrStack *stack, uint16_t button) {
  if (stack != nullptr) stack->mouseUp(button, true);
}

void KrDispatch::resetDragState() {
  KrDragAction = kKrDragActionNone;
  KrDragImageId = 0;
  KrDragImageOffset = {0, 0};
  KrAllowableDragActions = kKrDragActionCopy;
  clearDragBoard();
}

void KrDispatch::clearDragBoard() {
  KrTheDispatchHooks.clear_drag_board();
}

// A drag from one of the program's own windows: the stack's controls say
// with "dragStart" what is dragged; the platform runs the drag and answers
// the action the drop took.
void KrDispatch::windowBeginDrag(KrWindow window, uint16_t button) {
  if (!KrTheDispatchHooks.can_drag() || m_dragging_out != 0) return;
  KrObjectHandleOf<KrStack> stack(findStackByWindow(window));
  if (!stack.isValid()) return;
  stack->beginDrag(button);
  KrObject *object = KrDragObject.getObject();
  if (KrTheDispatchHooks.drag_board_is_empty() || object == nullptr || !stack.isValid()) {
    clearDragBoard();
    return;
  }
  m_dragging_out = 1;
  m_drag_ended = 0;
  KrDragSource.setObject(object);
  if (KrObjectTypeIsControl(object->getType())) {
    object->mouseLeave();
    if (KrDragObject.getObject() == object) {
      if (KrCard *card = object->findCardById(0)) card->clearMouseIsDown();
    }
  }
  if (stack.isValid()) stack->resetCursor(true);
  KrImage *image = KrDragImageId != 0 ? static_cast<KrImage *>(findObjectInStacks(kKrObjectTypeImage, KrDragImageId))
                                    : nullptr;
  KrDragAction =
      KrTheDispatchHooks.drag_drop(window, KrAllowableDragActions, image, KrDragImageOffset.x, KrDragImageOffset.y);
  dropped(true);
  endDrag();
}

void KrDispatch::endDrag() {
  clearDragBoard();
  KrDragSource.clear();
  KrDragTarget.clear();
  KrDropField.clear();
  KrDragObject.clear();
  m_dragging_out = 0;
}

void KrDispatch::windowDragEnter(KrWindow window) {
  KrStack *stack = findStackByWindow(window);
  if (stack == nullptr) return;
  m_dragging_over = 1;
  m_drag_moved = false;
  KrTheDispatchHooks.pull_drag_board();
  KrStack *previous = MouseStack();
  if (previous != nullptr && previous != stack) previous->mouseLeave();
  SetMouseStack(stack);
}

// The platform repeats the move while the pointer rests: a move to the same
// point with the same modifier keys changes nothing.
uint32_t KrDispatch::windowDragMove(KrWindow window, int16_t x, int16_t y) {
  KrStack *stack = findStackByWindow(window);
  if (stack == nullptr) return KrDragAction;
  stack->windowToStackPoint(x, y);
  if (m_drag_moved && x == m_drag_x && y == m_drag_y && KrModifierState == m_drag_modifiers) return KrDragAction;
  m_drag_moved = true;
  m_drag_x = x;
  m_drag_y = y;
  m_drag_modifiers = KrModifierState;
  // The pointer is where the drag is: a field's drop cursor and the drop
  // index are read from it.
  KrMouseX = x;
  KrMouseY = y;
  stack->mouseMove(x, y);
  return KrDragAction;
}

void KrDispatch::windowDragLeave(KrWindow window) {
  KrStack *stack = findStackByWindow(window);
  if (stack == nullptr) return;
  if (MouseStack() == stack) {
    stack->mouseLeave();
    SetMouseStack(nullptr);
  }
  KrTheDispatchHooks.release_drag_board();
  m_dragging_over = 0;
  m_drag_moved = false;
}

uint32_t KrDispatch::windowDrop(KrWindow window) {
  KrStack *stack = findStackByWindow(window);
  if (stack == nullptr) return kKrDragActionNone;
  const uint32_t action = KrDragAction;
  KrObjectHandleOf<KrStack> held(stack);
  if (action != kKrDragActionNone) dropped(false);
  SetMouseStack(held.getObject());
  clearDragBoard();
  m_dragging_over = 0;
  m_drag_moved = false;
  return action;
}

// The end of a drop: "dragDrop" to the target, then "dragEnd" to the
// source. A drag that found no target, or whose action is none, only ends.
// A field takes a drop that no script took: text dragged inside it moves
// (or is copied) there, text from elsewhere is inserted where the drop
// cursor stands, and a move out of a field deletes the text it dragged,
// whether the drop went to another field or to another program.
void KrDispatch::dropped(bool ending_only) {
  KrField *source_field = DraggedFromField(KrDragSource.getObject());
  int32_t start = 0, end = 0;
  const bool dragged_range = source_field != nullptr && source_field->getSelectionRange(false, start, end, true, false);
  if (m_drag_ended == 0 && KrDragSource.isValid() &&
      (!KrDragTarget.isValid() || KrDragAction == kKrDragActionNone)) {
    if (KrField *field = KrAsField(KrDragSource.getObject())) field->loseDropCaret();
    endAtSource(source_field, dragged_range, start, end);
    return;
  }
  if (ending_only) return;
  KrDropField.clear();
  KrDropIndex = 0;
  KrField *target_field = KrAsField(KrDragTarget.getObject());
  const bool shows_caret = target_field != nullptr && target_field->getExtraFlag(kKrFieldStateDragOver);
  if (target_field != nullptr) {
    KrDropField.setObject(target_field);
    // Past the end of a line the index is its end, though no character is
    // hit there.
    int32_t at = 0, after = 0;
    if (shows_caret) {
      target_field->locateAtMouse(false, false, false, false, false, at, after);
      KrDropIndex = uint32_t(at);
    }
  }
  const int32_t index = int32_t(KrDropIndex);
  if (source_field != nullptr && source_field == target_field && shows_caret) {
    dropInsideField(target_field, index);
    return;
  }
  KrExecStatus status = kKrExecStatusNotHandled;
  if (KrObject *target = KrDragTarget.getObject()) status = target->message(KrNameDragDrop, nullptr, true, false, false);
  if (KrField *field = KrAsField(KrDropField.getObject())) {
    if (KrMessageNotTaken(status) && field == target_field && shows_caret) field->takeDrop(index, false);
    field->loseDropCaret();
  }
  endAtSource(source_field, dragged_range, start, end);
}

// "dragEnd" to the source; a field's text that no script's "dragEnd" kept
// goes when it was moved.
void KrDispatch::endAtSource(KrField *source_field, bool dragged_range, int32_t start, int32_t end) {
  KrObjectHandleOf<KrField> source(source_field);
  if (KrObject *object = KrDragSource.getObject()) {
    m_drag_ended = 1;
    const KrExecStatus status = object->message(KrNameDragEnd, nullptr, true, false, false);
    if (dragged_range && source.isValid() && KrMessageNotTaken(status) && KrDragAction == kKrDragActionMove) {
      KrRedrawScreenLock lock;
      source->deleteRangeUndoable(start, end);
    }
  }
  if (source.isValid()) source->setExtraFlag(false, kKrFieldStatePendingDrag);
}

// Text dragged inside its own field: a drop on the selection leaves it
// where it is; elsewhere it moves there, or a copy goes there.
void KrDispatch::dropInsideField(KrField *field, int32_t index) {
  KrObjectHandleOf<KrField> held(field);
  int32_t start = 0, end = 0;
  field->getSelectionRange(false, start, end, true, false);
  const KrExecStatus status = field->message(KrNameDragDrop, nullptr, true, false, false);
  if (!held.isValid()) return;
  if (!(start <= index && index < end) && KrMessageNotTaken(status))
    field->takeDrop(index, KrDragAction == kKrDragActionMove);
  if (start <= index && index < end) {
    m_drag_ended = 1;
    field->message(KrNameDragEnd, nullptr, true, false, false);
    if (!held.isValid()) return;
  }
  field->loseDropCaret();
  field->setExtraFlag(false, kKrFieldStatePendingDrag);
}

// The field with the text focus takes styled text first; otherwise objects
// are pasted (no painted image takes pasted image data).
bool KrDispatch::paste(KrObject *&r_last_object, bool explicit_paste) {
  if (KrField *field = KrAsField(KrActiveField.get()); field != nullptr && KrFieldPasteClipboard(field)) {
    r_last_object = field;
    return true;
  }
  return KrSelectionPasteObjects(explicit_paste, r_last_object);
}

bool KrDispatchNoMnemonicButton(__KrString *, uint32_t) { return false; }

void KrObjectsInstallNoDragAndDrop() {
  KrTheDispatchHooks.can_drag = [] { return false; };
  KrTheDispatchHooks.clear_drag_board = [] {};
  KrTheDispatchHooks.drag_board_is_empty = [] { return true; };
  KrTheDispatchHooks.drag_board_has_text = [] { return false; };
  KrTheDispatchHooks.pull_drag_board = [] {};
  KrTheDispatchHooks.release_drag_board = [] {};
  KrTheDispatchHooks.put_drag_styled_text = [](__KrData *) { return false; };
  KrTheDispatchHooks.copy_drag_paragraphs = [](KrField *) { return static_cast<KrParagraph *>(nullptr); };
  KrTheDispatchHooks.drag_drop = [](KrWindow, uint32_t, KrImage *, int16_t, int16_t) {
    return uint32_t(kKrDragActionNone);
  };
}
