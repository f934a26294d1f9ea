// The hooks through which a debugger written in script follows running
// scripts: "trace" before statements, "traceBreak" at breakpoints,
// "traceError" on errors, "traceDone", "updateVariable" for watched
// variables and "msgchanged" for the message box. A handled hook runs a
// nested event loop until the debugger's script continues or aborts.
#pragma once

#include <cstdint>

#include "engine/runtime/interface.h"
#include "engine/script/exec-context.h"

class KrParentScriptUse;

// What the hooks need of the script handlers, behaviours, object chunks and
// the display's break listeners; installed by the engine with them.
class KrDebugServices {
 public:
  // The handler's name, borrowed; null for none.
  virtual __KrName *getHandlerName(KrScriptHandler *handler) = 0;
  // The object whose script a behaviour use runs.
  virtual KrObject *getBehaviourObject(KrParentScriptUse *use) = 0;
  // An object reference evaluated as an object chunk in the context; false,
  // recording nothing, when it names no object.
  virtual bool resolveObject(KrExecContext &context, __KrString *reference, KrObject *&r_object) = 0;
  virtual void notifyBreakListeners() = 0;

 protected:
  ~KrDebugServices() = default;
};

extern KrServicePointer<KrDebugServices> KrTheDebugServices;

// The running contexts the debugger can see (the executioncontexts property).
constexpr uint32_t kKrMaxExecutionContexts = 100;
extern KrExecContext *KrExecutionContexts[kKrMaxExecutionContexts];
extern uint16_t KrExecutionContextCount;

// Puts a context on that stack for as long as it lives, while there is
// room; past the limit the work still runs, unseen. Pops only what it
// pushed.
class KrExecContextStackPush {
 public:
  explicit KrExecContextStackPush(KrExecContext &context)
      : m_pushed(KrExecutionContextCount < kKrMaxExecutionContexts) {
    if (m_pushed) KrExecutionContexts[KrExecutionContextCount++] = &context;
  }
  ~KrExecContextStackPush() {
    if (m_pushed) KrExecutionContextCount -= 1;
  }
  KrExecContextStackPush(const KrExecContextStackPush &) = delete;
  KrExecContextStackPush &operator=(const KrExecContextStackPush &) = delete;
  bool pushed() const { return m_pushed; }

 private:
  bool m_pushed;
};

// Tells the installed debugger that tracing or the breakpoints changed, so
// that it knows whether to follow the statements.
void KrDebugActivityChanged();

// Trace mode, on (1) or off (0): every statement sends "trace" once the
// context depth is traceuntil, or at once while it is kKrTraceAtOnce.
// Setting it says so to the debugger.
constexpr uint32_t kKrTraceAtOnce = 0xFFFF;
class KrTraceMode {
 public:
  operator uint8_t() const { return m_on; }
  KrTraceMode &operator=(uint8_t on) {
    m_on = on;
    KrDebugActivityChanged();
    return *this;
  }

 private:
  uint8_t m_on = 0;
};
extern KrTraceMode KrTracing;
extern uint32_t KrTraceUntil;
extern KrHeldObject KrTraceStack;
// The milliseconds a debugger waits between traced statements (tracedelay).
constexpr uint16_t kKrTraceDelayDefault = 500;
extern uint16_t KrTraceDelay;
// Set by the debugger's script: abort the traced handler, or continue.
extern uint8_t KrTraceAbort;
extern uint8_t KrTraceReturn;
// An error report is being sent.
extern uint8_t KrDebugReporting;
// The stack whose debugger message is being handled.
extern KrObject *KrDebugObject;

struct KrBreakpoint {
  KrHeldObject object;
  uint32_t line;
  __KrString *info;
};
extern KrBreakpoint *KrBreakpoints;
extern uint16_t KrBreakpointCount;

// An empty object with an empty handler watches a global.
struct KrWatch {
  KrHeldObject object;
  __KrName *handler;
  __KrName *variable;
  __KrString *condition;
};
extern KrWatch *KrWatches;
extern uint16_t KrWatchCount;

// Whether the statement runner asks KrDebugCheckLine before each statement.
inline bool KrDebugIsActive() { return KrTracing != 0 || KrBreakpointCount > 0; }

void KrDebugCheckLine(KrExecContext &context, uint16_t line, uint16_t column);
// True when the debugger took the error and the statement is to be tried
// again; false while a report is being sent, or when no debugger script
// handled it or it asked to abort.
bool KrDebugReportError(KrExecContext &context, uint16_t line, uint16_t column, uint16_t error);
void KrDebugBreak(KrExecContext &context, uint16_t line, uint16_t column);
void KrDebugHandlerDone(KrExecContext &context);
void KrDebugUpdateVariable(KrExecContext &context, __KrName *name, __KrValue *value);
void KrDebugUpdateVariableTyped(KrExecContext &context, __KrName *name, const KrExecValue &value);
// Unhandled, the text goes to the system's debug output, or to standard
// output without a user interface.
void KrDebugMessageBoxChanged(KrExecContext &context, __KrString *text);

// An accepted quit: the trace stack is let go and a debugger holding the
// engine aborts.
void KrDebugQuit();

// The lists as scripts set and read them: one entry a line, its fields
// comma-separated; "object,line[,info]" and
// "object,handler,variable,condition".
void KrDebugSetBreakpoints(KrExecContext &context, __KrString *text);
bool KrDebugGetBreakpoints(__KrString *&r_text);
// Those of the object, or all of them for none.
void KrDebugClearBreakpoints(KrObject *object);
void KrDebugSetWatchedVariables(KrExecContext &context, __KrString *text);
bool KrDebugGetWatchedVariables(__KrString *&r_text);
void KrDebugClearWatchedVariables();
// Tells the variables' hooks that the watches changed.
void KrDebugWatchesChanged();

// Installs the hooks the script core calls; the end also empties the lists.
bool KrDebugInitialize();
void KrDebugFinalize();
