// The debugger hooks: each sends its message to the object whose handler
// runs, and while the debugger's script holds the handled message the engine
// runs a nested event loop until the script continues or aborts.
#include "engine/script/debug.h"

#include <cstdio>

#include "engine/runtime/display.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/program.h"
#include "engine/runtime/system.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "foundation/memory.h"

KrServicePointer<KrDebugServices> KrTheDebugServices;
KR_WIRING_SLOT(KrTheDebugServices);

KrExecContext *KrExecutionContexts[kKrMaxExecutionContexts];
uint16_t KrExecutionContextCount = 0;
uint8_t KrTracing = 0;
uint32_t KrTraceUntil = kKrTraceAtOnce;
KrHeldObject KrTraceStack;
uint16_t KrTraceDelay = kKrTraceDelayDefault;
uint8_t KrTraceAbort = 0;
uint8_t KrTraceReturn = 1;
uint8_t KrDebugReporting = 0;
KrObject *KrDebugObject = nullptr;

namespace {

// Seconds of each wait while the debugger holds the engine.
constexpr double kDebugWait = 10.0;

__KrName *HandlerName(KrExecContext &context) {
  __KrName *name = nullptr;
  if (context.getHandler() != nullptr) name = KrTheDebugServices->getHandlerName(context.getHandler());
  return name != nullptr ? name : kKrEmptyName;
}

// The result variable is the debugger's own while its message runs.
class DebugResult {
 public:
  DebugResult() : m_saved(Krresult) {
    KrAutoValue<__KrString> text;
    KrAutoValue<__KrName> name;
    if (KrStringCreateWithCString("Krdebugresult", text.out()) && KrNameCreate(*text, name.out()) &&
        KrVariableCreateWithName(*name, m_variable))
      Krresult = m_variable;
    else
      KrErrorReset();
  }
  ~DebugResult() {
    Krresult = m_saved;
    KrVariableDestroy(m_variable);
  }
  DebugResult(const DebugResult &) = delete;
  DebugResult &operator=(const DebugResult &) = delete;

 private:
  KrVariable *m_saved;
  KrVariable *m_variable = nullptr;
};

// Answers the status of the send: handled (1) when the debugger took it.
KrExecStatus Deliver(KrExecContext &context, __KrName *message, __KrValue *const *arguments, uint32_t count) {
  KrHandlerState saved;
  KrHandlerStateSave(saved);
  KrHandlerStateReset(false);
  KrTracing = 0;
  KrObject *object = context.getObject();
  KrObject *stack = KrTraceStack.get();
  if (stack == nullptr && object != nullptr) stack = KrTheInterfaceServices->getStackOf(object);
  KrDebugObject = stack;
  const uint8_t check_recursion = KrCheckRecursion;
  bool aborted = false;
  KrExecStatus status = kKrExecStatusNotHandled;
  {
    DebugResult result;
    KrCheckRecursion = 0;
    KrTraceAbort = KrTraceReturn = 0;
    if (object != nullptr)
      status = KrTheInterfaceServices->send(object, message, arguments, count);
    if (status == kKrExecStatusNormal) {
      KrCheckRecursion = check_recursion;
      // A quitting engine or one without a display cannot be told to go on.
      while (KrTraceReturn == 0) {
        KrHandlerStateReset(true);
        if (KrTheScreen == nullptr || KrTheScreen->wait(kDebugWait, true, true)) break;
      }
      if (!KrTraceDoneTarget.isValid()) KrTraceDoneTarget.set(object);
      if (KrTraceAbort != 0) {
        KrTraceAbort = 0;
        aborted = true;
      } else if (KrTraceStack.isValid()) {
        KrTracing = 1;
      }
    }
    KrCheckRecursion = check_recursion;
    KrDebugObject = nullptr;
  }
  KrHandlerStateRestore(saved);
  // The restored state must not undo the abort the debugger asked for.
  if (aborted) KrExitAllRequested = 1;
  return aborted ? kKrExecStatusExitToTop : status;
}

// The handler's name, the line, the column and the info text, or for an
// error the execution errors with it and the object's long name; the
// deletion pools wait while the debugger runs.
KrExecStatus SendDebugMessage(KrExecContext &context, __KrName *message, uint16_t line, uint16_t column,
                              __KrString *info, uint16_t error) {
  // Seen by the debugger while its message is sent.
  KrExecContextStackPush push(context);
  KrAutoValue<__KrNumber> line_number, column_number;
  KrAutoValue<__KrString> text;
  bool made = KrNumberCreateWithInteger(line, line_number.out()) &&
              KrNumberCreateWithInteger(column, column_number.out());
  if (made && error != 0) {
    KrExecErrors->add(error, line, column);
    KrAutoValue<__KrString> long_name;
    if (context.getObject() != nullptr && KrTheObjectServices->getLongName(context.getObject(), long_name.out()))
      KrExecErrors->addWithValue(kKrExecErrorObjectName, line, column, *long_name);
    made = KrExecErrors->copyAsString(text.out());
  } else if (made) {
    text.reset(KrValueRetain(info != nullptr ? info : kKrEmptyString));
  }
  KrExecStatus status = kKrExecStatusNotHandled;
  if (made) {
    __KrValue *arguments[] = {KrNameGetString(HandlerName(context)), *line_number, *column_number, *text};
    KrTheObjectServices->pushDeletionPool(false);
    status = Deliver(context, message, arguments, 4);
    KrTheObjectServices->popDeletionPool(false);
  } else {
    KrErrorReset();
  }
  if (error != 0) KrExecErrors->clear();
  return status;
}

void NotifyBreakListeners() {
  KrTheDebugServices->notifyBreakListeners();
}

bool IsMessageHandler(KrExecContext &context) {
  return KrNameIsEqualToCaseless(HandlerName(context), KrNameMessage);
}

// The object a breakpoint must name: the behaviour's when its script runs.
KrObject *BreakpointObject(KrExecContext &context) {
  if (KrParentScriptUse *use = context.getParentScriptUse()) return KrTheDebugServices->getBehaviourObject(use);
  return context.getObject();
}

}  // namespace

void KrDebugCheckLine(KrExecContext &context, uint16_t line, uint16_t column) {
  if (IsMessageHandler(context)) return;
  if (KrTracing != 0 && (KrTraceUntil == kKrTraceAtOnce || KrTraceUntil == KrExecutionContextCount)) {
    KrTraceUntil = kKrTraceAtOnce;
    SendDebugMessage(context, KrNameTrace, line, column, nullptr, 0);
    return;
  }
  // The debugger's script may change the breakpoints while it runs.
  KrObject *object = BreakpointObject(context);
  for (uint32_t index = 0; index < KrBreakpointCount; ++index) {
    KrBreakpoint &breakpoint = KrBreakpoints[index];
    if (breakpoint.line != line || breakpoint.object.get() != object || object == nullptr) continue;
    KrAutoValue<__KrString> info(KrValueRetain(breakpoint.info));
    SendDebugMessage(context, KrNameTraceBreak, line, column, *info, 0);
  }
}

bool KrDebugReportError(KrExecContext &context, uint16_t line, uint16_t column, uint16_t error) {
  if (KrDebugReporting != 0) return false;
  KrDebugReporting = 1;
  NotifyBreakListeners();
  KrExecStatus status = SendDebugMessage(context, KrNameTraceError, line, column, nullptr, error);
  KrErrorLock += 1;
  KrDebugReporting = 0;
  return status == kKrExecStatusNormal;
}

void KrDebugBreak(KrExecContext &context, uint16_t line, uint16_t column) {
  NotifyBreakListeners();
  SendDebugMessage(context, KrNameTraceBreak, line, column, nullptr, 0);
}

void KrDebugHandlerDone(KrExecContext &context) { Deliver(context, KrNameTraceDone, nullptr, 0); }

void KrDebugUpdateVariable(KrExecContext &context, __KrName *name, __KrValue *value) {
  // Seen by the debugger while its message is sent.
  KrExecContextStackPush push(context);
  KrAutoValue<__KrNumber> line;
  if (!KrNumberCreateWithInteger(context.getLine(), line.out())) {
    KrErrorReset();
    return;
  }
  __KrValue *arguments[] = {*line, name, value};
  Deliver(context, KrNameUpdateVariable, arguments, 3);
}

void KrDebugUpdateVariableTyped(KrExecContext &context, __KrName *name, const KrExecValue &value) {
  KrExecValue copy;
  if (!KrExecValueCopy(value, copy)) {
    KrErrorReset();
    return;
  }
  KrDebugUpdateVariable(context, name, KrExecValueGetValueInPlace(copy));
  KrExecValueRelease(copy);
}

void KrDebugQuit() {
  KrTraceStack.clear();
  KrTraceAbort = KrTraceReturn = 1;
}

void KrDebugMessageBoxChanged(KrExecContext &context, __KrString *text) {
  KrObject *target = context.getObject();
  if (target == nullptr) target = KrTheObjectServices->getDefaultCard();
  KrExecStatus status = kKrExecStatusNotHandled;
  KrAutoValue<__KrNumber> line;
  if (!KrNumberCreateWithInteger(context.getLine(), line.out())) {
    KrErrorReset();
  } else if (target != nullptr) {
    __KrValue *arguments[] = {KrNameGetString(HandlerName(context)), *line};
    const uint8_t locked = KrLockMessages;
    KrLockMessages = 0;
    status = KrTheInterfaceServices->send(target, KrNameMsgchanged, arguments, 2);
    KrLockMessages = locked;
  }
  if (status != kKrExecStatusPass && status != kKrExecStatusNotHandled) return;
  if (KrNoUserInterface == 0) {
    KrTheSystem->writeDebugOutput(text);
    return;
  }
  char *chars;
  uint32_t count;
  if (!KrStringConvertToNative(text, chars, count)) {
    KrErrorReset();
    return;
  }
  std::fwrite(chars, 1, count, stdout);
  if (count == 0 || chars[count - 1] != '\n') std::fputc('\n', stdout);
  std::fflush(stdout);
  KrMemoryDeallocate(chars);
}
