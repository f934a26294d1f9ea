// Buttons: their menus, built from the menu text or named stacks.
#include "engine/objects/button.h"

bool KrButton::findMenu(bool create) { return false; }

void KrButton::freeMenu(bool force) {}

bool KrButton::setText(__KrString *text) { return true; }

void KrButton::splitTabs() {}

bool KrButton::openMenu(bool grab) { return false; }

bool KrButton::isMenuPanelOpen() { return false; }

void KrButton::reportMenuPick(__KrString *item) {}

void KrButton::sendMenuPick(__KrString *now, __KrString *old) {}

void KrButton::setMenuHistory(uint32_t item) { m_menu_history = static_cast<uint16_t>(item); }

void KrButton::setMenuHistoryValue(uint16_t item) { m_menu_history = item; }

bool KrButton::syncLabelWithHistory() { return false; }

uint16_t KrButton::findTabAt(int16_t x) { return 0xFFFF; }

uint16_t KrButton::measureTabs() { return 0; }

void KrButton::installMnemonic() {}

void KrButton::removeMnemonic() {}

void KrButton::openEntryField() {}

void KrButton::closeEntryField() {}

void KrButton::pullEntryText() {}
