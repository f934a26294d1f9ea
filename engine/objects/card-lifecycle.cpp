// Cards: copying a card with its controls and per-card data, placing a
// pasted card, deleting a card while its shared groups stay, and the two
// searches over a card's controls: the hilited button of a family and the
// find command over its fields.
#include <vector>

#include "engine/objects/button.h"
#include "engine/objects/card.h"
#include "engine/objects/field.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/runtime/predefined-names.h"
#include "foundation/string.h"

namespace {

constexpr uint32_t kStackFlagCantModify = 0x40000;

// Gives the fields' records for one card id another.
class KrFieldRenumbering : public KrObjectVisitor {
 public:
  KrFieldRenumbering(uint32_t old_id, uint32_t new_id) : m_old_id(old_id), m_new_id(new_id) {}
  bool onField(KrField *field) override {
    if (KrCardData *data = field->getCardData(m_old_id, false)) data->setId(m_new_id);
    return true;
  }

 private:
  uint32_t m_old_id;
  uint32_t m_new_id;
};

}  // namespace

// The copy's pending records: this card's own pending ones when it has
// them, else what each control holds for this card.
void KrCard::collectCardData(KrCard *copy) {
  if (KrCardData *data = m_pending_card_data) {
    do {
      if (KrCardData *record = data->clone()) record->appendTo(copy->m_pending_card_data);
      data = static_cast<KrCardData *>(data->nextNode());
    } while (data != m_pending_card_data);
    return;
  }
  forEachControl([this, copy](KrControl *control) { control->copyCardData(m_id, copy->m_pending_card_data); });
}

// Walks this card's entries and the copy's in step. Within the stack a
// shared group stays one object; anything else, and in another stack a
// shared group too, is cloned into the copy's stack.
void KrCard::cloneControls(KrCard *copy, bool new_ids, bool same_stack, KrStack *stack) {
  KrCardControlRef *source = m_controls;
  KrCardControlRef *target = copy->m_controls;
  if (source == nullptr || target == nullptr) return;
  std::vector<KrCardControlRef *> unresolved;
  do {
    KrControl *control = source->getControl();
    KrCardControlRef *next_target = target->next();
    if (control != nullptr && !(same_stack && KrIsSharedGroup(control))) {
      KrControl *clone = control->clone(false, 0, false);
      if (clone == nullptr) {
        unresolved.push_back(target);
      } else {
        if (KrIsSharedGroup(control) || new_ids) clone->setId(stack->newObjectId());
        // The clone belongs to the copy's stack whatever its id, so that
        // nothing is left without an owner.
        stack->appendControl(clone);
        clone->setParent(same_stack ? static_cast<KrObject *>(stack) : copy);
        target->setControl(clone);
      }
    } else if (control == nullptr) {
      unresolved.push_back(target);
    }
    source = source->next();
    target = next_target;
  } while (source != m_controls && target != copy->m_controls);
  // Entries that name no control would name another one in another stack.
  for (KrCardControlRef *entry : unresolved) copy->deleteEntry(entry);
}

KrCard *KrCard::clone(bool new_ids, bool with_controls, KrStack *target) {
  KrStack *stack = target != nullptr ? target : KrDefaultStack.getObject();
  auto *copy = new KrCard(*this);
  copy->setParent(stack);
  const bool same_stack = stack == getCardStack();
  if (stack != nullptr && with_controls) {
    collectCardData(copy);
    cloneControls(copy, new_ids, same_stack, stack);
    if (new_ids) {
      copy->setId(stack->newObjectId());
      // The records collected for this card are the copy's now.
      if (KrCardData *data = copy->m_pending_card_data) {
        do {
          data->setId(copy->getId());
          data = static_cast<KrCardData *>(data->nextNode());
        } while (data != copy->m_pending_card_data);
      }
      KrObjectHandle held(copy);
      stack->insertCard(copy);
      if (held.isValid()) copy->applyCardData(same_stack ? nullptr : getCardStack());
    }
  } else if (stack != nullptr && new_ids) {
    // A new card: the backgrounds of the current card.
    while (copy->m_controls != nullptr) copy->deleteEntry(copy->m_controls);
    if (KrCard *current = stack->getCurrentCard()) {
      current->forEachControl([copy](KrControl *control) {
        if (KrGroup *group = KrAsGroup(control); group != nullptr && group->isBackground()) {
          auto *entry = new KrCardControlRef;
          entry->setCard(copy);
          entry->setId(control->getId());
          entry->appendTo(copy->m_controls);
        }
      });
    }
    copy->setId(stack->newObjectId());
    stack->insertCard(copy);
  }
  if (!isOpen()) releaseControls();
  return copy;
}

void KrCard::applyCardData(KrStack *stack) {
  forEachControl([this, stack](KrControl *control) {
    control->setCardData(m_pending_card_data, m_id);
    if (stack != nullptr) control->collapseCardData(stack);
  });
}

void KrCard::placePasted() {
  KrStack *stack = KrDefaultStack.getObject();
  if (stack == nullptr || stack->getFlag(kStackFlagCantModify)) return;
  const uint32_t old_id = m_id;
  const uint32_t new_id = stack->newObjectId();
  // The fields' texts for this card, inside groups too, follow it to its
  // new id.
  KrFieldRenumbering renumbering(old_id, new_id);
  visitChildren(kKrVisitChildren, 0, &renumbering);
  m_id = new_id;
  setParent(stack);
  KrCardControlRef *entry = m_controls;
  if (entry != nullptr) {
    do {
      if (KrControl *control = entry->getControl()) {
        control->setId(stack->newObjectId());
        stack->appendControl(control);
        control->setParent(this);
        entry->setControl(control);
      }
      entry = entry->next();
    } while (entry != m_controls);
  }
  stack->insertCard(this);
}

bool KrCard::isDeletable(bool strict) {
  KrStack *stack = getCardStack();
  if (!hasLiveParent() || m_running_handlers != 0 || (strict && getFlag(kKrCardFlagCantDelete)) ||
      (stack != nullptr && stack->hasEditedBackground()))
    return refuseDeletion();
  bool deletable = true;
  KrCardControlRef *entry = m_controls;
  if (entry == nullptr) return true;
  do {
    KrControl *control = entry->getControl();
    if (control != nullptr && !KrIsSharedGroup(control) && !control->isDeletable(strict)) deletable = false;
    entry = entry->next();
  } while (deletable && entry != m_controls);
  return deletable;
}

bool KrCard::deleteObject(bool undoable) {
  if (!isDeletable(true)) return false;
  refreshControls();
  KrObjectHandle self(this);
  sendCloseControls();
  if (self.isValid()) message(KrNameCloseCard, nullptr, true, false, false);
  if (self.isValid()) message(KrNameDeleteCard, nullptr, true, false, false);
  if (!self.isValid()) return true;
  KrStack *stack = getCardStack();
  if (stack == nullptr) return false;

  setMessagesAllowed(false);
  stack->removeCard(this);
  // A stack always has a card.
  if (stack->getCards() == nullptr) stack->insertCard(new KrCard);
  setMessagesAllowed(true);

  std::vector<KrControl *> controls;
  forEachControl([&controls](KrControl *control) { controls.push_back(control); });
  for (KrControl *control : controls) {
    if (KrIsSharedGroup(control)) {
      // The background stays in the stack, unless another card shows it.
      KrObject *owner = control->getParent();
      if (!(control->isOpen() && owner != this && owner != nullptr && owner->getType() == kKrObjectTypeCard))
        control->setParent(stack);
      continue;
    }
    stack->removeControl(control);
    control->removeReferences();
    control->queueForDeletion(false);
  }
  removeReferences();
  return true;
}

// Button families.

bool KrCard::getHilitedButtonName(uint16_t family, bool background, __KrString *&r_name) {
  const uint32_t part = background ? kKrPartBackground : kKrPartCard;
  for (uint32_t number = 1;; ++number) {
    auto *button = static_cast<KrButton *>(getChildByNumber(number, kKrObjectTypeButton, part));
    if (button == nullptr) break;
    if (button->getFamily() != family || !button->getHiliteForCard(m_id)) continue;
    KrStack *stack = getCardStack();
    KrCard *current = stack != nullptr ? stack->getCurrentCard() : nullptr;
    uint16_t count = 0;
    if (current != nullptr) current->countControls(kKrObjectTypeButton, part, button, count, false);
    return KrStringFormat(r_name, background ? "bkgnd button %d" : "card button %d", int(count));
  }
  return KrStringCopy(kKrEmptyString, r_name);
}

// The find command: the card's fields in turn, skipping those in groups
// kept out of searches, and, when the find goes on, those before the field
// of the last find.
bool KrCard::findInFields(KrExecContext &context, uint32_t mode, __KrString *text, bool continuing, bool record) {
  if (getFlag(kKrCardFlagDontSearch)) return false;
  uint16_t count = 0;
  countControls(kKrObjectTypeField, 0, nullptr, count, false);
  KrField *found = KrFoundField.getObject();
  bool skipping = continuing && found != nullptr;
  if (skipping) {
    uint16_t position = 0;
    skipping = countControls(kKrObjectTypeField, 0, found, position, false);
  }
  bool result = false;
  for (uint32_t index = 0; index < count && !result; ++index) {
    auto *field = static_cast<KrField *>(findByNumberIn(index + 1, kKrObjectTypeField, 0));
    if (field == nullptr) break;
    if (skipping) {
      if (field != found) continue;
      skipping = false;
    }
    KrGroup *group = KrAsGroup(field->getParent());
    if (group != nullptr && group->getFlag(kKrGroupFlagDontSearch)) continue;
    result = field->findText(context, m_id, mode, text, record);
  }
  if (!isOpen()) releaseControls();
  return result;
}
