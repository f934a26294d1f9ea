// Integer arithmetic of the arithmetic module: 32-bit two's complement, each
// result tested before it is made, so that nothing overflows or traps. An
// exact result outside 32 bits, and a quotient or remainder by zero, raise a
// generic error and store nothing into a command's target.
#include <cmath>
#include <limits>

#include "script/library/arithmetic-private.h"
#include "script/library/arithmetic.h"

namespace {

using Checked = bool (*)(int32_t, int32_t, int32_t *);

bool Add(int32_t left, int32_t right, int32_t *r_value) { return !__builtin_add_overflow(left, right, r_value); }
bool Subtract(int32_t left, int32_t right, int32_t *r_value) { return !__builtin_sub_overflow(left, right, r_value); }
bool Multiply(int32_t left, int32_t right, int32_t *r_value) { return !__builtin_mul_overflow(left, right, r_value); }

// Truncated toward zero; the one quotient that does not fit is that of the
// least integer by -1.
bool Divide(int32_t left, int32_t right, int32_t *r_value) {
  if (right == 0) return KrLibraryThrow(kKrLibraryMessageDivisionByZero);
  if (left == std::numeric_limits<int32_t>::min() && right == -1)
    return KrLibraryThrow(kKrLibraryMessageIntegerOverflow);
  *r_value = left / right;
  return true;
}

// Answers the operation's result, or raises the overflow.
bool Apply(Checked operation, int32_t left, int32_t right, int32_t &r_value) {
  int32_t value;
  if (!operation(left, right, &value)) return KrLibraryThrow(kKrLibraryMessageIntegerOverflow);
  r_value = value;
  return true;
}

// An overflowing operator still yields one of its operands, as callers that
// ignore the error expect.
void Operator(Checked operation, int32_t left, int32_t right, int32_t fallback, int32_t &r_value) {
  if (!Apply(operation, left, right, r_value)) r_value = fallback;
}

// A remainder or wrap computed on doubles; its magnitude is at most |right|,
// so it converts back exactly.
void Remainder(double (*rule)(double, double), int32_t left, int32_t right, int32_t &r_value) {
  if (right == 0) {
    KrLibraryThrow(kKrLibraryMessageDivisionByZero);
    return;
  }
  r_value = static_cast<int32_t>(rule(left, right));
}

double Fmod(double left, double right) { return std::fmod(left, right); }

}  // namespace

void KrArithmeticExecAddIntegerToInteger(int32_t value, int32_t &x_target) { Apply(Add, x_target, value, x_target); }

void KrArithmeticExecSubtractIntegerFromInteger(int32_t value, int32_t &x_target) {
  Apply(Subtract, x_target, value, x_target);
}

void KrArithmeticExecMultiplyIntegerByInteger(int32_t &x_target, int32_t value) {
  Apply(Multiply, x_target, value, x_target);
}

void KrArithmeticExecDivideIntegerByInteger(int32_t &x_target, int32_t value) {
  int32_t quotient = 0;
  if (Divide(x_target, value, &quotient)) x_target = quotient;
}

void KrArithmeticEvalPlusInteger(int32_t operand, int32_t &r_value) { r_value = operand; }

void KrArithmeticEvalMinusInteger(int32_t operand, int32_t &r_value) {
  Operator(Subtract, 0, operand, operand, r_value);
}

void KrArithmeticEvalIntegerPlusInteger(int32_t left, int32_t right, int32_t &r_value) {
  Operator(Add, left, right, right, r_value);
}

void KrArithmeticEvalIntegerMinusInteger(int32_t left, int32_t right, int32_t &r_value) {
  Operator(Subtract, left, right, left, r_value);
}

void KrArithmeticEvalIntegerTimesInteger(int32_t left, int32_t right, int32_t &r_value) {
  Operator(Multiply, left, right, left, r_value);
}

void KrArithmeticEvalIntegerOverInteger(int32_t left, int32_t right, int32_t &r_value) {
  int32_t quotient = 0;
  if (Divide(left, right, &quotient)) r_value = quotient;
}

void KrArithmeticEvalIntegerModInteger(int32_t left, int32_t right, int32_t &r_value) {
  Remainder(Fmod, left, right, r_value);
}

void KrArithmeticEvalIntegerWrapInteger(int32_t left, int32_t right, int32_t &r_value) {
  Remainder(KrArithmeticWrap, left, right, r_value);
}

void KrArithmeticEvalIntegerIsGreaterThanInteger(int32_t left, int32_t right, bool &r_value) { r_value = left > right; }

void KrArithmeticEvalIntegerIsGreaterThanOrEqualToInteger(int32_t left, int32_t right, bool &r_value) {
  r_value = left >= right;
}

void KrArithmeticEvalIntegerIsLessThanInteger(int32_t left, int32_t right, bool &r_value) { r_value = left < right; }

void KrArithmeticEvalIntegerIsLessThanOrEqualToInteger(int32_t left, int32_t right, bool &r_value) {
  r_value = left <= right;
}

void KrArithmeticEvalEqualToInteger(int32_t left, int32_t right, bool &r_value) { r_value = left == right; }

void KrArithmeticEvalNotEqualToInteger(int32_t left, int32_t right, bool &r_value) { r_value = left != right; }
