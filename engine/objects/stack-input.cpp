// A stack's input events. The root object hands the stack its window's
// events and the stack passes them to its current card; on the way it keeps
// the focus bookkeeping ("suspendStack", "resumeStack", the recent cards and
// the idle timers), does what keys no card took (editing shortcuts, card
// navigation by arrow keys, the default button, mnemonics), follows the
// pointer in and out and scrolls long menus by the pointer.
//
// Handlers may close or delete the stack: whatever goes on after a send
// holds a handle and tests it.
#include "engine/objects/object-classes.h"
#include "engine/objects/recent-cards.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/chunk.h"

KrStackInputHooks KrTheStackInputHooks;
KR_WIRING_TABLE(KrTheStackInputHooks, KrStackInputHooks);

void KrStacksInstallNoImageEditingOrMenubar() {
  const auto no_image_edit = [](KrObject *) {};
  KrTheStackInputHooks.copy_image_selection = no_image_edit;
  KrTheStackInputHooks.cut_image_selection = no_image_edit;
  KrTheStackInputHooks.delete_image_selection = no_image_edit;
  KrTheStackInputHooks.update_menubar = [](KrStack *) {};
}

namespace {

bool HasIdleHandler(KrObject *object) {
  object->parseScript(false, false);
  return (object->getHandlerBits() & kKrObjectHandlesIdle) != 0;
}


bool Held(uint16_t modifiers) { return (KrModifierState & modifiers) != 0; }

void ActivateButton(KrControl *control, uint32_t key) {
  if (control != nullptr && control->getType() == kKrObjectTypeButton)
    KrTheStackListHooks.activate_button(static_cast<KrButton *>(control), key);
}

// The editing of the selected objects, or of the selection of the image
// being edited when image_first and there is one.
void EditSelection(bool image_first, const KrHook<void(KrObject *)> &image_operation,
                   const KrHook<void()> &operation) {
  KrObject *image = image_first ? KrEditedImage.get() : nullptr;
  if (image == nullptr) {
    operation();
    return;
  }
  image_operation(image);
}

void Copy(bool image_first) {
  EditSelection(image_first, KrTheStackInputHooks.copy_image_selection, KrTheStackInputHooks.copy_selection);
}
void Cut() { EditSelection(true, KrTheStackInputHooks.cut_image_selection, KrTheStackInputHooks.cut_selection); }
void Delete() {
  EditSelection(true, KrTheStackInputHooks.delete_image_selection, KrTheStackInputHooks.delete_selection);
}
void Undo() { KrTheStackInputHooks.undo(); }

// Pasting goes to the top stack, whatever stack's window had the key.
bool Paste() {
  if (KrObject *top = KrTopStack.get(); top != nullptr && top->getType() == kKrObjectTypeStack)
    KrDefaultStack.setObject(static_cast<KrStack *>(top));
  KrObject *last = nullptr;
  return KrTheDispatcher != nullptr && KrTheDispatcher->paste(last, false);
}

bool CopyShortcut() {
  Copy(true);
  return true;
}

bool CutShortcut() {
  Cut();
  return true;
}

bool UndoShortcut() {
  Undo();
  return true;
}

// Control with these letters (either case) edits, unless the look is Motif.
struct ControlShortcut {
  uint32_t letter;
  bool (*run)();
};

const ControlShortcut kControlShortcuts[] = {
    {'c', CopyShortcut},
    {'v', Paste},
    {'x', CutShortcut},
    {'z', UndoShortcut},
};

bool IsArrowKey(uint32_t key) { return key >= kKrKeyLeft && key <= kKrKeyDown; }

}  // namespace

KrStack *KrStackGetMouseStack() {
  KrObject *stack = KrTheObjectServices->getMouseStack();
  return stack != nullptr && stack->getType() == kKrObjectTypeStack ? static_cast<KrStack *>(stack) : nullptr;
}

bool KrStack::takesInput() const { return isOpen() && !getExtraFlag(kKrStackStateClosing); }

void KrStack::enter() {
  resetCursor(true);
  if (KrCard *card = shownCard()) card->message(KrNameMouseEnter, nullptr, true, false, false);
}

// Focus.

void KrStack::focusIn() {
  if (!takesInput()) return;
  KrObjectHandleOf<KrStack> self(this);
  KrOpenStacks.top(this);
  KrFocusedStack.set(this);
  const uint32_t mode = getMode();
  if ((mode == kKrStackModeTopLevel || mode == kKrStackModeTopLevelLocked) && !hasEditedBackground()) {
    if (KrCard *card = shownCard()) KrRecentCards.add(card);
  }
  if (getExtraFlag(kKrStackStateSuspended)) {
    if (KrCard *card = shownCard()) card->message(KrNameResumeStack, nullptr, true, false, false);
    // A handler that focused another stack ends it here.
    if (!self.isValid() || KrFocusedStack.get() != this) return;
    setExtraFlag(false, kKrStackStateSuspended);
  }
  if (getExtraFlag(kKrStackStateFocused)) return;
  setExtraFlag(true, kKrStackStateFocused);
  if (getTool(this) == kKrToolBrowse) {
    if (KrCard *card = shownCard()) card->focusIn();
    if (!self.isValid()) return;
  }
  updateMenubar();
  if (HasIdleHandler(this)) scheduleIdle();
  KrCard *card = shownCard();
  if (card != nullptr && HasIdleHandler(card)) card->scheduleIdle();
}

void KrStack::focusOut() {
  if (!getExtraFlag(kKrStackStateFocused)) return;
  KrObjectHandleOf<KrStack> self(this);
  if (KrFocusedStack.get() == this) KrFocusedStack.clear();
  setExtraFlag(false, kKrStackStateFocused);
  if (!isOpen()) return;
  if (KrCard *card = shownCard()) card->message(KrNameSuspendStack, nullptr, true, false, false);
  // A handler that gave the focus back keeps the stack going.
  if (!self.isValid() || getExtraFlag(kKrStackStateFocused)) return;
  setExtraFlag(true, kKrStackStateSuspended);
  if (KrCard *card = shownCard()) card->focusOut();
}

bool KrStack::focusNext(bool from_start) { return moveFocus(true, from_start); }

bool KrStack::focusPrevious(bool from_end) { return moveFocus(false, from_end); }

bool KrStack::moveFocus(bool forwards, bool from_edge) {
  if (!takesInput() || isCantModify() || getTool(this) != kKrToolBrowse) return false;
  KrCard *card = shownCard();
  if (card == nullptr) return false;
  KrObjectHandleOf<KrStack> self(this);
  const bool moved = forwards ? card->focusNext(from_edge) : card->focusPrevious(from_edge);
  if (self.isValid() && isScrollingMenu()) scrollFocusedItemIntoView();
  return moved;
}

// Keys.

bool KrStack::keyDown(__KrString *text, uint32_t key) {
  if (!takesInput()) return false;
  KrCard *card = shownCard();
  if (card == nullptr) return false;
  KrObjectHandleOf<KrStack> self(this);
  if (card->keyDown(text, key) || !self.isValid()) return true;
  if (key == kKrKeyPaste) return Paste();
  if (editingKeyDown(key)) return true;
  if (IsArrowKey(key)) return arrowKeyDown(key);

  if ((key == kKrKeyReturn || key == kKrKeyKeypadEnter) && !Held(kKrModifierControl | kKrModifierOption)) {
    card = shownCard();
    KrControl *button = card != nullptr ? card->getDefaultButton() : nullptr;
    if (button == nullptr && card != nullptr) button = card->getInitialDefaultButton();
    if (button != nullptr) {
      ActivateButton(button, key);
      return true;
    }
  }
  if (KrLookAndFeel != kKrLookAndFeelMotif && Held(kKrModifierControl)) {
    const uint32_t letter = KrKeysymFoldCase(key);
    for (const ControlShortcut &row : kControlShortcuts)
      if (row.letter == letter) return row.run();
  }
  return mnemonicKeyDown(key);
}

// The keys that edit the selection, whatever else is held.
bool KrStack::editingKeyDown(uint32_t key) {
  switch (key) {
    case kKrKeyBackSpace:
      if (Held(kKrModifierOption))
        Undo();
      else
        Delete();
      return true;
    case kKrKeyUndo:
      Undo();
      return true;
    case kKrKeyInsert:
      if (Held(kKrModifierShift))
        Paste();
      else
        Copy(Held(kKrModifierControl));
      return true;
    case kKrKeyDelete:
      if (Held(kKrModifierOption))
        Undo();
      else if (Held(kKrModifierShift))
        Cut();
      else
        Delete();
      return true;
    case kKrKeyCopy:
      Copy(true);
      return true;
    case kKrKeyCut:
      Cut();
      return true;
    default:
      return false;
  }
}

// Left and Right go to the previous and next card (with control the first
// and last), Up and Down back and forth through the recent cards (with
// control to either end); not in menus, nor with the navigation arrows off.
bool KrStack::arrowKeyDown(uint32_t key) {
  if (getMode() >= kKrStackModePulldown || !KrNavigationArrows) return false;
  const bool control = Held(kKrModifierControl);
  switch (key) {
    case kKrKeyLeft:
    case kKrKeyRight: {
      uint32_t chunk;
      if (key == kKrKeyLeft)
        chunk = control ? kKrChunkSelectorFirst : kKrChunkSelectorPrevious;
      else
        chunk = control ? kKrChunkSelectorLast : kKrChunkSelectorNext;
      if (KrCard *card = getCard(chunk, nullptr, kKrObjectTypeCard)) setCard(card, true);
      return true;
    }
    case kKrKeyUp:
      if (control)
        KrRecentCards.goToEnd(true);
      else
        KrRecentCards.goRelative(-1);
      return true;
    default:
      if (control)
        KrRecentCards.goToEnd(false);
      else
        KrRecentCards.goRelative(1);
      return true;
  }
}

// The first control whose mnemonic the key is, and that is shown and
// enabled, acts as if chosen.
bool KrStack::mnemonicKeyDown(uint32_t key) {
  const uint32_t folded = KrKeysymFoldCase(key);
  for (uint16_t index = 0; index < m_mnemonic_count; ++index) {
    KrControl *control = m_mnemonics[index].control;
    if (m_mnemonics[index].key != folded || !control->isVisible(true) || control->getFlag(kKrObjectFlagDisabled))
      continue;
    ActivateButton(control, key);
    return true;
  }
  return false;
}

bool KrStack::keyUp(__KrString *text, uint32_t key) {
  if (!takesInput()) return false;
  KrCard *card = shownCard();
  if (card == nullptr) return false;
  KrObjectHandleOf<KrStack> self(this);
  const bool handled = card->keyUp(text, key);
  if (self.isValid() && isScrollingMenu()) scrollFocusedItemIntoView();
  return handled;
}

// The pointer.

bool KrStack::mouseMove(int16_t x, int16_t y) {
  if (!takesInput()) return false;
  KrObjectHandleOf<KrStack> self(this);
  if (m_cursor_taken_over == 0) {
    resetCursor(false);
    if (!self.isValid()) return false;
  }
  scrollMenuByPointer(x, y);
  KrCard *card = shownCard();
  return card != nullptr && card->mouseMove(x, y);
}

void KrStack::setMouseControl(KrControl *control) {
  if (!takesInput()) return;
  if (KrCard *card = shownCard()) card->setMouseControl(control);
}

void KrStack::mouseLeave() {
  if (!takesInput()) return;
  if (KrStackGetMouseStack() == this) KrTheObjectServices->setMouseStack(nullptr);
  KrCard *card = shownCard();
  if (card == nullptr) return;
  KrObjectHandleOf<KrCard> held(card);
  if (getTool(this) != kKrToolSelect) card->mouseLeave();
  if (!held.isValid() || !held->isMouseDown()) KrLinkHoverCount = 0;
}

// A stack without a card to drag from is dragged itself.
bool KrStack::beginDrag(uint16_t button) {
  if (!takesInput()) return false;
  KrCard *card = shownCard();
  return card != nullptr ? card->beginDrag(button) : KrObject::beginDrag(button);
}

bool KrStack::mouseDown(uint16_t button) {
  if (!takesInput()) return false;
  KrCard *card = shownCard();
  return card != nullptr && card->mouseDown(button);
}

// After the release the card sees the pointer where it is now, so that what
// the release changed under it is entered or left.
bool KrStack::mouseUp(uint16_t button, bool released) {
  if (!takesInput()) return false;
  KrCard *card = shownCard();
  if (card == nullptr) return false;
  KrObjectHandleOf<KrStack> self(this);
  const bool handled = card->mouseUp(button, released);
  if (!self.isValid() || !takesInput() || getMode() >= kKrStackModePulldown || KrStackGetMouseStack() != this) return handled;
  if (KrCard *now = shownCard()) now->mouseMove(KrMouseX, KrMouseY);
  return handled;
}

bool KrStack::mouseDoubleDown(uint16_t button) {
  if (!takesInput()) return false;
  KrCard *card = shownCard();
  return card != nullptr && card->mouseDoubleDown(button);
}

bool KrStack::mouseDoubleUp(uint16_t button) {
  if (!takesInput()) return false;
  KrCard *card = shownCard();
  return card != nullptr && card->mouseDoubleUp(button);
}

// Timers: the menu's scroll steps and the stack's idle; any other message
// is delivered as to every object, open or not.
void KrStack::timer(__KrName *name, KrParameter *parameters) {
  if (KrNameIsEqualToCaseless(name, KrNameInternal)) {
    if (takesInput()) scrollMenuStep();
    return;
  }
  // An external's idle hook keeps the idles coming without a handler of
  // the script's.
  if (!takeTimer(KrNameIdle, name, parameters) || !takesIdle() || getExtraFlag(kKrStackStateClosing) ||
      !getExtraFlag(kKrStackStateFocused) || (m_external_idle_callback == nullptr && !HasIdleHandler(this)))
    return;
  KrObjectHandleOf<KrStack> self(this);
  callExternalIdle();
  if (!self.isValid()) return;
  // The send reports a script error itself; a failed idle is not repeated.
  const KrExecStatus status = message(KrNameIdle, nullptr, true, false, false);
  if (self.isValid() && status != kKrExecStatusError) scheduleIdle();
}
