// The bitwise operators of table 8, which the script core does not make
// itself ("there is" has its own header).
#pragma once

#include "engine/script/expression.h"
#include "engine/script/operator-private.h"

// bitand, bitor and bitxor: both operands as unsigned 32-bit integers, left
// first, each with its own error; the result an unsigned integer.
struct KrBitwiseRule {
  uint16_t left_error;
  uint16_t right_error;
  bool (*compute)(KrExecContext &context, uint32_t left, uint32_t right, uint32_t &r_result);
};

class KrBitwiseOperator : public KrOperator {
 public:
  explicit KrBitwiseOperator(const KrBitwiseRule &rule) : m_rule(rule) {}
  void eval(KrExecContext &context, KrExecValue &r_value) override;

 private:
  const KrBitwiseRule &m_rule;
};

class KrBitAndOperator final : public KrBitwiseOperator {
 public:
  KrBitAndOperator();
};
class KrBitXorOperator final : public KrBitwiseOperator {
 public:
  KrBitXorOperator();
};
class KrBitOrOperator final : public KrBitwiseOperator {
 public:
  KrBitOrOperator();
};

// bitnot: its one (right) operand as an unsigned 32-bit integer.
class KrBitNotOperator final : public KrOperator {
 public:
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
