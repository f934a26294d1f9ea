// Buttons: what cards ask of them so far.
#include "engine/objects/button.h"

#include <algorithm>

#include "engine/objects/card.h"

#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"

bool KrButton::getHiliteForCard(uint32_t card_id) const {
  return std::find(m_hilited_cards.begin(), m_hilited_cards.end(), card_id) != m_hilited_cards.end();
}

void KrButton::setHiliteForCard(KrCard *card, bool hilited) { setHiliteForCardId(card->getId(), hilited); }

void KrButton::setHiliteForCardId(uint32_t card_id, bool hilited) {
  if (getHiliteForCard(card_id) == hilited) return;
  if (hilited) {
    m_hilited_cards.push_back(card_id);
  } else {
    m_hilited_cards.erase(std::find(m_hilited_cards.begin(), m_hilited_cards.end(), card_id));
  }
  redrawIfOpenControl();
}
