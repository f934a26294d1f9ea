// The comparison operators (= <> < <= > >= and is): equality and ordering
// of two plain values, numerically within a relative tolerance when both
// read as numbers, else as texts under the context's comparison options.
#include "engine/script/exec-errors.h"
#include "engine/script/operator-private.h"

bool KrComparisonOperator::decide(KrExecContext &context, KrExecValue &x_left, KrExecValue &x_right,
                                  bool &r_outcome) {
  int32_t order = 0;
  bool equal = false;
  const bool equality = m_comparison == kKrComparisonEqual || m_comparison == kKrComparisonNotEqual;
  // Two numbers compare without becoming values; a slot is only read, so
  // that a text compared with a non-number keeps the text it was written as.
  double left_number;
  double right_number;
  if (peekNumber(context, x_left, left_number) && peekNumber(context, x_right, right_number)) {
    order = KrArithmeticNumbersCompare(left_number, right_number);
    equal = order == 0;
  } else {
    // The conversions take over the slots' references.
    KrExecValueHolder a;
    KrExecValueHolder b;
    const bool converted_left = context.convertExecValue(x_left.type, x_left, kKrExecValueTypeAny, a.slot);
    const bool converted_right = context.convertExecValue(x_right.type, x_right, kKrExecValueTypeAny, b.slot);
    x_left = KrExecValue{};
    x_right = KrExecValue{};
    if (!converted_left || !converted_right) return false;
    if (equality ? !KrArithmeticValuesAreEqual(context, a.slot.valueref, b.slot.valueref, equal)
                 : !KrArithmeticValuesCompare(context, a.slot.valueref, b.slot.valueref, order))
      return false;
  }
  r_outcome = equality ? equal == (m_comparison == kKrComparisonEqual) : Outcome(m_comparison, order);
  return true;
}

void KrComparisonOperator::eval(KrExecContext &context, KrExecValue &r_value) {
  // Two numbers had without evaluation (variables holding them, numbers
  // written in the script) are compared at once.
  bool outcome;
  if (decideNumbersAtHand(context, outcome)) {
    r_value.boolean = outcome;
    r_value.type = kKrExecValueTypeBool;
    return;
  }
  compareEvaluated(context, r_value);
}

void KrComparisonOperator::compareEvaluated(KrExecContext &context, KrExecValue &r_value) {
  KrExecValueHolder left;
  KrExecValueHolder right;
  if (!evalPlain(m_left, context, kKrExecErrorCompareLeft, left.slot)) return;
  // A number written in the script, compared with a number, needs no text.
  const double *known = m_right != nullptr ? m_right->getKnownNumber() : nullptr;
  if (known != nullptr && readNumber(context, left.slot)) {
    right.slot.real = *known;
    right.slot.type = kKrExecValueTypeDouble;
  } else if (!evalPlain(m_right, context, kKrExecErrorCompareRight, right.slot)) {
    return;
  }
  bool outcome;
  if (!decide(context, left.slot, right.slot, outcome)) {
    abandon(context);
    return;
  }
  r_value.boolean = outcome;
  r_value.type = kKrExecValueTypeBool;
}
