// What follows a control's move or resize for input: the keyboard focus
// and the grab it gives up, the enclosing group that follows its contents,
// and the pointer, which may now be over it or off it.
#include "engine/objects/object-classes.h"
#include "engine/runtime/event-queue.h"

void KrControl::boundsChanged(bool refocus, bool update_group) {
  KrStack *stack = getStack();
  KrCard *card = stack != nullptr ? stack->getCurrentCard() : nullptr;
  bool under_pointer = false;
  if (isOpen() && stack != nullptr && stack == KrStackGetMouseStack()) {
    if (getFlag(kKrObjectFlagVisible))
      under_pointer = KrRectContainsPoint(m_rectangle, KrMouseX, KrMouseY);
    else
      under_pointer = card != nullptr && isOrContains(card->getMouseControl());
  }
  KrObjectHandle self(this);
  KrObjectHandleOf<KrCard> held(card);
  if (refocus) {
    if (getExtraFlag(kKrControlStateFocused) && card != nullptr) {
      card->focusOut();
      if (!self.isValid()) return;
    }
    setExtraFlag(false, kKrControlStateGrabbed);
  }
  if (update_group) updateParentGroupBounds();
  if (under_pointer && held.isValid()) held->mouseMove(KrMouseX, KrMouseY);
}

bool KrControl::updateParentGroupBounds() {
  KrGroup *group = KrAsGroup(getParent());
  if (group == nullptr || (group->getGroupFlags() & kKrGroupLockUpdates) != 0) return false;
  if (!group->computeBounds((m_state & kKrObjectStateEditing) != 0)) return false;
  group->noteChangeKind(1);
  return true;
}
