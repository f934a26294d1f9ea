// Buttons: how they answer the mouse, the keyboard and the focus.
#include "engine/objects/button.h"

void KrButton::activate(bool reserved, uint32_t key) {}

void KrButton::setHiliteAndRedraw(uint32_t card_id, uint8_t value) { setHiliteForCardId(card_id, value != 0); }

void KrButton::resetFamily() {}

void KrButton::updateIcon() {}

void KrButton::setDefaultShown(bool shown) { setDefault(shown); }
