// wait: for a time, for the next event, or until or while a condition holds,
// in the screen's wait loop, which runs pending work and, with messages,
// dispatches events meanwhile.
#include "engine/exec/engine-commands.h"
#include "engine/runtime/display.h"
#include "engine/runtime/interface.h"
#include "engine/script/exec-errors.h"
#include "engine/script/statement-nodes.h"

namespace {

// Between two tests of a wait's condition.
constexpr double kConditionInterval = 0.25;

// True when the wait ran to its end; false after recording the abort.
bool Wait(KrExecContext &context, double seconds, bool dispatch, bool return_on_any_event) {
  if (!KrTheScreen->wait(seconds, dispatch, return_on_any_event)) return true;
  context.throwError(kKrExecErrorWaitAborted);
  return false;
}

void WaitOnCondition(KrExecContext &context, KrExpression *condition, bool with_messages, bool until) {
  for (;;) {
    KrSoundPoll();
    bool flag;
    if (!context.evalExprAsBool(condition, kKrExecErrorWaitCondition, flag)) return;
    if (flag == until) return;
    if (!Wait(context, kConditionInterval, with_messages, true)) return;
  }
}

}  // namespace

double KrEngineDelayToSeconds(double duration, uint32_t unit) {
  switch (unit) {
    case kKrDelayUnitMilliseconds:
      return duration / 1000.0;
    case kKrDelayUnitTicks:
      return duration / 60.0;
    default:
      return duration;
  }
}

void KrEngineExecWaitFor(KrExecContext &context, double duration, uint32_t unit, bool with_messages) {
  KrSoundPoll();
  if (unit == 0) {
    // Until the first event, dispatched.
    if (Wait(context, duration, true, true) && KrAbortRequested != 0) context.throwError(kKrExecErrorWaitAborted);
    return;
  }
  Wait(context, KrEngineDelayToSeconds(duration, unit), with_messages, false);
}

void KrEngineExecWaitUntil(KrExecContext &context, KrExpression *condition, bool with_messages) {
  WaitOnCondition(context, condition, with_messages, true);
}

void KrEngineExecWaitWhile(KrExecContext &context, KrExpression *condition, bool with_messages) {
  WaitOnCondition(context, condition, with_messages, false);
}
