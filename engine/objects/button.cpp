// Buttons: what cards ask of them so far.
#include "engine/objects/button.h"

#include <algorithm>

#include "engine/objects/card.h"

#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"

// While its menu shows, the pointer serves the menu.
bool KrButton::mouseDown(uint16_t button) {
  if (getExtraFlag(kKrObjectStateMenuOpen)) return KrObject::mouseDown(button);
  // Under the pointer tool the first button edits the button.
  if (button == 1 && getToolInEffect() == kKrToolPointer) {
    setExtraFlag(true, kKrControlStateMouseDown);
    pointerMouseDown(true);
    return true;
  }
  if (getToolInEffect() != kKrToolBrowse) return false;
  messageWithInteger(KrNameMouseDown, button);
  return true;
}

bool KrButton::mouseUp(uint16_t button, bool released) {
  if (getExtraFlag(kKrObjectStateMenuOpen)) return KrObject::mouseUp(button, released);
  // The end of an edit: a move, a resize, or drawing the button out.
  if (button == 1 && (getToolInEffect() == kKrToolPointer || getExtraFlag(kKrControlStateCreating))) {
    setExtraFlag(false, kKrControlStateMouseDown);
    pointerMouseUp(true, released);
    return true;
  }
  if (getToolInEffect() != kKrToolBrowse) return false;
  messageWithInteger(released ? KrNameMouseRelease : KrNameMouseUp, button);
  return true;
}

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
