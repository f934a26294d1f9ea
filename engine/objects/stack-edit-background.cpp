// Background editing: one group (a background) is shown alone on an editing
// card so that its controls can be edited as the stack's own. While it
// lasts the stack's cards, current card and controls are set aside, and the
// lookups look among those set aside (stack-find.cpp); the editing card
// takes the id of the card that was current.
#include <new>

#include "engine/objects/object-classes.h"
#include "engine/objects/selected-objects.h"
#include "engine/runtime/display.h"
#include "foundation/string.h"

namespace {

constexpr const char *kEditingCardScript =
    "This is not the card script, and all changes to this script\n"
    "will be discarded when you stop editing this background.";

}  // namespace

void KrStack::startEditingBackground(KrGroup *group) {
  if (group == nullptr || !isOpen() || group->getStack() != this) return;
  if (m_edited_background != nullptr) {
    stopEditingBackground();
    if (!isOpen()) return;
  } else {
    KrTheSelection.clear(true);
    focusOut();
  }
  KrCard *current = shownCard();
  if (current == nullptr) return;
  KrCard *editing = new (std::nothrow) KrCard;
  KrAutoValue<__KrString> script;
  if (editing == nullptr || !KrStringCreateWithCString(kEditingCardScript, script.out())) {
    // Nothing is set aside when the editing card cannot be made.
    KrErrorReset();
    delete editing;
    return;
  }
  current->close();
  KrTheScreen->cancelMessages(current, nullptr, nullptr);

  m_saved_controls = m_controls;
  m_saved_cards = m_cards;
  m_saved_current_card = current;
  m_edited_background = group;
  uncacheObject(current);

  // The group's children become the stack's controls; they keep their ids.
  m_controls = group->getControls();
  group->setControls(nullptr);

  editing->setParent(this);
  editing->setId(current->getId());
  editing->setScriptText(*script);
  m_cards = nullptr;
  editing->appendTo(m_cards);
  m_current_card.setObject(editing);
  if (KrControl *control = m_controls) {
    do {
      editing->appendControl(control);
      control = static_cast<KrControl *>(control->nextNode());
    } while (control != m_controls);
  }
  editing->open();
  resizeCurrentCard();
  updateControlLayers();
  invalidateTitle();
}

void KrStack::stopEditingBackground() {
  KrGroup *group = m_edited_background;
  if (group == nullptr) return;
  KrTheSelection.clear(true);
  KrCard *editing = shownCard();
  if (editing != nullptr) editing->close();

  // The controls go back into the group in the order the card layers them,
  // so one brought to the front while editing stays in front. A control no
  // entry names is kept after them rather than lost.
  KrControl *ring = nullptr;
  if (editing != nullptr) {
    if (KrCardControlRef *entry = editing->getControlRefs()) {
      do {
        KrControl *control = entry->getControl();
        entry = entry->next();
        if (control == nullptr) continue;
        bool listed = false;
        if (KrControl *member = m_controls) {
          do {
            listed = member == control;
            member = static_cast<KrControl *>(member->nextNode());
          } while (!listed && member != m_controls);
        }
        if (!listed) continue;
        control->removeFrom(m_controls);
        control->appendTo(ring);
      } while (entry != editing->getControlRefs());
    }
  }
  while (KrControl *control = m_controls) control->removeFrom(m_controls)->appendTo(ring);
  group->setControls(ring);
  group->computeBounds(false);

  m_controls = m_saved_controls;
  m_cards = m_saved_cards;
  m_current_card.setObject(m_saved_current_card);
  m_saved_controls = nullptr;
  m_saved_cards = nullptr;
  m_saved_current_card = nullptr;
  m_edited_background = nullptr;

  if (editing != nullptr) {
    uncacheObject(editing);
    // The editing card is alone in its ring now: out of the stack's cards.
    editing->removeReferences();
    editing->scheduleDeletion();
  }
  if (KrCard *card = shownCard()) {
    if (isOpen()) card->open();
    resizeCurrentCard();
    updateControlLayers();
  }
  if (isOpen()) focusIn();
  invalidateTitle();
  if (isOpen() && getTool(group) == kKrToolPointer) KrTheSelection.add(group, true);
}
