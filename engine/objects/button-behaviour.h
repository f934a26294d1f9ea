// The values of the one button press under way: only one press, menu or
// tab choice happens at a time, so they are the process's, not a button's.
#pragma once

#include <cstdint>

class KrButton;

// For an ordinary press, the hilite the press set (1 on, 0 off); for a
// check box or radio button that shows its pressed look instead, whether
// that look shows (the pointer is inside while the press lasts).
extern uint8_t KrButtonPressState;
// The tab under the pointer when a tabbed button was pressed.
extern uint16_t KrPressedTab;
// The tab under the pointer for the theme's hot tracking; -1 for none.
extern int16_t KrHoveredTab;

// What the open stacks and the card call to click a button from the
// keyboard (Return to the default button, mnemonics, accelerators).
void KrButtonActivateFromKey(KrButton *button, uint32_t key);
