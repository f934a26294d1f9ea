// The debugger as the script core sees it: the retry of failed evaluations
// and the variables' change hooks reach the hooks through these.
#include "engine/script/debug.h"

#include "foundation/memory.h"

namespace {

class ExecDebugger final : public KrExecDebugger {
 public:
  void noteActivity() { setActive(KrDebugIsActive()); }
  bool reportError(KrExecContext &context, uint16_t line, uint16_t column, uint16_t code) override {
    return KrDebugReportError(context, line, column, code);
  }
  void checkLine(KrExecContext &context, uint16_t line, uint16_t column) override {
    KrDebugCheckLine(context, line, column);
  }
};

// The watches as the change hooks read them: objects of empty or stale
// handles are null. The view is rebuilt on every request.
class VariableDebugger final : public KrVariableDebugger {
 public:
  void messageBoxChanged(KrExecContext &context, __KrString *text) override {
    KrDebugMessageBoxChanged(context, text);
  }
  KrSpan<const KrWatchedVariable> getWatchedVariables() override {
    if (KrWatchCount > m_capacity) {
      uint32_t capacity = m_capacity;
      if (!KrMemoryResizeArray(KrWatchCount, m_view, capacity)) {
        KrErrorReset();
        return {};
      }
      m_capacity = capacity;
    }
    for (uint32_t index = 0; index < KrWatchCount; ++index) {
      const KrWatch &watch = KrWatches[index];
      // A watch whose object is gone still names one.
      m_view[index] = {!watch.object.isEmpty(), watch.object.get(), watch.handler, watch.variable, watch.condition};
    }
    return {m_view, KrWatchCount};
  }
  __KrName *getHandlerName(KrScriptHandler *handler) override {
    __KrName *name = KrTheDebugServices->getHandlerName(handler);
    return name != nullptr ? name : kKrEmptyName;
  }
  bool isConditionTrue(KrExecContext &context, __KrString *condition) override {
    KrAutoValue<__KrValue> value;
    bool flag = false;
    return context.evalExpressionText(condition, value.out()) && context.convertToBool(*value, flag) && flag;
  }
  void updateVariable(KrExecContext &context, __KrName *name, const KrExecValue &value) override {
    KrDebugUpdateVariableTyped(context, name, value);
  }

  // Stores look at the watches only while there are some.
  void noteWatches() { m_may_watch = KrWatchCount != 0; }

  void release() {
    KrMemoryDeleteArray(m_view);
    m_view = nullptr;
    m_capacity = 0;
  }

 private:
  KrWatchedVariable *m_view = nullptr;
  uint32_t m_capacity = 0;
};

ExecDebugger s_exec_debugger;
VariableDebugger s_variable_debugger;

}  // namespace

bool KrDebugInitialize() {
  KrTheExecDebugger = &s_exec_debugger;
  KrTheVariableDebugger = &s_variable_debugger;
  s_variable_debugger.noteWatches();
  s_exec_debugger.noteActivity();
  return true;
}

void KrDebugActivityChanged() { s_exec_debugger.noteActivity(); }

void KrDebugWatchesChanged() { s_variable_debugger.noteWatches(); }

void KrDebugFinalize() {
  KrDebugClearBreakpoints(nullptr);
  KrDebugClearWatchedVariables();
  s_variable_debugger.release();
  KrTraceStack.clear();
  KrTraceDoneTarget.clear();
  KrTracing = KrTraceAbort = KrDebugReporting = 0;
  KrTraceReturn = 1;
  KrTraceUntil = kKrTraceAtOnce;
  KrTraceDelay = kKrTraceDelayDefault;
  KrExecutionContextCount = 0;
  KrDebugObject = nullptr;
  // Once the engine closes no debugger follows the scripts.
  KrTheExecDebugger = KrScriptNoExecDebugger();
  KrTheVariableDebugger = KrScriptNoVariableDebugger();
}
