// Background editing as the start and stop commands ask for it; the stack
// does the editing itself.
#include "engine/exec/interface-group-editing.h"

#include "engine/exec/interface-objects-private.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"

void KrInterfaceExecStartEditingGroup(KrExecContext &context, KrGroup *group) {
  KrStack *stack = group->getStack();
  if (stack == nullptr || stack->isCantModify()) {
    context.throwError(kKrExecErrorEditGroupCantModify);
    return;
  }
  stack->startEditingBackground(group);
}

void KrInterfaceExecStopEditingGroup(KrExecContext &, KrGroup *group) {
  KrInterfaceStopEditingBackground(group->getStack());
}

void KrInterfaceExecStopEditingDefaultStack(KrExecContext &) {
  KrInterfaceStopEditingBackground(KrDefaultStack.getObject());
}
