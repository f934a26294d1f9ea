// The Debugging domain: the state a debugger written in script reads and
// sets through global properties (tracing, the chosen context, the running
// contexts, breakpoints, watched variables, the log handler) and the
// breakpoint command. Getters fill the storage of their row's kind, strings
// as new references.
#pragma once

#include <cstdint>

#include "foundation/foundation.h"

class KrExecContext;

// breakpoint: the debugger hears "traceBreak" with the running handler's
// name, the line and the column, unless the running object's stack is
// locked against script access.
void KrDebuggingExecBreakpoint(KrExecContext &context, uint16_t line, uint16_t column);

// Plain settings of the tracer.
void KrDebuggingGetTraceAbort(KrExecContext &context, bool &r_value);
void KrDebuggingSetTraceAbort(KrExecContext &context, bool value);
void KrDebuggingGetTraceDelay(KrExecContext &context, uint32_t &r_value);
void KrDebuggingSetTraceDelay(KrExecContext &context, uint32_t value);
void KrDebuggingGetTraceReturn(KrExecContext &context, bool &r_value);
void KrDebuggingSetTraceReturn(KrExecContext &context, bool value);
void KrDebuggingGetTraceUntil(KrExecContext &context, uint32_t &r_value);
void KrDebuggingSetTraceUntil(KrExecContext &context, uint32_t value);
void KrDebuggingGetMessageMessages(KrExecContext &context, bool &r_value);
void KrDebuggingSetMessageMessages(KrExecContext &context, bool value);

// The stack whose script runs the debugger: read as `stack "name"`, empty
// for none; set by name from the default stack (454 when there is none),
// empty clearing it.
void KrDebuggingGetTraceStack(KrExecContext &context, __KrString *&r_value);
void KrDebuggingSetTraceStack(KrExecContext &context, __KrString *value);

// The running context the debugger looks at: "long id,handler,line" (or
// "long id,<protected>,0" for a locked stack), empty for none. Set by its
// number from the bottom (anything else selects none), or by
// "object,line", which selects the first running context of that object at
// that line (564 for a locked stack).
void KrDebuggingGetDebugContext(KrExecContext &context, __KrString *&r_value);
void KrDebuggingSetDebugContext(KrExecContext &context, __KrString *value);
// Every running context from the bottom, one a line: long id, handler,
// line and, for a behaviour's handler, the behaviour's long id.
void KrDebuggingGetExecutionContexts(KrExecContext &context, __KrString *&r_value);

// The breakpoint and watched-variable lists as text, read and replaced
// whole.
void KrDebuggingGetBreakpoints(KrExecContext &context, __KrString *&r_value);
void KrDebuggingSetBreakpoints(KrExecContext &context, __KrString *value);
void KrDebuggingGetWatchedVariables(KrExecContext &context, __KrString *&r_value);
void KrDebuggingSetWatchedVariables(KrExecContext &context, __KrString *value);

// The name of the handler that log calls.
void KrDebuggingGetLogMessage(KrExecContext &context, __KrString *&r_value);
void KrDebuggingSetLogMessage(KrExecContext &context, __KrString *value);

// Installs what the script core's debugger hooks need of the objects:
// handler names, behaviours, object references read from text, and the
// run-loop actions a breakpoint runs.
void KrDebuggingInstall();
