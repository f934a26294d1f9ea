// The library stacks: stacks started with start using, whose scripts hear
// what the message path leaves unhandled, the last started first.
#include "engine/exec/engine-scripts.h"

#include "engine/objects/dispatch.h"
#include "engine/objects/stack.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/list.h"
#include "foundation/memory.h"

namespace {

// The stack named from the default stack, or none with 568 raised.
KrStack *FindStack(KrExecContext &context, __KrString *name) {
  KrStack *from = KrDefaultStack.getObject();
  KrStack *stack = from != nullptr ? from->findStackByString(name) : nullptr;
  if (stack == nullptr) context.throwError(kKrExecErrorLibraryStackNotFound, name);
  return stack;
}

// Later entries move down into the gap; the array keeps its size.
void Leave(KrStack *stack) {
  uint16_t kept = 0;
  for (uint16_t index = 0; index < KrStacksInUseCount; ++index)
    if (KrStacksInUse[index] != stack) KrStacksInUse[kept++] = KrStacksInUse[index];
  KrStacksInUseCount = kept;
}

// Room for one more at the end, grown one entry at a time.
bool Join(KrStack *stack) {
  if (KrStacksInUseCount == UINT16_MAX) return false;
  uint32_t allocated = KrStacksInUseCount;
  if (!KrMemoryResizeArray(allocated + 1, KrStacksInUse, allocated)) return false;
  KrStacksInUse[KrStacksInUseCount++] = stack;
  return true;
}

}  // namespace

void KrEngineExecStartUsingStack(KrExecContext &context, KrStack *stack) {
  if (!stack->parseScript(true, false)) {
    context.throwError(kKrExecErrorLibraryScriptBad);
    return;
  }
  Leave(stack);
  if (!Join(stack)) {
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
    return;
  }
  if (stack->message(KrNameLibraryStack, nullptr, true, true, false) == kKrExecStatusError)
    context.setStatus(kKrExecStatusError);
}

void KrEngineExecStartUsingStackByName(KrExecContext &context, __KrString *name) {
  KrStack *stack = FindStack(context, name);
  if (stack != nullptr) KrEngineExecStartUsingStack(context, stack);
}

void KrEngineExecStopUsingStack(KrExecContext &, KrStack *stack) {
  Leave(stack);
  if (KrStacksInUseCount == 0) {
    KrMemoryDeleteArray(KrStacksInUse);
    KrStacksInUse = nullptr;
  }
  stack->message(KrNameReleaseStack, nullptr, true, true, false);
}

void KrEngineExecStopUsingStackByName(KrExecContext &context, __KrString *name) {
  KrStack *stack = FindStack(context, name);
  if (stack != nullptr) KrEngineExecStopUsingStack(context, stack);
}

void KrEngineGetStacksInUse(KrExecContext &context, __KrString *&r_text) {
  r_text = nullptr;
  KrAutoValue<__KrList> lines;
  bool made = KrListCreateMutable('\n', lines.out());
  for (uint32_t index = KrStacksInUseCount; made && index-- > 0;) {
    KrAutoValue<__KrString> name;
    made = KrStacksInUse[index]->formatName(kKrNameFormShortName, 0, name.out()) && KrListAppend(*lines, *name);
  }
  if (!made || !KrListCopyAsString(*lines, r_text)) {
    KrErrorReset();
    r_text = nullptr;
    context.setStatus(kKrExecStatusError);
  }
}
