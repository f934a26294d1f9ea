// Stacks: construction, copying and destruction, the rings of cards,
// controls and substacks.
#include "engine/objects/stack.h"

#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/group.h"
#include "foundation/string.h"

KrStack::KrStack() : m_file_name(KrValueRetain(kKrEmptyString)) { m_id = kFirstId; }

KrStack::KrStack(const KrStack &other)
    : KrObject(other), m_show_invisibles(other.m_show_invisibles), m_file_name(KrValueRetain(other.m_file_name)) {
  m_id = other.m_id;
}

KrStack::~KrStack() {
  while (m_cards != nullptr) delete m_cards->removeFrom(m_cards);
  while (m_controls != nullptr) delete m_controls->removeFrom(m_controls);
  while (m_substacks != nullptr) delete m_substacks->removeFrom(m_substacks);
  KrValueRelease(m_file_name);
}

void KrStack::setFileName(__KrString *path) {
  __KrString *old = m_file_name;
  m_file_name = KrValueRetain(path != nullptr ? path : kKrEmptyString);
  KrValueRelease(old);
}

bool KrStack::isMainStack() const {
  KrObject *owner = getParent();
  return owner == nullptr || owner->getType() != kKrObjectTypeStack;
}

KrStack *KrStack::getMainStack() { return isMainStack() ? this : static_cast<KrStack *>(getParent()); }

bool KrStack::getShowInvisibles() const {
  if (m_show_invisibles == 0) return KrShowInvisibles != 0;
  return m_show_invisibles == 1;
}

void KrStack::appendControl(KrControl *control) {
  control->appendTo(m_controls);
  control->setParent(this);
}

void KrStack::removeControl(KrControl *control) { control->removeFrom(m_controls); }

void KrStack::insertCard(KrCard *card) {
  card->setParent(this);
  if (m_current_card == nullptr) {
    card->appendTo(m_cards);
  } else {
    card->insertBefore(m_current_card->nextNode());
  }
  setCard(card);
}

void KrStack::removeCard(KrCard *card) {
  if (card == m_current_card) m_current_card = card->isAlone() ? nullptr : static_cast<KrCard *>(card->nextNode());
  card->removeFrom(m_cards);
}

bool KrStack::setCard(KrCard *card) {
  m_current_card = card;
  return true;
}

KrCard *KrStack::getCardById(uint32_t id) {
  KrCard *card = m_cards;
  if (card == nullptr) return nullptr;
  if (id == 0) return m_current_card;
  do {
    if (card->getId() == id) return card;
    card = static_cast<KrCard *>(card->nextNode());
  } while (card != m_cards);
  return nullptr;
}

KrControl *KrStack::getControlById(uint32_t type, uint32_t id) {
  KrControl *control = m_controls;
  if (control == nullptr) return nullptr;
  do {
    KrGroup *group = KrAsGroup(control);
    KrControl *found = group != nullptr ? group->findDescendantById(type, id) : control->findById(type, id, false);
    if (found != nullptr) return found;
    control = static_cast<KrControl *>(control->nextNode());
  } while (control != m_controls);
  return nullptr;
}

uint32_t KrStack::getMode() { return kKrStackModeClosed; }

void KrStack::syncWindowRect() {}

void KrStack::windowToStackPoint(int16_t &x_x, int16_t &x_y) {}

void KrStack::checkDestroy() {}

bool KrStack::deleteStack() { return true; }
