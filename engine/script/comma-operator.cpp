// The comma operator's evaluation.
#include "engine/script/comma-operator.h"

namespace {

constexpr uint16_t kErrorOutOfMemory = 1;
constexpr uint16_t kErrorBadLeftOperand = 118;
constexpr uint16_t kErrorBadRightOperand = 119;

}  // namespace

void KrCommaOperator::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> left;
  KrAutoValue<__KrString> right;
  if (!context.evalExprAsString(m_left, kErrorBadLeftOperand, left.out()) ||
      !context.evalExprAsString(m_right, kErrorBadRightOperand, right.out()))
    return;
  __KrString *joined;
  if (!KrStringCreateWithStringsAndSeparator(joined, u',', *left, *right)) {
    KrErrorReset();
    context.throwError(kErrorOutOfMemory);
    return;
  }
  r_value.valueref = joined;
  r_value.type = kKrExecValueTypeString;
}
