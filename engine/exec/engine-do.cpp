// do and its kin: script text run as statements in this context, the
// caller's, the debugger's chosen one, another language, a widget or a
// browser. The running context is on the execution-context stack meanwhile,
// so that "in caller" and the debugger find it.
#include "engine/exec/engine-commands.h"
#include "engine/exec/interface-editing.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/system.h"
#include "engine/script/debug.h"
#include "engine/script/exec-errors.h"
#include "engine/script/handler-list.h"

namespace {

// The running context on the execution-context stack, at the do
// statement's position when it is there to be seen.
class ContextPush : public KrExecContextStackPush {
 public:
  ContextPush(KrExecContext &context, uint16_t line, uint16_t column) : KrExecContextStackPush(context) {
    if (pushed()) context.setLineAndColumn(int16_t(line), column);
  }
};

// Runs the text in another context; its failure becomes this context's, and
// the other context, which is waiting for a call to return, keeps its own
// status.
void DoInOther(KrExecContext &context, KrExecContext &other, __KrString *script, uint16_t line, uint16_t column) {
  const KrExecStatus saved = other.getStatus();
  other.setStatus(kKrExecStatusNormal);
  other.doScriptText(script, line, column);
  if (other.getStatus() == kKrExecStatusError) context.setStatus(kKrExecStatusError);
  other.setStatus(saved);
}

}  // namespace

void KrEngineExecDo(KrExecContext &context, __KrString *script, uint16_t line, uint16_t column) {
  ContextPush push(context, line, column);
  context.doScriptText(script, line, column);
}

void KrEngineExecDoInCaller(KrExecContext &context, __KrString *script, uint16_t line, uint16_t column) {
  ContextPush push(context, line, column);
  if (KrExecutionContextCount < 2) {
    context.throwError(kKrExecErrorDoNoCaller);
    return;
  }
  DoInOther(context, *KrExecutionContexts[KrExecutionContextCount - 2], script, line, column);
}

void KrEngineExecDebugDo(KrExecContext &context, __KrString *script, uint16_t line, uint16_t column) {
  ContextPush push(context, line, column);
  // Never empty here: this context is on it unless it was full.
  if (KrDebugContextIndex >= KrExecutionContextCount) KrDebugContextIndex = uint16_t(KrExecutionContextCount - 1);
  KrExecContext &chosen = *KrExecutionContexts[KrDebugContextIndex];
  KrObject *object = chosen.getObject();
  KrStack *stack = object != nullptr ? object->getStack() : nullptr;
  if (stack != nullptr && stack->isPasswordProtected() && !stack->isUnlocked()) {
    context.throwError(kKrExecErrorDebugDoLocked);
    return;
  }
  // The debugger's text never fails the statement: the chosen context goes
  // on normally whatever the text did.
  chosen.doScriptText(script, line, column);
  chosen.setStatus(kKrExecStatusNormal);
}

void KrEngineExecDoAsAlternateLanguage(KrExecContext &context, __KrString *script, __KrString *language) {
  // A build that runs no other language refuses the form outright.
  if (!KrModeDoAsUnsupported(context)) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  if (!KrSecurityRequireDoAlternate(uint16_t(context.getLine()), context.getColumn())) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  // The system replaces the result when one of its languages runs the text.
  context.setTheResultToCString("alternate language not found");
  KrSystemDoAlternateLanguage(script, language);
}

// The widget's side of the request is the interface's.
void KrEngineExecDoInWidget(KrExecContext &context, __KrString *script, KrObject *widget) {
  KrInterfaceExecDoInWidget(context, script, widget);
}

void KrInterfaceExecDoInBrowser(KrExecContext &context, __KrString *) { context.setStatus(kKrExecStatusError); }
