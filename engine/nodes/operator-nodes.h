// The operator nodes of table 8 that the script core does not make itself:
// the bitwise operators and "there is". Until "there is" has its own parse
// and evaluation it parses as the base does and its evaluation reports that
// it is missing.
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

// "there is" and "there is not": what is asked about (an object or a file,
// folder or process) is one owned expression.
enum KrThereIsForm : uint32_t {
  kKrThereIsFormIs = 3,
  kKrThereIsFormIsNot = 5,
};

class KrThereIsOperator final : public KrExpression {
 public:
  ~KrThereIsOperator() override { delete m_subject; }
  KrThereIsForm getForm() const { return m_form; }
  KrExpression *getSubject() const { return m_subject; }
  // Takes the expression over, freeing the one held before.
  void setSubject(KrExpression *subject) {
    delete m_subject;
    m_subject = subject;
  }

 private:
  KrThereIsForm m_form = kKrThereIsFormIs;
  KrExpression *m_subject = nullptr;
};
