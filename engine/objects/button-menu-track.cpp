// Buttons: their menu while it shows. The button takes the pointer and the
// keys (the dispatcher routes them to it as the menu owner) and passes them
// on to the panel in the panel's coordinates; a release or a key chooses,
// and the choice goes to the script. A pulldown of a menu bar hands over to
// the next one the pointer moves onto, a quick click leaves a pulldown
// open, and a cascade item opens its submenu one level deeper.
//
// Every message may delete the button or its menu: whatever goes on after a
// send holds handles and tests them first.
#include <algorithm>
#include <cstdlib>

#include "engine/objects/button.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/stack-menu.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/exec-status.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/predefined-names.h"
#include "foundation/name.h"

KrObjectHandleOf<KrButton> KrActiveMenuButton;
uint32_t KrMenuOpenTime = 0;
int16_t KrMenuOpenX = 0;
int16_t KrMenuOpenY = 0;
uint8_t KrMenuReleasing = 0;

namespace {

// An option menu or combo box released this soon after it opened stays
// open; a popup released this close to where it opened too.
constexpr uint32_t kQuickReleaseMilliseconds = 250;
constexpr int32_t kQuickReleaseDistance = 4;
// The panel of a menu closed by the button, marked so that it knows.
constexpr uint32_t kPanelStateClosedByButton = 0x10;
// The wheel's keys, down, up, right and left.
constexpr uint32_t kWheelKeyFirst = 0xFF1C;
constexpr uint32_t kWheelKeyLast = 0xFF1F;
// The "menu" object type of lookups: pulldown menu buttons.
constexpr uint32_t kObjectTypeMenu = 51;

bool NotTaken(KrExecStatus status) { return status == kKrExecStatusPass || status == kKrExecStatusNotHandled; }

bool HasName(__KrName *name) { return name != nullptr && !KrNameIsEmpty(name); }

// A point of the stack on the screen.
void ScreenPoint(KrStack *from, int16_t x, int16_t y, int32_t &r_x, int32_t &r_y) {
  r_x = x;
  r_y = y;
  if (from != nullptr) {
    r_x += from->getRectangle().x;
    r_y += from->getRectangle().y - from->getVScroll();
  }
}

bool WindowHolds(KrStack *stack, int32_t x, int32_t y) {
  if (stack == nullptr || !stack->isOpen()) return false;
  const KrRectangle shown = stack->getRectangle();
  return x >= shown.x && y >= shown.y && x < shown.x + int32_t(shown.width) && y < shown.y + int32_t(shown.height);
}

// An item's number among the controls of the panel's card.
uint16_t ItemNumber(KrStack *panel, KrControl *item) {
  KrCard *card = panel->getCurrentCard();
  uint16_t number = 0;
  if (card != nullptr) card->countControls(kKrObjectTypeControl, 0, item, number, false);
  return number;
}

// The pulldown buttons of the card, as the "menu" lookups count them.
std::vector<KrObjectHandleOf<KrButton>> CardMenuButtons(KrCard *card) {
  std::vector<KrObjectHandleOf<KrButton>> buttons;
  if (card == nullptr) return buttons;
  for (uint16_t number = 1;; ++number) {
    KrButton *found = KrAsButton(card->getChildByNumber(number, kObjectTypeMenu, 0));
    if (found == nullptr) break;
    buttons.emplace_back(found);
  }
  return buttons;
}

// The cascade item of the panel whose submenu shows: the one under the
// pointer, else the one the keys reached.
KrButton *OpenCascadeOn(KrStack *panel) {
  KrCard *card = panel != nullptr ? panel->getCurrentCard() : nullptr;
  if (card == nullptr) return nullptr;
  for (KrControl *each : {card->getMouseControl(), card->getFocusedControl()}) {
    KrButton *item = KrAsButton(each);
    if (item != nullptr && item->getMenuMode() == kKrButtonMenuModeCascade &&
        item->getExtraFlag(kKrButtonStateMenuOpen))
      return item;
  }
  return nullptr;
}

// The menu button of the open stacks with the mnemonic opens its menu as
// a press would; the chain of menus open now closes first, from its top, so
// that no submenu stays behind. False when no shown, enabled button other
// than the one given has it.
bool OpenMenuOfMnemonic(uint32_t key, KrButton *except) {
  KrObjectHandleOf<KrButton> button(KrOpenStacks.findMnemonic(key));
  if (!button.isValid() || button.getObject() == except || !button->isVisible(true) ||
      button->getFlag(kKrObjectFlagDisabled))
    return false;
  KrObjectHandle top(KrTheDispatcher != nullptr ? KrTheDispatcher->getMenuObject() : nullptr);
  if (except != nullptr) except->closeMenu(false, true);
  if (top.isValid()) top.getObject()->closeMenu(false, true);
  if (button.isValid()) button->openMenuFromKeys();
  return true;
}

}  // namespace

bool KrButton::isCascadeItemWithAutoArm() const {
  return getMenuMode() == kKrButtonMenuModeCascade && getFlag(kKrButtonFlagAutoArm);
}

// The steps: the focus to a traversable button, the armed and open state,
// the pointer taken (not by a hover-opened cascade item, whose menu owner
// already has it), the panel placed by the button as its window shows it
// and opened in the window mode of the menu mode, and the pointer's place
// given to the panel so that it highlights the item under it.
bool KrButton::openMenu(bool grab) {
  KrStack *mouse_stack = KrStackGetMouseStack();
  KrStack *own = getStack();
  if (!isOpen() || mouse_stack == nullptr || own == nullptr || getExtraFlag(kKrButtonStateMenuOpen)) return false;
  if (HasName(m_menu_name) && !KrModeHasLocalWindows()) return false;
  const bool cascade = getMenuMode() == kKrButtonMenuModeCascade;
  KrStack *reference = cascade ? own : mouse_stack;
  KrObjectHandle self(this);
  if (getFlag(kKrObjectFlagTraversalOn) && !getExtraFlag(kKrButtonStateFocused) &&
      reference->getMode() < kKrStackModePulldown) {
    mouse_stack->setKeyFocus(this);
    if (!self.isValid()) return false;
  }
  if (!findMenu(true)) return false;
  KrObjectHandleOf<KrStack> menu(getMenuStack());
  if (menu->isOpen()) return false;

  setExtraFlag(true, kKrButtonStateArmed | kKrButtonStateMenuOpen);
  updateIcon();
  if (!KrActiveMenuButton.isValid()) KrActiveMenuButton.setObject(this);
  KrMenuDepth += 1;
  m_menu_depth = uint8_t(std::min<uint32_t>(KrMenuDepth, 255));
  KrStack *anchor_stack = getMenuMode() == kKrButtonMenuModePopup ? mouse_stack : own;
  if (grab && !isCascadeItemWithAutoArm()) {
    if (KrModeHasLocalWindows()) KrTheScreen->grabPointer(anchor_stack->getWindow());
    anchor_stack->raiseAndActivate();
    if (KrTheDispatcher != nullptr) KrTheDispatcher->setMenuOwner(this);
    KrMenuOwner.setObject(this);
  }

  KrRectangle anchor = KrRectangleTransform(getRectangle(), anchor_stack->getViewTransform());
  if (getMenuMode() == kKrButtonMenuModeOption && KrLookAndFeel != kKrLookAndFeelWindows95) {
    if (KrLookAndFeel == kKrLookAndFeelMotif) {
      if (anchor.width > 24) anchor.width = uint16_t(anchor.width - 24);
    } else {
      anchor.x = int16_t(anchor.x + 2);
      if (anchor.height < anchor.width) anchor.width = uint16_t(anchor.width - anchor.height);
    }
    anchor.x = int16_t(anchor.x + m_label_width);
    anchor.width = uint16_t(std::max<int32_t>(0, int32_t(anchor.width) - m_label_width));
    menu->setMenuItemOffset(m_menu_history, int16_t(getRectangle().height / 2));
  }
  const uint32_t mode = getMenuMode() != kKrButtonMenuModeNone ? getMenuMode() : kKrButtonMenuModePulldown;
  if (menu->openWindow(anchor, mode, nullptr, 0, 0) == kKrExecStatusError) KrErrorReset();
  if (!self.isValid()) return false;
  if (!menu.isValid() || !menu->isOpen()) {
    closeMenu(false, true);
    return false;
  }
  KrModeNotifyMenuOpened(menu.getObject(), this);
  if (getMenuMode() == kKrButtonMenuModeOption) selectHistoryInList();

  int16_t x = m_mouse_x;
  int16_t y = m_mouse_y;
  KrStackMapPoint(anchor_stack, menu.getObject(), x, y);
  menu->mouseMove(x, y);
  if (!self.isValid() || !menu.isValid()) return false;
  menu->resetCursor(true);
  // Opened from the keyboard: the first item is highlighted.
  if (!getExtraFlag(kKrButtonStatePressed)) menu->focusNext(true);
  if (!self.isValid()) return false;
  redrawIfOpenControl();
  KrMenuOpenX = m_mouse_x;
  KrMenuOpenY = m_mouse_y;
  KrMenuOpenTime = KrEventTime;
  return true;
}

// Submenus close before their parents: the cascade item of the panel whose
// submenu shows closes first, whether the pointer or the keys opened it.
void KrButton::hideMenuPanel(bool kill) {
  KrObjectHandleOf<KrStack> menu(getMenuStack());
  if (menu.isValid()) {
    if (kill && !getExtraFlag(kKrButtonStatePressed)) {
      menu->setExtraFlag(true, kPanelStateClosedByButton);
      menu->focusOut();
    }
    KrButton *inner = menu.isValid() ? OpenCascadeOn(menu.getObject()) : nullptr;
    if (inner != nullptr && inner != this) inner->closeMenu(kill, true);
    if (menu.isValid()) {
      KrModeNotifyMenuClosed(menu.getObject());
      menu->close();
    }
  }
  setExtraFlag(false, kKrButtonStateMenuOpen | kKrButtonStateMenuLeftOpen);
  if (KrMenuDepth > 0) KrMenuDepth -= 1;
}

void KrButton::closeMenu(bool kill, bool check) {
  if (getExtraFlag(kKrButtonStatePopupShown)) {
    KrObject::closeMenu(kill, check);
    return;
  }
  if (!getExtraFlag(kKrButtonStateMenuOpen)) return;
  if (!m_menu.isValid()) findMenu(false);
  KrObjectHandle self(this);
  if (!isCascadeItemWithAutoArm()) {
    if (KrModeHasLocalWindows()) KrTheScreen->ungrabPointer();
    if (KrTheDispatcher != nullptr && KrTheDispatcher->getMenuObject() == this) KrTheDispatcher->clearMenuStack();
    if (KrMenuOwner.getObject() == this) KrMenuOwner.clear();
  }
  if (check) {
    setExtraFlag(false, kKrButtonStateArmed);
    m_pointer_inside = 0;
    updateIcon();
  }
  redrawIfOpenControl();
  hideMenuPanel(kill);
}

void KrButton::endMenuPick() {
  setExtraFlag(false, kKrButtonStatePickReported);
  if (KrActiveMenuButton.getObject() == this) KrActiveMenuButton.clear();
}

// A press while the menu shows: on the scroll bar of a scrolling list it
// is the list's; anywhere else it is a move to where the pointer is, and
// its release chooses.
bool KrButton::trackMenuPress(uint16_t button) {
  KrObjectHandleOf<KrStack> menu(getMenuStack());
  if (!menu.isValid()) return true;
  const KrRectangle bounds = getRectangle();
  const int32_t right = bounds.x + int32_t(bounds.width);
  if (getExtraFlag(kKrButtonStateListScrolls) && m_mouse_x > right - int32_t(KrScrollbarWidth) &&
      m_mouse_x < right) {
    setExtraFlag(true, kKrButtonStatePressRouted);
    menu->mouseDown(button);
    return true;
  }
  KrObjectHandle self(this);
  menu->focusOut();
  if (self.isValid()) trackMenuMove(m_mouse_x, m_mouse_y);
  return true;
}

// Another pulldown of the same row under the pointer takes the menu over:
// this one closes its panel but keeps the pointer, the other hears
// "mouseDown" and opens its own without taking the pointer again.
bool KrButton::handMenuToPulldownAt(int16_t x, int16_t y) {
  KrCard *card = currentCard();
  std::vector<KrObjectHandleOf<KrButton>> buttons = CardMenuButtons(card);
  KrObjectHandle self(this);
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
    KrButton *other = it->getObject();
    if (other == nullptr || other == this || other->m_menu_mouse_button != m_menu_mouse_button ||
        other->getParent() != getParent() || !other->isVisible(true) || other->getFlag(kKrObjectFlagDisabled) ||
        !KrRectContainsPoint(other->getRectangle(), x, y) || !other->findMenu(true))
      continue;
    KrObjectHandleOf<KrButton> next(other);
    const uint8_t mouse_button = m_menu_mouse_button;
    setExtraFlag(false, kKrButtonStatePressed | kKrButtonStateArmed);
    m_pointer_inside = 0;
    updateIcon();
    redrawIfOpenControl();
    hideMenuPanel(true);
    if (!self.isValid() || !next.isValid()) return true;
    if (KrTheDispatcher != nullptr) KrTheDispatcher->setMenuOwner(other);
    if (KrMenuOwner.getObject() == this) KrMenuOwner.setObject(other);
    KrRedrawLockScreen();
    other->setExtraFlag(true, kKrButtonStatePressed);
    other->setMousePosition(x, y);
    other->messageWithInteger(KrNameMouseDown, mouse_button);
    KrRedrawUnlockScreen();
    if (!next.isValid() || !other->findMenu(true)) return true;
    if (KrMenuDepth == 0) KrActiveMenuButton.clear();
    other->openMenu(false);
    return true;
  }
  return false;
}

bool KrButton::trackMenuMove(int16_t x, int16_t y) {
  setMousePosition(x, y);
  KrStack *own = getStack();
  const bool cascade = getMenuMode() == kKrButtonMenuModeCascade;
  KrStack *reference = cascade ? own : KrStackGetMouseStack();
  KrObjectHandleOf<KrStack> menu(getMenuStack());
  if (reference == nullptr || !menu.isValid()) return false;
  KrObjectHandle self(this);
  int16_t panel_x = x;
  int16_t panel_y = y;
  KrStackMapPoint(reference, menu.getObject(), panel_x, panel_y);
  const bool taken = menu->mouseMove(panel_x, panel_y);
  if (!self.isValid()) return true;
  const bool over_button = reference == own && KrRectContainsPoint(getRectangle(), x, y);
  if (!taken && getMenuMode() == kKrButtonMenuModePulldown) {
    int32_t screen_x, screen_y;
    ScreenPoint(reference, x, y, screen_x, screen_y);
    KrCard *card = currentCard();
    const bool off_card = reference != own || card == nullptr || !KrRectContainsPoint(card->getRectangle(), x, y);
    if (WindowHolds(menu.getObject(), screen_x, screen_y) || off_card || over_button) return true;
    if (handMenuToPulldownAt(x, y)) return true;
  } else if (!taken && cascade) {
    const KrRectangle bounds = getRectangle();
    const bool beside = reference->isScrollingMenu() && y >= bounds.y && y < bounds.y + int32_t(bounds.height);
    if (beside || over_button) return true;
    if (getFlag(kKrButtonFlagAutoArm) && reference->isScrollingMenu()) {
      // Elsewhere on its panel: the submenu closes and the item lets go.
      closeMenu(false, true);
      if (!self.isValid()) return false;
      setExtraFlag(false, kKrButtonStateArmed | kKrButtonStatePressed);
      if (KrCard *card = currentCard()) card->setKeyFocus(nullptr);
      return false;
    }
  } else if (!taken && getExtraFlag(kKrButtonStatePressed)) {
    scrollListTowards(reference, y);
  }
  if (!self.isValid()) return true;
  messageWithTwoIntegers(KrNameMouseMove, x, y);
  return true;
}

// A press held past a list menu's ends scrolls it a line at a time: up
// while the pointer is above the button's bottom edge, else down.
void KrButton::scrollListTowards(KrStack *reference, int16_t y) {
  const KrButtonMenuMode mode = getMenuMode();
  const bool list_menu = mode == kKrButtonMenuModeComboBox ||
                         (mode == kKrButtonMenuModeOption && KrLookAndFeel == kKrLookAndFeelWindows95);
  KrField *list = list_menu ? getListField() : nullptr;
  if (list == nullptr) return;
  int32_t screen_x, pointer_y, bottom_x, bottom_y;
  ScreenPoint(reference, 0, y, screen_x, pointer_y);
  const KrRectangle bounds = getRectangle();
  ScreenPoint(getStack(), 0, int16_t(bounds.y + bounds.height), bottom_x, bottom_y);
  const int32_t line = getTextHeight();
  list->vScroll(pointer_y < bottom_y ? -line : line, true);
}

bool KrButton::trackMenuRelease(uint16_t button, bool released) {
  for (KrGroup *group = KrAsGroup(getParent()); group != nullptr; group = KrAsGroup(group->getParent()))
    group->clearMouseControl();
  if (KrCard *card = currentCard()) card->clearMouseIsDown();
  setExtraFlag(false, kKrButtonStatePressed);
  KrObjectHandleOf<KrStack> menu(getMenuStack());
  if (!menu.isValid()) return false;
  KrObjectHandle self(this);
  if (getExtraFlag(kKrButtonStatePressRouted)) {
    setExtraFlag(false, kKrButtonStatePressRouted);
    menu->mouseUp(button, released);
    return true;
  }
  bool read_choice = true;
  if (m_menu_depth < KrMenuDepth) {
    // A deeper menu is open: the release is its own, and once it has
    // closed the deeper menus this one reads what the pointer is over.
    menu->mouseUp(button, released);
    if (!self.isValid()) return true;
    read_choice = m_menu_depth >= KrMenuDepth;
    if (!read_choice) return true;
  } else {
    const KrButtonMenuMode mode = getMenuMode();
    const bool list_mode = mode == kKrButtonMenuModeOption || mode == kKrButtonMenuModeComboBox;
    const uint32_t held_for = KrEventTime - KrMenuOpenTime;
    if (list_mode && held_for < kQuickReleaseMilliseconds) return true;
    if (mode == kKrButtonMenuModePulldown && KrStackGetMouseStack() == getStack() &&
        KrRectContainsPoint(getRectangle(), m_mouse_x, m_mouse_y)) {
      if (!getExtraFlag(kKrButtonStateMenuLeftOpen)) {
        // A click: the menu stays until the next one.
        setExtraFlag(true, kKrButtonStateMenuLeftOpen);
        menu->focusNext(true);
        return true;
      }
      closeMenu(true, true);
      if (!self.isValid()) return true;
      setExtraFlag(true, kKrButtonStateVisited);
      messageWithInteger(KrNameMouseUp, button);
      if (self.isValid()) endMenuPick();
      return true;
    }
    if (mode == kKrButtonMenuModePopup && std::abs(m_mouse_x - KrMenuOpenX) <= kQuickReleaseDistance &&
        std::abs(m_mouse_y - KrMenuOpenY) <= kQuickReleaseDistance)
      return true;
  }
  readMenuChoice(button);
  return true;
}

// The panel reports the item under the pointer, which closes the menu and
// goes to the script; on no item, "mouseRelease", and the menu stays while
// the pointer is in one of the chain's windows and nothing handled it.
void KrButton::readMenuChoice(uint16_t button) {
  KrObjectHandle self(this);
  KrObjectHandleOf<KrStack> menu(getMenuStack());
  KrAutoValue<__KrString> item;
  uint16_t number = 0;
  const uint8_t saved = KrMenuReleasing;
  KrMenuReleasing = 1;
  menu->menuFocusReport(button, item.out(), number);
  KrMenuReleasing = saved;
  if (!self.isValid()) return;
  if (getExtraFlag(kKrButtonStatePickReported)) {
    closeMenu(true, true);
  } else if (*item != nullptr && !KrStringIsEmpty(*item)) {
    closeMenu(true, true);
    if (self.isValid()) menuItemChosen(*item, number);
  } else {
    // The recorded pointer is in the terms of the stack under the mouse
    // (the panel's for a cascade item).
    KrStack *reference = getMenuMode() == kKrButtonMenuModeCascade ? getStack() : KrStackGetMouseStack();
    int32_t screen_x, screen_y;
    ScreenPoint(reference != nullptr ? reference : getStack(), m_mouse_x, m_mouse_y, screen_x, screen_y);
    bool inside = false;
    for (KrButton *up = this; up != nullptr && !inside;) {
      inside = WindowHolds(up->getMenuStack(), screen_x, screen_y);
      KrStack *panel = up->getStack();
      KrButton *owner = panel != nullptr ? KrAsButton(panel->getParent()) : nullptr;
      up = owner != nullptr && owner->getExtraFlag(kKrButtonStateMenuOpen) ? owner : nullptr;
    }
    const KrExecStatus status = messageWithInteger(KrNameMouseRelease, button);
    if (self.isValid() && !(inside && NotTaken(status))) closeMenu(true, true);
  }
  if (!self.isValid()) return;
  endMenuPick();
  redrawIfOpenControl();
  if (!isOpen()) freeMenu(false);
}

// The keys of the open menu: choosing, moving the highlight, moving along
// a menu bar, leaving a submenu, dismissing, and the items' mnemonics.
bool KrButton::trackMenuKey(__KrString *text, uint32_t key) {
  KrObjectHandleOf<KrStack> menu(getMenuStack());
  if (!menu.isValid()) return false;
  KrObjectHandle self(this);
  // A submenu that shows has the keys first (but Escape, which dismisses
  // the whole chain); a pick made in it leaves this menu to close.
  bool inner_declined = false;
  if (m_menu_depth < KrMenuDepth && key != kKrKeyEscape) {
    if (KrButton *inner = OpenCascadeOn(menu.getObject())) {
      const bool taken = inner->keyDown(text, key);
      if (!self.isValid() || !menu.isValid()) return true;
      if (getExtraFlag(kKrButtonStatePickReported)) {
        closeMenu(false, true);
        if (self.isValid()) endMenuPick();
        return true;
      }
      if (taken) return true;
      inner_declined = true;
    }
  }
  KrCard *panel_card = menu->getCurrentCard();
  if (key == kKrKeySpace || key == kKrKeyReturn || key == kKrKeyKeypadEnter) {
    closeMenu(false, true);
    KrAutoValue<__KrString> item;
    uint16_t number = 0;
    if (menu.isValid()) menu->menuChosenItem(text, key, item.out(), number);
    if (!self.isValid()) return true;
    if (*item == nullptr || KrStringIsEmpty(*item))
      messageWithInteger(KrNameMouseRelease, m_menu_mouse_button);
    else if (!getExtraFlag(kKrButtonStatePickReported))
      menuItemChosen(*item, number);
    if (self.isValid()) endMenuPick();
    return true;
  }
  if (key == kKrKeyTab || key == kKrKeyLeft || key == kKrKeyRight) {
    if (!inner_declined && panel_card != nullptr && panel_card->keyDown(text, key)) return true;
    if (!self.isValid() || !menu.isValid()) return true;
    if (getMenuMode() == kKrButtonMenuModeCascade) {
      closeMenu(false, key != kKrKeyLeft);
      return key == kKrKeyLeft;
    }
    if (getMenuMode() != kKrButtonMenuModePulldown) return false;
    return moveAlongMenuBar(key == kKrKeyLeft);
  }
  if (key == kKrKeyEscape) {
    closeMenu(true, true);
    return true;
  }
  if (key >= kWheelKeyFirst && key <= kWheelKeyLast) {
    if (KrField *list = getListField()) list->keyDown(text, key);
    return true;
  }
  if (key == kKrKeyUp || key == kKrKeyDown) {
    if (panel_card != nullptr && panel_card->keyDown(text, key)) return true;
    if (!self.isValid() || !menu.isValid()) return true;
    const bool from_edge = panel_card == nullptr || panel_card->getFocusedControl() == nullptr;
    return key == kKrKeyUp ? menu->focusPrevious(from_edge) : menu->focusNext(from_edge);
  }
  KrObjectHandleOf<KrControl> item(menu->findMnemonic(key & 0x1FFFFF));
  if (item.isValid()) {
    const bool built = !HasName(m_menu_name);
    KrAutoValue<__KrString> chosen(built ? KrStackMenuItemText(item.getObject(), KrStackMenuItemReportsName(item.getObject()))
                                         : nullptr);
    const uint16_t number = ItemNumber(menu.getObject(), item.getObject());
    closeMenu(false, true);
    if (!self.isValid()) return true;
    if (built) {
      menuItemChosen(*chosen, number);
    } else if (KrButton *named_item = KrAsButton(item.getObject())) {
      named_item->activate(false, key);
    }
    if (self.isValid()) endMenuPick();
    return true;
  }
  if ((KrModifierState & kKrModifierOption) != 0) OpenMenuOfMnemonic(key, this);
  return true;
}

// Left and Right along the pulldowns of the card, wrapping, past those of
// another mouse button, hidden or disabled.
bool KrButton::moveAlongMenuBar(bool backwards) {
  std::vector<KrObjectHandleOf<KrButton>> buttons = CardMenuButtons(currentCard());
  const auto at = std::find_if(buttons.begin(), buttons.end(),
                               [this](const KrObjectHandleOf<KrButton> &each) { return each.getObject() == this; });
  if (at == buttons.end()) return false;
  const size_t count = buttons.size();
  size_t index = size_t(at - buttons.begin());
  for (size_t step = 1; step < count; ++step) {
    index = backwards ? (index + count - 1) % count : (index + 1) % count;
    KrButton *other = buttons[index].getObject();
    if (other == nullptr || other->m_menu_mouse_button != m_menu_mouse_button || !other->isVisible(true) ||
        other->getFlag(kKrObjectFlagDisabled))
      continue;
    KrObjectHandleOf<KrButton> next(other);
    closeMenu(false, true);
    if (next.isValid()) next->openMenuFromKeys();
    return true;
  }
  return false;
}

void KrButton::openMenuFromKeys() {
  KrObjectHandle self(this);
  messageWithInteger(KrNameMouseDown, m_menu_mouse_button);
  if (self.isValid() && findMenu(true)) openMenu(true);
}

bool KrButtonActivateMenuMnemonic(__KrString *text, uint32_t key) { return OpenMenuOfMnemonic(key, nullptr); }
