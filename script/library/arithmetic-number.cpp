// Number arithmetic of the arithmetic module: both operands read as doubles
// and the real operation applied, so the result is a new real-valued number
// whatever the operands held. A number that cannot be made leaves the
// foundation's error pending and the slot as it was.
#include <cmath>

#include "script/library/arithmetic-private.h"
#include "script/library/arithmetic.h"

namespace {

// Arithmetic and comparison on boxed numbers, done by reading both operands as doubles. Binary
// operators hand a plain function on doubles to Evaluate, which boxes the result; the four
// commands go through Command, which uses Evaluate and then replaces the target. Unary plus and
// minus bypass both so that an integer can stay one. Comparisons store a plain bool and create no
// number.
double Add(double left, double right) { return left + right; }
double Subtract(double left, double right) { return left - right; }
double Multiply(double left, double right) { return left * right; }
double Divide(double left, double right) { return left / right; }
// Gives the overloaded std::fmod a single double signature that can be passed as an Operation.
double Fmod(double left, double right) { return std::fmod(left, right); }

using Operation = double (*)(double, double);

// Overwrites r_value without releasing what it held, so it suits an empty out slot but not an
// inout one; Command therefore passes a local.
void Evaluate(Operation operation, __KrNumber *left, __KrNumber *right, __KrNumber *&r_value) {
  __KrNumber *result;
  if (KrNumberCreateWithReal(operation(KrNumberFetchAsReal(left), KrNumberFetchAsReal(right)), result))
    r_value = result;
}

void Command(Operation operation, __KrNumber *&x_target, __KrNumber *value) {
  // Evaluate reports failure only by leaving its slot alone, so the null start is what reveals it.
  __KrNumber *result = nullptr;
  Evaluate(operation, x_target, value, result);
  if (result == nullptr) return;
  // The assignment takes its own reference to the new number, so the one from creation is dropped
  // afterwards.
  KrValueAssign(x_target, result);
  KrValueRelease(result);
}

}  // namespace

void KrArithmeticExecAddNumberToNumber(__KrNumber *value, __KrNumber *&x_target) { Command(Add, x_target, value); }

// The target is the left operand although it comes second here: subtracting 4 from a target of 10
// leaves 6.
void KrArithmeticExecSubtractNumberFromNumber(__KrNumber *value, __KrNumber *&x_target) {
  Command(Subtract, x_target, value);
}

void KrArithmeticExecMultiplyNumberByNumber(__KrNumber *&x_target, __KrNumber *value) {
  Command(Multiply, x_target, value);
}

void KrArithmeticExecDivideNumberByNumber(__KrNumber *&x_target, __KrNumber *value) {
  Command(Divide, x_target, value);
}

// Answers the same number with one more reference, so an integer operand remains an integer.
void KrArithmeticEvalPlusNumber(__KrNumber *operand, __KrNumber *&r_value) { r_value = KrValueRetain(operand); }

// An integer stays an integer; the one integer without a negation in 32 bits
// becomes the real 2147483648.
void KrArithmeticEvalMinusNumber(__KrNumber *operand, __KrNumber *&r_value) {
  __KrNumber *result;
  bool made;
  // The least integer is excluded before negating, since its negation would overflow int32_t.
  // Integer 5 gives integer -5, and real 2.5 gives real -2.5.
  if (KrNumberIsInteger(operand) && KrNumberFetchAsInteger(operand) != INT32_MIN)
    made = KrNumberCreateWithInteger(-KrNumberFetchAsInteger(operand), result);
  else
    made = KrNumberCreateWithReal(-KrNumberFetchAsReal(operand), result);
  if (made) r_value = result;
}

void KrArithmeticEvalNumberPlusNumber(__KrNumber *left, __KrNumber *right, __KrNumber *&r_value) {
  Evaluate(Add, left, right, r_value);
}

void KrArithmeticEvalNumberMinusNumber(__KrNumber *left, __KrNumber *right, __KrNumber *&r_value) {
  Evaluate(Subtract, left, right, r_value);
}

void KrArithmeticEvalNumberTimesNumber(__KrNumber *left, __KrNumber *right, __KrNumber *&r_value) {
  Evaluate(Multiply, left, right, r_value);
}

// Never truncates, even for two integers: 7 over 2 is 3.5. A zero divisor gives an infinity or NaN
// and raises nothing.
void KrArithmeticEvalNumberOverNumber(__KrNumber *left, __KrNumber *right, __KrNumber *&r_value) {
  Evaluate(Divide, left, right, r_value);
}

// The remainder takes the sign of the left operand: -7 mod 3 is -1.
void KrArithmeticEvalNumberModNumber(__KrNumber *left, __KrNumber *right, __KrNumber *&r_value) {
  Evaluate(Fmod, left, right, r_value);
}

// Counts from 1 where mod counts from 0: 6 wrap 3 is 3, and 7 wrap 3 is 1.
void KrArithmeticEvalNumberWrapNumber(__KrNumber *left, __KrNumber *right, __KrNumber *&r_value) {
  Evaluate(KrArithmeticWrap, left, right, r_value);
}

// Every 32-bit integer is exact as a double, so mixing integers and reals loses nothing before the
// comparison.
void KrArithmeticEvalNumberIsGreaterThanNumber(__KrNumber *left, __KrNumber *right, bool &r_value) {
  r_value = KrNumberFetchAsReal(left) > KrNumberFetchAsReal(right);
}

void KrArithmeticEvalNumberIsGreaterThanOrEqualToNumber(__KrNumber *left, __KrNumber *right, bool &r_value) {
  r_value = KrNumberFetchAsReal(left) >= KrNumberFetchAsReal(right);
}

void KrArithmeticEvalNumberIsLessThanNumber(__KrNumber *left, __KrNumber *right, bool &r_value) {
  r_value = KrNumberFetchAsReal(left) < KrNumberFetchAsReal(right);
}

void KrArithmeticEvalNumberIsLessThanOrEqualToNumber(__KrNumber *left, __KrNumber *right, bool &r_value) {
  r_value = KrNumberFetchAsReal(left) <= KrNumberFetchAsReal(right);
}

// Compares values, not objects or representations: integer 2 equals real 2.0, while NaN does not
// equal even itself.
void KrArithmeticEvalEqualToNumber(__KrNumber *left, __KrNumber *right, bool &r_value) {
  r_value = KrNumberFetchAsReal(left) == KrNumberFetchAsReal(right);
}

void KrArithmeticEvalNotEqualToNumber(__KrNumber *left, __KrNumber *right, bool &r_value) {
  r_value = KrNumberFetchAsReal(left) != KrNumberFetchAsReal(right);
}
