// The comma between two operands inside parentheses: both sides as text,
// joined by a comma.
#pragma once

#include "engine/script/expression.h"

class KrCommaOperator final : public KrExpression {
 public:
  KrCommaOperator() : KrExpression(kKrRankConcatenation) {}
  // Execution errors 118 (left operand), 119 (right operand), 1 (no memory).
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
