// Keyboard focus on a card: which control gets the keys, moving the focus
// forwards and backwards through the controls (tab and shift-tab), giving it
// up and taking it back when the stack loses and regains the focus. Every
// change is told to the screen, which may start or end text composition for
// the control.
//
// Focus messages may delete controls and the card itself: the walks hold
// handles to the controls and find their entries again after each send.
#include <vector>

#include "engine/objects/button.h"
#include "engine/objects/card.h"
#include "engine/objects/field.h"
#include "engine/objects/stack.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/predefined-names.h"

namespace {

KrControl *ControlOf(KrCardControlRef *entry) { return entry != nullptr ? entry->getControl() : nullptr; }

KrButton *AsButton(KrControl *control) {
  return control != nullptr && control->getType() == kKrObjectTypeButton ? static_cast<KrButton *>(control) : nullptr;
}

}  // namespace

void KrCard::announceFocus(KrControl *control, bool gained) {
  if (control != nullptr) KrModeSetTextInputActive(getCardStack(), control->getId(), gained);
}

// The control loses the focus the card has just taken from it: a field
// holding the text focus gives up its selection first, unless it is a list,
// whose selected lines stay.
void KrCard::takeFocusFrom(KrControl *control) {
  if (KrActiveField.get() == control && control->getType() == kKrObjectTypeField &&
      !control->getFlag(kKrFieldFlagListBehavior))
    static_cast<KrField *>(control)->unselect(false, true);
  announceFocus(control, false);
  control->focusOut();
}

// The button that was the default when the card opened shows as the default
// again while no other button is.
void KrCard::showInitialDefault() {
  KrButton *initial = AsButton(m_initial_default_button.getObject());
  if (initial != nullptr && initial != m_default_button.getObject()) initial->setDefaultShown(!m_default_button.isValid());
}

void KrCard::focusIn() {
  KrObjectHandle self(this);
  if (m_key_focus == nullptr && m_previous_key_focus != nullptr) {
    m_key_focus = m_previous_key_focus;
    if (KrControl *control = m_key_focus->getControl()) {
      announceFocus(control, true);
      control->focusIn();
      if (!self.isValid()) return;
    } else {
      m_key_focus = nullptr;
    }
  }
  if (m_key_focus == nullptr) KrCard::focusNext(true);
}

bool KrCard::focusNext(bool from_start) { return moveFocus(true, from_start); }

bool KrCard::focusPrevious(bool from_end) { return moveFocus(false, from_end); }

// The walk of tab and shift-tab: from the control with the focus (or from
// the first or last entry) each control in turn is asked whether it takes
// the focus, a group entering its children from their start or end. When
// none does, the control with the focus may still move it within itself;
// going forwards, a card where nothing takes the focus has it itself.
bool KrCard::moveFocus(bool forwards, bool from_edge) {
  if (!isOpen()) return false;
  if (m_controls == nullptr) {
    m_key_focus = nullptr;
    m_previous_key_focus = nullptr;
    return false;
  }
  KrObjectHandle self(this);
  m_default_button.clear();
  KrCardControlRef *start = m_key_focus;
  bool edge = from_edge || start == nullptr;
  if (edge) start = forwards ? m_controls : m_controls->previous();
  // The controls in walk order, taken before any message can change the
  // list.
  std::vector<KrObjectHandleOf<KrControl>> walk;
  KrCardControlRef *entry = start;
  do {
    walk.emplace_back(entry->getControl());
    entry = forwards ? entry->next() : entry->previous();
  } while (entry != start);

  bool done = false;
  for (const KrObjectHandleOf<KrControl> &held : walk) {
    KrControl *control = held.getObject();
    const bool first = edge;
    edge = true;
    if (control == nullptr || !(forwards ? control->focusNext(first) : control->focusPrevious(first))) continue;
    if (!self.isValid()) return true;
    done = true;
    KrCardControlRef *taking = getControlRef(held.getObject());
    if (taking == nullptr || taking == m_key_focus) break;
    if (KrControl *old = ControlOf(m_key_focus)) {
      m_previous_key_focus = m_key_focus;
      m_key_focus = nullptr;
      takeFocusFrom(old);
      if (!self.isValid()) return true;
    }
    // The old control's focusOut may have given the focus elsewhere.
    if (m_key_focus == nullptr && (taking = getControlRef(held.getObject())) != nullptr) {
      m_key_focus = taking;
      announceFocus(held.getObject(), true);
      held->focusIn();
      if (!self.isValid()) return true;
    }
    break;
  }
  if (!done) {
    if (KrControl *focused = ControlOf(m_key_focus))
      done = forwards ? focused->focusNext(true) : focused->focusPrevious(true);
    if (!self.isValid()) return done;
    if (!done && forwards) {
      message(KrNameFocusIn, nullptr, true, false, false);
      if (!self.isValid()) return true;
      done = true;
    }
  }
  showInitialDefault();
  return done;
}

void KrCard::focusOut() {
  if (KrControl *control = ControlOf(m_key_focus)) {
    m_previous_key_focus = m_key_focus;
    m_key_focus = nullptr;
    announceFocus(control, false);
    control->focusOut();
    return;
  }
  m_key_focus = nullptr;
  KrObjectHandle self(this);
  message(KrNameFocusOut, nullptr, true, false, false);
  if (self.isValid()) m_previous_key_focus = nullptr;
}

void KrCard::setKeyFocus(KrControl *target) {
  if (m_controls == nullptr) return;
  KrObjectHandle self(this);
  KrObjectHandleOf<KrControl> wanted(target);
  if (KrControl *focused = ControlOf(m_key_focus)) {
    if (focused == target) return;
    m_key_focus = nullptr;
    announceFocus(focused, false);
    focused->focusOut();
    if (!self.isValid()) return;
  }
  if (!wanted.isValid() || m_controls == nullptr) return;
  for (const KrObjectHandleOf<KrControl> &held : snapshotControls()) {
    KrControl *control = held.getObject();
    if (control == nullptr || !control->setKeyboardFocus(wanted.getObject())) continue;
    m_key_focus = getControlRef(control);
    if (m_key_focus == nullptr) break;
    announceFocus(control, true);
    control->focusIn();
    if (!self.isValid()) return;
    break;
  }
  KrButton *initial = AsButton(m_initial_default_button.getObject());
  if (initial != nullptr && ControlOf(m_key_focus) != initial) initial->setDefaultShown(!m_default_button.isValid());
}
