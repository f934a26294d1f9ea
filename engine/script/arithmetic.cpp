// The language's number rules: the arithmetic of two numbers with its result
// check, arithmetic over arrays element by element, equality within a
// tolerance, ordering and the value tests.
#include "engine/script/arithmetic.h"

#include <cmath>

#include "engine/runtime/value-utilities.h"
#include "engine/script/exec-errors.h"

namespace {

double Add(double a, double b) { return KrArithmeticCompute(KrArithmeticOperation::kAdd, a, b); }
double Subtract(double a, double b) { return KrArithmeticCompute(KrArithmeticOperation::kSubtract, a, b); }
double Multiply(double a, double b) { return KrArithmeticCompute(KrArithmeticOperation::kMultiply, a, b); }
double Divide(double a, double b) { return KrArithmeticCompute(KrArithmeticOperation::kDivide, a, b); }
// Truncates toward zero, which pairs with Mod taking the sign of the left operand: -7 and 2 give
// -3 and -1, and -3 * 2 - 1 is -7 again.
double Div(double a, double b) { return std::trunc(a / b); }
double Mod(double a, double b) { return std::fmod(a, b); }
// Brings a into 1 to |b| instead of 0 to |b| - 1 for whole numbers: with b = 3, 3 stays 3 and 7
// becomes fmod(6, 3) + 1 = 1. Negative numbers mirror this, so -4 becomes -1, and 0 stays 0
// because fmod(-1, 3) + 1 is 0. The sign of b has no effect.
double Wrap(double a, double b) {
  const double m = std::fabs(b);
  return a >= 0 ? std::fmod(a - 1, m) + 1 : -(std::fmod(-a - 1, m) + 1);
}
double Power(double a, double b) { return std::pow(a, b); }

// This test and the next are asked only after a result came out infinite or NaN; they choose which
// error is reported and do not prevent the computation.
bool RightIsZero(double, double b) { return b == 0; }
bool ZeroToNegative(double a, double b) { return a == 0 && b < 0; }

// Leaves the status at error; a pending foundation error (out of memory) is
// dropped, the script's error standing for it.
void Abandon(KrExecContext &context) {
  __KrError *error;
  if (KrErrorCatch(error)) KrValueRelease(error);
  context.setStatus(kKrExecStatusError);
}

// Returns false so that callers can leave with one statement. An error of 0 still means failure:
// the status is at error, but no particular error number is given.
bool Fail(KrExecContext &context, uint16_t error, uint16_t &r_error) {
  Abandon(context);
  r_error = error;
  return false;
}

// Empty arrays are left out on purpose, so that equality handles them with the other empty values
// and not as arrays.
bool IsNonEmptyArray(__KrValue *value) {
  return KrValueGetTypeCode(value) == kKrValueTypeCodeArray && !KrArrayIsEmpty(static_cast<__KrArray *>(value));
}

// The value as a number; null is 0, and an empty value (other than an empty
// array) is a number only where it counts as 0. The context's status is
// kept: a value that does not read is an answer here.
bool ReadNumber(KrExecContext &context, __KrValue *value, bool empty_is_zero, double &r_number) {
  const bool empty = KrValueIsEmpty(value);
  // Null is tested apart from the flag, so it reads as 0 even where other empty values are
  // refused. An empty array is refused in both modes by the line after this block.
  if (value == kKrNull || (empty_is_zero && empty && KrValueGetTypeCode(value) != kKrValueTypeCodeArray)) {
    r_number = 0;
    return true;
  }
  if (empty) return false;
  bool converted = false;
  return context.tryConvertToReal(value, converted, r_number) && converted;
}

// Both values as texts; false (the status at error) when either fails.
bool Texts(KrExecContext &context, __KrValue *a, __KrValue *b, KrAutoValue<__KrString> &r_a,
           KrAutoValue<__KrString> &r_b) {
  if (context.convertToString(a, r_a.out()) && context.convertToString(b, r_b.out())) return true;
  Abandon(context);
  return false;
}

// The return value tells whether the comparison could be made, r_equal what it found. r_equal
// starts false, so each early return true means "different". Elements go back through
// KrArithmeticValuesAreEqual, so nested arrays are compared to any depth.
bool ArraysAreEqual(KrExecContext &context, __KrArray *a, __KrArray *b, bool &r_equal) {
  r_equal = false;
  // Lets the loop walk a alone: {x: 1} would otherwise match {x: 1, y: 2}, whose extra key is
  // never visited.
  if (KrArrayGetCount(a) != KrArrayGetCount(b)) return true;
  const bool case_sensitive = context.getCaseSensitive();
  uintptr_t iterator = 0;
  __KrName *key;
  __KrValue *element;
  while (KrArrayIterate(a, iterator, key, element)) {
    __KrValue *other;
    if (!KrArrayFetchValue(b, case_sensitive, key, other)) return true;
    bool equal;
    if (!KrArithmeticValuesAreEqual(context, element, other, equal)) return false;
    if (!equal) return true;
  }
  r_equal = true;
  return true;
}

}  // namespace

// Each operation pairs its computation with the test that recognises a division by zero; null
// means the operation has no such case.
const KrArithmetic kKrArithmeticAdd = {Add, nullptr};
const KrArithmetic kKrArithmeticSubtract = {Subtract, nullptr};
const KrArithmetic kKrArithmeticMultiply = {Multiply, nullptr};
const KrArithmetic kKrArithmeticDivide = {Divide, RightIsZero};
const KrArithmetic kKrArithmeticDiv = {Div, RightIsZero};
const KrArithmetic kKrArithmeticMod = {Mod, RightIsZero};
const KrArithmetic kKrArithmeticWrap = {Wrap, RightIsZero};
const KrArithmetic kKrArithmeticPower = {Power, ZeroToNegative};

// Infinite or NaN operands may give such a result without an error. Division by zero is tested
// before the kind of result, because 1 / 0 is infinite but 0 / 0 is NaN and both deserve the same
// error. Of the rest, 1e308 * 10 is an overflow and the square root of -1 taken as a power is not
// a number.
uint16_t KrArithmeticCheckResult(double result, bool inputs_finite, bool divides_by_zero) {
  if (std::isfinite(result) || !inputs_finite) return 0;
  if (divides_by_zero) return kKrExecErrorDivisionByZero;
  return std::isnan(result) ? kKrExecErrorNotANumber : kKrExecErrorOverflow;
}

// Returns 0 on success or the error number; r_result is written only on success.
uint16_t KrArithmeticNumbers(const KrArithmetic &operation, double left, double right, double &r_result) {
  const double result = operation.compute(left, right);
  if (!std::isfinite(result)) {
    const bool inputs_finite = std::isfinite(left) && std::isfinite(right);
    const bool divides_by_zero = operation.divides_by_zero != nullptr && operation.divides_by_zero(left, right);
    if (const uint16_t error = KrArithmeticCheckResult(result, inputs_finite, divides_by_zero)) return error;
  }
  r_result = result;
  return 0;
}

// The element is the left operand and the number the right: {x: 10} divided by 4 gives {x: 2.5}.
// Results go into a new array that is handed over only once every element has succeeded, so a
// failure leaves r_result unset.
bool KrArithmeticArrayByNumber(KrExecContext &context, const KrArithmetic &operation, __KrArray *array, double number,
                               __KrArray *&r_result, uint16_t &r_error) {
  if (KrArrayIsEmpty(array)) {
    r_result = KrValueRetain(kKrEmptyArray);
    return true;
  }
  KrAutoValue<__KrArray> result;
  if (!KrArrayCreateMutable(result.out())) return Fail(context, 0, r_error);
  const bool case_sensitive = context.getCaseSensitive();
  uintptr_t iterator = 0;
  __KrName *key;
  __KrValue *element;
  while (KrArrayIterate(array, iterator, key, element)) {
    double real;
    if (!context.convertToReal(element, real)) return Fail(context, 0, r_error);
    double combined;
    if (const uint16_t error = KrArithmeticNumbers(operation, real, number, combined)) return Fail(context, error, r_error);
    KrAutoValue<__KrNumber> combined_value;
    if (!KrNumberCreateWithReal(combined, combined_value.out()) ||
        !KrArrayStoreValue(*result, case_sensitive, key, *combined_value))
      return Fail(context, 0, r_error);
  }
  r_result = result.take();
  return true;
}

// The result starts as a copy of left and only the keys of right are combined, so {x: 1, y: 2}
// plus {x: 10} gives {x: 11, y: 2}. A key of right that left lacks is an error, except that an
// empty left gives an empty result whatever right holds.
bool KrArithmeticArrayByArray(KrExecContext &context, const KrArithmetic &operation, __KrArray *left,
                              __KrArray *right, uint16_t array_error, __KrArray *&r_result, uint16_t &r_error) {
  if (KrArrayIsEmpty(left)) {
    r_result = KrValueRetain(kKrEmptyArray);
    return true;
  }
  KrAutoValue<__KrArray> result;
  if (!KrArrayMutableCopy(left, result.out())) return Fail(context, array_error, r_error);
  const bool case_sensitive = context.getCaseSensitive();
  uintptr_t iterator = 0;
  __KrName *key;
  __KrValue *right_element;
  while (KrArrayIterate(right, iterator, key, right_element)) {
    __KrValue *left_element;
    double a;
    double b;
    if (!KrArrayFetchValue(left, case_sensitive, key, left_element) || !context.convertToReal(left_element, a) ||
        !context.convertToReal(right_element, b))
      return Fail(context, array_error, r_error);
    double combined;
    if (const uint16_t error = KrArithmeticNumbers(operation, a, b, combined)) return Fail(context, error, r_error);
    KrAutoValue<__KrNumber> combined_value;
    if (!KrNumberCreateWithReal(combined, combined_value.out()) ||
        !KrArrayStoreValue(*result, case_sensitive, key, *combined_value))
      return Fail(context, array_error, r_error);
  }
  r_result = result.take();
  return true;
}

bool KrArithmeticNumbersAreWithinTolerance(double a, double b) {
  // Needed for equal infinities, whose difference is NaN and would fail the tests below.
  if (a == b) return true;
  const double smaller = std::fmin(std::fabs(a), std::fabs(b));
  const double difference = std::fabs(a - b);
  // The tolerance is relative to the smaller magnitude, so 1000 and 1000.5 differ by 0.0005. Near
  // zero it is absolute, which also avoids dividing by 0.
  return smaller < kKrArithmeticTolerance ? difference < kKrArithmeticTolerance
                                          : difference / smaller < kKrArithmeticTolerance;
}

// The order of the tests decides the answer: identity, arrays, numbers, emptiness, data, and text
// last. False is returned only when a conversion failed, not when the values differ.
bool KrArithmeticValuesAreEqual(KrExecContext &context, __KrValue *a, __KrValue *b, bool &r_equal) {
  if (a == b) {
    r_equal = true;
    return true;
  }
  const bool array_a = IsNonEmptyArray(a);
  const bool array_b = IsNonEmptyArray(b);
  if (array_a || array_b) {
    // An array with elements equals no other kind of value; past this point both are arrays, as
    // the casts require.
    if (array_a != array_b) {
      r_equal = false;
      return true;
    }
    return ArraysAreEqual(context, static_cast<__KrArray *>(a), static_cast<__KrArray *>(b), r_equal);
  }
  double number_a;
  double number_b;
  if (ReadNumber(context, a, false, number_a) && ReadNumber(context, b, false, number_b)) {
    r_equal = KrArithmeticNumbersAreEqual(number_a, number_b);
    return true;
  }
  // Reached when at least one side is no number. An empty text and 0 differ here, while null and 0
  // were already equal as numbers.
  if (KrValueIsEmpty(a) != KrValueIsEmpty(b)) {
    r_equal = false;
    return true;
  }
  if (KrValueGetTypeCode(a) == kKrValueTypeCodeData && KrValueGetTypeCode(b) == kKrValueTypeCodeData) {
    r_equal = KrDataIsEqualTo(static_cast<__KrData *>(a), static_cast<__KrData *>(b));
    return true;
  }
  KrAutoValue<__KrString> text_a;
  KrAutoValue<__KrString> text_b;
  if (!Texts(context, a, b, text_a, text_b)) return false;
  r_equal = KrStringIsEqualTo(*text_a, *text_b, context.getStringOptions());
  return true;
}

// Unlike equality, this counts empty values as 0, so an empty text against 5 is ordered as 0
// against 5. Against "abc", which is no number, both sides are compared as texts.
bool KrArithmeticValuesCompare(KrExecContext &context, __KrValue *a, __KrValue *b, int32_t &r_order) {
  double number_a;
  double number_b;
  if (ReadNumber(context, a, true, number_a) && ReadNumber(context, b, true, number_b)) {
    r_order = KrArithmeticNumbersCompare(number_a, number_b);
    return true;
  }
  KrAutoValue<__KrString> text_a;
  KrAutoValue<__KrString> text_b;
  if (!Texts(context, a, b, text_a, text_b)) return false;
  const int32_t order = KrStringCompareTo(*text_a, *text_b, context.getStringOptions());
  // Reduces the order to -1, 0 or 1, whatever its size: 7 gives 1 - 0 and -3 gives 0 - 1.
  r_order = (order > 0) - (order < 0);
  return true;
}

// The emptiness test is needed because ReadNumber takes null for 0, and null is not to pass as a
// number.
bool KrArithmeticIsNumber(KrExecContext &context, __KrValue *value) {
  double number;
  return !KrValueIsEmpty(value) && ReadNumber(context, value, false, number);
}

bool KrArithmeticIsInteger(KrExecContext &context, __KrValue *value) {
  double number;
  // Exact, without the tolerance used for equality: -2.5 has the floor -3 and fails.
  return !KrValueIsEmpty(value) && ReadNumber(context, value, false, number) && number == std::floor(number);
}

bool KrArithmeticIsBoolean(KrExecContext &context, __KrValue *value) {
  if (KrValueIsEmpty(value)) return false;
  const KrExecStatus status = context.getStatus();
  KrAutoValue<> boolean;
  const bool is_boolean = context.convertToBoolean(value, boolean.out());
  // A value that is no boolean is an answer, not a failure.
  context.setStatus(status);
  return is_boolean;
}
