// Keyboard focus within a stack: moving it to a control of the current
// card, after a field elsewhere that holds the text focus has given it up,
// and the stack windows that dialogs and palettes are parented to.
#include "engine/objects/card.h"
#include "engine/objects/field.h"
#include "engine/objects/stack.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/mode-hooks.h"

namespace {

KrField *ActiveField() {
  KrObject *object = KrActiveField.get();
  return object != nullptr && object->getType() == kKrObjectTypeField ? static_cast<KrField *>(object) : nullptr;
}

}  // namespace

KrWindow KrStack::getWindowIfOpen() {
  const uint32_t mode = getMode();
  return mode != kKrStackModeClosed && mode != kKrStackModeIconic ? m_window : nullptr;
}

KrWindow KrStackGetOwnerWindow(KrStack *stack) {
  KrStack *owner = stack != nullptr ? stack->getOwner() : nullptr;
  return owner != nullptr ? owner->getWindowIfOpen() : nullptr;
}

void KrStack::setKeyFocus(KrControl *control) {
  if (getMode() == kKrStackModeClosed) return;
  KrObjectHandle self(this);
  KrObjectHandleOf<KrControl> wanted(control);
  KrField *field = ActiveField();
  if (control != nullptr && field != nullptr && field != control) {
    KrObjectHandleOf<KrField> held(field);
    field->unselect(false, false);
    if (held.isValid()) {
      KrStack *field_stack = field->getStack();
      if (field_stack == this) {
        if (KrCard *card = getCurrentCard()) card->focusOut();
      } else if (field_stack != nullptr && field_stack->getExtraFlag(kKrStackStateFocused)) {
        field_stack->focusOut();
      } else {
        field->focusOut();
      }
    }
    if (!self.isValid()) return;
  }
  // A field still holding the text focus keeps it: the card only takes the
  // focus back.
  if (control != nullptr && ActiveField() != nullptr) {
    if (KrCard *card = getCurrentCard()) card->focusIn();
    if (self.isValid()) KrOpenStacks.stackChanged(this);
    return;
  }
  constexpr uint32_t kNotFocusable = kKrStackStateFocused | kKrStackStateOpening | kKrStackStateIconic | kKrStackStateClosing;
  if (getFlag(kKrObjectFlagVisible) && (m_state & kNotFocusable) == 0 && m_window != nullptr)
    KrModeFocusStackWindow(this, m_window);
  if (wanted.isValid()) {
    if (KrCard *card = getCurrentCard()) card->setKeyFocus(wanted.getObject());
    if (!self.isValid()) return;
  }
  KrOpenStacks.stackChanged(this);
}
