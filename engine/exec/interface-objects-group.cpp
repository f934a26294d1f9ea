// Grouping the controls of a card, taking groups apart again, and putting
// backgrounds on cards and taking them off. A group taken apart is kept,
// empty, so that the next grouping gives it back with its id, name and
// properties.
#include <vector>

#include "engine/exec/interface-general-commands.h"
#include "engine/exec/interface-objects-private.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/selected-objects.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"

namespace {

// The first rule a control breaks, or 0: it must lie directly on a card, be
// no background, and lie on the same card as the others.
uint16_t CheckGroupable(KrControl *control, KrCard *&x_card) {
  KrObject *owner = control->getParent();
  if (owner == nullptr || owner->getType() != kKrObjectTypeCard) return kKrExecErrorGroupNotOnCard;
  if (KrIsSharedGroup(control)) return kKrExecErrorGroupShared;
  if (x_card != nullptr && owner != x_card) return kKrExecErrorGroupCards;
  x_card = static_cast<KrCard *>(owner);
  return 0;
}

// A copy of the group template, for grouping when ungroup kept no group.
KrGroup *CopyTemplateGroup() {
  auto *model = static_cast<KrControl *>(KrInterfaceGetTemplate(kKrResetTemplateGroup));
  KrGroup *group = model != nullptr ? KrAsGroup(model->clone(false, kKrPlacementNone, false)) : nullptr;
  if (group == nullptr) KrErrorReset();
  return group;
}

// Checks every control, recording the first error through the callback;
// the controls and their card when all pass.
template <typename Report>
bool Collect(const KrObjectHandle *objects, uint32_t count, std::vector<KrControl *> &r_controls, KrCard *&r_card,
             Report report) {
  r_card = nullptr;
  for (uint32_t index = 0; index < count; ++index) {
    KrObject *object = objects[index].getObject();
    if (object == nullptr || !KrObjectTypeIsControl(object->getType())) continue;
    auto *control = static_cast<KrControl *>(object);
    if (const uint16_t error = CheckGroupable(control, r_card)) {
      report(error);
      return false;
    }
    r_controls.push_back(control);
  }
  return !r_controls.empty();
}

}  // namespace

void KrInterfaceExecGroupControls(KrExecContext &context, const KrObjectPartRef *controls, uint32_t count) {
  std::vector<KrObjectHandle> objects;
  for (uint32_t index = 0; index < count; ++index) objects.emplace_back(controls[index].getObject());
  std::vector<KrControl *> grouped;
  KrCard *card;
  if (!Collect(objects.data(), count, grouped, card, [&context](uint16_t error) { context.throwError(error); }))
    return;
  if (KrGroup *group = KrObjectsGroupControls(grouped, card)) KrInterfaceSetItToLongId(context, group);
}

void KrInterfaceExecGroupSelection(KrExecContext &context) {
  KrGroup *group = nullptr;
  const bool grouped = KrTheSelection.group(context.getLine(), context.getColumn(), group);
  if (group == nullptr) {
    context.setItToEmpty();
    if (!grouped) context.setStatus(kKrExecStatusError);
    return;
  }
  KrInterfaceSetItToLongId(context, group);
}

void KrInterfaceExecUngroupObject(KrExecContext &, KrGroup *group) {
  KrStack *stack = group != nullptr ? group->getStack() : nullptr;
  if (stack != nullptr) stack->ungroup(group);
}

void KrInterfaceExecUngroupSelection(KrExecContext &context) {
  if (!KrTopStack.isValid()) return;
  KrGroup *group = KrAsGroup(KrTheSelection.first());
  if (group == nullptr) {
    context.throwError(kKrExecErrorUngroupNotGroup);
    return;
  }
  KrInterfaceExecUngroupObject(context, group);
}

void KrInterfaceExecPlaceGroupOnCard(KrExecContext &context, KrGroup *group, KrCard *card) {
  if (group == nullptr || card == nullptr) return;
  KrObject *owner = group->getParent();
  const uint32_t owner_type = owner != nullptr ? owner->getType() : kKrObjectTypeNone;
  if (owner_type != kKrObjectTypeCard && owner_type != kKrObjectTypeStack) {
    context.throwError(kKrExecErrorPlaceNested);
    return;
  }
  if (card->getStack() != group->getStack() || card->matchesFilter(group->getId(), false)) {
    context.throwError(kKrExecErrorPlaceCard);
    return;
  }
  if (!group->isShared()) group->setFlag(false, kKrGroupFlagGroupOnly);
  group->setFlag(true, kKrGroupFlagShared);
  card->appendControl(group);
}

void KrInterfaceExecRemoveGroupFromCard(KrExecContext &context, const KrObjectPartRef &reference, KrCard *card) {
  KrGroup *group = KrAsGroup(reference.getObject());
  if (group == nullptr || card == nullptr) return;
  if (KrAsGroup(group->getParent()) != nullptr) {
    context.throwError(kKrExecErrorRemoveNested);
    return;
  }
  card->removeControl(group, true);
}

void KrInterfaceInstallGrouping() { KrTheGroupTemplateCopy = CopyTemplateGroup; }

void KrInterfaceDeleteSavedGroups() { KrUngroupedGroupsDelete(nullptr); }
