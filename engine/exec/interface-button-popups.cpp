// The popup command on a button: its menu mode becomes popup, its menu is
// found or built, and the menu opens at the pointer, taking it.
#include "engine/exec/interface-button-popups.h"

#include "engine/exec/interface-windows.h"
#include "engine/objects/button.h"

void KrInterfaceInstallButtonPopups() {
  KrThePopupHooks.find_popup_menu = [](KrButton *button, KrStack *&r_menu) {
    r_menu = nullptr;
    if (button == nullptr) return false;
    button->setMenuModeValue(kKrButtonMenuModePopup);
    if (button->findMenu(true)) r_menu = button->getMenuStack();
    return r_menu != nullptr;
  };
  KrThePopupHooks.open_menu = [](KrButton *button, KrStack *) {
    if (button != nullptr) button->openMenu(true);
  };
}
