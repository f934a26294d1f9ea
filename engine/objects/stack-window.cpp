// A stack shown and hidden, and the input that reaches it handed to the card
// it shows. There is no platform window yet: opening sets the mode and opens
// the stack and its current card, closing reverses that.

#include "engine/objects/object-classes.h"
#include "engine/runtime/predefined-names.h"

namespace {

// A stored style s from 1 to 4 opens in mode s + 2; a top-level stack that
// may not be changed opens browse only.
uint32_t ModeOfStyle(const KrStack &stack) {
  const uint32_t style = stack.getStyle();
  if (style >= 1 && style <= 4) return style + 2;
  return stack.isCantModify() ? kKrStackModeTopLevelLocked : kKrStackModeTopLevel;
}

}  // namespace

KrExecStatus KrStack::openWindow(KrRectangle rectangle, uint32_t mode, KrStack *owner, uint32_t position,
                                 uint32_t alignment) {
  if (getExtraFlag(kKrStackStateOpening)) return kKrExecStatusNormal;
  if (mode == kKrStackModeOwn) mode = isOpen() ? m_mode : ModeOfStyle(*this);
  m_mode = mode;
  m_window_position = position;
  m_window_alignment = alignment;
  if (owner != nullptr) setOwner(owner);
  if (isOpen()) return kKrExecStatusNormal;
  setExtraFlag(true, kKrStackStateOpening);
  m_rectangle = rectangle;
  KrObject::open();
  if (shownCard() == nullptr) m_current_card.setObject(m_cards);
  if (KrCard *card = shownCard()) card->open();
  setExtraFlag(false, kKrStackStateOpening);
  return kKrExecStatusNormal;
}

uint32_t KrStack::open() {
  openWindow(m_rectangle, kKrStackModeOwn, nullptr, 0, 0);
  return m_open_count;
}

uint32_t KrStack::close() {
  if (m_open_count == 0 || getExtraFlag(kKrStackStateClosing)) return m_open_count;
  if (m_open_count > 1) return KrObject::close();
  setExtraFlag(true, kKrStackStateClosing);
  if (KrCard *card = shownCard()) card->close();
  setExtraFlag(false, kKrStackStateFocused);
  // Realised resources outlast the window: only the count goes.
  if ((m_stack_flags & kKrStackFlagsRealised) != 0)
    m_open_count = 0;
  else
    KrObject::close();
  setExtraFlag(false, kKrStackStateClosing);
  return m_open_count;
}

void KrStack::focusIn() {
  setExtraFlag(true, kKrStackStateFocused);
  if (KrCard *card = shownCard()) card->focusIn();
}

void KrStack::focusOut() {
  setExtraFlag(false, kKrStackStateFocused);
  if (KrCard *card = shownCard()) card->focusOut();
}

bool KrStack::keyDown(__KrString *text, uint32_t key) {
  KrCard *card = shownCard();
  return card != nullptr && card->keyDown(text, key);
}

bool KrStack::keyUp(__KrString *text, uint32_t key) {
  KrCard *card = shownCard();
  return card != nullptr && card->keyUp(text, key);
}

bool KrStack::mouseMove(int16_t x, int16_t y) {
  KrCard *card = shownCard();
  return card != nullptr && card->mouseMove(x, y);
}

void KrStack::mouseLeave() {
  if (KrCard *card = shownCard()) card->mouseLeave();
}

// A stack without a card to drag from is dragged itself.
bool KrStack::beginDrag(uint16_t button) {
  KrCard *card = shownCard();
  return card != nullptr ? card->beginDrag(button) : KrObject::beginDrag(button);
}

bool KrStack::mouseDown(uint16_t button) {
  KrCard *card = shownCard();
  return card != nullptr && card->mouseDown(button);
}

bool KrStack::mouseUp(uint16_t button, bool released) {
  KrCard *card = shownCard();
  return card != nullptr && card->mouseUp(button, released);
}

bool KrStack::mouseDoubleDown(uint16_t button) {
  KrCard *card = shownCard();
  return card != nullptr && card->mouseDoubleDown(button);
}

bool KrStack::mouseDoubleUp(uint16_t button) {
  KrCard *card = shownCard();
  return card != nullptr && card->mouseDoubleUp(button);
}
