// Buttons: their hilite on each card, radio families, the icon for the
// state, the default ring, opening and closing, the keyboard focus, keys and
// activation from the keyboard. The mouse is in button-behaviour-mouse.cpp.
//
// Every message may delete the button: whatever goes on after a send holds
// a handle to it and tests it first.
#include "engine/objects/button-behaviour.h"

#include "engine/objects/button.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/field.h"
#include "engine/objects/group.h"
#include "engine/objects/image.h"
#include "engine/objects/stack.h"
#include "engine/objects/undo.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/theme.h"

// One value for all buttons, as one press is tracked at a time. pressWithTool() sets it to the
// hilite the press gave, or to 1 for a mark that shows a pressed look; mouseMove() and a grabbed
// release read it back.
uint8_t KrButtonPressState = 0;
uint16_t KrPressedTab = 0;
int16_t KrHoveredTab = -1;

void KrButtonActivateFromKey(KrButton *button, uint32_t key) { button->activate(false, key); }

namespace {

bool MacintoshLook() {
  return KrLookAndFeel == kKrLookAndFeelMacintosh ||
         (KrCurrentTheme != nullptr && KrCurrentTheme->getLookAndFeel() == kKrLookAndFeelMacintosh);
}

bool AltHeld() { return (KrModifierState & kKrModifierOption) != 0; }

// How long a button activated from the keyboard shows pressed.
constexpr double kActivationFlashSeconds = 0.2;

}  // namespace

// Climbs through nested groups to the card. An ancestor that is neither group nor card ends the
// climb, and the stack's current card is the answer; without a stack it is null, so callers test
// it.
KrCard *KrButton::currentCard() {
  for (KrObject *owner = getParent(); owner != nullptr; owner = owner->getParent()) {
    if (owner->getType() == kKrObjectTypeCard) return static_cast<KrCard *>(owner);
    if (owner->getType() != kKrObjectTypeGroup) break;
  }
  KrStack *stack = getStack();
  return stack != nullptr ? stack->getCurrentCard() : nullptr;
}

// Leaves the icon and the drawing alone, so callers go on to updateIcon() and a redraw themselves.
// A false result lets setHiliteAndRedraw() skip both.
bool KrButton::storeHilite(uint32_t card_id, uint8_t value) { return setHiliteForCard(card_id, value); }

void KrButton::setHiliteAndRedraw(uint32_t card_id, uint8_t value) {
  if (!storeHilite(card_id, value)) return;
  updateIcon();
  layerRedrawAll();
}

// The family is per parent: the buttons beside this one on the card, or in
// its group.
void KrButton::resetFamily() {
  if (m_family == 0) return;
  // The members are gathered as handles first and changed after the walk, so that nothing done to
  // one of them can upset the list being walked, and a member that has gone in between is skipped.
  std::vector<KrObjectHandleOf<KrButton>> members;
  auto consider = [&](KrControl *control) {
    KrButton *other = KrAsButton(control);
    if (other != nullptr && other != this && other->getParent() == getParent() && other->m_family == m_family)
      members.emplace_back(other);
  };
  KrObject *parent = getParent();
  if (KrGroup *group = KrAsGroup(parent)) {
    KrControl *child = group->getControls();
    if (child != nullptr) {
      do {
        consider(child);
        child = static_cast<KrControl *>(child->nextNode());
      } while (child != group->getControls());
    }
  } else if (KrCard *card = currentCard()) {
    KrCardControlRef *entry = card->getControlRefs();
    if (entry != nullptr) {
      do {
        if (KrControl *control = entry->getControl()) consider(control);
        entry = entry->next();
      } while (entry != card->getControlRefs());
    }
  }
  for (const KrObjectHandleOf<KrButton> &member : members) {
    if (member.isValid()) member->setHiliteAndRedraw(0, 0);
  }
}

void KrButton::updateIcon() {
  if (!isOpen() || m_icons == nullptr) return;
  const bool hovering = m_pointer_inside != 0 && pointerInside();
  uint32_t id = m_icons->icon;
  // The order is the rule: disabled wins over armed, armed over hilited, hilited over hovering and
  // hovering over visited. A hilited button that was visited shows its hilited icon.
  if (getFlag(kKrObjectFlagDisabled)) {
    id = m_icons->disabled;
  } else if (getExtraFlag(kKrButtonStateArmed)) {
    if (KrButtonState != 0)
      id = m_icons->hilited;
    else if (hovering && m_icons->hover != 0)
      id = m_icons->hover;
    else
      id = m_icons->armed;
  } else if (isHilited()) {
    id = m_icons->hilited;
  } else if (hovering && m_icons->hover != 0) {
    id = m_icons->hover;
  } else if (getExtraFlag(kKrButtonStateVisited)) {
    id = m_icons->visited;
  }
  // A state without an icon of its own falls back to the normal one: visited with 0 and icon 12
  // gives 12.
  if (id == 0) id = m_icons->icon;
  KrImage *shown = m_icons->shown.getObject();
  if (shown != nullptr && shown->getId() == id) return;
  // The shown image is held open, so the open() below is matched by a close() here or in
  // KrButton::close(). The old one goes first, and if the new id finds no image the button is left
  // with none.
  if (shown != nullptr) shown->close();
  m_icons->shown.clear();
  KrImage *found = findImageById(id);
  if (found == nullptr) return;
  m_icons->shown.setObject(found);
  found->open();
  found->addReferrer(this);
}

void KrButton::setDefaultShown(bool shown) {
  if (getExtraFlag(kKrButtonStateDefaultRing) == shown) return;
  // The margin is taken on both sides of the change and the wider one redrawn: outside Windows 95,
  // showing the ring goes from 0 to 4 and hiding it from 4 to 0, and both have to cover 4.
  const uint16_t margin = getDrawMargin();
  setExtraFlag(shown, kKrButtonStateDefaultRing);
  setDefault(shown);
  layerRedrawOutset(int16_t(margin > getDrawMargin() ? margin : getDrawMargin()));
}

// True does not promise a menu that can be opened; mouseDown() still asks findMenu() before
// openMenu().
bool KrButton::hasMenu() {
  return (m_menu_name != nullptr && !KrNameIsEmpty(m_menu_name)) || m_menu.isValid() ||
         getStyle() == kKrButtonStyleMenu;
}

// A button can be open more than once. Every open takes the hilite afresh for the card it is on,
// while the default ring, mnemonic, menu parts and accelerators are set up on the first and undone
// by the last close().
uint32_t KrButton::open() {
  const bool first = !isOpen();
  const uint32_t count = KrControl::open();
  const uint32_t before = m_state;
  KrCard *card = currentCard();
  const uint32_t card_id = getFlag(kKrButtonFlagSharedHilite) || card == nullptr ? 0 : card->getId();
  m_state &= ~(kKrButtonStateHilited | kKrButtonStateMixed);
  if (getHiliteForCard(card_id)) m_state |= kKrButtonStateHilited;
  if (first || m_state != before) updateIcon();
  if (!first) return count;
  if (getFlag(kKrButtonFlagDefault)) {
    if (card != nullptr) card->setDefaultButton(this);
    setDefaultShown(true);
  }
  installMnemonic();
  if (getStyle() == kKrButtonStyleMenu) {
    switch (getMenuMode()) {
      case kKrButtonMenuModeTabbed:
        splitTabs();
        break;
      case kKrButtonMenuModePopup:
      case kKrButtonMenuModeOption:
      case kKrButtonMenuModeCascade:
        break;
      case kKrButtonMenuModeComboBox:
        openEntryField();
        break;
      default:
        // The menu stack's own accelerators follow once menus are built.
        findMenu(true);
        break;
    }
  }
  if (KrStack *stack = getStack()) installAccelerators(stack);
  return count;
}

uint32_t KrButton::close() {
  const uint32_t count = KrControl::close();
  // While the button is still open elsewhere, nothing below may be undone.
  if (count != 0) return count;
  if (m_icons != nullptr) {
    if (KrImage *shown = m_icons->shown.getObject()) shown->close();
    m_icons->shown.clear();
  }
  setExtraFlag(false, kKrButtonStateDefaultRing);
  setDefault(false);
  if (KrCard *card = currentCard()) card->forgetDefaultButton(this);
  removeMnemonic();
  // The vector holds plain pointers, so clearing it alone would leave the strings unreleased.
  for (__KrString *tab : m_tabs) KrValueRelease(tab);
  m_tabs.clear();
  if (getExtraFlag(kKrButtonStateMenuOpen)) closeMenu(true, true);
  freeMenu(false);
  if (m_entry_field != nullptr) {
    // The text is pulled out while the field still exists, and the undo list is emptied so that no
    // undo step is left for a field that is about to go.
    pullEntryText();
    KrTheUndoList.clear();
    closeEntryField();
  }
  if (KrStack *stack = getStack()) removeAccelerators(stack);
  m_pointer_inside = 0;
  return count;
}

bool KrButton::takesFocus() {
  return !MacintoshLook() || getExtraFlag(kKrButtonStateDefaultRing) || getFlag(kKrButtonFlagAutoArm) ||
         m_entry_field != nullptr;
}

bool KrButton::focusNext(bool from_start) { return takesFocus() && KrObject::focusNext(from_start); }

bool KrButton::focusPrevious(bool from_end) { return takesFocus() && KrObject::focusPrevious(from_end); }

void KrButton::focusIn() {
  if (!takesFocus() || !getFlag(kKrObjectFlagTraversalOn) || getExtraFlag(kKrButtonStateFocused)) return;
  const uint16_t margin = getDrawMargin();
  setExtraFlag(true, kKrButtonStateFocused | kKrButtonStateArmed);
  updateIcon();
  KrObjectHandle self(this);
  if (m_entry_field != nullptr) {
    m_entry_field->focusIn();
    if (!self.isValid()) return;
    layerRedrawOutset(int16_t(margin));
  } else if (getStyle() == kKrButtonStyleStandard && getFlag(kKrObjectFlagShowBorder)) {
    // A push button with the focus is what Return clicks while the card
    // has a default button.
    KrCard *card = currentCard();
    // The card is asked for its default button before this one is put in its place; the other way
    // round the test would find this button and show the ring on a card that had no default.
    if (card != nullptr && !getExtraFlag(kKrButtonStateDefaultRing) &&
        (card->getDefaultButton() != nullptr || card->getInitialDefaultButton() != nullptr))
      setDefaultShown(true);
    if (card != nullptr) card->setDefaultButton(this);
    layerRedrawOutset(int16_t(margin));
  } else if (!isTabbed()) {
    layerRedrawOutset(int16_t(margin));
  }
  message(KrNameFocusIn, nullptr, true, false, false);
}

void KrButton::focusOut() {
  if (getMenuMode() == kKrButtonMenuModeCascade && getExtraFlag(kKrButtonStateMenuOpen)) closeMenu(true, true);
  if (!getExtraFlag(kKrButtonStateFocused)) return;
  const uint16_t margin = getDrawMargin();
  // Reads the armed flag, so it has to stand before the line that clears it. An open menu keeps
  // the press for its own tracking.
  if (getFlag(kKrButtonFlagAutoArm) && getExtraFlag(kKrButtonStateArmed) && !getExtraFlag(kKrButtonStateMenuOpen))
    setExtraFlag(false, kKrButtonStatePressed);
  setExtraFlag(false, kKrButtonStateFocused | kKrButtonStateArmed);
  updateIcon();
  KrObjectHandle self(this);
  if (m_entry_field != nullptr) {
    m_entry_field->focusOut();
    if (!self.isValid()) return;
    m_entry_field->unselect(true, false);
  }
  if (!isTabbed()) {
    // A ring borrowed with the focus is given back, while a button flagged as the default keeps
    // its ring. The card is told just if it still names this button, as another may have taken
    // over.
    if (getExtraFlag(kKrButtonStateDefaultRing) && !getFlag(kKrButtonFlagDefault)) {
      setDefaultShown(false);
      // Return goes back to the card's own default button.
      KrCard *card = currentCard();
      if (card != nullptr && card->getDefaultButton() == this) card->setDefaultButton(nullptr);
    }
    layerRedrawOutset(int16_t(margin));
  } else if (m_entry_field != nullptr) {
    layerRedrawAll();
  }
  message(KrNameFocusOut, nullptr, true, false, false);
}

// The ring takes 4, or 1 in Windows 95, and the Motif focus border is added to it: with a border
// width of 2 a focused default button gets 6. It depends on the flags, so code that changes them
// measures it first and redraws at least that much.
uint16_t KrButton::getDrawMargin() {
  uint16_t margin = 0;
  if (getExtraFlag(kKrButtonStateDefaultRing)) margin = KrLookAndFeel == kKrLookAndFeelWindows95 ? 1 : 4;
  if (KrLookAndFeel == kKrLookAndFeelMotif && getExtraFlag(kKrButtonStateFocused) &&
      (getFlag(kKrObjectFlagShowBorder) || !getFlag(kKrButtonFlagAutoArm)) &&
      (getOptionFlags() & kKrObjectOptionHideFocusBorder) == 0 && !isTabbed())
    margin = uint16_t(margin + KrFocusBorderWidth);
  return margin;
}

bool KrButton::keyDown(__KrString *text, uint32_t key) {
  if (m_entry_field != nullptr) return m_entry_field->keyDown(text, key);
  KrObjectHandle self(this);
  if (KrObject::keyDown(text, key) || !self.isValid()) return true;
  if (getExtraFlag(kKrButtonStateMenuOpen)) return trackMenuKey(text, key);
  const bool enter = key == kKrKeyReturn || key == kKrKeyKeypadEnter;
  if (getStyle() == kKrButtonStyleMenu && getExtraFlag(kKrButtonStateFocused)) {
    const uint8_t mode = getMenuMode();
    // Space, Return, Enter and Right open an option or cascade menu, and Down opens any mode but
    // cascade. So Right does not open a popup, and Down does.
    const bool opens = ((key == kKrKeySpace || enter || key == kKrKeyRight) &&
                        (mode == kKrButtonMenuModeOption || mode == kKrButtonMenuModeCascade)) ||
                       (key == kKrKeyDown && mode != kKrButtonMenuModeCascade);
    if (opens && findMenu(true)) {
      openMenu(true);
      return true;
    }
  }
  const bool activates =
      key == kKrKeySpace ||
      (enter && getExtraFlag(kKrButtonStateDefaultRing | kKrButtonStateArmed));
  if (!activates || AltHeld()) return false;
  activate(false, key);
  return true;
}

bool KrButton::keyUp(__KrString *text, uint32_t key) {
  if (m_entry_field != nullptr) return m_entry_field->keyUp(text, key);
  KrObjectHandle self(this);
  if (KrObject::keyUp(text, key) || !self.isValid()) return true;
  KrStack *menu = getExtraFlag(kKrButtonStateMenuOpen) ? m_menu.getObject() : nullptr;
  return menu != nullptr && menu->keyUp(text, key);
}

void KrButton::activate(bool reserved, uint32_t key) {
  if (getFlag(kKrObjectFlagDisabled)) return;
  KrObjectHandle self(this);
  // A button with a menu ends in this branch in every case, so it never flashes or sends "mouseUp"
  // from here. A key that matches a disabled item is used up without a message, and without
  // opening the menu even with alt held.
  if (findMenu(true)) {
    // The item the key is the accelerator of is picked (its path through
    // cascade items); with none, alt held opens the menu as if pressed.
    KrAutoValue<__KrString> item;
    bool disabled = false;
    getMenuStack()->findAccelerator(key, item.out(), disabled);
    if (!self.isValid()) return;
    if (*item != nullptr && !KrStringIsEmpty(*item)) {
      if (!disabled && (m_pick_callback == nullptr || !m_pick_callback->menuPicked(this, *item, nullptr)))
        messageWithString(KrNameMenuPick, *item);
    } else if (AltHeld()) {
      messageWithInteger(KrNameMouseDown, m_menu_mouse_button);
      if (self.isValid()) openMenu(true);
    }
    return;
  }
  if (getFlag(kKrButtonFlagAutoHilite)) {
    if (getStyle() == kKrButtonStyleRadio) {
      storeHilite(0, 1);
      updateIcon();
      if (KrGroup *group = KrAsGroup(getParent())) group->applyRadioBehavior(0, this);
      resetFamily();
    } else {
      // A check box keeps the new hilite; any other button shows it pressed
      // for a moment, drawn at once, and then goes back.
      const bool hilited = !isHilited();
      storeHilite(0, hilited);
      layerRedrawAll();
      if (getStyle() != kKrButtonStyleCheckbox) {
        // Bit 0 makes the button count as held while it is drawn, and the old value is back before
        // the wait: 0 becomes 1 and then 0 again, 4 becomes 5 and then 4.
        const uint16_t buttons = KrButtonState;
        KrButtonState = uint16_t(buttons | 1);
        if ((KrPendingUpdates & kKrPendingUpdateRedraw) != 0) KrRunPendingUpdates(kKrPendingUpdateRedraw);
        KrButtonState = buttons;
        KrTheScreen->wait(kActivationFlashSeconds, false, false);
        if (!self.isValid()) return;
        // Puts back the value from before the flash; the icon and the redraw follow in the lines
        // shared with the other styles.
        storeHilite(0, !hilited);
      }
    }
    setExtraFlag(true, kKrButtonStateVisited);
    updateIcon();
    layerRedrawAll();
  }
  messageWithInteger(KrNameMouseUp, 1);
  if (!self.isValid() || KrTheDispatcher == nullptr) return;
  if (KrObject *menu_owner = KrTheDispatcher->getMenuObject()) menu_owner->closeMenu(false, true);
}
