// The number rules of the language, written once: the script core's
// operators and the math domain both compute through them. Each rule answers
// the number of the error its outcome stands for (0 for none) and records
// nothing, so that each caller records it where it reports errors.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/script/exec-context.h"

// One arithmetic operation of two numbers.
struct KrArithmetic {
  double (*compute)(double left, double right);
  // The operation's division by zero, which tells error 153 from 7 and 152;
  // null for an operation that has none.
  bool (*divides_by_zero)(double left, double right);
};

// The four operations of the arithmetic commands, which their loops compute
// inline; the operations below compute through them.
enum class KrArithmeticOperation : uint8_t { kAdd, kSubtract, kMultiply, kDivide };
inline double KrArithmeticCompute(KrArithmeticOperation operation, double left, double right) {
  switch (operation) {
    case KrArithmeticOperation::kAdd: return left + right;
    case KrArithmeticOperation::kSubtract: return left - right;
    case KrArithmeticOperation::kMultiply: return left * right;
    case KrArithmeticOperation::kDivide: return left / right;
  }
  return left / right;
}

extern const KrArithmetic kKrArithmeticAdd;
extern const KrArithmetic kKrArithmeticSubtract;
extern const KrArithmetic kKrArithmeticMultiply;
extern const KrArithmetic kKrArithmeticDivide;
// The quotient truncated toward zero.
extern const KrArithmetic kKrArithmeticDiv;
// The floating remainder, with the sign of the dividend.
extern const KrArithmetic kKrArithmeticMod;
// Into 1 ... |right| for a positive left, -|right| ... -1 for a negative one
// (0 stays 0): 5 wrap 3 is 2, 3 wrap 3 is 3, -1 wrap 3 is -1.
extern const KrArithmetic kKrArithmeticWrap;
extern const KrArithmetic kKrArithmeticPower;

// The result check: 0 when the result is finite or the inputs were not all
// finite (whatever such inputs give stands); else 153 when the operation
// divided by zero, 7 when the result is not a number, 152 (overflow).
uint16_t KrArithmeticCheckResult(double result, bool inputs_finite, bool divides_by_zero);

// The operation on two numbers with the result check; the result is written
// only when the answer is 0.
uint16_t KrArithmeticNumbers(const KrArithmetic &operation, double left, double right, double &r_result);

// Every element of the array, as a number, combined with the number (the
// element on the left), under the same key; an empty array gives the empty
// array. On failure r_error holds the number operation's error, or 0 when
// an element is not a number or memory ran out; the context's status is
// left at error either way and nothing is recorded.
bool KrArithmeticArrayByNumber(KrExecContext &context, const KrArithmetic &operation, __KrArray *array, double number,
                               __KrArray *&r_result, uint16_t &r_error);

// A copy of the left array in which each element whose key the right array
// holds is combined with the right one's; an empty left array gives the
// empty array whatever the right holds. A key of the right array that the
// left lacks, an element of either that is not a number or a store that
// fails is the given array_error; the number operation's errors stop it too.
// Failure as for KrArithmeticArrayByNumber.
bool KrArithmeticArrayByArray(KrExecContext &context, const KrArithmetic &operation, __KrArray *left,
                              __KrArray *right, uint16_t array_error, __KrArray *&r_result, uint16_t &r_error);

// Ten times the double epsilon: the relative tolerance of numeric equality,
// and the absolute one between numbers smaller than it.
constexpr double kKrArithmeticTolerance = 2.220446049250313e-15;

// Two numbers so far apart that no tolerance makes them equal: the plain
// comparison decides for them, and only numbers close for the tolerance
// (or not finite) take the tolerant test. The margin of 1 + |left| + |right|
// covers both of the test's cases whatever the rounding.
inline bool KrArithmeticNumbersAreFarApart(double left, double right) {
  return std::fabs(left - right) > kKrArithmeticTolerance * (1.0 + std::fabs(left) + std::fabs(right));
}
// The tolerant test itself.
bool KrArithmeticNumbersAreWithinTolerance(double left, double right);

inline bool KrArithmeticNumbersAreEqual(double left, double right) {
  return !KrArithmeticNumbersAreFarApart(left, right) && KrArithmeticNumbersAreWithinTolerance(left, right);
}
// -1, 0 (equal as above) or 1; a NaN on either side orders after.
inline int32_t KrArithmeticNumbersCompare(double left, double right) {
  // Two equal numbers (a counter reaching its bound) need no tolerant test.
  if (left == right) return 0;
  if (!KrArithmeticNumbersAreFarApart(left, right) && KrArithmeticNumbersAreWithinTolerance(left, right)) return 0;
  return left < right ? -1 : 1;
}

// Equality of two values: non-empty arrays key by key, numbers within the
// tolerance (an empty value is never a number here, null is 0), data by its
// bytes, anything else as text under the context's comparison options; an
// empty value equals only an empty one. False when a conversion failed (the
// status at error, nothing recorded).
bool KrArithmeticValuesAreEqual(KrExecContext &context, __KrValue *left, __KrValue *right, bool &r_equal);
// Ordering of two values: as numbers when both read as numbers (empty
// counting as 0), else as texts (an array reads as empty text).
bool KrArithmeticValuesCompare(KrExecContext &context, __KrValue *left, __KrValue *right, int32_t &r_order);

// The value tests, which answer and never fail: a non-empty value that reads
// as a number; one whose number is whole (the text 3.0 is); a boolean or a
// text that is "true" or "false" in any case.
bool KrArithmeticIsNumber(KrExecContext &context, __KrValue *value);
bool KrArithmeticIsInteger(KrExecContext &context, __KrValue *value);
bool KrArithmeticIsBoolean(KrExecContext &context, __KrValue *value);
