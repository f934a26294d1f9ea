// Buttons under the pointer: the press hilites (or shows a check box's
// pressed look) and sends "mouseDown"; while it lasts the hilite follows
// the pointer in and out; the release settles the hilite and sends "mouseUp"
// inside or "mouseRelease" outside. autoArm buttons arm while the pointer is
// over them, and hover icons follow it.
//
// Every message may delete the button: whatever goes on after a send holds
// a handle to it and tests it first.
#include "engine/objects/button-behaviour.h"
#include "engine/objects/button.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/field.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/theme.h"
#include "foundation/string.h"

namespace {

bool MotifLook() { return KrLookAndFeel == kKrLookAndFeelMotif; }

bool MacintoshLook() {
  return KrLookAndFeel == kKrLookAndFeelMacintosh ||
         (KrCurrentTheme != nullptr && KrCurrentTheme->getLookAndFeel() == kKrLookAndFeelMacintosh);
}

bool IsDragging() { return KrTheDispatcher != nullptr && KrTheDispatcher->isDragging(); }

// Tab choices wait for the release only where the look presses tabs.
bool TracksTabPresses() { return KrLookAndFeel == kKrLookAndFeelMacintosh && KrCurrentTheme == nullptr; }

}  // namespace

// False for a mark without an icon outside Motif. The press leaves such a button's stored hilite
// alone and shows itself through KrButtonPressState, so settleHilite() has to make the change at
// the release.
bool KrButton::hilitesOnPress() { return MotifLook() || getFlag(kKrButtonFlagShowIcon) || !isMark(); }

// With a theme and no hover icon, an untabbed button answers true until m_pointer_inside is set,
// so moving about inside it does not redraw it again. A tabbed one goes on answering true.
bool KrButton::tracksHover() {
  return (m_icons != nullptr && m_icons->hover != 0) || (KrCurrentTheme != nullptr && (!m_pointer_inside || isTabbed()));
}

// Settles who owns the press in turn: a popup, a press already in progress, an open menu, the
// button's own menu, and last the tool in effect. The pressed flag is set on the way, and
// mouseUp() looks for it to tell whether the release belongs here.
bool KrButton::mouseDown(uint16_t button) {
  if (getExtraFlag(kKrButtonStatePopupShown)) return KrObject::mouseDown(button);
  KrObjectHandle self(this);
  // An autoArm button is marked pressed as soon as mouseMove() arms it, so its real press lands
  // here: it redraws and sends the message but leaves the hilite for settleHilite() to change.
  if (getExtraFlag(kKrButtonStatePressed)) {
    updateIcon();
    redrawForMouseState();
    if (getFlag(kKrButtonFlagAutoArm)) messageWithInteger(KrNameMouseDown, button);
    return false;
  }
  setExtraFlag(true, kKrButtonStatePressed);
  const bool mouse_button_opens = m_menu_mouse_button == 0 || m_menu_mouse_button == button;
  // A press while the menu shows is the menu tracking's.
  if (getExtraFlag(kKrButtonStateMenuOpen) && mouse_button_opens) return trackMenuPress(button);

  const bool in_entry_field = m_entry_field != nullptr &&
                              KrRectContainsPoint(m_entry_field->getRectangle(), m_mouse_x, m_mouse_y);
  const uint32_t tool = getToolInEffect();
  // The message goes out before the menu is looked up, so findMenu() sees whatever a handler has
  // changed. A press in the entry field skips this branch, so that it can place the insertion
  // point instead of opening the menu.
  if (hasMenu() && mouse_button_opens && !in_entry_field && (tool == kKrToolBrowse || tool == kKrToolHelp)) {
    messageWithInteger(KrNameMouseDown, button);
    if (!self.isValid()) return true;
    if (isTabbed())
      pressTab();
    else if (findMenu(true))
      openMenu(true);
    return true;
  }
  if (button != 1) {
    messageWithInteger(KrNameMouseDown, button);
    return true;
  }
  return pressWithTool(button);
}

// Returns false just for a tool that is none of the four tested, and then nothing has been sent or
// changed here. A true return does not mean the button still exists, so mouseDown() passes the
// result on without touching the button.
bool KrButton::pressWithTool(uint16_t button) {
  const uint32_t tool = getToolInEffect();
  if (tool == kKrToolButton || tool == kKrToolPointer) {
    pointerMouseDown(true);
    return true;
  }
  if (tool == kKrToolHelp) return true;
  if (tool != kKrToolBrowse) return false;

  KrObjectHandle self(this);
  const bool takes_focus = (!MacintoshLook() || m_entry_field != nullptr) && getFlag(kKrObjectFlagTraversalOn);
  // False when the button went away while taking the focus.
  auto focusToSelf = [&] {
    if (getExtraFlag(kKrButtonStateFocused)) return true;
    if (KrStack *stack = getStack()) stack->setKeyFocus(this);
    return self.isValid();
  };
  if (m_entry_field != nullptr && KrRectContainsPoint(m_entry_field->getRectangle(), m_mouse_x, m_mouse_y)) {
    // The button takes the focus before the field takes the press: focusing
    // the button afterwards would focus the field again and lose the
    // insertion point the click placed.
    if (takes_focus && !focusToSelf()) return true;
    // Set before the field runs, since the button may be gone afterwards. The release then goes to
    // the field by this flag and not by position, so a selection dragged out of the field still
    // ends there.
    setExtraFlag(true, kKrButtonStatePressRouted);
    m_entry_field->mouseDown(button);
    if (!self.isValid()) return true;
  } else if (getFlag(kKrButtonFlagAutoHilite) || m_family != 0) {
    if (hilitesOnPress()) {
      // A radio button already on stays on, and the release must not turn
      // it off.
      const bool stays = getStyle() == kKrButtonStyleRadio && isHilited();
      const bool hilited = stays || !isHilited();
      // Keeps the hilite the press gave, for mouseMove() to compare with: an unhilited push button
      // gives 1, a hilited check box with an icon gives 0. A radio button already on also gives 0,
      // which mouseMove() reads as locked.
      KrButtonPressState = stays ? 0 : uint8_t(hilited);
      storeHilite(0, hilited);
      updateIcon();
      redrawForMouseState();
    } else {
      KrButtonPressState = 1;
      updateIcon();
      layerRedrawAll();
    }
  }
  if (takes_focus && !focusToSelf()) return true;
  messageWithInteger(KrNameMouseDown, 1);
  return true;
}

// A tab takes the press at once unless the look presses tabs, when the
// release chooses.
void KrButton::pressTab() {
  if (m_menu_string == nullptr || KrStringIsEmpty(m_menu_string)) return;
  KrPressedTab = findTabAt(int16_t(m_mouse_x - m_rectangle.x - 2));
  if (TracksTabPresses()) {
    layerRedrawAll();
    return;
  }
  const uint16_t tab = KrPressedTab;
  // KrPressedTab counts from 0 and m_menu_history from 1, so with a history of 3 a press on tab 2
  // is a press on the current tab and changes nothing. A tab at or past m_tabs.size() is no tab.
  if (tab >= m_tabs.size() || tab + 1 == m_menu_history) return;
  // A label that begins with an opening bracket cannot be chosen. The length is tested first, as
  // an empty label has no character 0.
  if (KrStringGetLength(m_tabs[tab]) != 0 && KrStringGetCharAtIndex(m_tabs[tab], 0) == u'(') return;
  __KrString *old = m_menu_history >= 1 && m_menu_history <= m_tabs.size() ? m_tabs[m_menu_history - 1] : nullptr;
  setMenuHistoryValue(uint16_t(tab + 1));
  layerRedrawAll();
  sendMenuPick(m_tabs[tab], old);
}

// The hilite a release leaves, with the press's arming undone.
void KrButton::settleHilite() {
  const bool auto_arm = getFlag(kKrButtonFlagAutoArm);
  const bool auto_hilite = getFlag(kKrButtonFlagAutoHilite);
  const bool armed = getExtraFlag(kKrButtonStateArmed);
  if (hilitesOnPress() || !auto_hilite || auto_arm) {
    if (!((isHilited() && (auto_hilite || m_family != 0)) || (armed && auto_arm))) return;
    bool hilited = false;
    // A plain button ends unhilited. A check box keeps what the press toggled, but with autoArm
    // and autoHilite the press toggled nothing, so an armed one flips here: off becomes on. A
    // radio button under the same two flags takes the armed state.
    if (getStyle() == kKrButtonStyleCheckbox)
      hilited = auto_arm && armed && auto_hilite ? !isHilited() : isHilited();
    else if (getStyle() == kKrButtonStyleRadio)
      hilited = auto_arm && auto_hilite ? armed : isHilited();
    storeHilite(0, hilited);
    setExtraFlag(false, kKrButtonStateArmed);
    updateIcon();
    redrawForMouseState();
    return;
  }
  // A check box or radio button that showed its pressed look.
  if (pointerInside()) storeHilite(0, getStyle() == kKrButtonStyleCheckbox ? !isHilited() : true);
  layerRedrawAll();
}

bool KrButton::mouseUp(uint16_t button, bool released) {
  if (getExtraFlag(kKrButtonStatePopupShown)) return KrObject::mouseUp(button, released);
  // The release of a press inside the open menu is the menu tracking's.
  if (getExtraFlag(kKrButtonStateMenuOpen) &&
      (button == 0 || m_menu_mouse_button == 0 || m_menu_mouse_button == button))
    return trackMenuRelease(button, released);
  // A menu's release reaches the item under the pointer through its card:
  // an item the press never reached still hears "mouseUp", and one armed
  // by the pointer settles as a press of its own would.
  const bool menu_release = KrMenuReleasing != 0 || KrMenuPicking != 0;
  if (!getExtraFlag(kKrButtonStatePressed) && (!menu_release || !getExtraFlag(kKrButtonStateArmed))) {
    if (getFlag(kKrButtonFlagAutoHilite)) storeHilite(0, 0);
    updateIcon();
    layerRedrawAll();
    if (menu_release) messageWithInteger(KrNameMouseUp, button);
    return false;
  }
  if (KrButtonState == 0 || button == 0) {
    setExtraFlag(false, kKrButtonStatePressed);
    if (button == 0 && getFlag(kKrButtonFlagAutoHilite)) storeHilite(0, !isHilited());
    updateIcon();
    redrawForMouseState();
  }
  // A grabbed button puts back the hilite from before the press: after a press state of 1 it goes
  // off, and after 0, which includes the radio button that was already on, it goes on. No tool
  // handling follows.
  if (getExtraFlag(kKrControlStateGrabbed)) {
    if (getFlag(kKrButtonFlagAutoHilite)) storeHilite(0, KrButtonPressState == 0);
    sendMouseUp(button);
    return true;
  }
  KrObjectHandle self(this);
  if (button == 1 && !releaseWithTool(button, released)) return false;
  if (button != 1) {
    if (released || !pointerInside()) {
      messageWithInteger(KrNameMouseRelease, button);
    } else {
      setExtraFlag(true, kKrButtonStateVisited);
      messageWithInteger(KrNameMouseUp, button);
    }
  }
  if (!self.isValid()) return true;
  if (getExtraFlag(kKrButtonStateArmed)) {
    setExtraFlag(false, kKrButtonStateArmed);
    updateIcon();
    layerRedrawAll();
    if (!getFlag(kKrButtonFlagAutoArm)) setExtraFlag(false, kKrButtonStatePressed);
  }
  return true;
}

bool KrButton::releaseWithTool(uint16_t button, bool released) {
  const uint32_t tool = getToolInEffect();
  if (tool == kKrToolButton || tool == kKrToolPointer || getExtraFlag(kKrControlStateCreating)) {
    setExtraFlag(false, kKrButtonStatePressed);
    pointerMouseUp(true, released);
    return true;
  }
  if (tool == kKrToolHelp) {
    sendHelp();
    return true;
  }
  if (tool != kKrToolBrowse) return false;
  KrObjectHandle self(this);
  // The flag is cleared first, while the button still exists, and the field gets the release even
  // if the pointer has left it.
  if (getExtraFlag(kKrButtonStatePressRouted)) {
    setExtraFlag(false, kKrButtonStatePressRouted);
    if (m_entry_field != nullptr) m_entry_field->mouseUp(button, released);
    return true;
  }
  if (isTabbed() && TracksTabPresses()) {
    const uint16_t tab = findTabAt(int16_t(m_mouse_x - m_rectangle.x - 2));
    // The choice counts if the release is over the tab pressTab() recorded: pressed on tab 2 and
    // let go on tab 1, nothing is picked, though the release message below is still sent.
    if (tab == KrPressedTab && tab < m_tabs.size() && tab + 1 != m_menu_history &&
        !(KrStringGetLength(m_tabs[tab]) != 0 && KrStringGetCharAtIndex(m_tabs[tab], 0) == u'(')) {
      __KrString *old = m_menu_history >= 1 && m_menu_history <= m_tabs.size() ? m_tabs[m_menu_history - 1] : nullptr;
      setMenuHistoryValue(uint16_t(tab + 1));
      layerRedrawAll();
      sendMenuPick(m_tabs[tab], old);
    }
  } else {
    settleHilite();
    // Runs after settling, so that the family is cleared on the strength of the final hilite. A
    // push button that has just gone off turns none of the others off.
    if (isHilited()) resetFamily();
  }
  if (!self.isValid()) return true;
  if (!released && pointerInside()) {
    setExtraFlag(true, kKrButtonStateVisited);
    messageWithInteger(KrNameMouseUp, 1);
  } else {
    messageWithInteger(KrNameMouseRelease, 1);
  }
  return true;
}

bool KrButton::mouseMove(int16_t x, int16_t y) {
  if (getExtraFlag(kKrButtonStatePopupShown)) return KrObject::mouseMove(x, y);
  if (getExtraFlag(kKrButtonStateMenuOpen)) return trackMenuMove(x, y);
  if (!getFlag(kKrObjectFlagVisible) && !showInvisibles()) return false;
  const uint32_t tool = getToolInEffect();
  if (getFlag(kKrObjectFlagDisabled) && tool == kKrToolBrowse) return false;
  if (tool == kKrToolBrowse || tool == kKrToolHelp) {
    setMousePosition(x, y);
    KrObjectHandle self(this);
    if (m_entry_field != nullptr && m_entry_field->mouseMove(x, y)) return true;
    if (!self.isValid()) return true;
    const bool inside = KrRectContainsPoint(m_rectangle, x, y);
    if (isTabbed() && getExtraFlag(kKrButtonStatePressed) && MacintoshLook()) {
      layerRedrawAll();
    } else if (getFlag(kKrButtonFlagAutoArm)) {
      KrCard *card = currentCard();
      if (inside && (card == nullptr || KrRectContainsPoint(card->getRectangle(), x, y))) {
        if (!getExtraFlag(kKrButtonStateArmed)) {
          // A cascade item opens its menu by being pointed at. mouseDown() has to run before the
          // flags below are set: on a button already marked pressed it would stop at its early
          // return and open nothing. The menu's own mouse button is passed, so the test for it
          // holds.
          if (getMenuMode() == kKrButtonMenuModeCascade && findMenu(true)) {
            mouseDown(m_menu_mouse_button);
            if (!self.isValid()) return true;
          }
          setExtraFlag(true, kKrButtonStateArmed | kKrButtonStatePressed);
        }
        if (card != nullptr) card->setKeyFocus(this);
        if (!self.isValid()) return true;
        messageWithTwoIntegers(KrNameMouseMove, x, y);
        return true;
      }
      if (getExtraFlag(kKrButtonStateArmed)) {
        // Measured while the focus flag is still set: in Motif the focus border widens the margin,
        // and the redraw has to cover the border that goes away.
        const uint16_t margin = getDrawMargin();
        setExtraFlag(false, kKrButtonStateArmed | kKrButtonStatePressed | kKrButtonStateFocused);
        m_pointer_inside = 0;
        updateIcon();
        if (card != nullptr) card->setKeyFocus(nullptr);
        if (!self.isValid()) return false;
        layerRedrawOutset(int16_t(margin));
        return false;
      }
    } else if ((KrButtonState & 1) != 0 && getFlag(kKrButtonFlagAutoHilite) &&
               getExtraFlag(kKrButtonStatePressed) && !getExtraFlag(kKrControlStateSelected) && !isTabbed()) {
      if (hilitesOnPress()) {
        // Inside the hilite is what the press made it, outside the other.
        bool hilited = isHilited();
        const bool press_state = KrButtonPressState != 0;
        const bool locked = getStyle() == kKrButtonStyleRadio && !press_state;
        // With a press state of 1 and the hilite on, moving out compares false with false and
        // turns it off; moving back compares true with true and turns it on. With a press state of
        // 0, an icon check box switched off by the press goes on again outside.
        if (!locked && inside == (hilited != press_state)) hilited = !hilited;
        if (storeHilite(0, hilited)) {
          updateIcon();
          redrawForMouseState();
        }
      } else if (KrButtonPressState != uint8_t(inside)) {
        KrButtonPressState = uint8_t(inside);
        layerRedrawAll();
      }
    } else if (!IsDragging() && tracksHover() && inside) {
      m_pointer_inside = 1;
      updateIcon();
      redrawForMouseState();
    }
  }
  return KrControl::mouseMove(x, y);
}

void KrButton::mouseLeave() {
  KrObjectHandle self(this);
  if (m_entry_field != nullptr) {
    m_entry_field->mouseLeave();
    if (!self.isValid()) return;
  }
  if (getFlag(kKrButtonFlagAutoArm)) {
    setExtraFlag(false, kKrButtonStateArmed);
    m_pointer_inside = 0;
    updateIcon();
    layerRedrawAll();
  } else if (m_pointer_inside != 0 && tracksHover()) {
    m_pointer_inside = 0;
    updateIcon();
    KrHoveredTab = -1;
    redrawForMouseState();
  }
  if (getExtraFlag(kKrButtonStatePressed)) {
    if (getFlag(kKrButtonFlagAutoHilite) && storeHilite(0, 0)) layerRedrawAll();
    KrButtonPressState = 0;
  }
  KrControl::mouseLeave();
}

bool KrButton::mouseDoubleDown(uint16_t button) {
  if (getToolInEffect() == kKrToolBrowse && m_entry_field != nullptr &&
      KrRectContainsPoint(m_entry_field->getRectangle(), m_mouse_x, m_mouse_y)) {
    // Pairs with mouseDoubleUp(), which goes by the flag and not by the position, so the second
    // release reaches the field even after the pointer has left it.
    setExtraFlag(true, kKrButtonStatePressRouted);
    return m_entry_field->mouseDoubleDown(button);
  }
  return KrControl::mouseDoubleDown(button);
}

bool KrButton::mouseDoubleUp(uint16_t button) {
  if (getExtraFlag(kKrButtonStatePressRouted) && m_entry_field != nullptr) {
    setExtraFlag(false, kKrButtonStatePressRouted);
    return m_entry_field->mouseDoubleUp(button);
  }
  return KrControl::mouseDoubleUp(button);
}
