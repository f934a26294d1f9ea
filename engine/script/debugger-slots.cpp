// The debugger the script core asks before statements, on errors and on
// stores, and the one a program installs while no debugger follows the
// scripts: it is never active, takes no error for another try, watches
// nothing and hears nothing of the message box.
#include "engine/script/exec-context.h"

KrServicePointer<KrExecDebugger> KrTheExecDebugger;
KR_WIRING_SLOT(KrTheExecDebugger);
KrServicePointer<KrVariableDebugger> KrTheVariableDebugger;
KR_WIRING_SLOT(KrTheVariableDebugger);

namespace {

class NoExecDebugger final : public KrExecDebugger {
 public:
  bool reportError(KrExecContext &, uint16_t, uint16_t, uint16_t) override { return false; }
  void checkLine(KrExecContext &, uint16_t, uint16_t) override {}
};

class NoVariableDebugger final : public KrVariableDebugger {
 public:
  NoVariableDebugger() { m_may_watch = false; }
  void messageBoxChanged(KrExecContext &, __KrString *) override {}
  KrSpan<const KrWatchedVariable> getWatchedVariables() override { return {}; }
  __KrName *getHandlerName(KrScriptHandler *) override { return kKrEmptyName; }
  bool isConditionTrue(KrExecContext &, __KrString *) override { return false; }
  void updateVariable(KrExecContext &, __KrName *, const KrExecValue &) override {}
};

NoExecDebugger TheNoExecDebugger;
NoVariableDebugger TheNoVariableDebugger;

}  // namespace

KrExecDebugger *KrScriptNoExecDebugger() { return &TheNoExecDebugger; }
KrVariableDebugger *KrScriptNoVariableDebugger() { return &TheNoVariableDebugger; }
