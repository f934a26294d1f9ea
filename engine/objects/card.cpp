// Cards: their control list, backgrounds and the message path through them.
#include "engine/objects/card.h"

#include "engine/objects/group.h"
#include "engine/objects/stack.h"

void KrCardControlRef::setCard(KrCard *card) { m_card.setObject(card); }

void KrCardControlRef::setControl(KrControl *control) {
  m_control.setObject(control);
  m_id = control != nullptr ? control->getId() : 0;
}

void KrCardControlRef::setId(uint32_t id) {
  m_id = id;
  m_control.clear();
}

KrControl *KrCardControlRef::getControl() {
  if (KrControl *control = m_control.getObject()) return control;
  KrCard *card = m_card.getObject();
  KrStack *stack = card != nullptr ? card->getStack() : nullptr;
  KrControl *control = stack != nullptr ? stack->getControlById(kKrObjectTypeControl, m_id) : nullptr;
  if (control != nullptr) m_control.setObject(control);
  return control;
}

KrCard::KrCard() { m_flags &= ~kKrObjectFlagShowBorder; }

KrCard::KrCard(const KrCard &other) : KrObject(other) {}

KrCard::~KrCard() {
  while (m_open_count != 0) close();
  while (m_controls != nullptr) delete m_controls->removeFrom(m_controls);
}

KrCardControlRef *KrCard::appendControl(KrControl *control) {
  auto *entry = new KrCardControlRef;
  entry->setCard(this);
  entry->setControl(control);
  entry->appendTo(m_controls);
  control->setParent(this);
  if (isOpen()) control->open();
  return entry;
}

bool KrCard::removeControl(KrControl *control, bool clear_roles) {
  KrCardControlRef *entry = getControlRef(control);
  if (entry == nullptr) return false;
  delete entry->removeFrom(m_controls);
  return true;
}

KrCardControlRef *KrCard::getControlRef(KrControl *control) {
  KrCardControlRef *entry = m_controls;
  if (entry == nullptr) return nullptr;
  do {
    if (entry->getControl() == control) return entry;
    entry = entry->next();
  } while (entry != m_controls);
  return nullptr;
}

void KrCard::refreshControls() {}

void KrCard::releaseControls() {}

bool KrCard::hasControlId(uint32_t id) {
  KrCardControlRef *entry = m_controls;
  if (entry == nullptr) return false;
  do {
    if (entry->getId() == id) return true;
    entry = entry->next();
  } while (entry != m_controls);
  return false;
}

void KrCard::forgetControl(KrControl *control) {}

void KrCard::forgetDefaultButton(KrButton *button) {}

KrControl *KrCard::getFocusedControl() { return nullptr; }

KrControl *KrCard::getControlAtLayer(uint32_t layer) { return nullptr; }

KrObject *KrCard::findObjectAt(int16_t x, int16_t y) { return this; }

bool KrCard::sendOpenBackgrounds(bool before_open, KrCard *other) { return true; }

bool KrCard::sendCloseBackgrounds(KrCard *other) { return true; }

bool KrCard::sendOpenControls(bool before_open) { return true; }

bool KrCard::sendCloseControls() { return true; }

void KrCard::setSize(uint16_t width, uint16_t height) { setRectangle({0, 0, width, height}); }
