// A stack's cards gone to, put in and taken out: the card shown closes
// before the next one opens, and a stack is never left without a card.
#include <new>

#include "engine/objects/object-classes.h"
#include "engine/runtime/predefined-names.h"

bool KrStack::setCard(KrCard *card) {
  KrCard *old = shownCard();
  if (card == old) return true;
  const bool shown = isOpen() && !getExtraFlag(kKrStackStateOpening);
  if (shown && old != nullptr) old->close();
  m_current_card.setObject(card);
  if (shown && card != nullptr) card->open();
  return true;
}

void KrStack::insertCard(KrCard *card) {
  card->setParent(this);
  if (shownCard() == nullptr)
    card->appendTo(m_cards);
  else
    card->insertBefore(shownCard()->nextNode());
  setCard(card);
  card->message(KrNameNewCard, nullptr, true, false, false);
}

void KrStack::removeCard(KrCard *card) {
  if (card == shownCard()) {
    if (!card->isAlone()) {
      setCard(static_cast<KrCard *>(card->nextNode()));
    } else {
      if (isOpen()) card->close();
      m_current_card.setObject(nullptr);
    }
  }
  card->removeFrom(m_cards);
  if (m_cards != nullptr || isBeingDeleted()) return;
  // A stack always has a card to show.
  KrCard *fresh = new (std::nothrow) KrCard;
  if (fresh == nullptr) return;
  fresh->setParent(this);
  fresh->appendTo(m_cards);
  setCard(fresh);
}
