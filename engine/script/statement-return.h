// The plain return, inline where handler bodies run: the end of most
// functions, so its run is spared a virtual call and a frame of its own.
#pragma once

#include "engine/script/exec-errors.h"
#include "engine/script/operator-private.h"
#include "engine/script/statement-nodes.h"

[[gnu::always_inline]] inline KrExecStatus KrReturnStatement::execPlain(KrExecContext &context) {
  // A number stays unboxed in the result.
  KrExecValue returned;
  if (!KrEvalNumberOrValue(context, m_value, kKrExecErrorReturnValue, returned)) return context.getStatus();
  if (returned.type == kKrExecValueTypeDouble) {
    context.setTheResultToNumber(returned.real);
    return kKrExecStatusReturn;
  }
  KrAutoValue<> value(returned.valueref);
  context.setTheResultToValue(value.get());
  return context.hasError() ? context.getStatus() : kKrExecStatusReturn;
}

[[gnu::always_inline]] inline bool KrReturnStatement::findHeldNumber(KrExecContext &context, double &r_number) {
  return m_value->findHeldNumber(context, r_number);
}
