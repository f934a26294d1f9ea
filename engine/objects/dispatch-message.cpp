// The end of the message path: what no object on the path handled is
// offered to the library stacks, the back scripts, the loaded externals and
// the library modules, in that order; the dispatcher's timer and editing
// rule.
#include "engine/objects/dispatch.h"

#include "engine/objects/object-classes.h"
#include "engine/objects/script-lists.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/program.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "foundation/name.h"

namespace {

bool PassedOrNotHandled(KrExecStatus status) {
  return status == kKrExecStatusPass || status == kKrExecStatusNotHandled;
}

// One answer of a step: passed is remembered and the walk goes on, not
// handled goes on, anything else ends the message.
bool TakeAnswer(KrExecStatus status, bool &x_passed) {
  if (status == kKrExecStatusPass) x_passed = true;
  return PassedOrNotHandled(status);
}

// Externals and modules run code the engine does not see: when the target
// was live before and is gone after, they handled the message.
KrExecStatus OutsideAnswer(KrExecStatus status, bool target_was_live, bool &x_passed) {
  if (target_was_live && KrTarget.getObject() == nullptr) {
    x_passed = false;
    return kKrExecStatusNormal;
  }
  return status;
}

}  // namespace

KrExecStatus KrDispatch::handleMessage(uint32_t kind, __KrName *name, KrParameter *parameters, KrObject *passing) {
  // The libraries, back scripts and externals are offered whatever the
  // walk met before.
  KrMessagePathCache::event();
  if (KrRecursionTooDeep()) {
    if (KrExecErrors != nullptr) KrExecErrors->add(kKrExecErrorRecursionTooDeep, 0, 0);
    KrErrorObject.set(m_stacks);
    return kKrExecStatusError;
  }

  bool passed = false;
  KrExecStatus status = kKrExecStatusNotHandled;
  // A library handler may stop using stacks: the count is read afresh.
  for (uint32_t index = KrStacksInUseCount; index-- > 0;) {
    if (index >= KrStacksInUseCount) continue;
    status = KrStacksInUse[index]->handleMessage(kind, name, parameters, nullptr);
    if (!TakeAnswer(status, passed)) return status;
  }

  // Back scripts removed meanwhile are only marked: the ring stays whole
  // while the message runs.
  if (KrBackScripts != nullptr) {
    KrScriptListNode *node = KrBackScripts;
    do {
      if (node->marked == 0) {
        status = node->object->handleMessage(kind, name, parameters, nullptr);
        if (!TakeAnswer(status, passed)) return status;
      }
      node = node->next;
    } while (node != KrBackScripts);
  }

  if (m_externals != nullptr && !m_externals->isEmpty()) {
    const bool target_was_live = KrTarget.getObject() != nullptr;
    status = OutsideAnswer(m_externals->handle(KrTarget.getObject(), kind, name, parameters), target_was_live, passed);
    if (!TakeAnswer(status, passed)) return status;
  }

  const bool target_was_live = KrTarget.getObject() != nullptr;
  status = OutsideAnswer(KrTheDispatchHooks.handle_module_message(name, parameters), target_was_live, passed);
  if (!TakeAnswer(status, passed)) return status;

  if (passed) return kKrExecStatusPass;
  if (KrMessageTrace != 0) {
    if (KrObject *target = KrTarget.getObject()) target->reportMessageTrace(kind, name, false);
  }
  return status;
}

void KrDispatch::timer(__KrName *name, KrParameter *parameters) {
  if (KrNameIsEqualToCaseless(name, KrNameInternal)) {
    KrModeHandleInternalMessage();
    return;
  }
  KrObject::timer(name, parameters);
}

bool KrDispatch::isEditingAllowed(bool forced) {
  return forced || KrNoUserInterface != 0 || getFlag(kKrDispatchFlagEditingAllowed);
}

KrExecStatus KrDispatchNoModuleHandler(__KrName *, KrParameter *) { return kKrExecStatusNotHandled; }
