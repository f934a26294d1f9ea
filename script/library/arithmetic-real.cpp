// Real arithmetic of the arithmetic module: IEEE doubles with no checks, so
// a division by zero gives an infinity or NaN and every ordered comparison
// with NaN is false.
#include <cmath>

#include "script/library/arithmetic-private.h"
#include "script/library/arithmetic.h"

// For left 0 the rule gives 0 whenever |right| > 1.
double KrArithmeticWrap(double left, double right) {
  // Shifting down by one before fmod and back up after it makes multiples land on right, not 0: 6
  // wrap 3 is fmod(5, 3) + 1 = 3.
  if (left > 0) return std::fmod(left - 1, right) + 1;
  // With right 1 the remainder is zero and the result is 1.
  if (left == 0) return std::fmod(-1.0, -right) + 1;
  // Mirrors the positive case: -5 wrap 3 is -(fmod(4, -3) + 1) = -2. The sign of right has no
  // effect, as fmod follows its first argument. A NaN left fails both tests above and comes out
  // here as NaN.
  return -(std::fmod(-left - 1, -right) + 1);
}

// The target is overwritten whatever the result, even by an infinity or NaN.
void KrArithmeticExecAddRealToReal(double value, double &x_target) { x_target += value; }

void KrArithmeticExecSubtractRealFromReal(double value, double &x_target) { x_target -= value; }

void KrArithmeticExecMultiplyRealByReal(double &x_target, double value) { x_target *= value; }

void KrArithmeticExecDivideRealByReal(double &x_target, double value) { x_target /= value; }

void KrArithmeticEvalPlusReal(double operand, double &r_value) { r_value = operand; }

// Negation turns 0.0 into -0.0, which subtracting from zero would not.
void KrArithmeticEvalMinusReal(double operand, double &r_value) { r_value = -operand; }

void KrArithmeticEvalRealPlusReal(double left, double right, double &r_value) { r_value = left + right; }

void KrArithmeticEvalRealMinusReal(double left, double right, double &r_value) { r_value = left - right; }

void KrArithmeticEvalRealTimesReal(double left, double right, double &r_value) { r_value = left * right; }

void KrArithmeticEvalRealOverReal(double left, double right, double &r_value) { r_value = left / right; }

// The result keeps the sign of left, and a right of 0 gives NaN.
void KrArithmeticEvalRealModReal(double left, double right, double &r_value) { r_value = std::fmod(left, right); }

void KrArithmeticEvalRealWrapReal(double left, double right, double &r_value) {
  r_value = KrArithmeticWrap(left, right);
}

void KrArithmeticEvalRealIsGreaterThanReal(double left, double right, bool &r_value) { r_value = left > right; }

void KrArithmeticEvalRealIsGreaterThanOrEqualToReal(double left, double right, bool &r_value) {
  r_value = left >= right;
}

void KrArithmeticEvalRealIsLessThanReal(double left, double right, bool &r_value) { r_value = left < right; }

void KrArithmeticEvalRealIsLessThanOrEqualToReal(double left, double right, bool &r_value) { r_value = left <= right; }

// Exact comparison without tolerance: 0.1 + 0.2 does not equal 0.3.
void KrArithmeticEvalEqualToReal(double left, double right, bool &r_value) { r_value = left == right; }

// True when either side is NaN, even for NaN against itself.
void KrArithmeticEvalNotEqualToReal(double left, double right, bool &r_value) { r_value = left != right; }
