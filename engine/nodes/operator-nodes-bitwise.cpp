// The bitwise operators over unsigned 32-bit integers: the operands are
// converted as the context converts any value to an unsigned integer, and
// a failure records the operator's own number at its position.
#include "engine/exec/math.h"
#include "engine/nodes/operator-nodes.h"
#include "engine/script/exec-errors.h"

namespace {

constexpr KrBitwiseRule kBitAnd = {kKrExecErrorBitAndLeft, kKrExecErrorBitAndRight, KrMathEvalBitAnd};
constexpr KrBitwiseRule kBitOr = {kKrExecErrorBitOrLeft, kKrExecErrorBitOrRight, KrMathEvalBitOr};
constexpr KrBitwiseRule kBitXor = {kKrExecErrorBitXorLeft, kKrExecErrorBitXorRight, KrMathEvalBitXor};

// The unsigned result of an operation that succeeded.
void Answer(uint32_t result, KrExecValue &r_value) {
  r_value.uint = result;
  r_value.type = kKrExecValueTypeUnsigned;
}

}  // namespace

KrBitAndOperator::KrBitAndOperator() : KrBitwiseOperator(kBitAnd) {}
KrBitOrOperator::KrBitOrOperator() : KrBitwiseOperator(kBitOr) {}
KrBitXorOperator::KrBitXorOperator() : KrBitwiseOperator(kBitXor) {}

void KrBitwiseOperator::eval(KrExecContext &context, KrExecValue &r_value) {
  KrExecValue left;
  KrExecValue right;
  if (!evalOperands(context, kKrExecValueTypeUnsigned, m_rule.left_error, m_rule.right_error, left, right)) return;
  uint32_t result;
  if (m_rule.compute(context, left.uint, right.uint, result)) Answer(result, r_value);
}

void KrBitNotOperator::eval(KrExecContext &context, KrExecValue &r_value) {
  KrExecValue operand;
  if (!evalOperand(m_right, context, kKrExecValueTypeUnsigned, kKrExecErrorBitNot, operand)) return;
  uint32_t result;
  if (KrMathEvalBitNot(context, operand.uint, result)) Answer(result, r_value);
}
