// The identity properties every object has: changing its id and its name,
// and its number and layer on a card. The texts of the name and id forms
// come from formatName.
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"

namespace {

// Gives the per-card records of every control that refer to a card's old id
// the card's new one.
class CardIdVisitor : public KrObjectVisitor {
 public:
  CardIdVisitor(uint32_t old_id, uint32_t new_id) : m_old_id(old_id), m_new_id(new_id) {}
  bool onControl(KrControl *control) override {
    if (KrCardData *data = control->getCardData(m_old_id, false)) data->setId(m_new_id);
    return true;
  }

 private:
  uint32_t m_old_id;
  uint32_t m_new_id;
};

}  // namespace

// The stack's id counter follows an id above it, so that the ids it hands
// out later stay unique; a lower id must be free.
void KrObject::setIdProp(KrExecContext &context, uint32_t id) {
  if (id == m_id || id == 0 || !hasLiveParent()) return;
  KrStack *stack = getStack();
  if (stack == nullptr) return;
  if (stack->hasEditedBackground()) {
    context.throwError(kKrExecErrorIdWhileEditingBackground);
    return;
  }
  if (id > stack->getId()) {
    stack->setId(id);
  } else if (stack->getControlById(kKrObjectTypeControl, id) != nullptr || stack->getCardById(id) != nullptr) {
    context.throwErrorWithNumber(kKrExecErrorIdInUse, id);
    return;
  }
  const uint32_t old_id = m_id;
  if (getType() == kKrObjectTypeCard) {
    CardIdVisitor visitor(old_id, id);
    stack->visit(kKrVisitChildren, 0, &visitor);
  } else if (KrObject *parent = getParent(); parent != nullptr && parent->getType() != kKrObjectTypeGroup) {
    // Every card showing the control refers to it by id, a background on
    // several cards included.
    if (KrCard *first = stack->getCards()) {
      KrCard *card = first;
      do {
        card->changeControlId(old_id, id);
        card = static_cast<KrCard *>(card->nextNode());
      } while (card != first);
    }
  }
  if ((m_edit_tracking & kKrObjectEditInIdCache) != 0) stack->uncacheObject(this);
  m_id = id;
  messageWithTwoIntegers(KrNameIdChanged, int32_t(old_id), int32_t(id));
}

// An open control is redrawn even when the name stays.
void KrObject::setNameProp(KrExecContext &context, __KrString *text) {
  KrAutoValue<__KrString> copy;
  KrAutoValue<__KrName> name;
  if (!KrStringMutableCopy(text != nullptr ? text : kKrEmptyString, copy.out()) ||
      !KrStringFindAndReplaceChar(copy.get(), '\n', '_', kKrStringOptionCompareExact) ||
      !KrNameCreate(copy.get(), name.out())) {
    context.dropErrorAndFail();
    return;
  }
  if (!KrNameIsEqualTo(name.get(), m_name, kKrStringOptionCompareExact)) {
    KrAutoValue<__KrName> old_name(KrValueRetain(m_name));
    setName(name.get());
    messageWithTwoStrings(KrNameNameChanged, KrNameGetString(old_name.get()), KrNameGetString(m_name));
  }
  redrawIfOpenControl();
}

// Under hcAddressing the controls of the card and those of its backgrounds
// are counted apart.
void KrObject::getNumber(uint32_t part, uint32_t &r_number) {
  r_number = 0;
  KrCard *card = findCardById(part);
  if (card == nullptr || !KrObjectTypeIsControl(getType())) return;
  KrStack *stack = getStack();
  const bool hc_addressing = stack != nullptr && stack->isHCAddressing();
  const KrObject *parent = getParent();
  const uint32_t kind = !hc_addressing                                          ? 0
                        : parent != nullptr && parent->getType() == kKrObjectTypeCard ? uint32_t(kKrObjectTypeCard)
                                                                                    : uint32_t(kKrObjectTypeCard - 1);
  uint16_t count = 0;
  card->countControls(getType(), kind, static_cast<KrControl *>(this), count, false);
  r_number = count;
}

void KrObject::getLayer(KrExecContext &context, uint32_t part, uint32_t &r_layer) {
  r_layer = 0;
  if (!hasLiveParent()) return;
  KrCard *card = findCardById(part);
  if (card == nullptr) {
    context.throwError(kKrExecErrorLayerNoCard);
    return;
  }
  if (!KrObjectTypeIsControl(getType())) return;
  uint16_t count = 0;
  card->countControls(kKrObjectTypeControl, 0, static_cast<KrControl *>(this), count, false);
  r_layer = count;
}

void KrObject::setLayer(KrExecContext &context, uint32_t part, uint32_t layer) {
  KrCard *card = hasLiveParent() ? findCardById(part) : nullptr;
  if (card == nullptr && hasLiveParent()) {
    context.throwError(kKrExecErrorLayerNoCard);
    return;
  }
  if (card == nullptr || !KrObjectTypeIsControl(getType()) || !card->relayer(static_cast<KrControl *>(this), layer))
    context.throwError(kKrExecErrorCantRelayer);
}
