// The running execution contexts as the debugger sees them: the one it has
// chosen (debugcontext), all of them (executioncontexts), and breakpoints.
// Objects of stacks locked against script access show no handler or line.
#include "engine/exec/debugging.h"

#include "engine/objects/behaviour-registry.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/runtime/number-format.h"
#include "engine/script/debug.h"
#include "engine/script/exec-errors.h"
#include "engine/script/handler.h"
#include "foundation/list.h"
#include "foundation/string.h"

namespace {

constexpr uint16_t kNoContext = 0xFFFF;

bool IsLocked(KrObject *object) {
  KrStack *stack = object != nullptr ? object->getStack() : nullptr;
  return stack != nullptr && stack->isPasswordProtected() && !stack->isUnlocked();
}

bool AppendLongId(__KrList *items, KrObject *object) {
  if (object == nullptr) return KrListAppend(items, kKrEmptyString);
  KrAutoValue<__KrString> id;
  return object->formatName(kKrNameFormLongId, 0, id.out()) && KrListAppend(items, *id);
}

// The object's long id, then "<protected>,0" for a locked stack, else the
// handler's name when there is one and the current line; with the
// behaviour flag, the long id of a behaviour whose handler runs.
bool Describe(KrExecContext &context, bool with_behaviour, __KrString *&r_text) {
  KrAutoValue<__KrList> items;
  if (!KrListCreateMutable(',', items.out()) || !AppendLongId(*items, context.getObject())) return false;
  if (IsLocked(context.getObject())) {
    if (!KrListAppendFormat(*items, "<protected>") || !KrListAppendFormat(*items, "0")) return false;
  } else {
    KrScriptHandler *handler = context.getHandler();
    if (handler != nullptr && !KrListAppend(*items, KrNameGetString(handler->getName()))) return false;
    if (!KrListAppendFormat(*items, "%d", int32_t(context.getLine()))) return false;
    KrParentScriptUse *use = context.getParentScriptUse();
    if (with_behaviour && use != nullptr && !AppendLongId(*items, use->getBehaviourObject())) return false;
  }
  return KrListCopyAsString(*items, r_text);
}

// Divides "object,line" at its last comma; false when either part cannot
// be read, or the text has no comma.
bool ReadObjectAndLine(KrExecContext &context, __KrString *text, KrObject *&r_object, int32_t &r_line) {
  uint32_t comma;
  if (!KrStringLastIndexOfChar(text, ',', KrStringGetLength(text), kKrStringOptionCompareExact, comma))
    return false;
  const uint32_t length = KrStringGetLength(text);
  KrAutoValue<__KrString> reference, line;
  if (!KrStringCopySubstring(text, {0, comma}, reference.out()) ||
      !KrStringCopySubstring(text, {comma + 1, length - comma - 1}, line.out())) {
    KrErrorReset();
    return false;
  }
  return KrStringToInt32(*line, r_line) && KrTheDebugServices->resolveObject(context, *reference, r_object);
}

}  // namespace

void KrDebuggingExecBreakpoint(KrExecContext &context, uint16_t line, uint16_t column) {
  if (IsLocked(context.getObject())) return;
  KrDebugBreak(context, line, column);
}

void KrDebuggingGetDebugContext(KrExecContext &context, __KrString *&r_value) {
  r_value = nullptr;
  if (KrDebugContextIndex == kNoContext || KrExecutionContextCount == 0) return;
  // As debugdo does, a choice past the end is the innermost context.
  if (KrDebugContextIndex >= KrExecutionContextCount) KrDebugContextIndex = uint16_t(KrExecutionContextCount - 1);
  if (!Describe(*KrExecutionContexts[KrDebugContextIndex], false, r_value)) {
    KrErrorReset();
    r_value = nullptr;
    context.setStatus(kKrExecStatusError);
  }
}

void KrDebuggingSetDebugContext(KrExecContext &context, __KrString *value) {
  uint32_t comma;
  if (!KrStringFirstIndexOfChar(value, ',', 0, kKrStringOptionCompareExact, comma)) {
    int32_t number;
    const bool chosen = KrStringToInt32(value, number) && number >= 1 && number <= KrExecutionContextCount;
    KrDebugContextIndex = chosen ? uint16_t(number - 1) : kNoContext;
    return;
  }
  KrObject *object = nullptr;
  int32_t line = 0;
  if (!ReadObjectAndLine(context, value, object, line)) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  if (IsLocked(object)) {
    context.throwError(kKrExecErrorScriptsLocked);
    return;
  }
  for (uint16_t index = 0; index < KrExecutionContextCount; ++index) {
    KrExecContext *running = KrExecutionContexts[index];
    if (running->getObject() == object && running->getLine() == line) {
      KrDebugContextIndex = index;
      return;
    }
  }
}

void KrDebuggingGetExecutionContexts(KrExecContext &context, __KrString *&r_value) {
  r_value = nullptr;
  // The context asking is one of them.
  KrExecContextStackPush push(context);
  KrAutoValue<__KrList> lines;
  bool made = KrListCreateMutable('\n', lines.out());
  for (uint16_t index = 0; made && index < KrExecutionContextCount; ++index) {
    KrAutoValue<__KrString> line;
    made = Describe(*KrExecutionContexts[index], true, line.out()) && KrListAppend(*lines, *line);
  }
  if (!made || !KrListCopyAsString(*lines, r_value)) {
    // Any failure reads as empty.
    KrErrorReset();
    r_value = nullptr;
  }
}
