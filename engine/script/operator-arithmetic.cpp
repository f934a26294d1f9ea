// The arithmetic operators (+ - * / div mod wrap, and ^) over numbers and
// arrays of numbers, with the check that turns a result that is no finite
// number into error 7, 152 or 153.
#include <cmath>

#include "engine/runtime/script-errors.h"
#include "engine/script/operator-private.h"

namespace {

double Add(double a, double b) { return a + b; }
double Subtract(double a, double b) { return a - b; }
double Multiply(double a, double b) { return a * b; }
double Divide(double a, double b) { return a / b; }
double Div(double a, double b) { return std::trunc(a / b); }
double Mod(double a, double b) { return std::fmod(a, b); }
double Wrap(double a, double b) {
  const double m = std::fabs(b);
  return a >= 0 ? std::fmod(a - 1, m) + 1 : -(std::fmod(-a - 1, m) + 1);
}
double Power(double a, double b) { return std::pow(a, b); }

bool RightIsZero(double, double b) { return b == 0; }
bool ZeroToNegative(double a, double b) { return a == 0 && b < 0; }

const KrArithmeticRule kPlus = {kKrExecErrorPlusLeft, kKrExecErrorPlusRight, 0, kKrExecErrorPlusArrays, Add, nullptr};
const KrArithmeticRule kMinus = {kKrExecErrorMinusLeft, kKrExecErrorMinusRight, kKrExecErrorMinusNumberWithArray, kKrExecErrorMinusArrays, Subtract, nullptr};
const KrArithmeticRule kTimes = {kKrExecErrorTimesLeft, kKrExecErrorTimesRight, 0, kKrExecErrorTimesArrays, Multiply, nullptr};
const KrArithmeticRule kOver = {kKrExecErrorOverLeft, kKrExecErrorOverRight, kKrExecErrorOverNumberWithArray, kKrExecErrorOverArrays, Divide, RightIsZero};
const KrArithmeticRule kDiv = {kKrExecErrorDivLeft, kKrExecErrorDivRight, kKrExecErrorDivNumberWithArray, kKrExecErrorDivArrays, Div, RightIsZero};
const KrArithmeticRule kMod = {kKrExecErrorModLeft, kKrExecErrorModRight, kKrExecErrorModNumberWithArray, kKrExecErrorModArrays, Mod, RightIsZero};
const KrArithmeticRule kWrap = {kKrExecErrorWrapLeft, kKrExecErrorWrapRight, kKrExecErrorWrapNumberWithArray, kKrExecErrorWrapArrays, Wrap, RightIsZero};

// The error for a result that is no finite number from finite inputs, or 0
// when the result stands (inputs that are already infinite or NaN pass on).
uint16_t ResultError(double left, double right, double result, bool (*divides_by_zero)(double, double)) {
  if (std::isfinite(result) || !std::isfinite(left) || !std::isfinite(right)) return 0;
  if (divides_by_zero != nullptr && divides_by_zero(left, right)) return kKrExecErrorDivisionByZero;
  return std::isnan(result) ? kKrExecErrorNotANumber : kKrExecErrorOverflow;
}

}  // namespace

KrPlusOperator::KrPlusOperator() : KrArithmeticOperator(kPlus) {}
KrMinusOperator::KrMinusOperator() : KrArithmeticOperator(kMinus) {}
KrTimesOperator::KrTimesOperator() : KrArithmeticOperator(kTimes) {}
KrOverOperator::KrOverOperator() : KrArithmeticOperator(kOver) {}
KrDivOperator::KrDivOperator() : KrArithmeticOperator(kDiv) {}
KrModOperator::KrModOperator() : KrArithmeticOperator(kMod) {}
KrWrapOperator::KrWrapOperator() : KrArithmeticOperator(kWrap) {}

bool KrArithmeticOperator::computeNumbers(KrExecContext &context, double left, double right, double &r_result) {
  const double result = m_rule.compute(left, right);
  const uint16_t error = ResultError(left, right, result, m_rule.divides_by_zero);
  if (error != 0) {
    fail(context, error);
    return false;
  }
  r_result = result;
  return true;
}

bool KrArithmeticOperator::computeArrayByNumber(KrExecContext &context, __KrArray *array, double number,
                                                __KrArray *&r_result) {
  if (KrArrayIsEmpty(array)) {
    r_result = KrValueRetain(kKrEmptyArray);
    return true;
  }
  KrAutoValue<__KrArray> result;
  if (!KrArrayCreateMutable(result.out())) {
    abandon(context);
    return false;
  }
  uintptr_t iterator = 0;
  __KrName *key;
  __KrValue *element;
  while (KrArrayIterate(array, iterator, key, element)) {
    double real;
    double combined;
    KrAutoValue<__KrNumber> number_value;
    if (!context.convertToReal(element, real) || !computeNumbers(context, real, number, combined)) return false;
    if (!KrNumberCreateWithReal(combined, number_value.out()) ||
        !KrArrayStoreValue(*result, context.getCaseSensitive(), key, *number_value)) {
      abandon(context);
      return false;
    }
  }
  r_result = result.take();
  return true;
}

bool KrArithmeticOperator::computeArrayByArray(KrExecContext &context, __KrArray *left, __KrArray *right,
                                               __KrArray *&r_result) {
  if (KrArrayIsEmpty(left)) {
    r_result = KrValueRetain(kKrEmptyArray);
    return true;
  }
  KrAutoValue<__KrArray> result;
  if (!KrArrayMutableCopy(left, result.out())) {
    fail(context, m_rule.array_by_array_error);
    return false;
  }
  const bool case_sensitive = context.getCaseSensitive();
  uintptr_t iterator = 0;
  __KrName *key;
  __KrValue *right_element;
  while (KrArrayIterate(right, iterator, key, right_element)) {
    __KrValue *left_element;
    double a;
    double b;
    if (!KrArrayFetchValue(left, case_sensitive, key, left_element) || !context.convertToReal(left_element, a) ||
        !context.convertToReal(right_element, b)) {
      fail(context, m_rule.array_by_array_error);
      return false;
    }
    double combined;
    if (!computeNumbers(context, a, b, combined)) return false;
    KrAutoValue<__KrNumber> number;
    if (!KrNumberCreateWithReal(combined, number.out()) ||
        !KrArrayStoreValue(*result, case_sensitive, key, *number)) {
      fail(context, m_rule.array_by_array_error);
      return false;
    }
  }
  r_result = result.take();
  return true;
}

bool KrArithmeticOperator::normaliseNumberOrArray(KrExecContext &context, uint16_t code, KrExecValue &x_value) {
  // The slot is normalised as it comes, without a detour through a value.
  if (readNumber(context, x_value)) return true;
  if (context.convertToNumberOrArray(x_value)) return true;
  fail(context, code);
  return false;
}

void KrArithmeticOperator::eval(KrExecContext &context, KrExecValue &r_value) {
  // A sign has no left operand and counts as 0 on the left.
  KrExecValueHolder left;
  if (m_left == nullptr) {
    left.slot.real = 0;
    left.slot.type = kKrExecValueTypeDouble;
  } else if (!evalNumberOrArray(m_left, context, m_rule.left_error, left.slot)) {
    return;
  }
  KrExecValueHolder right;
  if (!evalNumberOrArray(m_right, context, m_rule.right_error, right.slot)) return;
  // Two numbers with a finite result, the common case, need no more checks.
  if (left.slot.type == kKrExecValueTypeDouble && right.slot.type == kKrExecValueTypeDouble) {
    const double result = m_rule.compute(left.slot.real, right.slot.real);
    if (std::isfinite(result)) {
      r_value.real = result;
      r_value.type = kKrExecValueTypeDouble;
      return;
    }
  }
  const bool left_array = left.slot.type == kKrExecValueTypeArray;
  const bool right_array = right.slot.type == kKrExecValueTypeArray;
  if (!left_array && !right_array) {
    double result;
    if (!computeNumbers(context, left.slot.real, right.slot.real, result)) return;
    r_value.real = result;
    r_value.type = kKrExecValueTypeDouble;
    return;
  }
  __KrArray *result;
  bool ok;
  if (left_array && right_array) {
    ok = computeArrayByArray(context, static_cast<__KrArray *>(left.slot.valueref),
                             static_cast<__KrArray *>(right.slot.valueref), result);
  } else if (left_array) {
    ok = computeArrayByNumber(context, static_cast<__KrArray *>(left.slot.valueref), right.slot.real, result);
  } else if (m_rule.number_with_array_error == 0) {
    ok = computeArrayByNumber(context, static_cast<__KrArray *>(right.slot.valueref), left.slot.real, result);
  } else {
    fail(context, m_rule.number_with_array_error);
    return;
  }
  if (!ok) return;
  r_value.valueref = result;
  r_value.type = kKrExecValueTypeArray;
}

void KrPowOperator::eval(KrExecContext &context, KrExecValue &r_value) {
  KrExecValue base;
  KrExecValue exponent;
  if (!evalOperand(m_left, context, kKrExecValueTypeDouble, kKrExecErrorPowerLeft, base) ||
      !evalOperand(m_right, context, kKrExecValueTypeDouble, kKrExecErrorPowerRight, exponent))
    return;
  const double result = Power(base.real, exponent.real);
  const uint16_t error = ResultError(base.real, exponent.real, result, ZeroToNegative);
  if (error != 0) {
    fail(context, error);
    return;
  }
  r_value.real = result;
  r_value.type = kKrExecValueTypeDouble;
}
