// What the statement runners share: whether the debugger follows the
// scripts, its retry of a failed statement, and the pending engine work run
// after each statement.
#pragma once

#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-context.h"
#include "engine/script/expression.h"
#include "engine/script/statement-return.h"

inline bool KrExecDebuggerActive() { return KrTheExecDebugger->isActive(); }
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

// A statement of a list that failed: the debugger may have it run again,
// and the list goes on (true); else the list ends (false) with r_status,
// its error, or normal once exit to top was asked for.
bool KrExecFailedListStatement(KrExecContext &context, KrStatement *statement, uint16_t error_code,
                               KrExecStatus &r_status);

// Inline in the loops, which run their body once a pass; the list's
// failures go out of line. An if's parts may end a function, so they run a
// plain return in place; a loop's body seldom does and keeps its runs
// lean.
template <bool kPlainReturnsInPlace>
[[gnu::always_inline]] inline KrExecStatus KrExecRunList(KrExecContext &context, KrStatement *first,
                                                         uint16_t error_code) {
  for (KrStatement *statement = first; statement != nullptr; statement = statement->getNext()) {
    if (KrExecDebuggerActive()) {
      KrTheExecDebugger->checkLine(context, uint16_t(statement->getLine()), statement->getColumn());
      if (KrExitAllRequested) return kKrExecStatusNormal;
    }
    context.setLineAndColumn(statement->getLine(), statement->getColumn());
    KrExecStatus status = kPlainReturnsInPlace && statement->isPlainReturn()
                              ? static_cast<KrReturnStatement *>(statement)->execPlain(context)
                              : statement->exec(context);
    context.setStatus(kKrExecStatusNormal);
    KrExecRunPendingWork();
    if (status == kKrExecStatusError) {
      if (KrExecFailedListStatement(context, statement, error_code, status)) continue;
      return status;
    }
    if (status != kKrExecStatusNormal) return status;
    if (KrExitAllRequested) return kKrExecStatusNormal;
  }
  return kKrExecStatusNormal;
}

inline KrExecStatus KrExecContext::execStatements(KrStatement *first, uint16_t error_code) {
  return KrExecRunList<false>(*this, first, error_code);
}

// A comparison of two numbers at hand decides without an evaluation; the
// statement loop of a handler's body runs this in place, so that the test
// that starts most functions makes no virtual call.
[[gnu::always_inline]] inline KrExecStatus KrIfStatement::execInPlace(KrExecContext &context) {
  bool flag;
  if (!m_comparison->decideNumbersAtHand(context, flag)) {
    execEvaluated(context);
    return context.getStatus();
  }
  context.setStatus(KrExecRunList<true>(context, flag ? m_then : m_else, kKrExecErrorIfStatement));
  return context.getStatus();
}

// As execInPlace, at the head of a handler's body whose result is still to
// be emptied. Deciding on numbers at hand reads nothing, and a part that
// starts with a return of a number a variable holds sets the result over
// whatever it held: the function that ends there, as most recursive ones
// do, never empties it. Anything else empties it first; x_result_to_empty
// stays set only when the if chose no statement.
[[gnu::always_inline]] inline KrExecStatus KrIfStatement::execInPlaceBeforeResult(KrExecContext &context,
                                                                                 bool &x_result_to_empty) {
  bool flag;
  if (!m_comparison->decideNumbersAtHand(context, flag)) {
    x_result_to_empty = false;
    context.setTheResultToEmpty();
    execEvaluated(context);
    return context.getStatus();
  }
  KrStatement *const part = flag ? m_then : m_else;
  if (part == nullptr) return kKrExecStatusNormal;
  x_result_to_empty = false;
  double number;
  // The caller found the debugger inactive before this statement, and
  // nothing has run since that could change it: the part's line needs no
  // check.
  if (part->isPlainReturn() && static_cast<KrReturnStatement *>(part)->findHeldNumber(context, number)) {
    context.setLineAndColumn(part->getLine(), part->getColumn());
    context.setTheResultToNumber(number);
    return kKrExecStatusReturn;
  }
  context.setTheResultToEmpty();
  context.setStatus(KrExecRunList<true>(context, part, kKrExecErrorIfStatement));
  return context.getStatus();
}
