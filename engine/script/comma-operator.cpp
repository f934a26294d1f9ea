// The comma operator's evaluation.
#include "engine/runtime/engine-globals.h"
#include "engine/script/comma-operator.h"
#include "engine/script/exec-errors.h"

// The left operand is evaluated first, and if it fails the right one is not evaluated. r_value is
// written only on success, and the joined string's reference passes to it without a release here.
void KrCommaOperator::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> left;
  KrAutoValue<__KrString> right;
  if (!context.evalExprAsString(m_left, kKrExecErrorConcatLeft, left.out()) ||
      !context.evalExprAsString(m_right, kKrExecErrorConcatRight, right.out()))
    return;
  __KrString *joined;
  if (!KrStringCreateWithStringsAndSeparator(joined, u',', *left, *right)) {
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
    KrAbortRequested = 1;
    return;
  }
  r_value.valueref = joined;
  r_value.type = kKrExecValueTypeString;
}
