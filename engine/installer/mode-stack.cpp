// The installer's answers about stacks: the project's main stack may not be
// saved, the relaunch hand-over is offered when the default stack hears
// "relaunch" and dialogs belong to the default or the top stack's window.
#include "engine/installer/mode-private.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/stack-file.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/predefined-names.h"
#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// The first main stack is the one the project opened: saving it would write
// into the running installer.
int32_t CheckStackSave(KrStack *stack, __KrString *) {
  if (stack == nullptr || KrTheDispatcher == nullptr || stack != KrTheDispatcher->getStacks()) return 0;
  KrStackFileSetResult("can't save into installer");
  return kKrIOStatusError;
}

bool HandleRelaunch(__KrString *&r_name) {
  KrStack *stack = KrDefaultStack.getObject();
  if (stack == nullptr || !stack->hasHandler(KrNameRelaunch)) return false;
  __KrString *name = nullptr;
  if (!KrStringCopy(KrNameGetString(stack->getName()), name)) {
    KrErrorReset();
    return false;
  }
  r_name = name;
  return true;
}

bool HasOpenWindow(KrObject *object) {
  return object != nullptr && object->getType() == kKrObjectTypeStack &&
         static_cast<KrStack *>(object)->getWindowIfOpen() != nullptr;
}

KrStack *GetDialogParentStack() {
  KrStack *stack = KrDefaultStack.getObject();
  if (HasOpenWindow(stack)) return stack;
  KrObject *top = KrTopStack.get();
  return HasOpenWindow(top) ? static_cast<KrStack *>(top) : nullptr;
}

}  // namespace

void KrModeInstallStackAnswers(KrModeHooks &x_hooks) {
  x_hooks.checkStackSave = CheckStackSave;
  x_hooks.handleRelaunch = HandleRelaunch;
  x_hooks.getDialogParentStack = GetDialogParentStack;
}
