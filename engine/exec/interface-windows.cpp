// Opening stacks in a window mode: top-level, modeless, palette and modal
// windows over the default parent, sheets and drawers attached to a parent
// stack, and closing stacks again.
#include "engine/exec/interface-windows.h"

#include "engine/exec/interface-windows-private.h"
#include "engine/objects/object-classes.h"
#include "engine/runtime/interface.h"
#include "engine/script/exec-errors.h"
#include "engine/script/variable.h"
#include "foundation/error.h"

namespace {

constexpr uint32_t kSheetAlignment = 3;

bool IsMenuMode(uint32_t mode) { return mode >= kKrStackModePulldown && mode <= kKrStackModeOption; }

KrStack *SearchStart(KrExecContext &context) {
  KrStack *from = KrWindowsRunningStack(context);
  if (from == nullptr) from = KrDefaultStack.getObject();
  if (from == nullptr && KrTheDispatcher != nullptr) from = KrTheDispatcher->getStacks();
  return from;
}

KrStack *FindStackOrSay(KrExecContext &context, __KrName *name) {
  KrStack *stack = KrWindowsFindStackByName(context, name);
  if (stack == nullptr) KrWindowsSetResultIfEmpty(context, "can't find stack");
  return stack;
}

// Sheets and drawers: the named parent, which must be open, or the default
// stack for this-stack; a stack is never its own parent; without one the
// default stack when open, else the top stack.
void OpenWithParent(KrExecContext &context, KrStack *stack, __KrName *parent_name, bool this_stack,
                    uint32_t position, uint32_t alignment, uint32_t mode) {
  KrStack *parent = nullptr;
  if (parent_name != nullptr) {
    parent = KrWindowsFindStackByName(context, parent_name);
    if (parent == nullptr) {
      context.throwError(kKrExecErrorStackParent);
      return;
    }
  } else if (this_stack) {
    parent = KrDefaultStack.getObject();
  }
  if (parent == stack) parent = nullptr;
  if (parent != nullptr && parent_name != nullptr && !parent->isOpen()) {
    context.throwError(kKrExecErrorStackParent);
    return;
  }
  if (parent == nullptr) {
    KrStack *fallback = KrDefaultStack.getObject();
    if (fallback != nullptr && fallback->isOpen() && fallback != stack)
      parent = fallback;
    else if (KrObject *top = KrTopStack.get(); top != nullptr && top != stack)
      parent = static_cast<KrStack *>(top);
  }
  const KrRectangle place = parent != nullptr ? parent->getRectangle() : stack->getRectangle();
  KrInterfaceOpenStackInMode(context, stack, parent, place, position, alignment, mode);
}

void CloseAndLetGo(KrStack *stack) {
  if (stack == nullptr) return;
  KrObjectHandleOf<KrStack> held(stack);
  stack->close();
  if (held.isValid()) held->checkDestroy();
}

}  // namespace

void KrWindowsSetResultIfEmpty(KrExecContext &context, const char *text) {
  if (Krresult == nullptr || Krresult->isUnset() || Krresult->isEmpty()) context.setTheResultToCString(text);
}

bool KrWindowsOutOfMemoryPending() { return KrErrorIsPending() && KrErrorPeek() == kKrOutOfMemoryError; }

KrStack *KrWindowsRunningStack(KrExecContext &context) {
  KrObject *running = context.getObject();
  return running != nullptr ? running->getStack() : nullptr;
}

KrStack *KrWindowsFindStackByName(KrExecContext &context, __KrName *name) {
  KrStack *from = SearchStart(context);
  return from != nullptr ? from->findStackByName(name) : nullptr;
}

KrStack *KrWindowsFindStackByText(KrExecContext &context, __KrString *text) {
  KrStack *from = SearchStart(context);
  return from != nullptr ? from->findStackByString(text) : nullptr;
}

KrStack *KrInterfaceGetDefaultParentStack(KrStack *stack) {
  KrStack *fallback = KrDefaultStack.getObject();
  if (fallback != nullptr && fallback->isOpen() && fallback->getFlag(kKrObjectFlagVisible)) return fallback;
  KrObject *top = KrTopStack.get();
  if (top != nullptr && top->getFlag(kKrObjectFlagVisible)) return static_cast<KrStack *>(top);
  return stack;
}

void KrInterfaceOpenStackInMode(KrExecContext &context, KrStack *stack, KrStack *parent, KrRectangle place,
                                uint32_t position, uint32_t alignment, uint32_t mode) {
  KrStack *running = KrWindowsRunningStack(context);
  if (!IsMenuMode(mode)) KrCursorSetBusy(running, false);
  KrObjectHandleOf<KrStack> old_default(KrDefaultStack.getObject());
  KrObjectHandleOf<KrStack> held(stack);
  {
    KrTracingHeldOff tracing;
    if (mode > kKrStackModeTopLevelLocked) KrTheRedrawHooks.force_unlock_screen();
    KrExecContextStackPush pushed(context);
    if (stack->openWindow(place, mode, parent, position, alignment) == kKrExecStatusError)
      context.setStatus(kKrExecStatusError);
    if (KrBusyCursorOn != 0) {
      KrCursorClearBusy(running, false);
      if (held.isValid()) held->resetCursor(true);
      if (KrStack *mouse = KrStackGetMouseStack()) mouse->resetCursor(true);
    }
  }
  KrStack *kept = old_default.getObject();
  if (mode > kKrStackModeTopLevelLocked && kept != nullptr && KrDefaultStack.getObject() != kept)
    KrDefaultStack.setObject(kept);
}

void KrInterfaceExecOpenStack(KrExecContext &context, KrStack *stack, uint32_t mode) {
  if (stack == nullptr) return;
  const KrRectangle place = KrInterfaceGetDefaultParentStack(stack)->getRectangle();
  KrInterfaceOpenStackInMode(context, stack, nullptr, place, 0, 0, mode);
}

void KrInterfaceExecOpenStackByName(KrExecContext &context, __KrName *name, uint32_t mode) {
  if (KrStack *stack = FindStackOrSay(context, name)) KrInterfaceExecOpenStack(context, stack, mode);
}

void KrInterfaceExecSheetStack(KrExecContext &context, KrStack *stack, __KrName *parent, bool this_stack) {
  if (stack != nullptr) OpenWithParent(context, stack, parent, this_stack, 0, kSheetAlignment, kKrStackModeSheet);
}

void KrInterfaceExecSheetStackByName(KrExecContext &context, __KrName *name, __KrName *parent, bool this_stack) {
  if (KrStack *stack = FindStackOrSay(context, name)) KrInterfaceExecSheetStack(context, stack, parent, this_stack);
}

void KrInterfaceExecDrawerStack(KrExecContext &context, KrStack *stack, __KrName *parent, bool this_stack,
                                uint32_t side, uint32_t alignment) {
  if (stack != nullptr) OpenWithParent(context, stack, parent, this_stack, side, alignment, kKrStackModeDrawer);
}

void KrInterfaceExecDrawerStackByName(KrExecContext &context, __KrName *name, __KrName *parent, bool this_stack,
                                      uint32_t side, uint32_t alignment) {
  if (KrStack *stack = FindStackOrSay(context, name))
    KrInterfaceExecDrawerStack(context, stack, parent, this_stack, side, alignment);
}

void KrInterfaceExecCloseStack(KrExecContext &, KrStack *stack) { CloseAndLetGo(stack); }

void KrInterfaceExecCloseDefaultStack(KrExecContext &) { CloseAndLetGo(KrDefaultStack.getObject()); }
