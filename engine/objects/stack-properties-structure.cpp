// What the stack's structure properties do: moving the stack under another
// main stack, editing a background, and marking cards.
#include "engine/objects/dispatch.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// The first group placed on the card, in layer order.
KrGroup *FirstGroupOf(KrCard *card) {
  // The refs form a ring, walked once from the card's first one. A null card or a card without
  // refs answers null before the loop, which needs at least one ref to step from.
  KrCardControlRef *first = card != nullptr ? card->getControlRefs() : nullptr;
  KrCardControlRef *ref = first;
  if (ref == nullptr) return nullptr;
  do {
    if (KrGroup *group = KrAsGroup(ref->getControl())) return group;
    ref = ref->next();
  } while (ref != first);
  return nullptr;
}

}  // namespace

// The current card's first group, else the stack's first background.
void KrStack::setEditBackgroundProp(KrExecContext &context, bool edit) {
  if (!isOpen()) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  if (edit) {
    // When neither the current card nor the stack has a group, nothing starts and no error is
    // raised.
    KrGroup *group = FirstGroupOf(getCurrentCard());
    if (group == nullptr) group = getBackground(kKrChunkFirst, nullptr, kKrObjectTypeGroup);
    if (group != nullptr) startEditingBackground(group);
  } else {
    stopEditingBackground();
  }
  invalidateTitle();
}

void KrStack::setMainStackProp(KrExecContext &context, __KrString *text) {
  KrAutoValue<__KrName> name;
  if (!KrNameCreate(text != nullptr ? text : kKrEmptyString, name.out())) {
    context.dropErrorAndFail();
    return;
  }
  KrDispatch *root = KrTheDispatcher;
  KrStack *target = root != nullptr ? root->findStackByName(name.get()) : nullptr;
  // A missing dispatcher ends here too, since target then stays null.
  if (target == nullptr) return context.throwError(kKrExecErrorStackNoSuchMainStack);
  // Stacks nest one level deep: the target has to be a main stack, and a stack with substacks may
  // not go under another. Naming the stack itself passes both tests, which is how a substack
  // becomes a main stack.
  if (target != this && !target->isMainStack()) return context.throwError(kKrExecErrorStackNotMain);
  if (getParent() == nullptr || isHomeStack() || (m_substacks != nullptr && target != this))
    return context.throwError(kKrExecErrorStackMainStackRefused);

  // Both names are made before any list changes, so a failure here leaves the stack where it was.
  KrStack *old_main = getMainStack();
  KrAutoValue<__KrString> old_name;
  KrAutoValue<__KrString> new_name;
  if (!old_main->formatName(kKrNameFormShortName, 0, old_name.out()) ||
      !target->formatName(kKrNameFormShortName, 0, new_name.out())) {
    context.dropErrorAndFail();
    return;
  }
  if (old_main == this) {
    root->removeStack(this);
  } else {
    old_main->removeSubstack(this);
    if (old_main->getSubstacks() == nullptr) old_main->unrealizeResources(false);
  }
  if (target == this) {
    root->addStack(this);
    // The parent becomes the first stack in the dispatcher's list, or the dispatcher when this
    // stack is the first.
    setParent(root->getStacks() != this ? static_cast<KrObject *>(root->getStacks()) : root);
  } else {
    // Tested before the append, as the list is not empty afterwards; the old main stack is tested
    // after its removal.
    if (target->getSubstacks() == nullptr) target->realizeResources(false);
    target->appendSubstack(this);
  }
  updateControlLayers();
  messageWithTwoStrings(KrNameMainStackChanged, old_name.get(), new_name.get());
}

void KrStack::markCards(KrExecContext &context, KrExpression *condition, bool mark) {
  if (condition != nullptr) return markCardsWhere(context, condition, mark);
  KrCard *card = m_cards;
  if (card == nullptr) return;
  do {
    card->setMarked(mark);
    card = static_cast<KrCard *>(card->nextNode());
  } while (card != m_cards);
}
