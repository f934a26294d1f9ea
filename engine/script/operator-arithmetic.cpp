// The arithmetic operators (+ - * / div mod wrap, and ^) over numbers and
// arrays of numbers, computed by the language's number rules, which turn a
// result that is no finite number into error 7, 152 or 153.
#include <cmath>

#include "engine/script/exec-errors.h"
#include "engine/script/operator-private.h"

namespace {

// Evaluates the arithmetic nodes. The seven rule-driven operators share one path: eval first tries
// two numbers at hand, then computeEvaluated evaluates the operands left first, and
// computeOperands takes what is left, arrays and number pairs without a finite result. The
// subclasses add only a rule, which holds the operation and the error numbers. Power stands apart
// and takes numbers only. A failing path records an error and leaves without giving the result
// slot a type.
const KrArithmeticRule kPlus = {kKrExecErrorPlusLeft, kKrExecErrorPlusRight, 0, kKrExecErrorPlusArrays, kKrArithmeticAdd};
// Subtraction cannot exchange its operands, so its third field is an error number and not 0: 5 +
// array is computed as array + 5, while 5 - array fails with this code.
const KrArithmeticRule kMinus = {kKrExecErrorMinusLeft, kKrExecErrorMinusRight, kKrExecErrorMinusNumberWithArray,
                                 kKrExecErrorMinusArrays, kKrArithmeticSubtract};
const KrArithmeticRule kTimes = {kKrExecErrorTimesLeft, kKrExecErrorTimesRight, 0, kKrExecErrorTimesArrays,
                                 kKrArithmeticMultiply};
const KrArithmeticRule kOver = {kKrExecErrorOverLeft, kKrExecErrorOverRight, kKrExecErrorOverNumberWithArray,
                                kKrExecErrorOverArrays, kKrArithmeticDivide};
const KrArithmeticRule kDiv = {kKrExecErrorDivLeft, kKrExecErrorDivRight, kKrExecErrorDivNumberWithArray,
                               kKrExecErrorDivArrays, kKrArithmeticDiv};
const KrArithmeticRule kMod = {kKrExecErrorModLeft, kKrExecErrorModRight, kKrExecErrorModNumberWithArray,
                               kKrExecErrorModArrays, kKrArithmeticMod};
const KrArithmeticRule kWrap = {kKrExecErrorWrapLeft, kKrExecErrorWrapRight, kKrExecErrorWrapNumberWithArray,
                                kKrExecErrorWrapArrays, kKrArithmeticWrap};

}  // namespace

// The rule is kept by reference and must outlive the node; the constants above last as long as the
// program.
KrArithmeticOperator::KrArithmeticOperator(const KrArithmeticRule &rule) : m_rule(rule) {
  m_is_arithmetic = 1;
  // The index in this table becomes m_inline, which compute casts to KrArithmeticOperation, so the
  // order here must be that enum's order. Operations are matched by address: the rule of * matches
  // at index 2, while div matches nothing, keeps kNotInline and is computed through its rule.
  const KrArithmetic *const inline_operations[] = {&kKrArithmeticAdd, &kKrArithmeticSubtract, &kKrArithmeticMultiply,
                                                   &kKrArithmeticDivide};
  for (uint8_t i = 0; i < 4; ++i) {
    if (&rule.operation == inline_operations[i]) m_inline = i;
  }
}

KrPlusOperator::KrPlusOperator() : KrArithmeticOperator(kPlus) {}
KrMinusOperator::KrMinusOperator() : KrArithmeticOperator(kMinus) {}
KrTimesOperator::KrTimesOperator() : KrArithmeticOperator(kTimes) {}
KrOverOperator::KrOverOperator() : KrArithmeticOperator(kOver) {}
KrDivOperator::KrDivOperator() : KrArithmeticOperator(kDiv) {}
KrModOperator::KrModOperator() : KrArithmeticOperator(kMod) {}
KrWrapOperator::KrWrapOperator() : KrArithmeticOperator(kWrap) {}

// An error of 0 means that the array computation failed without a number of its own; the
// evaluation is then abandoned with no code recorded for this node.
void KrArithmeticOperator::failRule(KrExecContext &context, uint16_t error) {
  if (error != 0)
    fail(context, error);
  else
    abandon(context);
}

bool KrArithmeticOperator::normaliseNumberOrArray(KrExecContext &context, uint16_t code, KrExecValue &x_value) {
  // The slot is normalised as it comes, without a detour through a value.
  if (readNumber(context, x_value)) return true;
  if (context.convertToNumberOrArray(x_value)) return true;
  // The slot is not emptied here. It stays with computeEvaluated, which releases it on this path.
  fail(context, code);
  return false;
}

void KrArithmeticOperator::eval(KrExecContext &context, KrExecValue &r_value) {
  // Two numbers had without evaluation, with a finite result, need nothing
  // more. A sign has no left operand and counts as 0 on the left.
  if (computeAtHand(context, r_value.real)) {
    // computeAtHand has already written the number into the slot, so only the type is missing.
    r_value.type = kKrExecValueTypeDouble;
    return;
  }
  computeEvaluated(context, r_value);
}

void KrArithmeticOperator::computeEvaluated(KrExecContext &context, KrExecValue &r_value) {
  KrExecValue left = {};
  // A sign such as -5 is computed as 0 - 5. A missing right operand gets no such default:
  // evaluating it fails with the right error.
  if (m_left == nullptr) {
    left.real = 0;
    left.type = kKrExecValueTypeDouble;
  } else if (!evalNumberOrArray(m_left, context, m_rule.left_error, left)) {
    KrExecValueRelease(left);
    return;
  }
  KrExecValue right = {};
  if (!evalNumberOrArray(m_right, context, m_rule.right_error, right)) {
    // The left slot may hold an array by now, and no holder guards it here, so it is released by
    // hand.
    KrExecValueRelease(left);
    KrExecValueRelease(right);
    return;
  }
  // Two numbers with a finite result, the common case (a sum of two calls),
  // hold nothing to release and need no more checks.
  if (left.type == kKrExecValueTypeDouble && right.type == kKrExecValueTypeDouble) {
    const double result = compute(left.real, right.real);
    if (std::isfinite(result)) {
      r_value.real = result;
      r_value.type = kKrExecValueTypeDouble;
      return;
    }
  }
  // Neither slot may be used or released after this call, which takes over their references.
  computeOperands(context, left, right, r_value);
}

void KrArithmeticOperator::computeOperands(KrExecContext &context, KrExecValue &x_left, KrExecValue &x_right,
                                           KrExecValue &r_value) {
  // The holders copy the slots as they are and release them on every return below.
  KrExecValueHolder left;
  left.slot = x_left;
  KrExecValueHolder right;
  right.slot = x_right;
  const bool left_array = left.slot.type == kKrExecValueTypeArray;
  const bool right_array = right.slot.type == kKrExecValueTypeArray;
  uint16_t error = 0;
  // Each operand is a double or an array by now, so what is not an array can be read through real.
  // Two numbers come here when their result was not finite, as for 1 / 0; the rule computes them
  // again to learn the error number.
  if (!left_array && !right_array) {
    double result;
    error = KrArithmeticNumbers(m_rule.operation, left.slot.real, right.slot.real, result);
    if (error != 0) {
      fail(context, error);
      return;
    }
    r_value.real = result;
    r_value.type = kKrExecValueTypeDouble;
    return;
  }
  __KrArray *result;
  bool ok;
  if (left_array && right_array) {
    ok = KrArithmeticArrayByArray(context, m_rule.operation, static_cast<__KrArray *>(left.slot.valueref),
                                  static_cast<__KrArray *>(right.slot.valueref), m_rule.array_by_array_error, result,
                                  error);
  } else if (left_array) {
    ok = KrArithmeticArrayByNumber(context, m_rule.operation, static_cast<__KrArray *>(left.slot.valueref),
                                   right.slot.real, result, error);
  } else if (m_rule.number_with_array_error == 0) {
    // The operands are exchanged: with 5 on the left and an array on the right, the array goes
    // first and 5 second.
    ok = KrArithmeticArrayByNumber(context, m_rule.operation, static_cast<__KrArray *>(right.slot.valueref),
                                   left.slot.real, result, error);
  } else {
    fail(context, m_rule.number_with_array_error);
    return;
  }
  if (!ok) {
    failRule(context, error);
    return;
  }
  // The new array's reference passes to the result slot, so it is not released here.
  r_value.valueref = result;
  r_value.type = kKrExecValueTypeArray;
}

void KrPowOperator::eval(KrExecContext &context, KrExecValue &r_value) {
  KrExecValue base;
  KrExecValue exponent;
  // Both operands are asked for as doubles, so there is no array case. The right one is not
  // evaluated when the left fails, and the recorded code tells which side it was.
  if (!evalOperand(m_left, context, kKrExecValueTypeDouble, kKrExecErrorPowerLeft, base) ||
      !evalOperand(m_right, context, kKrExecValueTypeDouble, kKrExecErrorPowerRight, exponent))
    return;
  double result;
  if (const uint16_t error = KrArithmeticNumbers(kKrArithmeticPower, base.real, exponent.real, result)) {
    fail(context, error);
    return;
  }
  r_value.real = result;
  r_value.type = kKrExecValueTypeDouble;
}
