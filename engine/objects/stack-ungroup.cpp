// Ungrouping: a group on the current card dissolves into the stack's own
// controls, which take its place in the stack's control ring and on the
// card. The emptied group is kept so that the next grouping gives it back
// with its id, name and script.
#include <cstdio>

#include "engine/objects/object-classes.h"
#include "engine/objects/selected-objects.h"

KrGroup *KrUngroupedGroups = nullptr;

KrGroup *KrUngroupedGroupsTakeFirst() {
  if (KrUngroupedGroups == nullptr) return nullptr;
  return KrUngroupedGroups->removeFrom(KrUngroupedGroups);
}

// A kept group can still be named elsewhere: a front or back script, a
// breakpoint, a timer, a behaviour binding; those mentions go before it does.
void KrUngroupedGroupsDelete(KrStack *stack) {
  KrGroup *kept = nullptr;
  while (KrGroup *group = KrUngroupedGroupsTakeFirst()) {
    if (stack == nullptr || group->getParent() == stack) {
      group->removeReferences();
      delete group;
    } else {
      group->appendTo(kept);
    }
  }
  KrUngroupedGroups = kept;
}

void KrStack::ungroup(KrGroup *group) {
  if (group == nullptr) return;
  KrTheSelection.clear(true);
  KrCard *card = shownCard();
  if (card == nullptr || !card->removeControl(group, true)) return;
  // Each child leaves the group and is linked in just before it, so the
  // children end up in the group's place in their own order; a child is
  // checked against the controls already back in the ring, its siblings
  // among them.
  KrControl *first_child = nullptr;
  while (KrControl *child = group->getControls()) {
    group->removeControl(child, true);
    uncacheObject(child);
    KrControl *other = getControlById(kKrObjectTypeControl, child->getId());
    if (other != nullptr && other != child) {
      std::fprintf(stderr, "ERROR: found duplicate id %d\n", int(child->getId()));
      child->setId(newObjectId());
    }
    child->insertBefore(group);
    if (first_child == nullptr) first_child = child;
    card->appendControl(child);
    KrTheSelection.add(child, true);
  }
  if (m_controls == group && first_child != nullptr) m_controls = first_child;
  group->removeFrom(m_controls);
  group->insertAsFirst(KrUngroupedGroups);
  group->setParent(this);
  updateControlLayers();
}
