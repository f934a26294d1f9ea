// The change hooks of a variable: a "$" global writes its environment
// variable, the message box variable tells the debugger, and the first watch
// entry that matches the change reports it.
#include "engine/runtime/system.h"
#include "engine/script/exec-context.h"
#include "engine/script/variable-private.h"

namespace {

bool WatchMatches(const KrWatchedVariable &entry, KrExecContext &context, KrVariable &variable) {
  if (entry.object != nullptr && entry.object != context.getObject()) return false;
  if (entry.handler != nullptr) {
    KrScriptHandler *handler = context.getHandler();
    if (handler == nullptr ||
        !KrNameIsEqualToCaseless(KrTheVariableDebugger->getHandlerName(handler), entry.handler))
      return false;
  }
  if (!KrNameIsEqualToCaseless(entry.variable, variable.name)) return false;
  return entry.namesObject || entry.handler != nullptr || variable.flags.global;
}

// A failed condition counts as false and leaves the context's status as it
// was, so the store itself still succeeds.
bool ConditionHolds(KrExecContext &context, __KrString *condition) {
  KrExecStatus status = context.getStatus();
  bool holds = KrTheVariableDebugger->isConditionTrue(context, condition);
  context.setStatus(status);
  return holds;
}

void ReportToWatches(KrExecContext &context, KrVariable &variable) {
  for (const KrWatchedVariable &entry : KrTheVariableDebugger->getWatchedVariables()) {
    if (!WatchMatches(entry, context, variable)) continue;
    if (entry.condition == nullptr || KrStringIsEmpty(entry.condition) || ConditionHolds(context, entry.condition))
      KrTheVariableDebugger->updateVariable(context, variable.name, variable.value);
    return;
  }
}

}  // namespace

void KrVariableRunChangeHooks(KrExecContext &context, KrVariable &variable, bool watch) {
  KrAutoValue<__KrString> environment_name(KrVariableCopyEnvironmentName(&variable));
  if (environment_name || variable.flags.messageBox) {
    KrExecStatus status = context.getStatus();
    KrAutoValue<__KrString> text;
    if (!context.convertToString(variable.getValue(), text.out()))
      context.setStatus(status);
    else if (environment_name)
      KrSystemSetEnvironmentVariable(*environment_name, *text);
    else
      KrTheVariableDebugger->messageBoxChanged(context, *text);
  }
  if (watch && KrTheVariableDebugger->mayWatch()) ReportToWatches(context, variable);
}
