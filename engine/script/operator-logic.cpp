// The logical operators and, or and not. An operand is true exactly when its
// text is "true" in any case; anything else is false, never an error. "and"
// and "or" leave the right operand unevaluated when the left decides.
#include "engine/script/exec-errors.h"
#include "engine/script/operator-private.h"

// The operand's truth; false when its evaluation failed (the code recorded).
bool KrLogicalOperator::evalTruth(KrExpression *operand, KrExecContext &context, uint16_t code, bool &r_truth) {
  KrExecValue value = {};
  if (!evalPlain(operand, context, code, value)) return false;
  if (value.type == kKrExecValueTypeBool) {
    r_truth = value.boolean;
    return true;
  }
  KrExecValue text = {};
  if (!context.convertExecValue(value.type, value, kKrExecValueTypeString, text)) {
    fail(context, code);
    return false;
  }
  r_truth = KrStringIsEqualTo(static_cast<__KrString *>(text.valueref), kKrTrueString,
                              kKrStringOptionCompareCaseless);
  KrExecValueRelease(text);
  return true;
}

void KrAndOperator::eval(KrExecContext &context, KrExecValue &r_value) {
  bool truth;
  if (!evalTruth(m_left, context, kKrExecErrorAndLeft, truth)) return;
  if (truth && !evalTruth(m_right, context, kKrExecErrorAndRight, truth)) return;
  r_value.boolean = truth;
  r_value.type = kKrExecValueTypeBool;
}

void KrOrOperator::eval(KrExecContext &context, KrExecValue &r_value) {
  bool truth;
  if (!evalTruth(m_left, context, kKrExecErrorOrLeft, truth)) return;
  if (!truth && !evalTruth(m_right, context, kKrExecErrorOrRight, truth)) return;
  r_value.boolean = truth;
  r_value.type = kKrExecValueTypeBool;
}

void KrNotOperator::eval(KrExecContext &context, KrExecValue &r_value) {
  bool truth;
  if (!evalTruth(m_right, context, kKrExecErrorNot, truth)) return;
  r_value.boolean = !truth;
  r_value.type = kKrExecValueTypeBool;
}
