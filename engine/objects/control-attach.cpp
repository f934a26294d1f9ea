// Controls joining and leaving their stack: a new or copied control placed
// and put on top of its group or card, with ids for it and its children and
// its creation message; a deleted control taken out of its group or off the
// cards that show it after its deletion message.
#include <cstdio>

#include "engine/objects/card.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/group.h"
#include "engine/objects/selected-objects.h"
#include "engine/objects/stack.h"
#include "engine/runtime/predefined-names.h"
#include "foundation/name.h"

namespace {

// Gives the control, and every control inside it, an id of the stack
// unless it has one.
void GiveIds(KrControl *control, KrStack *stack) {
  if (control->getId() == 0) control->setId(stack->newObjectId());
  KrGroup *group = KrAsGroup(control);
  KrControl *first = group != nullptr ? group->getControls() : nullptr;
  KrControl *child = first;
  if (child == nullptr) return;
  do {
    GiveIds(child, stack);
    child = static_cast<KrControl *>(child->nextNode());
  } while (child != first);
}

__KrName *DeletionMessage(KrControl *control) {
  switch (control->getType()) {
    case kKrObjectTypeGroup:
      return KrNameDeleteGroup;
    case kKrObjectTypeButton:
      return KrNameDeleteButton;
    case kKrObjectTypeScrollbar:
      return KrNameDeleteScrollbar;
    case kKrObjectTypePlayer:
      return KrNameDeletePlayer;
    case kKrObjectTypeImage:
      return KrNameDeleteImage;
    case kKrObjectTypeGraphic:
      return KrNameDeleteGraphic;
    case kKrObjectTypeEPS:
      return KrNameDeleteEPS;
    case kKrObjectTypeWidget:
      return KrNameDeleteWidget;
    case kKrObjectTypeField:
      return KrNameDeleteField;
    default:
      return nullptr;
  }
}

}  // namespace

bool KrControl::attach(uint32_t placement, bool invisible) {
  KrObject *owner = getParent();
  KrStack *stack = getStack();
  if (stack == nullptr) return false;
  KrGroup *group = KrAsGroup(owner);
  KrCard *card = owner != nullptr && owner->getType() == kKrObjectTypeCard ? static_cast<KrCard *>(owner)
                                                                           : stack->getCurrentCard();
  if (group == nullptr && card == nullptr) return false;
  if (invisible) setFlag(false, kKrObjectFlagVisible);
  KrRectangle rectangle = getRectangle();
  if (placement == kKrPlacementCentre && rectangle.x == -1 && rectangle.y == -1) {
    const KrRectangle area = stack->getCardRect();
    rectangle.x = int16_t((int32_t(area.width) - int32_t(rectangle.width)) / 2);
    rectangle.y = int16_t((int32_t(area.height) - int32_t(rectangle.height)) / 2);
    setRectangle(rectangle);
  } else if (placement == kKrPlacementOffset) {
    rectangle.x = int16_t(rectangle.x + kKrNewStackOffset);
    rectangle.y = int16_t(rectangle.y + kKrNewStackOffset);
    setRectangle(rectangle);
  }
  GiveIds(this, stack);
  if (group != nullptr) {
    group->appendControl(this);
  } else {
    stack->appendControl(this);
    card->appendControl(this);
  }
  sendNewMessage();
  return true;
}

// "new" and the type name: "newButton", "newField" and their kin.
void KrControl::sendNewMessage() {
  char text[32];
  const int length = std::snprintf(text, sizeof text, "new%s", getTypeName());
  if (length <= 3 || size_t(length) >= sizeof text) return;
  text[3] = char(text[3] >= 'a' && text[3] <= 'z' ? text[3] - 'a' + 'A' : text[3]);
  KrAutoValue<__KrName> name;
  if (!KrNameCreateWithNativeChars(text, uint32_t(length), name.out())) {
    KrErrorReset();
    return;
  }
  KrObjectHandle self(this);
  message(name.get(), nullptr, true, false, false);
  if (self.isValid() && getType() == kKrObjectTypeGroup) message(KrNameNewBackground, nullptr, true, false, false);
}

// The deletion message first (a group also hears "deleteBackground"); then
// the control leaves the selection and the drag and drop, and its card,
// group or stack. Freeing it is the caller's.
bool KrControl::deleteObject(bool undoable) {
  if (!isDeletable(true)) return false;
  KrObjectHandle self(this);
  if (__KrName *name = DeletionMessage(this)) message(name, nullptr, true, false, false);
  if (self.isValid() && getType() == kKrObjectTypeGroup) message(KrNameDeleteBackground, nullptr, true, false, false);
  if (!self.isValid()) return true;
  KrTheSelection.remove(this, false);
  if (KrDragTarget.getObject() == this) {
    KrDragTarget.clear();
    KrDropField.clear();
  }
  if (KrDragSource.getObject() == this) KrDragSource.clear();
  KrStack *stack = getStack();
  KrObject *owner = getParent();
  if (KrGroup *group = KrAsGroup(owner)) {
    group->removeControl(this, true);
  } else if (stack != nullptr) {
    if (owner != nullptr && owner->getType() == kKrObjectTypeCard &&
        !static_cast<KrCard *>(owner)->removeControl(this, true))
      return false;
    // A background leaves every card that shows it.
    if (KrCard *first = stack->getCards()) {
      KrCard *card = first;
      do {
        card->removeControl(this, true);
        card = static_cast<KrCard *>(card->nextNode());
      } while (card != first);
    }
    stack->removeControl(this);
  }
  removeReferences();
  return true;
}

