// Running statement lists and the control structures other than repeat:
// what every status does to a list, if, switch, try, exit, break and throw.
// The statement loop at the top of a handler runs with the handler.
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/engine.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "engine/script/exec-private.h"
#include "engine/script/parse-errors.h"
#include "engine/script/statement-nodes.h"

// Turns the status each statement answers into control flow. The list runners take that status by
// value and put the context's own back to normal, while the control forms leave their result in
// the context for their caller. An error may first be offered to the debugger for another run,
// unless a try is open: execTry raises the global KrTryDepth, which this test reads. Exit to top
// travels as a normal status with KrExitAllRequested set, so the list runners test that flag
// besides the status.
bool KrExecDebuggerTakesErrors() { return KrExecDebuggerActive() && KrTryDepth <= 0 && KrLockErrorDialogs == 0; }

void KrExecRunPendingWorkNow() { KrRunPendingUpdates(0xFFFFFFFFu); }

KrExecStatus KrExecRetryStatement(KrExecContext &context, KrStatement *statement, uint16_t code,
                                  KrExecStatus status, bool inside_try) {
  auto offered = [inside_try] {
    return inside_try ? KrExecDebuggerActive() && KrLockErrorDialogs == 0 : KrExecDebuggerTakesErrors();
  };
  while (status == kKrExecStatusError && offered()) {
    // A refusal leaves the status at error, so the caller handles the failure as if no debugger
    // were there.
    if (!KrTheExecDebugger->reportError(context, uint16_t(statement->getLine()), statement->getColumn(), code)) break;
    context.setStatus(kKrExecStatusNormal);
    context.setLineAndColumn(statement->getLine(), statement->getColumn());
    status = statement->exec(context);
    context.setStatus(kKrExecStatusNormal);
    if (!KrExecDebuggerActive()) break;
  }
  return status;
}

bool KrExecFailedListStatement(KrExecContext &context, KrStatement *statement, uint16_t error_code,
                               KrExecStatus &r_status) {
  r_status = KrExecRetryStatement(context, statement, error_code, kKrExecStatusError);
  if (r_status == kKrExecStatusNormal) return true;
  r_status = kKrExecStatusNormal;
  // Exit to top may have been asked for while the debugger held the error; the list then ends as
  // normal and adds nothing to the trace.
  if (KrExitAllRequested) return false;
  // The list's own line in the trace is that of its statement that failed.
  context.setLineAndColumn(statement->getLine(), statement->getColumn());
  context.throwError(error_code);
  // The error goes on in r_status alone; the context is left normal, as after any statement of a
  // list.
  context.setStatus(kKrExecStatusNormal);
  r_status = kKrExecStatusError;
  return false;
}

// A missing else list is a null first statement, which execStatements answers with normal, so a
// false condition simply goes on.
void KrExecContext::execIf(KrExpression *condition, KrStatement *then_list, KrStatement *else_list, int16_t line,
                           uint16_t column) {
  bool flag;
  if (!evalBooleanWithRetry(condition, uint16_t(line), column, kKrExecErrorIfCondition, flag)) return;
  m_status = execStatements(flag ? then_list : else_list, kKrExecErrorIfStatement);
}

// The body is one flat list that all cases share, and a case is only an index into it. With
// case_starts 0 and 2, a match on the second case skips two statements and runs from the third to
// the end; a match on the first runs through the second's statements too, unless a break ends it.
void KrExecContext::execSwitch(KrExpression *value, KrExpression *const *cases, uint16_t case_count,
                               const uint16_t *case_starts, int16_t default_index, KrStatement *body, int16_t line,
                               uint16_t column) {
  KrAutoValue<__KrString> switch_value;
  if (value == nullptr) {
    // Without a value each case is compared with "true", so the first case that evaluates to true
    // is chosen.
    switch_value.reset(KrValueRetain(kKrTrueString));
  } else if (!evalExprAsString(value, kKrExecErrorSwitchValue, switch_value.out())) {
    return;
  }
  // The default holds unless a case matches; a negative index means there is none, and the body is
  // skipped.
  int32_t start = default_index;
  for (uint16_t i = 0; i < case_count; ++i) {
    KrAutoValue<__KrString> case_value;
    setLineAndColumn(line, column);
    if (!evalExprAsString(cases[i], kKrExecErrorSwitchCase, case_value.out())) return;
    if (KrStringIsEqualTo(switch_value.get(), case_value.get(), m_string_options)) {
      start = case_starts[i];
      break;
    }
  }
  if (start < 0) return;
  KrStatement *from = body;
  for (int32_t i = 0; i < start && from != nullptr; ++i) from = from->getNext();
  const KrExecStatus status = execStatements(from, kKrExecErrorSwitchStatement);
  // A break ends here; other statuses, such as a return or an exit repeat, go on to the enclosing
  // list.
  m_status = status == kKrExecStatusExitSwitch ? kKrExecStatusNormal : status;
}

namespace {

// Runs one list of a try statement statement by statement. Answers the
// first status that is not normal (errors offered to the debugger first
// when it is to be asked, with code 603), or normal.
KrExecStatus RunTryList(KrExecContext &context, KrStatement *first, bool offer) {
  // Unlike KrExecRunList, a failure adds no line to the trace here: the bare status goes back for
  // execTry to decide on.
  for (KrStatement *statement = first; statement != nullptr; statement = statement->getNext()) {
    if (KrExecDebuggerActive()) {
      KrTheExecDebugger->checkLine(context, uint16_t(statement->getLine()), statement->getColumn());
      if (KrExitAllRequested) return kKrExecStatusNormal;
    }
    context.setLineAndColumn(statement->getLine(), statement->getColumn());
    KrExecStatus status = statement->exec(context);
    context.setStatus(kKrExecStatusNormal);
    KrExecRunPendingWork();
    if (status == kKrExecStatusError && offer) {
      // Catch and finally offer their errors whatever the try depth.
      status = KrExecRetryStatement(context, statement, kKrExecErrorTryRethrow, status, true);
      if (status == kKrExecStatusNormal) continue;
    }
    if (status != kKrExecStatusNormal) return status;
    if (KrExitAllRequested) return kKrExecStatusNormal;
  }
  return kKrExecStatusNormal;
}

}  // namespace

void KrExecContext::execTry(KrStatement *try_list, KrStatement *catch_list, KrStatement *finally_list,
                            KrVarRef *catch_variable, int16_t line, uint16_t column) {
  if (try_list == nullptr) return;
  // Every path from here must reach the decrement at the end; an early return would leave the
  // debugger refusing errors after the try.
  KrTryDepth += 1;
  KrExecStatus outcome = kKrExecStatusNormal;
  KrExecStatus status = RunTryList(*this, try_list, false);
  bool run_finally = true;
  if (status == kKrExecStatusError) {
    if (catch_variable != nullptr) {
      KrAutoValue<__KrString> trace;
      // The trace has to be copied before the lists are cleared below. If copying or storing it
      // fails, that failure is dropped and the catch list still runs.
      if (KrExecErrors == nullptr || !KrExecErrors->copyAsString(trace.out()) ||
          !catch_variable->set(*this, trace.get(), kKrStoreModeInto))
        KrErrorReset();
      m_status = kKrExecStatusNormal;
    }
    if (KrExecErrors != nullptr) KrExecErrors->clear();
    if (KrParseErrors != nullptr) KrParseErrors->clear();
    status = RunTryList(*this, catch_list, true);
    if (status == kKrExecStatusPass) {
      // Pass in the catch list throws the caught text on.
      KrAutoValue<> caught;
      KrAutoValue<__KrString> text;
      if (catch_variable != nullptr) {
        KrExecValue value{};
        // Read after the catch list has run, so a value the list gave the variable is what gets
        // thrown on.
        catch_variable->eval(*this, value);
        if (!hasError()) caught.reset(KrValueRetain(KrExecValueGetValueInPlace(value)));
        KrExecValueRelease(value);
        m_status = kKrExecStatusNormal;
      }
      if (caught && convertToString(caught.get(), text.out()) && KrExecErrors != nullptr)
        KrExecErrors->setText(text.get(), false);
      setLineAndColumn(line, column);
      throwError(kKrExecErrorTryRethrow);
      outcome = kKrExecStatusError;
    } else if (status == kKrExecStatusError) {
      outcome = kKrExecStatusError;
      // An error raised in the catch list leaves the try without running the finally list; after a
      // pass, finally still runs.
      run_finally = false;
    } else {
      outcome = status;
      if (status == kKrExecStatusNormal && KrExecErrors != nullptr) KrExecErrors->clear();
    }
  } else {
    // A return or exit repeat from the try list waits in outcome while the finally list runs, and
    // takes effect only if that list ends normally.
    outcome = status;
    if (status == kKrExecStatusNormal && KrExecErrors != nullptr) KrExecErrors->clear();
  }
  if (run_finally) {
    status = RunTryList(*this, finally_list, true);
    if (status == kKrExecStatusError) {
      outcome = kKrExecStatusError;
    } else if (status != kKrExecStatusNormal) {
      if (KrExecErrors != nullptr) KrExecErrors->clear();
      // Leaving the finally list by any other status cancels what was pending, even a rethrown
      // error, and the status itself is dropped: the try ends as normal.
      outcome = kKrExecStatusNormal;
    }
  }
  KrTryDepth -= 1;
  m_status = outcome;
}

void KrExecExit(KrExecContext &context, KrExecStatus status) {
  if (status == kKrExecStatusExitToTop) {
    // No status carries the request outward, so no enclosing structure can absorb it; the flag
    // stops each list in turn.
    KrExitAllRequested = 1;
    context.setStatus(kKrExecStatusNormal);
    return;
  }
  context.setStatus(status);
}

// Enclosing lists, such as that of an if inside the switch, hand this status outward until
// execSwitch turns it into normal.
void KrExecBreak(KrExecContext &context) { context.setStatus(kKrExecStatusExitSwitch); }

void KrExecThrow(KrExecContext &context, __KrString *text) { context.throwErrorText(text); }
