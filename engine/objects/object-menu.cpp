// A menu opened from an object: a stack shown as a popup while the object
// holds the pointer. The root object routes every key and pointer event to
// the object, which passes the pointer on to the menu stack in the menu's
// coordinates, ignores the release of the click that opened the menu, and
// chooses or dismisses the menu by key or by a release.
#include <cstdlib>

#include "engine/objects/object-classes.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/stack-menu.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/predefined-names.h"

KrObjectMenuHooks KrTheObjectMenuHooks = {};
KR_WIRING_TABLE(KrTheObjectMenuHooks, KrObjectMenuHooks);

KrObjectMenuHooks KrObjectsNoCascadeMenus() {
  return {[](KrControl *) -> KrStack * { return nullptr; }};
}

namespace {

KrStack *MenuStack() {
  KrObject *menu = KrMenuStack.get();
  return menu != nullptr && menu->getType() == kKrObjectTypeStack ? static_cast<KrStack *>(menu) : nullptr;
}


// The submenu a cascading menu button shows; null for any other control.
KrStack *CascadeMenu(KrControl *control) {
  if (control == nullptr) return nullptr;
  return KrTheObjectMenuHooks.cascade_menu(control);
}

KrControl *MenuMouseControl(KrStack *menu) {
  KrCard *card = menu != nullptr ? menu->getCurrentCard() : nullptr;
  return card != nullptr ? card->getMouseControl() : nullptr;
}

// The mouse position, which is kept in the mouse stack's coordinates (the
// object's own stack's when the pointer is in no stack), in the menu's.
void MousePointIn(KrObject *object, KrStack *menu, int16_t &r_x, int16_t &r_y) {
  r_x = KrMouseX;
  r_y = KrMouseY;
  KrStack *from = KrStackGetMouseStack();
  KrStackMapPoint(from != nullptr ? from : object->getStack(), menu, r_x, r_y);
}

// Whether the point lies in the menu's card; the point tested is the one a
// pixel up and left of the pointer's tip.
bool InMenuCard(KrStack *menu, int16_t x, int16_t y) {
  KrCard *card = menu->getCurrentCard();
  return card != nullptr && KrRectContainsPoint(card->getRectangle(), int16_t(x - 1), int16_t(y - 1));
}

// A menu button tells its script what was chosen, unless a submenu's pick
// already went.
void ReportChoice(KrButton *button, __KrString *item, uint16_t number) {
  KrObjectHandle held(button);
  if (!button->getExtraFlag(kKrButtonStatePickReported) && item != nullptr) button->menuItemChosen(item, number);
  if (held.isValid()) button->setExtraFlag(false, kKrButtonStatePickReported);
}

// The button whose own menu (not one the popup command showed) is open.
KrButton *OwnMenuButton(KrObject *object) {
  KrButton *button = KrAsButton(object);
  return button != nullptr && button->getExtraFlag(kKrButtonStateMenuOpen) ? button : nullptr;
}

void Activate(KrControl *control, uint32_t key) {
  if (control->getType() == kKrObjectTypeButton)
    KrTheStackListHooks.activate_button(static_cast<KrButton *>(control), key);
}

}  // namespace

// A point of one stack in another's coordinates, through the screen: both
// windows' places and their vertical scroll.
void KrStackMapPoint(KrStack *from, KrStack *to, int16_t &x_x, int16_t &x_y) {
  int32_t x = x_x;
  int32_t y = x_y;
  if (from != nullptr) {
    x += from->getRectangle().x;
    y += from->getRectangle().y - from->getVScroll();
  }
  if (to != nullptr) {
    x -= to->getRectangle().x;
    y -= to->getRectangle().y - to->getVScroll();
  }
  x_x = int16_t(x < INT16_MIN ? INT16_MIN : x > INT16_MAX ? INT16_MAX : x);
  x_y = int16_t(y < INT16_MIN ? INT16_MIN : y > INT16_MAX ? INT16_MAX : y);
}

bool KrObject::openMenu(KrStack *menu) {
  if (menu == nullptr || MenuStack() != nullptr || getExtraFlag(kKrObjectStateMenuOpen)) return false;
  KrMenuStack.set(menu);
  if (KrModeHasLocalWindows()) KrTheScreen->grabPointer();
  if (KrTheDispatcher != nullptr) KrTheDispatcher->setMenuOwner(this);
  setExtraFlag(true, kKrObjectStateMenuOpen);
  KrMenuDepth += 1;
  KrMenuOwner.setObject(this);
  KrMenuClickX = KrMouseX;
  KrMenuClickY = KrMouseY;
  return true;
}

void KrObject::closeMenu(bool kill, bool check) {
  if (!getExtraFlag(kKrObjectStateMenuOpen)) return;
  KrObjectHandle self(this);
  if (KrModeHasLocalWindows()) KrTheScreen->ungrabPointer();
  setExtraFlag(false, kKrObjectStateMenuOpen);
  if (KrTheDispatcher != nullptr && KrTheDispatcher->getMenuObject() == this) KrTheDispatcher->clearMenuStack();
  if (KrObjectTypeIsControl(getType())) KrTheRedrawHooks.redraw_all(static_cast<KrControl *>(this));
  KrObjectHandleOf<KrStack> menu(MenuStack());
  // A menu dismissed without a press inside it loses the keyboard focus it
  // was given when it opened.
  if (kill && !getExtraFlag(kKrObjectStateMenuMouseDown) && menu.isValid()) {
    menu->setExtraFlag(true, kKrObjectStateFocused);
    menu->focusOut();
  }
  if (menu.isValid()) {
    if (KrControl *control = MenuMouseControl(menu.getObject()); CascadeMenu(control) != nullptr)
      control->closeMenu(kill, check);
  }
  if (menu.isValid()) menu->close();
  if (KrMenuDepth > 0) KrMenuDepth -= 1;
  KrMenuStack.clear();
  if (self.isValid() && KrMenuOwner.getObject() == this) KrMenuOwner.clear();
}

bool KrObject::mouseMove(int16_t x, int16_t y) {
  if (!getExtraFlag(kKrObjectStateMenuOpen)) return false;
  KrStack *menu = MenuStack();
  if (menu == nullptr) return false;
  KrStackMapPoint(getStack(), menu, x, y);
  menu->mouseMove(x, y);
  return true;
}

bool KrObject::mouseDown(uint16_t button) {
  if (!getExtraFlag(kKrObjectStateMenuOpen)) return false;
  KrStack *menu = MenuStack();
  if (menu == nullptr) return false;
  int16_t x, y;
  MousePointIn(this, menu, x, y);
  if (InMenuCard(menu, x, y)) {
    setExtraFlag(true, kKrObjectStateMenuMouseDown);
    menu->mouseDown(button);
    return true;
  }
  // A press in an open submenu is the menu's too.
  for (KrStack *submenu = CascadeMenu(MenuMouseControl(menu)); submenu != nullptr;
       submenu = CascadeMenu(MenuMouseControl(submenu))) {
    MousePointIn(this, submenu, x, y);
    if (InMenuCard(submenu, x, y)) {
      setExtraFlag(true, kKrObjectStateMenuMouseDown);
      return true;
    }
  }
  KrObjectHandle self(this);
  closeMenu(false, true);
  if (self.isValid()) setExtraFlag(false, kKrObjectStateMenuMouseDown);
  return false;
}

bool KrObject::mouseUp(uint16_t button, bool released) {
  if (!getExtraFlag(kKrObjectStateMenuOpen)) return false;
  // The release of the click that opened the menu.
  if (std::abs(KrMouseX - KrMenuClickX) <= KrDragDelta && std::abs(KrMouseY - KrMenuClickY) <= KrDragDelta)
    return true;
  setExtraFlag(false, kKrObjectStateMenuMouseDown);
  KrObjectHandle self(this);
  KrObjectHandleOf<KrStack> menu(MenuStack());
  KrControl *control = MenuMouseControl(menu.getObject());
  KrButton *own = OwnMenuButton(this);
  KrAutoValue<__KrString> item;
  uint16_t number = 0;
  if (CascadeMenu(control) != nullptr) {
    control->mouseUp(button, released);
  } else if (menu.isValid()) {
    const uint8_t saved = KrMenuPicking;
    KrMenuPicking = 1;
    menu->menuFocusReport(button, item.out(), number);
    KrMenuPicking = saved;
  }
  if (self.isValid()) closeMenu(true, true);
  if (own != nullptr && self.isValid()) ReportChoice(own, *item, number);
  return true;
}

// Space, Return and keypad Enter choose the focused item, Escape dismisses
// the menu, and any other key chooses the item whose mnemonic it is.
bool KrObject::menuKeyDown(__KrString *text, uint32_t key) {
  KrObjectHandleOf<KrStack> menu(MenuStack());
  if (!menu.isValid()) return false;
  KrObjectHandle self(this);
  if (key == kKrKeySpace || key == kKrKeyReturn || key == kKrKeyKeypadEnter) {
    KrButton *own = OwnMenuButton(this);
    closeMenu(false, true);
    KrAutoValue<__KrString> item;
    uint16_t number = 0;
    if (menu.isValid()) menu->menuChosenItem(text, key, item.out(), number);
    // A menu button reports the item itself, mouseUp following when no
    // handler takes the pick.
    if (own != nullptr && self.isValid()) {
      ReportChoice(own, *item, number);
    } else if (self.isValid()) {
      messageWithInteger(KrNameMouseUp, 1);
    }
    return true;
  }
  if (key == kKrKeyEscape) {
    closeMenu(true, true);
    return true;
  }
  KrObjectHandleOf<KrControl> item(menu->findMnemonic(key));
  if (!item.isValid()) return false;
  KrButton *own = OwnMenuButton(this);
  // A menu built from a button's text reports the item; a named stack's
  // item is clicked.
  const bool built = own != nullptr && menu->getParent() == own;
  KrAutoValue<__KrString> chosen(built ? KrStackMenuItemText(item.getObject(), KrStackMenuItemReportsName(item.getObject()))
                                       : nullptr);
  closeMenu(false, true);
  if (built) {
    if (self.isValid()) ReportChoice(own, *chosen, 0);
    return true;
  }
  if (item.isValid()) Activate(item.getObject(), key);
  if (self.isValid()) messageWithInteger(KrNameMouseUp, 1);
  return true;
}
