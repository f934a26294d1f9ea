// The math domain's operations behind the operators: arithmetic of numbers
// and arrays, comparison, logic, bits and the value tests, each the
// language's number rule with its error recorded through the context.
#include "engine/exec/math.h"

#include "engine/script/arithmetic.h"
#include "engine/script/exec-errors.h"

namespace {

// After a failed rule: its error recorded, or none for the caller to add.
bool Fail(KrExecContext &context, uint16_t error) {
  // A code of 0 is a failure that has no error number of its own, so just the status is set and
  // the calling node can add its error.
  if (error != 0)
    context.throwError(error);
  else
    context.setStatus(kKrExecStatusError);
  // Constantly false, so that a caller can end its return expression with this call, as in success
  // || Fail(context, error).
  return false;
}

// The rule answers 0 for success, and then Fail is not reached. For 1e200 times 1e200 the result
// is infinite from finite operands, so the rule answers 152, Fail throws it and the operator
// answers false.
bool Numbers(KrExecContext &context, const KrArithmetic &operation, double left, double right, double &r_result) {
  const uint16_t error = KrArithmeticNumbers(operation, left, right, r_result);
  return error == 0 || Fail(context, error);
}

bool ArrayByNumber(KrExecContext &context, const KrArithmetic &operation, __KrArray *array, double number,
                   __KrArray *&r_result) {
  // Holds no initial value, as it is read only after the rule answers false: || stops at a true.
  // The rule therefore has to set it on every failure, to 0 when there is no numbered error to
  // record.
  uint16_t error;
  return KrArithmeticArrayByNumber(context, operation, array, number, r_result, error) || Fail(context, error);
}

// array_error is the operator's own code for unmatched keys and elements that are not numbers. It
// goes into the rule, and error brings back the code that applies to the failure at hand.
bool ArrayByArray(KrExecContext &context, const KrArithmetic &operation, uint16_t array_error, __KrArray *left,
                  __KrArray *right, __KrArray *&r_result) {
  uint16_t error;
  return KrArithmeticArrayByArray(context, operation, left, right, array_error, r_result, error) ||
         Fail(context, error);
}

// The ordering of the two values tested by the sign.
template <bool (*kTest)(int32_t order)>
bool Ordering(KrExecContext &context, __KrValue *left, __KrValue *right, bool &r_result) {
  // Has a value only once the comparison succeeds, so the early return must stay ahead of kTest.
  int32_t order;
  // Fail is not called here: the status stays as the comparison left it, and r_result is not
  // touched.
  if (!KrMathEvalCompare(context, left, right, order)) return false;
  // An order of 0 makes LessOrEqual and GreaterOrEqual true and the two strict tests false; an
  // order of -1 makes Less and LessOrEqual true.
  r_result = kTest(order);
  return true;
}

// These tests look at the sign alone, so they do not depend on the order being exactly -1 or 1.
bool Less(int32_t order) { return order < 0; }
bool LessOrEqual(int32_t order) { return order <= 0; }
bool Greater(int32_t order) { return order > 0; }
bool GreaterOrEqual(int32_t order) { return order >= 0; }

}  // namespace

bool KrMathEvalAdd(KrExecContext &context, double left, double right, double &r_result) {
  return Numbers(context, kKrArithmeticAdd, left, right, r_result);
}
bool KrMathEvalSubtract(KrExecContext &context, double left, double right, double &r_result) {
  return Numbers(context, kKrArithmeticSubtract, left, right, r_result);
}
bool KrMathEvalMultiply(KrExecContext &context, double left, double right, double &r_result) {
  return Numbers(context, kKrArithmeticMultiply, left, right, r_result);
}
// 1 divided by 0 is reported as error 153 rather than answered as infinity.
bool KrMathEvalDivide(KrExecContext &context, double left, double right, double &r_result) {
  return Numbers(context, kKrArithmeticDivide, left, right, r_result);
}
bool KrMathEvalDiv(KrExecContext &context, double left, double right, double &r_result) {
  return Numbers(context, kKrArithmeticDiv, left, right, r_result);
}
bool KrMathEvalMod(KrExecContext &context, double left, double right, double &r_result) {
  return Numbers(context, kKrArithmeticMod, left, right, r_result);
}
bool KrMathEvalWrap(KrExecContext &context, double left, double right, double &r_result) {
  return Numbers(context, kKrArithmeticWrap, left, right, r_result);
}
// The exponent is the right operand: 2 to the power -1 is 0.5, while 0 to the power -1 is a
// division by zero, error 153.
bool KrMathEvalPower(KrExecContext &context, double left, double right, double &r_result) {
  return Numbers(context, kKrArithmeticPower, left, right, r_result);
}

// {a: 1, b: 2} with 10 gives {a: 11, b: 12}. One element that is not a number fails the whole
// operation, and Fail then gets 0 and records no error number.
bool KrMathEvalAddArrayByNumber(KrExecContext &context, __KrArray *array, double number, __KrArray *&r_result) {
  return ArrayByNumber(context, kKrArithmeticAdd, array, number, r_result);
}
// The array's element is the left operand, so {a: 10} with 3 gives {a: 7}, not -7. A caller may
// exchange the operands for add and multiply, but not here.
bool KrMathEvalSubtractArrayByNumber(KrExecContext &context, __KrArray *array, double number, __KrArray *&r_result) {
  return ArrayByNumber(context, kKrArithmeticSubtract, array, number, r_result);
}
bool KrMathEvalMultiplyArrayByNumber(KrExecContext &context, __KrArray *array, double number, __KrArray *&r_result) {
  return ArrayByNumber(context, kKrArithmeticMultiply, array, number, r_result);
}
bool KrMathEvalDivideArrayByNumber(KrExecContext &context, __KrArray *array, double number, __KrArray *&r_result) {
  return ArrayByNumber(context, kKrArithmeticDivide, array, number, r_result);
}
bool KrMathEvalDivArrayByNumber(KrExecContext &context, __KrArray *array, double number, __KrArray *&r_result) {
  return ArrayByNumber(context, kKrArithmeticDiv, array, number, r_result);
}
bool KrMathEvalModArrayByNumber(KrExecContext &context, __KrArray *array, double number, __KrArray *&r_result) {
  return ArrayByNumber(context, kKrArithmeticMod, array, number, r_result);
}
bool KrMathEvalWrapArrayByNumber(KrExecContext &context, __KrArray *array, double number, __KrArray *&r_result) {
  return ArrayByNumber(context, kKrArithmeticWrap, array, number, r_result);
}

// {a: 1, b: 2} plus {a: 10} gives {a: 11, b: 2}, as b has no partner and passes through. {a: 1}
// plus {b: 5} fails with error 8, because the left has no b.
bool KrMathEvalAddArrayByArray(KrExecContext &context, __KrArray *left, __KrArray *right, __KrArray *&r_result) {
  return ArrayByArray(context, kKrArithmeticAdd, kKrExecErrorPlusArrays, left, right, r_result);
}
// The sides are not alike in their keys either: {a: 5, b: 2} minus {a: 3} is {a: 2, b: 2}, but the
// reverse fails with error 311 because b is missing on the left.
bool KrMathEvalSubtractArrayByArray(KrExecContext &context, __KrArray *left, __KrArray *right, __KrArray *&r_result) {
  return ArrayByArray(context, kKrArithmeticSubtract, kKrExecErrorMinusArrays, left, right, r_result);
}
bool KrMathEvalMultiplyArrayByArray(KrExecContext &context, __KrArray *left, __KrArray *right, __KrArray *&r_result) {
  return ArrayByArray(context, kKrArithmeticMultiply, kKrExecErrorTimesArrays, left, right, r_result);
}
bool KrMathEvalDivideArrayByArray(KrExecContext &context, __KrArray *left, __KrArray *right, __KrArray *&r_result) {
  return ArrayByArray(context, kKrArithmeticDivide, kKrExecErrorOverArrays, left, right, r_result);
}
bool KrMathEvalDivArrayByArray(KrExecContext &context, __KrArray *left, __KrArray *right, __KrArray *&r_result) {
  return ArrayByArray(context, kKrArithmeticDiv, kKrExecErrorDivArrays, left, right, r_result);
}
bool KrMathEvalModArrayByArray(KrExecContext &context, __KrArray *left, __KrArray *right, __KrArray *&r_result) {
  return ArrayByArray(context, kKrArithmeticMod, kKrExecErrorModArrays, left, right, r_result);
}
bool KrMathEvalWrapArrayByArray(KrExecContext &context, __KrArray *left, __KrArray *right, __KrArray *&r_result) {
  return ArrayByArray(context, kKrArithmeticWrap, kKrExecErrorWrapArrays, left, right, r_result);
}

bool KrMathEvalIsEqualTo(KrExecContext &context, __KrValue *left, __KrValue *right, bool &r_result) {
  return KrArithmeticValuesAreEqual(context, left, right, r_result);
}
bool KrMathEvalIsNotEqualTo(KrExecContext &context, __KrValue *left, __KrValue *right, bool &r_result) {
  bool equal;
  // A failure has to return before the negation, or an unset value would be read and the failure
  // could pass for "not equal".
  if (!KrArithmeticValuesAreEqual(context, left, right, equal)) return false;
  r_result = !equal;
  return true;
}
// The four ordering operators below reach their rule through this function, whereas the two
// equality operators use a separate one. A change here moves the orderings and leaves equality as
// it was.
bool KrMathEvalCompare(KrExecContext &context, __KrValue *left, __KrValue *right, int32_t &r_result) {
  return KrArithmeticValuesCompare(context, left, right, r_result);
}
bool KrMathEvalIsLessThan(KrExecContext &context, __KrValue *left, __KrValue *right, bool &r_result) {
  return Ordering<Less>(context, left, right, r_result);
}
bool KrMathEvalIsLessThanOrEqualTo(KrExecContext &context, __KrValue *left, __KrValue *right, bool &r_result) {
  return Ordering<LessOrEqual>(context, left, right, r_result);
}
bool KrMathEvalIsGreaterThan(KrExecContext &context, __KrValue *left, __KrValue *right, bool &r_result) {
  return Ordering<Greater>(context, left, right, r_result);
}
bool KrMathEvalIsGreaterThanOrEqualTo(KrExecContext &context, __KrValue *left, __KrValue *right, bool &r_result) {
  return Ordering<GreaterOrEqual>(context, left, right, r_result);
}

// The return value reports success and r_result the logical answer, so true and false returns true
// with r_result false. Both operands arrive already evaluated, so && spares the caller no work.
bool KrMathEvalAnd(KrExecContext &, bool left, bool right, bool &r_result) {
  r_result = left && right;
  return true;
}
bool KrMathEvalOr(KrExecContext &, bool left, bool right, bool &r_result) {
  r_result = left || right;
  return true;
}
bool KrMathEvalNot(KrExecContext &, bool operand, bool &r_result) {
  r_result = !operand;
  return true;
}
// 12 and 10 (binary 1100 and 1010) give 8 here, 14 with or, and 6 with exclusive or.
bool KrMathEvalBitAnd(KrExecContext &, uint32_t left, uint32_t right, uint32_t &r_result) {
  r_result = left & right;
  return true;
}
bool KrMathEvalBitOr(KrExecContext &, uint32_t left, uint32_t right, uint32_t &r_result) {
  r_result = left | right;
  return true;
}
bool KrMathEvalBitXor(KrExecContext &, uint32_t left, uint32_t right, uint32_t &r_result) {
  r_result = left ^ right;
  return true;
}
// Flips all 32 bits without a sign: 0 becomes 4294967295 and 1 becomes 4294967294.
bool KrMathEvalBitNot(KrExecContext &, uint32_t operand, uint32_t &r_result) {
  r_result = ~operand;
  return true;
}

// The return value is true even when the answer is no; callers must read r_result for the test
// itself.
bool KrMathEvalIsNumber(KrExecContext &context, __KrValue *value, bool &r_result) {
  r_result = KrArithmeticIsNumber(context, value);
  return true;
}
// The exact opposite of the test above, so an empty value counts as not a number.
bool KrMathEvalIsNotNumber(KrExecContext &context, __KrValue *value, bool &r_result) {
  r_result = !KrArithmeticIsNumber(context, value);
  return true;
}
bool KrMathEvalIsInteger(KrExecContext &context, __KrValue *value, bool &r_result) {
  r_result = KrArithmeticIsInteger(context, value);
  return true;
}
// True for 2.5 and equally for a text that is no number at all.
bool KrMathEvalIsNotInteger(KrExecContext &context, __KrValue *value, bool &r_result) {
  r_result = !KrArithmeticIsInteger(context, value);
  return true;
}
// Text counts as well as real booleans: "TRUE" passes, while "yes" does not.
bool KrMathEvalIsBoolean(KrExecContext &context, __KrValue *value, bool &r_result) {
  r_result = KrArithmeticIsBoolean(context, value);
  return true;
}
bool KrMathEvalIsNotBoolean(KrExecContext &context, __KrValue *value, bool &r_result) {
  r_result = !KrArithmeticIsBoolean(context, value);
  return true;
}
