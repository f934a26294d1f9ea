// relayer: the container and the control the object goes below are worked
// out from the relation and the target; within its own container the
// object only moves, into another it is taken out and put in, with the
// card told that the pointer and the focus left and came back around it.
#include "engine/exec/interface-relayer.h"

#include "engine/objects/object-classes.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/geometry.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"

namespace {

bool IsControl(const KrObject *object) { return object != nullptr && object->getType() >= kKrObjectTypeGroup; }

// The card an object is seen on: a card is its own; a control's is the card
// of its stack with the part id, the current card for none.
KrCard *CardOf(const KrChunkObjectRef &ref) {
  if (ref.object == nullptr) return nullptr;
  if (ref.object->getType() == kKrObjectTypeCard) return static_cast<KrCard *>(ref.object);
  KrStack *stack = ref.object->getStack();
  if (stack == nullptr) return nullptr;
  return ref.part == 0 ? stack->getCurrentCard() : stack->findCardById(ref.part);
}

// A control's owner in the layer order: its group, else the card.
KrObject *OwnerOf(KrControl *control, KrCard *card) {
  KrGroup *group = KrAsGroup(control->getParent());
  return group != nullptr ? static_cast<KrObject *>(group) : card;
}

// The first control of a card's or group's list, bottom first.
KrControl *FirstIn(KrObject *container) {
  if (KrGroup *group = KrAsGroup(container)) return group->getControls();
  KrCardControlRef *first = static_cast<KrCard *>(container)->getControlRefs();
  return first != nullptr ? first->getControl() : nullptr;
}

// The control directly above the one in its owner's list; none at the top.
KrControl *NextIn(KrObject *owner, KrControl *control) {
  if (KrGroup *group = KrAsGroup(owner)) {
    auto *next = static_cast<KrControl *>(control->nextNode());
    return next != group->getControls() ? next : nullptr;
  }
  auto *card = static_cast<KrCard *>(owner);
  KrCardControlRef *entry = card->getControlRef(control);
  if (entry == nullptr || entry->next() == card->getControlRefs()) return nullptr;
  return entry->next()->getControl();
}

// The pointer, when it is over the card's stack inside the control, moves
// over the card again so that what is under it follows the new order.
void FollowPointer(KrCard *card, KrControl *control) {
  KrStack *mouse_stack = KrStackGetMouseStack();
  if (mouse_stack != nullptr && mouse_stack == card->getStack() &&
      KrRectContainsPoint(control->getRectangle(), KrMouseX, KrMouseY))
    card->mouseMove(KrMouseX, KrMouseY);
}

// Takes the control out of its owner and puts it into the container below
// next, when all three are still there once the card has heard that the
// pointer and the focus left.
void MoveAcross(KrExecContext &context, KrCard *card, KrControl *control, KrObject *container, KrControl *next) {
  KrObjectHandleOf<KrCard> held_card(card);
  KrObjectHandleOf<KrControl> held_control(control);
  KrObjectHandle held_container(container);
  KrObjectHandleOf<KrControl> held_next(next);
  const bool mouse_inside = card->getExtraFlag(kKrCardStateMouseInside);
  const bool focused = card->getExtraFlag(kKrObjectStateFocused);
  if (mouse_inside) card->mouseLeave();
  if (focused && held_card.isValid()) card->focusOut();

  if (held_card.isValid() && held_control.isValid() && held_container.isValid() &&
      (next == nullptr || (held_next.isValid() && OwnerOf(next, card) == container))) {
    OwnerOf(control, card)->extractControl(control);
    container->insertControl(control, next);
    control->noteChange(kKrPropertyLayer);
  } else {
    context.throwError(kKrExecErrorRelayerGone);
  }
  if (held_card.isValid()) {
    if (focused) card->focusIn();
    if (mouse_inside && held_card.isValid()) card->mouseMove(KrMouseX, KrMouseY);
  }
}

}  // namespace

void KrInterfaceExecRelayer(KrExecContext &context, KrRelayerRelation relation, const KrChunkObjectRef &object,
                            const KrChunkObjectRef &target) {
  KrCard *card = CardOf(object);
  if (!IsControl(object.object)) {
    context.throwError(kKrExecErrorRelayerNotControl);
    return;
  }
  auto *control = static_cast<KrControl *>(object.object);
  const bool into = relation == kKrRelayerRelationFront || relation == kKrRelayerRelationBack;
  KrObject *aim = target.object;
  if (into ? aim == nullptr || (aim->getType() != kKrObjectTypeCard && KrAsGroup(aim) == nullptr)
           : !IsControl(aim)) {
    context.throwError(into ? kKrExecErrorRelayerNotContainer : kKrExecErrorRelayerTargetNotControl);
    return;
  }
  if (card == nullptr || aim->getStack() != control->getStack() || CardOf(target) != card) {
    context.throwError(kKrExecErrorRelayerOtherCard);
    return;
  }

  KrObject *container;
  KrControl *next;
  switch (relation) {
    case kKrRelayerRelationFront:
      container = aim;
      next = nullptr;
      break;
    case kKrRelayerRelationBack:
      container = aim;
      next = FirstIn(aim);
      break;
    case kKrRelayerRelationAfter:
      container = OwnerOf(static_cast<KrControl *>(aim), card);
      next = NextIn(container, static_cast<KrControl *>(aim));
      break;
    default:
      container = OwnerOf(static_cast<KrControl *>(aim), card);
      next = static_cast<KrControl *>(aim);
      break;
  }
  // A group goes neither into itself nor into a group it holds.
  for (KrGroup *group = KrAsGroup(container); group != nullptr; group = KrAsGroup(group->getParent())) {
    if (group == control) {
      context.throwError(kKrExecErrorRelayerIntoItself);
      return;
    }
  }

  if (container == OwnerOf(control, card)) {
    container->moveControlBefore(control, next);
    control->noteChange(kKrPropertyLayer);
    FollowPointer(card, control);
    return;
  }
  MoveAcross(context, card, control, container, next);
}

void KrInterfaceExecRelayerRelativeToLayer(KrExecContext &context, KrRelayerRelation relation,
                                           const KrChunkObjectRef &object, uint32_t layer) {
  KrCard *card = CardOf(object);
  KrControl *target = card != nullptr ? card->getControlAtLayer(layer) : nullptr;
  if (target == nullptr) {
    context.throwError(kKrExecErrorRelayerNoTarget);
    return;
  }
  KrInterfaceExecRelayer(context, relation, object, KrChunkObjectRef{target, object.part});
}

void KrInterfaceExecRelayerRelativeToControl(KrExecContext &context, KrRelayerRelation relation,
                                             const KrChunkObjectRef &object, const KrChunkObjectRef &target) {
  KrInterfaceExecRelayer(context, relation, object, target);
}

void KrInterfaceExecRelayerRelativeToOwner(KrExecContext &context, KrRelayerRelation relation,
                                           const KrChunkObjectRef &object) {
  KrObject *owner = nullptr;
  if (IsControl(object.object)) owner = OwnerOf(static_cast<KrControl *>(object.object), CardOf(object));
  KrInterfaceExecRelayer(context, relation, object, KrChunkObjectRef{owner, object.part});
}
