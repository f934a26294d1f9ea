// What the statement runners share: whether the debugger follows the
// scripts, its retry of a failed statement, and the pending engine work run
// after each statement.
#pragma once

#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-context.h"
#include "engine/script/expression.h"

inline bool KrExecDebuggerActive() { return KrTheExecDebugger != nullptr && KrTheExecDebugger->isActive(); }
// Active, outside any try, and error dialogs not locked.
bool KrExecDebuggerTakesErrors();
void KrExecRunPendingWorkNow();
inline void KrExecRunPendingWork() {
  if (KrPendingUpdates != 0) KrExecRunPendingWorkNow();
}
// While the debugger takes the error and asks for it, runs the statement
// again; answers the final status. Inside a try's catch and finally lists
// the error is offered whatever the try depth.
KrExecStatus KrExecRetryStatement(KrExecContext &context, KrStatement *statement, uint16_t code,
                                  KrExecStatus status, bool inside_try = false);
